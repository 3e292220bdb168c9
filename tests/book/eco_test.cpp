// The ECO index and the bk command.
#include "fixture.h"

namespace {

const char *eco_text =
    "file header, ignored up to the first bracket\n"
    "[B00 King's Pawn]\n e4\n"
    "[C20 King's Pawn Game]\ne4 e5\n"
    "[C40 King's Knight Opening]\ne4 e5 Nf3\n"
    "[A04 Reti: transposition]\nNf3 e5 e4\n"
    "[A40 Queen's Pawn, broken]\nd4 Zz9 d5\n"
    "[A00 Long token]\nh3 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
    "[D00 Unterminated";

class Eco : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        settings_defaults();
        settings.xboard = 0;
        dir = make_temp_dir();
        write_file(dir + "/eco.vantrel", eco_text);
        set_fen(start_fen);
        open_data_in(dir);
    }
    void TearDown() override {
        reset_data_files();
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // bk after the moves, and what it printed up to the book part.
    std::string bk_after(const char *moves) {
        set_fen(start_fen);
        if (*moves)
            play(moves);
        tmove list[max_moves];
        int n = legal_moves(list);
        char before[position_string_size];
        position_string(before);
        int count_before = gamecnt;
        testing::internal::CaptureStdout();
        bk(list, n);
        fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        char after[position_string_size];
        position_string(after);
        EXPECT_STREQ(before, after);   // bk leaves the position as it found it
        EXPECT_EQ(gamecnt, count_before);
        return out.substr(0, out.find(" primary book moves"));
    }
};

TEST_F(Eco, IndexAndNames) {
    // Moves before the index exists: nothing is named yet.
    EXPECT_EQ(bk_after("e4"), "");
    // Building the index replays every record on the board; the game's
    // settings stay as they were (force mode stays force mode).
    settings.machine = 0;
    draw_score = -20;
    EXPECT_EQ(bk_after(""), "telluser creating ECO index, please wait\n parsed 6 ECO records\n");
    EXPECT_EQ(eco_state, 2);
    EXPECT_EQ(settings.machine, 0);
    EXPECT_EQ(draw_score, -20);
    draw_score = 0;
    EXPECT_EQ(bk_after(""), "");   // built once
    struct {
        const char *moves, *name;
    } cases[] = {
        {"e4", " B00 King's Pawn\n"},
        {"e4 e5", " C20 King's Pawn Game\n"},
        {"e4 e5 Nf3", " C40 King's Knight Opening\n"},    // the current position first
        {"Nf3 e5 e4", " C40 King's Knight Opening\n"},    // a transposition: the first record
        {"e4 e5 Nf3 Nc6 Bb5", " C40 King's Knight Opening\n"},   // named by an earlier position
        {"d4", " A40 Queen's Pawn, broken\n"},            // indexed before the bad token
        {"d4 d5", " A40 Queen's Pawn, broken\n"},
        {"h3", " A00 Long token\n"},
        {"c4", " no eco found\n"},
        {"a3 e5 e4", " no eco found\n"},
    };
    for (auto &c : cases)
        EXPECT_EQ(bk_after(c.moves), c.name) << c.moves;
}

TEST_F(Eco, NotAtTheInitialPosition) {
    ASSERT_EQ(set_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), 0);
    tmove list[max_moves];
    int n = legal_moves(list);
    testing::internal::CaptureStdout();
    bk(list, n);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, " primary book moves\n   no move found\n secondary book moves\n   no move found\n0F4k55K3 \n");
    EXPECT_EQ(eco_state, 1);
}

TEST_F(Eco, BookListing) {
    char s[position_string_size];
    position_string(s);
    write_file(dir + "/pbook.vantrel", std::string("header\n") + s + "e2e4!! d2d4 O-O g1f3!\n");
    open_data_in(dir);
    tmove list[max_moves];
    int n = legal_moves(list);
    settings.xboard = 2;
    testing::internal::CaptureStdout();
    bk(list, n);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    // Shares truncate: 50 + 16 + 33 = 99.
    std::string expected = std::string(" primary book moves\n") + "   Pe2-e4   50%\n   Pd2-d4   16%\n   Ng1-f3   33%\n" +
                           " secondary book moves\n   no move found\n\n" + s + "\n";
    EXPECT_EQ(out.substr(out.find(" primary")), expected);
}

// Damaged ECO files: the build ends, whatever is in the file.
TEST_F(Eco, DamagedFiles) {
    std::string noise;
    uint32_t x = 7;
    for (int i = 0; i < 100000; i++) {
        x = x * 1664525u + 1013904223u;
        noise += static_cast<char>(x >> 24);
    }
    const std::string files[] = {noise, std::string(5000, '['), "[" + std::string(100000, 'e'),
                                 std::string(3000, ']') + "[x]" + std::string(3000, ' ')};
    for (auto &f : files) {
        write_file(dir + "/eco.vantrel", f);
        open_data_in(dir);
        bk_after("");
        bk_after("e4");
        EXPECT_EQ(eco_state, 2);
    }
}

}  // namespace
