// Time control: allocation, the continue-iterating test and the node
// checks, on the worked examples.  At an easy level the clock reads the node
// count, so the tests set the "time" through `nodes`.
#include <ctime>
#include <string>

#include "search/timecontrol.h"

#include "fixture.h"

namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset(0);
        set_position(start_fen);  // material 8700, no half-moves played
        base_gamecnt = gamecnt;   // (the shell notes where the game began)
        settings.easy = 1;
        main_search_thread().nodes = 0;
        main_search_thread().easy_move = 0;
        main_search_thread().best_changes = 0;
        // The worked examples keep a move overhead of 20 ms.
        move_overhead_ms = 20;
    }
    void TearDown() override {
        settings.easy = 0;
        move_overhead_ms = default_move_overhead_ms;
    }
};

// The clock rule on its own, in milliseconds (move_overhead_ms 20): the
// reserve is the overhead of every move until more time comes, the share
// the usable time over the moves to go plus three quarters of the
// increment; soft half the share, hard four shares but at most half the
// usable time (three quarters on the last move of a control).
TEST_F(Clock, ClockRule) {
    struct rule_case {
        const char *what;
        int64_t clock, increment;
        int moves_to_go, played;
        bool ponder;
        int64_t soft, hard;
    } cases[] = {
        // reserve 20 + 39 x 20 = 800, usable 299200, share 7480
        {"40 moves in 5 minutes", 300000, 0, 40, 0, false, 3740, 29920},
        {"pondering adds an eighth", 300000, 0, 40, 0, true, 3740 + 467, 29920},
        // 50 moves to go at the start: reserve 1000, usable 59000, share 1180
        {"a minute for the game", 60000, 0, 0, 0, false, 590, 4720},
        // after 100 moves the estimate is down to its floor of 25: reserve
        // 500, usable 9500, share 380
        {"ten seconds late in a long game", 10000, 0, 0, 100, false, 190, 1520},
        // the increment pays for each move's overhead: reserve 20, usable
        // 299980, share 5999 + 3750
        {"5 minutes + 5 seconds", 300000, 5000, 0, 0, false, 4874, 38996},
        // reserve 20, usable 4980, share 4980, at most three quarters
        {"the last move of a control", 5000, 0, 1, 0, false, 2490, 3735},
        // half the usable time before the last move: usable 4960, share 2480
        {"two moves to the control", 5000, 0, 2, 0, false, 1240, 2480},
        // below the reserve (20 + 24 x 20): move at once; 81 ms of 402 and
        // 20 ms with 4 left lost games on time
        {"four tenths of a second", 400, 0, 0, 60, false, 0, 0},
        {"402 ms early in the game", 402, 0, 0, 5, false, 0, 0},
        {"4 ms", 4, 0, 0, 60, false, 0, 0},
        {"the reserve itself", 500, 0, 0, 60, false, 0, 0},
        {"less than a millisecond a move above it", 524, 0, 0, 60, false, 0, 0},
        {"an empty clock", 0, 0, 40, 0, false, 0, 0},
        {"a flagged clock", -5000, 1000, 0, 0, false, 0, 0},
        // an increment keeps a low clock playing: usable 280, share 5 + 750,
        // at most half of 280
        {"a low clock and an increment", 300, 1000, 0, 0, false, 140, 140},
    };
    for (const rule_case &c : cases) {
        const tclock_limits l = clock_limits({c.clock, c.increment, c.moves_to_go, c.played, c.ponder});
        EXPECT_EQ(l.soft_ms, c.soft) << c.what;
        EXPECT_EQ(l.hard_ms, c.hard) << c.what;
    }
}

