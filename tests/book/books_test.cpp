// The two opening books: position string, move code, primary-book search and
// weights, secondary-book search, and the choice between them.
#include <algorithm>
#include <cstring>

#include "fixture.h"
#include "search/search.h"

namespace {

std::string pos_string() {
    char s[position_string_size];
    position_string(s);
    return s;
}

class Books : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        settings_defaults();
        settings.xboard = 0;
        dir = make_temp_dir();
        set_fen(start_fen);
    }
    void TearDown() override {
        reset_data_files();
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Open the given books (empty text: no such file).
    void books(const std::string &pbook, const std::string &sbook) {
        if (!pbook.empty())
            write_file(dir + "/pbook.vantrel", pbook);
        if (!sbook.empty())
            write_file(dir + "/sbook.vantrel", sbook);
        open_data_in(dir);
    }
};

std::string entry(uint32_t key, uint16_t code) {
    std::string s;
    put_u32(s, key);
    put_u16(s, code);
    return s;
}

TEST(PositionString, BoardSideAndCastling) {
    struct {
        const char *fen;
        const char *moves;
        const char *expected;
    } cases[] = {
        {start_fen, "", "00rnbqkbnrpppppppp32PPPPPPPPRNBQKBNR "},
        {start_fen, "e4", "10rnbqkbnrpppp1ppp12p19PPPPPPPPRNBQKBNR "},
        // a1 empty: the board part starts with a run; lost rights 2|4|8.
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "", "0E4k2r52K3 "},
        // A board ending in empty squares ends with the run, then the space.
        {"8/8/8/8/8/8/8/K6k b - - 0 1", "", "1Fk6K56 "},
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        if (*c.moves)
            play(c.moves);
        EXPECT_EQ(pos_string(), c.expected) << c.fen << " " << c.moves;
    }
}

TEST(BookCode, SpecialMovesAndPromotions) {
    tmove list[max_moves];
    ASSERT_EQ(set_fen("r3k2r/1P1p4/8/4P3/8/8/8/R3K2R b KQkq - 0 1"), 0);
    play("d5");  // e5xd6 en passant is possible now
    int n = legal_moves(list);
    struct {
        const char *move;
        int code;
    } white[] = {
        {"o-o", 21 * 256 + 1},         {"o-o-o", 21 * 256 + 2},
        {"e5d6", E5 * 256 + D5},  // en passant: the square of the pawn taken
        {"b7b8q", B7 * 256 + B8 - 10}, {"b7b8r", B7 * 256 + B8 - 20},
        {"b7b8b", B7 * 256 + B8 - 30}, {"b7a8n", B7 * 256 + A8 - 40},
        {"a1a8", A1 * 256 + A8},
    };
    for (auto &c : white) {
        int i = find_move(list, n, c.move);
        ASSERT_GE(i, 0) << c.move;
        EXPECT_EQ(move_code(list[i]), c.code) << c.move;
    }
    ASSERT_EQ(set_fen("r3k2r/P7/8/8/8/8/1p6/R3K2R b KQkq - 0 1"), 0);
    n = legal_moves(list);
    int i = find_move(list, n, "b2b1n");
    ASSERT_GE(i, 0);
    EXPECT_EQ(move_code(list[i]), B2 * 256 + B1 + 40);
    i = find_move(list, n, "o-o");
    ASSERT_GE(i, 0);
    EXPECT_EQ(move_code(list[i]), 21 * 256 + 1);  // the same code for both colours
}

// No two legal moves of a position share a code.
TEST(BookCode, TellsEveryMoveApart) {
    const char *fens[] = {start_fen, "r3k2r/4P3/8/3pP3/8/8/4p3/R3K2R w KQkq d6 0 1",
                          "r3k2r/4P3/8/8/3Pp3/8/1p2p3/R3K2R b KQkq d3 0 1"};
    for (const char *fen : fens) {
        ASSERT_EQ(set_fen(fen), 0);
        tmove list[max_moves];
        int n = legal_moves(list);
        std::vector<uint16_t> codes;
        for (int i = 0; i < n; i++) {
            codes.push_back(move_code(list[i]));
        }
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "two moves share a code in " << fen;
    }
}

TEST(BookChoice, FirstRunningSumReachingR) {
    const int w[] = {300, 100, 200};
    struct {
        int r, j;
    } cases[] = {{0, 0}, {300, 0}, {301, 1}, {400, 1}, {401, 2}, {599, 2}};
    for (auto &c : cases)
        EXPECT_EQ(book_choose(w, 3, c.r), c.j) << c.r;
}

