// Thinking output and move text: exact texts in the console and protocol
// forms.
#include "../search/fixture.h"
#include "shell/output.h"

// The shell prints the board's move texts (shell/shell.h, whose position
// setter the search fixture also defines).
void print_move(const tmove &m);

namespace {

// A piece code is the kind or'ed with its colour; 0 in a move's captured field stands for an empty
// target square.
constexpr uint8_t WP = PAWN | WHITE, BP = PAWN | BLACK, WN = KNIGHT | WHITE, WQ = QUEEN | WHITE;
constexpr uint8_t BQ = QUEEN | BLACK, BR = ROOK | BLACK;

// Fills tmove by position, so it depends on the order of that type's fields. The casts are needed
// because braces reject narrowing a non-constant int to uint8_t.
tmove mv(int from, int to, int special, int piece, int captured, int newpiece) {
    return tmove{static_cast<uint8_t>(from),
                 static_cast<uint8_t>(to),
                 static_cast<uint8_t>(special),
                 static_cast<uint8_t>(piece),
                 static_cast<uint8_t>(captured),
                 static_cast<uint8_t>(newpiece),
                 0,
                 100};
}

struct move_case {
    tmove m;
    const char *text;
    const char *coord;
};

// Two rows pin down less obvious sources of the text. Pawn d5 to e6 has captured 0 but special E5
// (en passant) and must still show an x. Castling has equal from and to squares, so only special,
// 1 or 2, can tell O-O from O-O-O.
TEST(MoveText, LongAndCoordinateForms) {
    const move_case cases[] = {
        {mv(E2, E4, 0, WP, 0, WP), "Pe2-e4  ", "e2e4 "},
        {mv(G1, F3, 0, WN, BP, WN), "Ng1xf3  ", "g1f3 "},
        {mv(E7, E8, 0, WP, 0, WQ), "Pe7-e8Q  ", "e7e8q"},
        {mv(E7, E8, 0, WP, 0, KNIGHT | WHITE), "Pe7-e8N  ", "e7e8n"},
        {mv(B2, A1, 0, BP, ROOK | WHITE, BR), "Pb2xa1R  ", "b2a1r"},
        {mv(D5, E6, E5, WP, 0, WP), "Pd5xe6  ", "d5e6 "},
        {mv(21, 21, 1, 0, 0, 0), "O-O  ", "o-o"},
        {mv(21, 21, 2, 0, 0, 0), "O-O-O  ", "o-o-o"},
    };
    for (const move_case &c : cases) {
        char text[move_buffer_size];
        move_text(c.m, text);
        EXPECT_STREQ(text, c.text);
        move_coord(c.m, text);
        EXPECT_STREQ(text, c.coord);
        EXPECT_EQ(printed([&] { print_move(c.m); }), c.text);
    }
}

class Thinking : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset(0);
        // At an easy level the clock reads the node count, which lets a test
        // set the elapsed time exactly.
        settings.easy = 1;
        main_search_thread().iteration = 5;
        main_search_thread().best_changes = 1;
        // A from of 0 ends a line, so zeroing leaves every PV empty until line() fills one.
        memset(main_search_thread().pv, 0, sizeof main_search_thread().pv);
    }
    // The setting is shared by the whole test program; left on, later tests would read node counts
    // as time.
    void TearDown() override { settings.easy = 0; }

    // Elapsed time t with `n` nodes searched.
    void at(int32_t t, uint64_t n) {
        main_search_thread().nodes = n;
        // The clock reads n here, so elapsed time is n less the start: at(123, 5000) sets 4877.
        // The start may be negative, as -7345 for at(12345, 5000).
        search_start = static_cast<int32_t>(n) - t;
        // Resets the last turn to zero elapsed time; a test that wants another value must set
        // best_time after this call.
        main_search_thread().best_time = search_start;
    }
    void line(int count, int score) {
        const tmove moves[4] = {mv(E2, E4, 0, WP, 0, WP), mv(E7, E5, 0, BP, 0, BP), mv(G1, F3, 0, WN, 0, WN),
                                mv(D8, H4, 0, BQ, 0, BQ)};
        for (int i = 0; i < count; i++)
            main_search_thread().pv[0][i] = moves[i % 4];
        // Ends the line, so moves left from a longer earlier line do not show. The score then goes
        // into the first move, where the output reads it.
        main_search_thread().pv[0][count].from = 0;
        main_search_thread().pv[0][0].value = static_cast<int16_t>(score);
    }
    // The buffer starts uninitialised, so the tests that expect an empty string also check that a
    // held-back line still writes its terminator.
    std::string kind(int k) {
        char text[thinking_buffer_size];
        show_thinking(k, text);
        return text;
    }
};