// Whatever the clock, the increment and the moves to go: the soft limit
// never exceeds the hard one, the hard one never eats into the overhead of
// the move itself, more time never gives a shorter move, and more moves to
// go never give a longer one.
TEST_F(Clock, ClockRuleScales) {
    const int64_t clocks[] = {0, 50, 100, 300, 600, 1000, 3000, 10000, 60000, 600000, 21474836470};
    for (int64_t inc : {0, 10, 100, 2000}) {
        for (int played : {0, 30, 200}) {
            int64_t last_hard_by_moves[7] = {};
            for (int64_t clock : clocks) {
                int column = 0;
                int64_t previous_hard = -1;
                for (int moves : {0, 1, 2, 5, 20, 40, 100000}) {
                    const tclock_limits l = clock_limits({clock, inc, moves, played, false});
                    const std::string what = std::to_string(clock) + " ms, +" + std::to_string(inc) + ", " +
                                             std::to_string(moves) + " to go, " + std::to_string(played) + " played";
                    EXPECT_GE(l.soft_ms, 0) << what;
                    EXPECT_LE(l.soft_ms, l.hard_ms) << what;
                    EXPECT_LE(l.hard_ms, clock > move_overhead_ms ? clock - move_overhead_ms : 0) << what;
                    EXPECT_GE(l.hard_ms, last_hard_by_moves[column]) << what << ": less time than with less clock";
                    if (moves >= 2) {
                        EXPECT_LE(l.hard_ms, previous_hard) << what << ": more time than with fewer moves to go";
                    }
                    if (moves >= 1)
                        previous_hard = l.hard_ms;
                    last_hard_by_moves[column++] = l.hard_ms;
                }
            }
        }
    }
}

// The allocation reads the shared fields: the clock in centiseconds (or
// the milliseconds a UCI front end gave, while the fields still hold
// them), the increment in seconds, the control's moves counted from the
// position that was set, pondering; it writes soft_limit (at least 1) and
// the hard limit into time_budget, in centiseconds.
TEST_F(Clock, AllocationFromTheFields) {
    settings.time_mode = 0;
    settings.moves_per_control = 40;
    settings.increment = 0;
    settings.ponder = 0;
    engine_clock = 30000;
    allocate_time();
    EXPECT_EQ(soft_limit, 374);
    EXPECT_EQ(settings.time_budget, 2992);

    // Twenty moves played since the position was set at move 30: 20 to go.
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 30");
    base_gamecnt = gamecnt;
    gamecnt += 40;
    allocate_time();
    gamecnt -= 40;
    // reserve 20 + 19 x 20 = 400, usable 299600, share 14980
    EXPECT_EQ(soft_limit, 749);
    EXPECT_EQ(settings.time_budget, 5992);
    set_position(start_fen);
    base_gamecnt = 0;

    // Milliseconds from a UCI front end: 524 ms for the rest of the game
    // late in it moves at once; 5245 ms keeps its odd milliseconds.
    settings.moves_per_control = 0;
    gamecnt = 120;
    set_engine_clock_ms(524, 0);
    EXPECT_EQ(engine_clock, 52);
    allocate_time();
    EXPECT_EQ(soft_limit, 1);
    EXPECT_EQ(settings.time_budget, 0);
    set_engine_clock_ms(5245, 0);  // usable 4745, share 189: soft 94, hard 756 ms
    allocate_time();
    EXPECT_EQ(soft_limit, 9);
    EXPECT_EQ(settings.time_budget, 75);
    // A clock sent in centiseconds afterwards is read as such.
    engine_clock = 525;
    allocate_time();
    EXPECT_EQ(settings.time_budget, 76);  // usable 4750, share 190
    gamecnt = 0;

    // Average time: a third of it.
    settings.time_mode = 1;
    settings.time_budget = 1000;
    allocate_time();
    EXPECT_EQ(soft_limit, 333);
}

TEST_F(Clock, AllocationMessages) {
    settings.post = 1;
    settings.time_mode = 0;
    settings.moves_per_control = 0;
    settings.increment = 5;
    engine_clock = 30000;
    EXPECT_EQ(printed([] { allocate_time(); }), "    -> soft time limit 4.874 s\n"
                                                "    -> hard time limit 38.996 s\n");
    settings.xboard = 2;
    EXPECT_EQ(printed([] { allocate_time(); }), "");
}

struct iterate_case {
    int mode, easy, changes, elapsed, go_on;
};

TEST_F(Clock, KeepIterating) {
    const iterate_case cases[] = {
        {0, 0, 0, 800, 1},   {0, 0, 0, 801, 0},   // the soft limit itself
        {1, 1, 0, 266, 1},   {1, 1, 0, 267, 0},   // a clear best move: a third
        {0, 2, 0, 133, 1},   {0, 2, 0, 134, 0},   // a very clear one: a sixth
        {0, 0, 2, 1000, 1},  {0, 0, 2, 1001, 0},  // two changes stretch it by 10/8
        {2, 0, 0, 99999, 1},                      // fixed time: the hard limit decides
    };
    for (const iterate_case &c : cases) {
        settings.time_mode = c.mode;
        search_start = 0;
        soft_limit = 800;
        main_search_thread().easy_move = c.easy;
        main_search_thread().best_changes = c.changes;
        main_search_thread().nodes = static_cast<uint64_t>(c.elapsed);
        EXPECT_EQ(keep_iterating(main_search_thread()), c.go_on)
            << c.mode << " " << c.easy << " " << c.changes << " " << c.elapsed;
    }
    settings.time_mode = 3;
    settings.depth_limit = 800;
    depth = 790;
    EXPECT_EQ(keep_iterating(main_search_thread()), 1);
    depth = 890;
    EXPECT_EQ(keep_iterating(main_search_thread()), 0);
}