TEST_F(Books, PrimaryWeightsFromExclamationMarks) {
    std::string start = pos_string();
    play("e4");
    std::string after_e4 = pos_string();
    set_fen(start_fen);
    books("# header line\n" + start + "e2e4!! d2d4 g1f3! x9z9!!! e2e5\n" + after_e4 + "\n", "");
    tmove list[max_moves];
    int n = legal_moves(list);
    int idx[book_max_found], w[book_max_found];
    ASSERT_EQ(pbook_lookup(list, n, idx, w), 3);
    EXPECT_EQ(idx[0], find_move(list, n, "e2e4"));
    EXPECT_EQ(idx[1], find_move(list, n, "d2d4"));
    EXPECT_EQ(idx[2], find_move(list, n, "g1f3"));
    // Unknown tokens are skipped and their marks count for nothing.
    EXPECT_EQ(std::vector<int>(w, w + 3), (std::vector<int>{300, 100, 200}));
    // A line without moves: found, no move; book_move then asks the
    // secondary book, which is absent here.
    play("e4");
    n = legal_moves(list);
    EXPECT_EQ(pbook_lookup(list, n, idx, w), 0);
    EXPECT_EQ(book_move(list, n), -1);
}

TEST_F(Books, PrimaryFirstLineIsNeverMatched) {
    std::string start = pos_string();
    books(start + "e2e4\n", "");
    tmove list[max_moves];
    int n = legal_moves(list);
    int idx[book_max_found], w[book_max_found];
    EXPECT_EQ(pbook_lookup(list, n, idx, w), -1);
}

TEST_F(Books, PrimaryCastlingAndPromotionTokens) {
    ASSERT_EQ(set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), 0);
    std::string castle_pos = pos_string();
    ASSERT_EQ(set_fen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1"), 0);
    std::string promo_pos = pos_string();
    std::vector<std::string> lines = {castle_pos + "O-O e1c1 0-0-0! o-o e1g1 a1b1", promo_pos + "e7e8q e7e8N! e7e8"};
    std::sort(lines.begin(), lines.end());
    books("header\n" + lines[0] + "\n" + lines[1] + "\n", "");

    tmove list[max_moves];
    int idx[book_max_found], w[book_max_found];
    set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    int n = legal_moves(list);
    ASSERT_EQ(pbook_lookup(list, n, idx, w), 6);
    int ks = find_move(list, n, "o-o"), qs = find_move(list, n, "o-o-o");
    EXPECT_EQ(std::vector<int>(idx, idx + 6), (std::vector<int>{ks, qs, qs, ks, ks, find_move(list, n, "a1b1")}));
    EXPECT_EQ(w[2], 200);

    set_fen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    n = legal_moves(list);
    ASSERT_EQ(pbook_lookup(list, n, idx, w), 2);  // e7e8 names no promotion
    EXPECT_EQ(idx[0], find_move(list, n, "e7e8q"));
    EXPECT_EQ(idx[1], find_move(list, n, "e7e8n"));
    EXPECT_EQ(w[1], 200);
}

// A book of some hundred lines: the binary search must find every line
// wherever it lies, and miss positions that are not in it.
TEST_F(Books, PrimaryBinarySearchOverALargeBook) {
    const char *games[] = {"", "e4", "e4 e5", "d4", "d4 d5 c4", "Nf3", "c4 e5 Nc3 Nf6"};
    std::vector<std::string> lines, keys;
    for (const char *g : games) {
        set_fen(start_fen);
        if (*g)
            play(g);
        keys.push_back(pos_string());
        lines.push_back(keys.back() + "a2a3");
    }
    for (int i = 0; i < 600; i++) {
        char filler[64];
        snprintf(filler, sizeof filler, "%d%Xfiller%05d a2a3", i % 2, i % 16, i * 7919 % 100000);
        lines.push_back(filler);
    }
    std::sort(lines.begin(), lines.end());
    std::string text = "header\n";
    for (auto &l : lines)
        text += l + "\n";
    ASSERT_GT(text.size(), 8000u);
    books(text, "");
    for (const char *g : games) {
        set_fen(start_fen);
        if (*g)
            play(g);
        tmove list[max_moves];
        int n = legal_moves(list);
        int idx[book_max_found], w[book_max_found];
        int found = pbook_lookup(list, n, idx, w);
        // a2a3 is legal for White only.
        EXPECT_EQ(found, side == WHITE ? 1 : 0) << "after '" << g << "'";
    }
    set_fen(start_fen);
    play("g4");
    tmove list[max_moves];
    int n = legal_moves(list);
    int idx[book_max_found], w[book_max_found];
    EXPECT_EQ(pbook_lookup(list, n, idx, w), -1);
}

