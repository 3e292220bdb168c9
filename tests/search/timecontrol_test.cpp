// Time control: allocation, the continue-iterating test and the node
// checks, on the worked examples.  At an easy level the clock reads the node
// count, so the tests set the "time" through `nodes`.
#include <ctime>

#include "fixture.h"

namespace {

class Clock : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset(0);
        set_position(start_fen);  // material 8700, no half-moves played
        settings.easy = 1;
        nodes = 0;
        easy_move = 0;
        best_changes = 0;
    }
    void TearDown() override { settings.easy = 0; }
};

struct allocation_case {
    const char *what;
    int mode, clock, moves, increment, ponder;
    int soft, hard;
    int plies = 0;  // half-moves played (the place in a control of so many moves)
};

TEST_F(Clock, AllocationExamples) {
    const allocation_case cases[] = {
        {"40 moves in 5 minutes", 0, 30000, 40, 0, 0, 30000 / 84, 30000 / 81 * 18},
        {"5 minutes + 5 seconds", 0, 30000, 0, 5, 0, 300 + 30000 / 74, 30000 / 71 * 18 + 2000},
        {"pondering adds an eighth", 0, 30000, 40, 0, 1, 357 + 357 / 8, 30000 / 81 * 18},
        {"under 6 seconds, no increment", 0, 500, 40, 0, 0, 5 - 5 / 4, 500 / 81 * 12},
        // In a control of 40 moves the floor of 25 is at most an even share
        // of the clock over the moves left: 100 / 40, below the multiple 3.
        {"under 1.5 seconds", 0, 100, 40, 0, 0, 1, 100 / 81 * 3},
        {"empty clock", 0, 0, 40, 0, 0, 1, 1},
        // Near the end of the control: three moves for 38 cs (the floor of
        // 25 for the first of them lost the game on time), then the last one.
        {"three moves left", 0, 38, 40, 0, 0, 2, 38 / 3, 74},
        {"the last move of the control", 0, 12, 40, 0, 0, 1, 1, 78},
        // Nearly flagged: the floor and the increment's 400 x inc would both
        // exceed the 20 cs left; the latency margin of 12 cs stays in reserve.
        {"a fifth of a second left", 0, 20, 40, 0, 0, 1, 1},
        {"clock below one increment", 0, 20, 0, 1, 0, 10, 20 - 12},
        // 1 minute + 10 s: q = 600, share (600 / 8 - 20) * 10 / 3 = 183; the
        // hard limit 6000 / 71 * 18 + 4000 = 5512 is above 6000 - 1000, so
        // it becomes 5000.
        {"increment larger than the clock share", 0, 6000, 0, 10, 0, 183 + 6000 / 74, 5000},
        {"average time", 1, 0, 0, 0, 0, 333, 1000},
    };
    for (const allocation_case &c : cases) {
        settings.time_mode = c.mode;
        settings.time_budget = 1000;
        settings.moves_per_control = c.moves;
        settings.increment = c.increment;
        settings.ponder = c.ponder;
        engine_clock = c.clock;
        gamecnt = c.plies;
        allocate_time();
        gamecnt = 0;
        EXPECT_EQ(soft_limit, c.soft) << c.what;
        EXPECT_EQ(settings.time_budget, c.hard) << c.what;
    }
}

TEST_F(Clock, AllocationMessages) {
    settings.post = 1;
    settings.time_mode = 0;
    settings.moves_per_control = 0;
    settings.increment = 5;
    engine_clock = 30000;
    EXPECT_EQ(printed([] { allocate_time(); }), "    -> increment adds 3 s to soft time limit\n"
                                                "    -> soft time limit 7.05 s\n"
                                                "    -> hard time limit 95.96 s\n");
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
        easy_move = c.easy;
        best_changes = c.changes;
        nodes = static_cast<uint64_t>(c.elapsed);
        EXPECT_EQ(keep_iterating(), c.go_on) << c.mode << " " << c.easy << " " << c.changes << " " << c.elapsed;
    }
    settings.time_mode = 3;
    settings.depth_limit = 800;
    depth = 790;
    EXPECT_EQ(keep_iterating(), 1);
    depth = 890;
    EXPECT_EQ(keep_iterating(), 0);
}

// Run the node checks node by node until the search is stopped.
uint64_t nodes_until_abort(uint64_t most) {
    abort_search = 0;
    for (nodes = 1; nodes <= most; nodes++) {
        node_checks();
        if (abort_search != 0)
            return nodes;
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
    EXPECT_LT(nodes, 20000u);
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
    const tsearch_host holding_host = {hold_up_once, go_on, record_thinking, no_progress, record_interrupt};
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
            EXPECT_GT(nodes, 5000u);
        } else {
            EXPECT_LT(nodes, 200u);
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
        EXPECT_LE(poll_interval, 2 * (nodes + first_poll_interval)) << "search " << i;
        EXPECT_LE(nodes_at_poll, nodes) << "search " << i;
    }

    // Polls in quick succession at the bound: the interval stays there
    // (no overflow on the way, which the sanitizer build would report).
    poll_interval = max_poll_interval;
    for (int i = 0; i < 50; i++) {
        nodes = nodes_at_poll + static_cast<uint64_t>(poll_interval) + 1;
        node_checks();
        EXPECT_LE(poll_interval, max_poll_interval);
        EXPECT_GE(poll_interval, max_poll_interval * 10 / 11);
    }

    // A search left the last poll far ahead of a new search's count: the new
    // one still polls at its first node and again within the first interval.
    nodes_at_poll = static_cast<uint64_t>(1) << 40;
    nodes = 0;
    start_poll_pacing();
    EXPECT_EQ(poll_interval, first_poll_interval);
    nodes = 1;
    node_checks();
    EXPECT_EQ(nodes_at_poll, 1u);
    for (nodes = 2; nodes_at_poll == 1 && nodes < 10 * first_poll_interval; nodes++)
        node_checks();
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
    nodes = 100;
    mark_turn_start();
    nodes = 5000;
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
    EXPECT_LT(nodes, 2 * root_scoring_node_cap);
    unmake_move(m);
    settings.easy = 0;
}