// Run the node checks node by node until the search is stopped.
uint64_t nodes_until_abort(uint64_t most) {
    abort_search = 0;
    for (main_search_thread().nodes = 1; main_search_thread().nodes <= most; main_search_thread().nodes++) {
        node_checks(main_search_thread());
        if (abort_search != 0)
            return main_search_thread().nodes;
    }
    return 0;
}

TEST_F(Clock, NodeBudgetAtAnEasyLevel) {
    // A fixed budget of 700 "centiseconds" is 700 nodes: the search stops at
    // the first time check after them.
    settings.time_mode = 2;
    settings.time_budget = 700;
    search_start = 0;
    time_check_interval = 50;
    // Checks at 50, 433, 534, 550, 600, 660, 700, 750: each re-estimate aims
    // at two thirds of the remaining budget.
    EXPECT_EQ(nodes_until_abort(10000), 750u);
    EXPECT_EQ(abort_search, 2);
    // An interval left long by an earlier search is cut to 5 x the budget
    // only at a check: the first check comes after it.
    time_check_interval = 2000;
    EXPECT_EQ(nodes_until_abort(10000), 2000u);
    abort_search = 0;
}

TEST_F(Clock, NoHardStopInAverageModeAnalysisOrPondering) {
    settings.time_budget = 700;
    search_start = 0;
    time_check_interval = 50;
    settings.time_mode = 1;
    EXPECT_EQ(nodes_until_abort(5000), 0u);
    settings.time_mode = 2;
    settings.analyze = 1;
    EXPECT_EQ(nodes_until_abort(5000), 0u);
    settings.analyze = 0;
    settings.ponder = 2;  // a ponder search only notes that its time is up
    EXPECT_EQ(nodes_until_abort(5000), 0u);
    EXPECT_EQ(settings.ponder, 3);
}

TEST(RootTime, FixedTimeSearchStopsAndPlaysItsBestMove) {
    engine_reset();
    set_position(start_fen);
    settings.easy = 1;  // node clock: deterministic
    settings.time_mode = 2;
    settings.time_budget = 3000;
    time_check_interval = 2000;
    tmove m = root_search();
    EXPECT_EQ(abort_search, 2);
    EXPECT_NE(m.from, 0);
    EXPECT_LT(main_search_thread().nodes, 20000u);
    unmake_move(m);
    settings.easy = 0;
}

// The process clock (-c) counts only the time the engine computes.  A host
// that holds the search up at its first poll, for twice the whole time of
// the move, costs the search nothing on the process clock: it goes on for
// its half second of computing.  On the wall clock the time is gone, and
// the search stops at the next time check, fifty nodes on.
int holds = 0;
int hold_up_once() {
    if (holds++ == 0) {
        const timespec pause = {1, 0};
        nanosleep(&pause, nullptr);
    }
    return 0;
}

TEST(RootTime, ProcessClockIgnoresTimeNotComputing) {
    const tsearch_host holding_host = {hold_up_once,     go_on,        record_thinking, no_progress,
                                       record_interrupt, print_message};
    for (int cpu_time = 0; cpu_time < 2; cpu_time++) {
        engine_reset();
        set_search_host(&holding_host);
        holds = 0;
        set_position(start_fen);
        settings.polling = 1;
        settings.cpu_time = cpu_time;
        settings.time_mode = 2;
        settings.time_budget = 50;
        time_check_interval = 50;
        tmove m = root_search();
        unmake_move(m);
        ASSERT_GE(holds, 1);
        EXPECT_NE(m.from, 0);
        EXPECT_EQ(abort_search, 2) << "cpu_time " << cpu_time;
        if (cpu_time) {
            EXPECT_GT(main_search_thread().nodes, 5000u);
        } else {
            EXPECT_LT(main_search_thread().nodes, 200u);
        }
    }
    settings.cpu_time = 0;
}