// Damaged primary books: over-long lines, unsorted lines, no line ends.
// Each is read without harm and gives its one answer: the start position's
// line wherever the damage leaves it whole, nothing in a file without lines.
TEST_F(Books, PrimaryDamagedFilesAreSurvived) {
    std::string start = pos_string();
    std::string longline(300, 'x');
    const struct {
        const char *what;
        std::string text;
        int found;
    } cases[] = {
        {"over-long lines around the line",
         "header\n" + longline + "\n" + start + "e2e4\n" + longline + " " + longline + "\n", 1},
        {"unsorted lines", "header\nzzz a\n" + start + "e2e4\nAAA b\n000 c\n", 1},
        {"no line end at all", std::string(5000, '1'), -1},
        // The marks stand apart from the move: a token of their own, which
        // names no move and raises no weight.
        {"zero bytes and a run of marks",
         std::string("\0\0\0\n\0\n", 6) + start + "e2e4 " + std::string(200, '!') + "\n", 1},
    };
    for (auto &c : cases) {
        reset_data_files();
        books(c.text, "");
        tmove list[max_moves];
        int n = legal_moves(list);
        int idx[book_max_found], w[book_max_found];
        ASSERT_EQ(pbook_lookup(list, n, idx, w), c.found) << c.what;
        if (c.found == 1) {
            EXPECT_EQ(idx[0], find_move(list, n, "e2e4")) << c.what;
            EXPECT_EQ(w[0], 100) << c.what;
        }
    }
}

TEST_F(Books, SecondaryLookup) {
    uint32_t k = G[gamecnt].hash;
    ASSERT_GT(k, 1000u);
    ASSERT_LT(k, 0xffffff00u);
    tmove list[max_moves];
    int n = legal_moves(list);
    uint16_t e4 = move_code(list[find_move(list, n, "e2e4")]);
    uint16_t d4 = move_code(list[find_move(list, n, "d2d4")]);
    uint16_t c4 = move_code(list[find_move(list, n, "c2c4")]);
    int idx[book_max_found], w[book_max_found];

    // The key in the last entry: read up to the end of the file.
    books("", entry(k - 500, e4) + entry(k - 1, d4) + entry(k, c4));
    ASSERT_EQ(sbook_lookup(list, n, idx, w), 1);
    EXPECT_EQ(list[idx[0]].to, C4);
    reset_data_files();

    // Many entries: the interpolation search lands somewhere in the run of
    // the key and steps back to its first entry.  An unknown code (0xffff)
    // names no move.
    std::string s;
    for (uint32_t i = 0; i < 300; i++)
        s += entry(k - 3000 + i * 10, e4);
    s += entry(k, d4) + entry(k, 0xffff) + entry(k, e4) + entry(k, c4);
    for (uint32_t i = 1; i <= 300; i++)
        s += entry(k + i * 10, e4);
    books("", s);
    ASSERT_EQ(sbook_lookup(list, n, idx, w), 3);
    EXPECT_EQ(list[idx[0]].to, D4);
    EXPECT_EQ(list[idx[1]].to, E4);
    EXPECT_EQ(list[idx[2]].to, C4);
    EXPECT_EQ(w[0] + w[1] + w[2], 300);

    // Keys outside the book's range, and a key inside the range but absent.
    reset_data_files();
    books("", entry(k + 1, e4) + entry(k + 2, e4));
    EXPECT_EQ(sbook_lookup(list, n, idx, w), -1);
    reset_data_files();
    books("", entry(k - 2, e4) + entry(k - 1, e4));
    EXPECT_EQ(sbook_lookup(list, n, idx, w), -1);
    reset_data_files();
    books("", entry(k - 2, e4) + entry(k - 1, e4) + entry(k + 1, e4) + entry(k + 5, e4));
    EXPECT_EQ(sbook_lookup(list, n, idx, w), -1);
}

// Damaged secondary books: the search ends whatever the keys are, and finds
// what the file holds: not the key where it is absent, and no move for the
// key whose code names none.
TEST_F(Books, SecondaryDamagedFilesTerminate) {
    uint32_t k = G[gamecnt].hash;
    tmove list[max_moves];
    int n = legal_moves(list);
    int idx[book_max_found], w[book_max_found];
    uint32_t x = 12345;
    std::string unsorted = entry(0, 0);
    for (int i = 0; i < 5000; i++) {
        x = x * 1103515245u + 12345u;
        unsorted += entry(x == k ? x + 1 : x, static_cast<uint16_t>(x >> 16));
    }
    unsorted += entry(0xffffffffu, 0);
    const struct {
        const char *what;
        std::string bytes;
        int found;
    } cases[] = {
        {"unsorted keys", unsorted, -1},
        {"not a multiple of 6", unsorted + "abc", -1},
        {"a thousand equal keys", entry(0, 0) + std::string(6000, '\xff') + entry(0xffffffffu, 0), -1},
        {"no whole entry", std::string(5, '\0'), -1},
        {"the key with an unknown code", entry(k, 0xffff) + "\x01\x02", 0},
    };
    for (auto &c : cases) {
        reset_data_files();
        books("", c.bytes);
        EXPECT_EQ(sbook_lookup(list, n, idx, w), c.found) << c.what;
    }
    // The message about a size that is not a multiple of 6.
    reset_data_files();
    write_file(dir + "/sbook.vantrel", entry(k, 1) + "abc");
    std::string out = open_data_in(dir);
    EXPECT_NE(out.find("not a multiple of 6"), std::string::npos) << out;
}

