// The ECO index and the bk command.
#include "fixture.h"
#include "shell/shell.h"

namespace {

// The FEN of the current position as the fen command prints it.
std::string fen_text() {
    testing::internal::CaptureStdout();
    print_fen();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// What bk prints up to the book part.
std::string bk_names() {
    tmove list[max_moves];
    int n = legal_moves(list);
    testing::internal::CaptureStdout();
    bk(list, n);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    return out.substr(0, out.find(" primary book moves"));
}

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
        EXPECT_STREQ(before, after);  // bk leaves the position as it found it
        EXPECT_EQ(gamecnt, count_before);
        return out.substr(0, out.find(" primary book moves"));
    }
};

TEST_F(Eco, IndexAndNames) {
    // The first bk builds the index wherever the game stands, and names it;
    // the game's settings stay as they were (force mode stays force mode).
    settings.machine = 0;
    draw_score = -20;
    EXPECT_EQ(bk_after("e4"), "telluser creating ECO index, please wait\n parsed 6 ECO records\n B00 King's Pawn\n");
    EXPECT_EQ(eco_state, 2);
    EXPECT_EQ(settings.machine, 0);
    EXPECT_EQ(draw_score, -20);
    draw_score = 0;
    EXPECT_EQ(bk_after(""), "");  // built once; the initial position has no name
    struct {
        const char *moves, *name;
    } cases[] = {
        {"e4", " B00 King's Pawn\n"},
        {"e4 e5", " C20 King's Pawn Game\n"},
        {"e4 e5 Nf3", " C40 King's Knight Opening\n"},          // the current position first
        {"Nf3 e5 e4", " C40 King's Knight Opening\n"},          // a transposition: the first record
        {"e4 e5 Nf3 Nc6 Bb5", " C40 King's Knight Opening\n"},  // named by an earlier position
        {"d4", " A40 Queen's Pawn, broken\n"},                  // indexed before the bad token
        {"d4 d5", " A40 Queen's Pawn, broken\n"},
        {"h3", " A00 Long token\n"},
        {"c4", " no eco found\n"},
        {"a3 e5 e4", " no eco found\n"},
    };
    for (auto &c : cases)
        EXPECT_EQ(bk_after(c.moves), c.name) << c.moves;
}

// The index and the names print nothing: the answer is the shell's to show.
TEST_F(Eco, NamesArePrintedByTheCaller) {
    set_fen(start_fen);
    play("e4 e5");
    char name[eco_opening_size];
    testing::internal::CaptureStdout();
    EXPECT_TRUE(eco_index_pending());
    EXPECT_EQ(eco_build_index(), 6);
    EXPECT_FALSE(eco_index_pending());
    EXPECT_EQ(eco_opening_name(name), 1);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(name, " C20 King's Pawn Game");
    set_fen(start_fen);
    EXPECT_EQ(eco_opening_name(name), -1);  // nothing to name: no " no eco found"
    play("c4");
    EXPECT_EQ(eco_opening_name(name), 0);
}

// The first bk builds the index from the initial position and puts the
// game back exactly: board, record, side, castling rights, fifty-move
// count, the engine's side and the draw score.
TEST_F(Eco, BuiltAnywhereLeavesTheGameAsItWas) {
    struct {
        const char *fen, *moves, *name;
    } cases[] = {
        {start_fen, "e4 e5 Nf3 Nc6", " C40 King's Knight Opening\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", ""},
        // The initial pieces with other rights and counters.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq - 7 1", "", ""},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq - 7 12", "", " no eco found\n"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 3 1", "", " no eco found\n"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "", " no eco found\n"},
    };
    for (auto &c : cases) {
        open_data_in(dir);  // the index is not built yet
        ASSERT_EQ(set_position(c.fen), 0) << c.fen;
        if (*c.moves)
            play(c.moves);
        settings.machine = BLACK;
        draw_score = -20;
        const std::string fen = fen_text();
        const int count = gamecnt;
        tmove record[16];
        for (int i = 0; i < count && i < 16; i++)
            record[i] = G[i].m;
        EXPECT_EQ(bk_names(), std::string("telluser creating ECO index, please wait\n parsed 6 ECO records\n") + c.name)
            << c.fen;
        EXPECT_EQ(eco_state, 2);
        EXPECT_EQ(fen_text(), fen) << c.fen;
        EXPECT_TRUE(board_ok()) << c.fen;
        ASSERT_EQ(gamecnt, count) << c.fen;
        for (int i = 0; i < count && i < 16; i++)
            EXPECT_TRUE(same_move(G[i].m, record[i], 1)) << c.fen << " " << i;
        EXPECT_EQ(settings.machine, BLACK);
        EXPECT_EQ(draw_score, -20);
    }
}

// The walk back to earlier positions stops where undo stops: at the
// position set last, never through the empty record nodes below a set
// move number or the made-up double step of an en-passant square.
TEST_F(Eco, WalkBackStopsAtTheSetPosition) {
    bk_after("");  // build the index
    ASSERT_EQ(eco_state, 2);
    struct {
        const char *fen, *moves, *name;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 20", "", " no eco found\n"},
        {"4k3/8/8/8/8/8/8/N3K3 w - - 0 20", "Nb3 Kd7", " no eco found\n"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "", " no eco found\n"},
        {"4k3/8/8/3pP3/8/8/8/4K3 b - - 0 30", "", " no eco found\n"},
        // Set after 1.e4: the set position itself is named, nothing below it.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "c5 a3", " B00 King's Pawn\n"},
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_position(c.fen), 0) << c.fen;
        if (*c.moves)
            play(c.moves);
        const std::string fen = fen_text();
        const int count = gamecnt;
        EXPECT_EQ(bk_names(), c.name) << c.fen;
        EXPECT_EQ(fen_text(), fen) << c.fen;
        EXPECT_EQ(gamecnt, count) << c.fen;
        EXPECT_TRUE(board_ok()) << c.fen;
        // No castling appears from rights taken from below the set position.
        tmove list[max_moves];
        int n = legal_moves(list);
        for (int i = 0; i < n; i++)
            EXPECT_TRUE(list[i].special != 1 && list[i].special != 2) << c.fen;
    }
    set_position(start_fen);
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
    std::string expected = std::string(" primary book moves\n") +
                           "   Pe2-e4   50%\n   Pd2-d4   16%\n   Ng1-f3   33%\n" +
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
