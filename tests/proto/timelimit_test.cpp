// The safety caps of the time control: the hard stop of the average-time
// mode (st), and the node budget of UCI's go nodes.
#include <gtest/gtest.h>

#include "../common/engine.h"

namespace {

// The common quiet engine, and no clock, st cap or node budget left from
// an earlier case.
void quiet_engine() {
    engine_reset();
    engine_clock = 0;
    average_is_move_cap = 0;
    node_limit = 0;
}

}  // namespace

// The soft limit stays a third of the average; the hard stop is four times
// the average, the average less a margin under st (a front end flags any
// slower move), never beyond a known clock, and absent at easy levels
// (whose clock counts nodes).
TEST(TimeLimit, AverageModeHardStop) {
    struct average_case {
        int32_t average;   // centiseconds
        int32_t move_cap;  // set by st
        int32_t clock;     // engine_clock, 0 when none was given
        uint8_t easy;
        int32_t hard;  // the expected stop
    };
    const average_case cases[] = {
        {1000, 0, 0, 0, 4000}, {100, 1, 0, 0, 65},        // st 1: 100 - (25 + 10)
        {500, 1, 0, 0, 390},                              // st 5: 500 - (100 + 10), a second at most
        {6000, 1, 0, 0, 5890}, {1000, 0, 2000, 0, 1790},  // the clock less its margin
        {500, 1, 300, 0, 260}, {1, 1, 0, 0, 1},           // never below one centisecond
        {1000, 1, 0, 20, 0},                              // easy level: no hard stop
    };
    for (const average_case &c : cases) {
        quiet_engine();
        settings.time_mode = 1;
        settings.time_budget = c.average;
        average_is_move_cap = c.move_cap;
        engine_clock = c.clock;
        settings.easy = c.easy;
        allocate_time();
        EXPECT_EQ(average_hard_limit, c.hard) << c.average << " " << c.move_cap << " " << c.clock;
        EXPECT_EQ(soft_limit, c.average / 3 > 0 ? c.average / 3 : 1);
    }
}

// A node budget stops a search that would otherwise go on to the deepest
// depth; it plays the best move so far.
TEST(TimeLimit, NodeBudgetStopsTheSearch) {
    quiet_engine();
    ASSERT_EQ(set_fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"), 0);
    settings.time_mode = 3;
    settings.depth_limit = 4000;
    node_limit = 30000;
    tmove m = root_search();
    node_limit = 0;
    EXPECT_NE(m.from, 0);
    EXPECT_EQ(abort_search, 2);
    EXPECT_GE(main_search_thread().nodes, 30000u);
    EXPECT_LT(main_search_thread().nodes, 30000u + 1024u);
    unmake_move(m);
}