TEST_F(Books, PrimaryBeforeSecondary) {
    tmove list[max_moves];
    int n = legal_moves(list);
    uint32_t k = G[gamecnt].hash;
    uint16_t d4 = move_code(list[find_move(list, n, "d2d4")]);
    std::string start = pos_string();
    // The same position in both books: only the primary's move is offered.
    books("header\n" + start + "e2e4\n", entry(k, d4));
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(book_move(list, n), find_move(list, n, "e2e4"));
    // Unknown primary moves: the secondary book answers.
    reset_data_files();
    books("header\n" + start + "h7h5 nonsense\n", entry(k, d4));
    EXPECT_EQ(book_move(list, n), find_move(list, n, "d2d4"));
}

// The book answers with its candidates and prints nothing; the shell shows
// them while post is on, in the front end's form or the console's, and logs
// them with the move played (not for a ponder search's guess).
TEST_F(Books, BookMoveOutput) {
    std::string start = pos_string();
    books("header\n" + start + "e2e4!! d2d4\n", "");
    tmove list[max_moves];
    int n = legal_moves(list);
    std::string log = dir + "/log.txt";
    settings.log = fopen(log.c_str(), "a");
    ASSERT_NE(settings.log, nullptr);
    setvbuf(settings.log, nullptr, _IONBF, 0);
    settings.post = 1;
    settings.xboard = 1;
    tbook_choice choice;
    testing::internal::CaptureStdout();
    int chosen = book_move(list, n, &choice);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(read_file(log), "");
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(choice.found, 2);
    EXPECT_EQ(choice.book, 1);
    EXPECT_EQ(choice.chosen, chosen);
    const std::string chosen_text = list[chosen].to == E4 ? "Pe2-e4  " : "Pd2-d4  ";

    struct show_case {
        int xboard, post, ponder;
        const char *shown, *logged;
    };
    const show_case cases[] = {
        {1, 1, 1, "   0      0       0      0Pe2-e4  Pd2-d4  , book1\n", "Pe2-e4  Pd2-d4  , book1  selected move "},
        {0, 1, 0, "Book moves Pe2-e4  Pd2-d4  , book1\n", "Book moves Pe2-e4  Pd2-d4  , book1  selected move "},
        {0, 0, 0, "", "Book moves Pe2-e4  Pd2-d4  , book1  selected move "},
        {2, 1, 2, "   0      0       0      0Pe2-e4  Pd2-d4  , book1\n", ""},
    };
    for (const show_case &c : cases) {
        settings.xboard = c.xboard;
        settings.post = c.post;
        settings.ponder = c.ponder;
        const size_t logged_before = read_file(log).size();
        testing::internal::CaptureStdout();
        report_book_choice(choice, list);
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown) << c.xboard << c.post << c.ponder;
        const std::string logged = c.logged[0] ? c.logged + chosen_text + "\n" : "";
        EXPECT_EQ(read_file(log).substr(logged_before), logged) << c.xboard << c.post << c.ponder;
    }
    fclose(settings.log);
    settings.log = nullptr;
    settings.ponder = 0;
}

}  // namespace

namespace {

// The books in data/ answer for the main openings.  The secondary book's
// keys are the engine's hash keys: this fails when the key table changed
// and the book was not made again (tools/make-data.sh).
TEST(ShippedBooks, KnowTheMainOpenings) {
    settings_defaults();
    settings.xboard = 0;
    open_data_in(std::string(VANTREL_SOURCE_DIR) + "/data");
    ASSERT_NE(pbook_file, nullptr);
    ASSERT_NE(sbook_file, nullptr);
    const char *lines[] = {"", "e4", "e4 e5", "e4 c5", "d4 d5", "d4 Nf6 c4", "e4 e5 Nf3 Nc6 Bb5"};
    for (const char *l : lines) {
        set_fen(start_fen);
        if (*l)
            play(l);
        tmove list[max_moves];
        int n = legal_moves(list);
        int idx[book_max_found], w[book_max_found];
        EXPECT_GT(pbook_lookup(list, n, idx, w), 0) << l;
        EXPECT_GT(sbook_lookup(list, n, idx, w), 0) << l;
        EXPECT_GE(book_move(list, n), 0) << l;
    }
    // Far from the opening: no book move.
    set_fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    tmove list[max_moves];
    int n = legal_moves(list);
    EXPECT_EQ(book_move(list, n), -1);
    reset_data_files();
}

}  // namespace