TEST_F(Thinking, HeadIs27ColumnsAndTailsByKind) {
    at(123, 5000);
    line(2, 34);
    // The columns are 3 for the iteration, 7 for the score, 6 for centiseconds and 9 for nodes,
    // then two blanks.
    const std::string head = "  5     34   123     5000  ";
    ASSERT_EQ(head.size(), 27u);
    EXPECT_EQ(kind(1), head + "Pe2-e4  Pe7-e5             \n");
    EXPECT_EQ(kind(2), head + "Pe2-e4  !       \n");
    EXPECT_EQ(kind(4), head + "Pe2-e4  ??      \n");
    EXPECT_EQ(kind(5), head + "Pe2-e4  !!      \n");

    at(12345, 5000);  // 2 minutes 3.45 seconds
    EXPECT_EQ(kind(3), "  5 ->   2:03.45     5000   1 turn                          \n");
    main_search_thread().best_changes = 2;
    EXPECT_EQ(kind(3), "  5 ->   2:03.45     5000   2 turns                         \n");

    // The protocol mode prints an iteration's end as a new line of the PV.
    settings.xboard = 2;
    EXPECT_EQ(kind(3), "  5     34 12345     5000  Pe2-e4  Pe7-e5             \n");
}

TEST_F(Thinking, PrintsOrCopiesTheSameLine) {
    at(200, 9000);
    line(3, -12);
    EXPECT_EQ(printed([] { show_thinking(1); }), kind(1));
    EXPECT_EQ(kind(1), "  5    -12   200     9000  Pe2-e4  Pe7-e5  Ng1-f3  \n");
}

TEST_F(Thinking, LongPvWrapsUnderTheFirstMove) {
    at(100, 1000);
    line(14, 0);
    const std::string six = "Pe2-e4  Pe7-e5  Ng1-f3  Qd8-h4  Pe2-e4  Pe7-e5  ";
    const std::string indent(27, ' ');
    // The console form puts six moves on a row, so 14 moves give rows of 6, 6 and 2, with later
    // rows indented by the width of the head.
    EXPECT_EQ(kind(1), "  5      0   100     1000  " + six + "\n" + indent +
                           "Ng1-f3  Qd8-h4  Pe2-e4  Pe7-e5  Ng1-f3  Qd8-h4  \n" + indent + "Pe2-e4  Pe7-e5  \n");
    settings.xboard = 2;
    std::string one = kind(1);
    EXPECT_EQ(one.find('\n'), one.size() - 1) << one;

    char text[pv_buffer_size];
    settings.xboard = 0;
    // Eight moves a row and an indent of 5: the 14 moves split into 8 and 6, and the first row
    // gets no indent.
    show_pv(8, 5, text);
    EXPECT_EQ(std::string(text), six + "Ng1-f3  Qd8-h4  \n     Pe2-e4  Pe7-e5  Ng1-f3  Qd8-h4  Pe2-e4  Pe7-e5  \n");
    main_search_thread().pv[0][0].from = 0;
    show_pv(8, 5, text);
    EXPECT_STREQ(text, "           \n");
}

TEST_F(Thinking, FinalLineConsoleForm) {
    at(250, 100000);
    main_search_thread().best_time = search_start + 120;
    line(2, 123);
    // The speed is 100000 nodes x 100 / 250 centiseconds = 40000, and the last turn is the 120
    // centiseconds from search_start to best_time.
    EXPECT_EQ(kind(0), "Depth=5, Value=123, Time=2.50, Last turn=1.20, Nodes=100000, N/s=40000\n"
                       "PV = Pe2-e4  Pe7-e5             \n");
    // With no elapsed time there is nothing to divide by, so the speed is left out of the console
    // line.
    at(0, 77);
    line(1, 29999);
    EXPECT_EQ(kind(0), "Depth=5, Value=29999, Time=0.00, Last turn=0.00, Nodes=77\n"
                       "PV = Pe2-e4             \n"
                       "     Mate in 1\n");
}

