// Search results: mates with their scores, draws, the one-move answer, the
// first iteration, and the node-count signature of the benchmark positions.
#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "../common/files.h"
#include "book/book.h"

namespace {

// Search the current position to a fixed depth (hundredths of a ply) and
// return the move played; the move is taken back again.
tmove search_to(int depth_limit) {
    settings.time_mode = 3;
    settings.depth_limit = depth_limit;
    tmove m = root_search();
    unmake_move(m);
    return m;
}

struct mate_case {
    const char *fen;
    int plies;
};

TEST(Search, FindsMatesWithTheirDistance) {
    // Mate in 2 and 3: WAC.001 and WAC.050 (Win at Chess, wac-mates.txt).
    const mate_case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", 3},
        {"k4r2/1R4pb/1pQp1n1p/3P4/5p1P/3P2P1/r1q1R2K/8 w - - 0 1", 5},
    };
    for (const mate_case &c : cases) {
        engine_reset();
        set_position(c.fen);
        search_to(1000);
        EXPECT_EQ(main_search_thread().pv[0][0].value, 30000 - c.plies) << c.fen;
        // The final line is reported last, with the mate's score in pv.
        ASSERT_FALSE(reported_thinking.empty()) << c.fen;
        EXPECT_EQ(reported_thinking.back(), '0') << c.fen;
        // Deepening stops once the mate lies within the completed depth:
        // the last iteration is the first whose plies reach the mate (the
        // first one, at 290, for a mate in 1).
        EXPECT_EQ(depth, 100 * std::max(c.plies, 2) + 90) << c.fen;
    }
}

TEST(Search, TuningKeysKeepTheMates) {
#if VANTREL_TUNE
    // The enhanced transposition cut-off and the captures-only quiescence
    // change the tree, not the mate (WAC.001, mate in 2).
    for (int key = 0; key < 2; key++) {
        engine_reset();
        set_position("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1");
        ettc_on = key == 0;
        quiesce_captures_only = key == 1;
        tmove m = search_to(600);
        EXPECT_EQ(coord(m), "g3g6");
        EXPECT_EQ(m.value, 29997);
        ettc_on = 0;
        quiesce_captures_only = 0;
    }
#else
    GTEST_SKIP() << "the keys exist only in the tuning configuration";
#endif
}