// The input poll's pacing.  Quick searches, each polling at its first node
// less than a second after the last poll of the one before, used to grow
// the interval by a tenth per search without end (and the node count of a
// longer search's last poll put off the next one's polls): the interval
// starts afresh at every search and stays bounded.
TEST(PollPacing, StartsAfreshAtEverySearchAndStaysBounded) {
    engine_reset(0);
    set_position(start_fen);
    settings.time_mode = 3;
    settings.depth_limit = 300;
    for (int i = 0; i < 120; i++) {
        tmove m = root_search();
        ASSERT_NE(m.from, 0);
        unmake_move(m);
        // The interval grows only with the polls of this search, whose
        // intervals add up to at most its nodes.
        EXPECT_LE(poll_interval, 2 * (main_search_thread().nodes + first_poll_interval)) << "search " << i;
        EXPECT_LE(nodes_at_poll, main_search_thread().nodes) << "search " << i;
    }

    // Polls in quick succession at the bound: the interval stays there
    // (no overflow on the way, which the sanitizer build would report).
    poll_interval = max_poll_interval;
    for (int i = 0; i < 50; i++) {
        main_search_thread().nodes = nodes_at_poll + static_cast<uint64_t>(poll_interval) + 1;
        node_checks(main_search_thread());
        EXPECT_LE(poll_interval, max_poll_interval);
        EXPECT_GE(poll_interval, max_poll_interval * 10 / 11);
    }

    // A search left the last poll far ahead of a new search's count: the new
    // one still polls at its first node and again within the first interval.
    nodes_at_poll = static_cast<uint64_t>(1) << 40;
    main_search_thread().nodes = 0;
    start_poll_pacing();
    EXPECT_EQ(poll_interval, first_poll_interval);
    main_search_thread().nodes = 1;
    node_checks(main_search_thread());
    EXPECT_EQ(nodes_at_poll, 1u);
    for (main_search_thread().nodes = 2; nodes_at_poll == 1 && main_search_thread().nodes < 10 * first_poll_interval;
         main_search_thread().nodes++)
        node_checks(main_search_thread());
    EXPECT_GT(nodes_at_poll, 1u);
    EXPECT_LE(nodes_at_poll, 1u + first_poll_interval * 11 / 10 + 1);
}

}  // namespace

// After a ponder miss the reply's search counts its time from the miss, not
// from its own start after the ponder search has unwound; the next search
// after that starts its clock afresh.  At an easy level (a node clock) the
// mark is ignored.
TEST(RootTime, TurnStartMarkedBeforeTheSearchCountsFromTheMark) {
    engine_reset(0);
    settings.easy = 0;
    const int32_t before = clock_now();
    mark_turn_start();
    const int32_t after = clock_now();
    while (clock_now() < after + 3) {
    }  // the unwinding of a ponder search: the clock moves on
    allocate_time();
    EXPECT_GE(search_start, before);
    EXPECT_LE(search_start, after);
    allocate_time();
    EXPECT_GE(search_start, after + 3);

    settings.easy = 1;
    main_search_thread().nodes = 100;
    mark_turn_start();
    main_search_thread().nodes = 5000;
    allocate_time();
    EXPECT_EQ(search_start, 5000);
    settings.easy = 0;
}

// Scoring the root moves goes on through a stop, but not without end: in this
// crowded position (five queens a side, a pawn about to promote) the one-ply
// scoring grows into a tree of many millions of nodes through its check and
// threat extensions.  The engine ignored its clock there and never moved; now
// the stop counts once the scoring has spent its node cap.  (Node clock, so
// the time is up after 3,000 nodes.)
TEST(RootTime, RootScoringStopsInACrowdedPosition) {
    engine_reset();
    set_position("r1knBbqr/pqq1pqr1/2n5/4b3/4Q3/5N2/PpPQP1RR/BNrQ1BKR w - - 0 1");
    settings.easy = 1;
    settings.time_mode = 2;
    settings.time_budget = 3000;
    time_check_interval = 1000;
    tmove m = root_search();
    EXPECT_NE(m.from, 0);
    EXPECT_NE(abort_search, 0);
    EXPECT_LT(main_search_thread().nodes, 2 * root_scoring_node_cap);
    unmake_move(m);
    settings.easy = 0;
}