TEST_F(Thinking, WhisperCarriesTheEvalSign) {
    settings.xboard = 2;
    at(200, 5000);
    // A score of -5 is under a whole pawn: integer division by 100 gives 0 and drops the minus, so
    // the sign has to be written separately.
    line(2, -5);
    EXPECT_EQ(kind(0), "tellics whisper depth=5; eval=-0.05; nodes=5000; nps=2500\n");
    line(2, 123);
    EXPECT_EQ(kind(0), "tellics whisper depth=5; eval=+1.23; nodes=5000; nps=2500\n");
    at(0, 50);  // t counts as 1 centisecond
    EXPECT_EQ(kind(0), "tellics whisper depth=5; eval=+1.23; nodes=50; nps=5000\n");
    settings.ponder = 2;  // a ponder search stays silent
    EXPECT_EQ(kind(0), "");
}

TEST_F(Thinking, HeldBackAtTheStartAndWhenAborted) {
    line(2, 10);
    // Lines are held back below 50 centiseconds: 49 is silent and 50 shows, while analysis shows
    // them at once.
    at(49, 1000);
    EXPECT_EQ(kind(1), "");
    EXPECT_EQ(printed([] { show_thinking(2); }), "");
    settings.analyze = 1;
    EXPECT_NE(kind(1), "");
    settings.analyze = 0;
    at(50, 1000);
    EXPECT_NE(kind(1), "");
    abort_search = 1;
    EXPECT_EQ(kind(1), "");
    // An abort silences the running lines but not the final one, which reports the finished
    // search.
    EXPECT_NE(kind(0), "");
    abort_search = 0;
}

TEST_F(Thinking, LogGetsTheConsoleForm) {
    FILE *log = std::tmpfile();
    settings.log = log;
    settings.xboard = 2;
    at(300, 4000);
    // The PV must be longer than one console row; with a short one the two forms would not differ
    // and the last check would fail.
    line(14, 7);
    std::string out = printed([] { show_thinking(1); });
    settings.log = nullptr;
    settings.xboard = 0;
    std::string console = kind(1);
    // C requires repositioning a stream between writing to it and reading from it.
    std::rewind(log);
    char buf[thinking_buffer_size] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, log);
    fclose(log);
    EXPECT_EQ(std::string(buf, n), console);
    EXPECT_NE(out, console);  // the protocol form keeps the PV on one line
}

TEST_F(Thinking, ProgressLineEndsInBackspaces) {
    const tmove list[3] = {mv(G1, F3, 0, WN, 0, WN), mv(E2, E4, 0, WP, 0, WP), mv(D2, D4, 0, WP, 0, WP)};
    at(6150, 1234);  // 1 minute 1.5 seconds
    main_search_thread().iteration = 7;
    char text[progress_buffer_size];
    show_progress(list, 1, 3, text);
    // Index 1 counts from zero, so it shows as 2 of 3 with the list's second move; 61.5 seconds
    // drops its fraction. The backspaces outnumber the visible characters, returning the cursor so
    // that later output overwrites the line.
    EXPECT_EQ(std::string(text), "( 7)     1:01        1234  ( 2/ 3) Pe2-e4       " + std::string(79, '\b'));
    show_progress(nullptr, 0, 0, text);
    EXPECT_STREQ(text, "");
}

// The first iteration searches depth 290 and the final line shows it as
// depth 3.
TEST(Search, FirstIterationIsDepth290ShownAs3) {
    engine_reset();
    set_position(start_fen);
    settings.time_mode = 3;
    settings.depth_limit = 300;  // exactly one iteration
    // root_search leaves its best move played on the board, so it is taken back here.
    unmake_move(root_search());
    EXPECT_EQ(main_search_thread().iteration, 3);
    EXPECT_EQ(depth, 290);
    char text[thinking_buffer_size];
    show_thinking(0, text);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(std::string(text).rfind("Depth=3, ", 0), 0u) << text;
}

}  // namespace