TEST(Search, StalemateAndRepetitionScoreTheDrawValue) {
    engine_reset();
    // Black to move is stalemated; at ply 1 the draw value is seen from the
    // side to move, -draw_score.
    set_position("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    draw_score = -20;
    ASSERT_EQ(gamecnt, 1);  // black to move at move 1
    ply = 1;
    depth = 300;
    EXPECT_EQ(search(main_search_thread(), -30000, 30000), 20);
    EXPECT_EQ(main_search_thread().pv[1][1].from, 0);

    // The white king shuffles out and back: the position after four plies
    // repeats; the moves cost the same, so no path bonus.
    engine_reset();
    set_position("7k/8/8/8/8/8/8/R6K w - - 10 30");
    draw_score = -20;
    play("h1g1");
    play("h8g8");
    play("g1h1");
    play("g8h8");
    ply = 2;
    depth = 300;
    EXPECT_EQ(search(main_search_thread(), -30000, 30000), -20);
    ply = 1;  // odd ply: +20 for the side to move there
    EXPECT_EQ(search(main_search_thread(), -30000, 30000), 20);
}

TEST(Search, RepetitionPathBonusFavoursTheForcedSide) {
    // White's king shuffles out and back inside the search, the moves carrying
    // costs as extensions left them.  Sum over the two move pairs of (own move's
    // cost - reply's cost), -500..500, then +-20 per ply, tenths.
    struct bonus_case {
        int white_cost, black_cost, expected;
    };
    const bonus_case cases[] = {
        {40, 100, (-120 - 80) / 10},  // White was extended: worth less to it
        {100, 40, (120 + 80) / 10},   // Black was extended (forced): worth more to White
        {100, 100, 0},
    };
    for (const bonus_case &c : cases) {
        engine_reset();
        set_position("7k/8/8/8/8/8/8/R6K w - - 10 30");
        const char *line[4] = {"h1g1", "h8g8", "g1h1", "g8h8"};
        for (int i = 0; i < 4; i++) {
            tmove m = find_move(line[i]);
            m.cost = static_cast<int16_t>(i % 2 == 0 ? c.white_cost : c.black_cost);
            make_move(m);
        }
        ASSERT_EQ(ply, 4);
        EXPECT_EQ(search(main_search_thread(), -30000, 30000), c.expected);
        EXPECT_EQ(main_search_thread().pv[4][4].from, 0);
    }
}

TEST(Search, OneLegalMoveIsPlayedWithoutIterating) {
    engine_reset();
    set_position("7k/8/5K2/8/8/8/8/6R1 b - - 0 1");  // only Kh8-h7
    tmove list[max_moves];
    ASSERT_EQ(legal_moves(list), 1);
    main_search_thread().iteration = 77;
    search_to(1000);
    EXPECT_EQ(main_search_thread().easy_move, 3);
    EXPECT_EQ(main_search_thread().iteration, 77);
    EXPECT_EQ(reported_thinking, "");  // not even a final line
}

TEST(Search, LeavesThePositionAsItFoundIt) {
    engine_reset();
    set_position("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    const uint32_t key = G[gamecnt].hash;
    const int count = gamecnt;
    tmove m = search_to(590);
    EXPECT_EQ(coord(m), "h5f7");  // scholar's mate
    EXPECT_EQ(G[gamecnt].hash, key);
    EXPECT_EQ(gamecnt, count);
    EXPECT_EQ(ply, 0);
}

TEST(Search, BookIsAskedInTheOpeningOrAfterFewMisses) {
    // No book files are open in the tests: every lookup is a miss.
    struct book_case {
        int half_moves, misses_before, misses_after;
    };
    const book_case cases[] = {
        {0, 10, 11},  // fewer than 20 half-moves: asked even after many misses
        {20, 3, 4},   // later only while fewer than 4 misses in a row
        {20, 4, 4},   // not asked any more
    };
    for (const book_case &c : cases) {
        engine_reset();
        set_position("7k/8/8/8/8/8/8/R6K w - - 0 1");
        gamecnt = c.half_moves;
        G[gamecnt] = G[0];
        settings.book = 1;
        book_misses = c.misses_before;
        search_to(300);
        EXPECT_EQ(book_misses, c.misses_after) << c.half_moves << " " << c.misses_before;
    }
    book_misses = 0;
}

TEST(Search, PrincipalVariationIsALegalLine) {
    engine_reset();
    set_position("3r1rk1/1q2b1pp/pn3p2/1pp5/4PB2/5N2/PP1RQPPP/3R2K1 w - - 0 1");
    search_to(590);
    // Play the line out: every move must be legal where it stands.
    tmove line[pv_size];
    int n = 0;
    while (n < pv_size && main_search_thread().pv[0][n].from != 0) {
        line[n] = main_search_thread().pv[0][n];
        n++;
    }
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; i++) {
        tmove list[max_moves];
        const int count = legal_moves(list);
        bool legal = false;
        for (int j = 0; j < count && !legal; j++)
            legal = list[j].from == line[i].from && list[j].to == line[i].to && list[j].newpiece == line[i].newpiece &&
                    list[j].special == line[i].special;
        ASSERT_TRUE(legal) << "move " << i << " " << coord(line[i]);
        make_move(line[i]);
    }
    for (int i = n - 1; i >= 0; i--)
        unmake_move(line[i]);
}

// A score in the learning file stands for the search of its position.  The
// file says the position after 1.h4 is lost for Black, by a search deeper
// than any of this one: the search plays 1.h4 with that score, where
// without the record it plays its own choice.  A record of a shallow search
// counts only for the shallow nodes (here the iterations up to depth 5)
// and leaves the final choice alone.
TEST(Search, LearnedScoreChangesALaterSearch) {
    engine_reset();
    set_position(start_fen);
    const std::string own = coord(search_to(690));
    ASSERT_NE(own, "h2h4");

    struct learned_case {
        int depth, score;
        const char *move;
        int value;
    };
    const learned_case cases[] = {
        {30000, -2000, "h2h4", 2000},
        {401, -2000, own.c_str(), 0},
    };
    for (const learned_case &c : cases) {
        char name[] = "/tmp/vantrel-learn-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        write_file(name, std::string(8 * 4096, '\0'));
        ASSERT_EQ(learn_open(name), data_opened);
        engine_reset();
        settings.learn = 1;
        set_position(start_fen);
        play("h2h4");
        learn_store(c.depth, c.score);
        set_position(start_fen);
        tmove m = search_to(690);
        EXPECT_EQ(coord(m), c.move) << c.depth;
        if (c.value != 0) {
            EXPECT_EQ(m.value, c.value);
        }
        fclose(learn_file);
        learn_file = nullptr;
        learn_size = 0;
        remove(name);
    }
}

// With polling off the search lets the interrupt signal end it, and takes
// that back when it is over; with polling on the input stops it and the
// interrupt stays as it was.
// What the search has to say goes to the host, kind and text, and nothing
// to standard output: the error of a full game record, the notes only when
// thinking is shown.
std::string said;
void record_message(int kind, const char *text) {
    said += (kind == message_error ? "error: " : "note: ") + std::string(text) + "\n";
}
constexpr tsearch_host saying_host = {no_input, go_on, record_thinking, no_progress, record_interrupt, record_message};

TEST(Search, MessagesGoToTheHostAndNothingIsPrinted) {
    engine_reset();
    set_search_host(&saying_host);
    set_position("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
    for (int post = 0; post < 2; post++) {
        said.clear();
        settings.post = post;
        EXPECT_EQ(printed([] { search_to(390); }), "");
        // Mate in one, found by the root moves' scoring: a very clear move.
        EXPECT_EQ(said.rfind("note:     -> easy move      (2)  Qh5xf7", 0), post ? 0u : std::string::npos) << said;
    }

    // No room left in the game record: no move, and the user is told.
    said.clear();
    const int count = gamecnt;
    gamecnt = game_stack_size - 2;
    tmove m{};
    EXPECT_EQ(printed([&m] { m = root_search(); }), "");
    gamecnt = count;
    EXPECT_EQ(m.from, 0);
    EXPECT_EQ(said, "error: game record full\n");
    set_search_host(&test_host);
}

TEST(Search, InterruptOnlyWithoutPolling) {
    for (int polling = 0; polling < 2; polling++) {
        engine_reset();
        set_position("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
        settings.polling = polling;
        search_to(390);
        EXPECT_EQ(reported_interrupt, polling ? "0" : "10") << "polling " << polling;
    }
}

}  // namespace
