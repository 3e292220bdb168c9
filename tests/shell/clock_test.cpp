// Odd clock values through the level command, as a front end may send them:
// the allocation is worked out without overflow and stays within the 32-bit
// fields and the clock, and a search under it plays its move.
#include <gtest/gtest.h>

#include <string>

#include "../common/engine.h"
#include "../common/moves.h"
#include "shell/shell.h"

namespace {

void level(const char *text) {
    testing::internal::CaptureStdout();
    set_level(text);
    testing::internal::GetCapturedStdout();
}

// Here the mate in one, after which the deepening stops by itself, played
// without a wrapped time check cutting the search.
TEST(OddClocks, SaneAllocationAndAMove) {
    struct odd_case {
        const char *level;
        int32_t clock;  // engine_clock after the level (-1: as the level set it)
        int mode;
        int32_t soft, hard;
    } cases[] = {
        // 2 x moves does not fit 32 bits: the reserve for so many moves
        // takes the whole clock, and the engine moves at once.
        {"99999999999 5 0\n", -1, 0, 1, 0},
        // One move and 2^31 - 1 centiseconds: half and three quarters of
        // the clock less the move's overhead.
        {"1 5 0\n", INT32_MAX, 0, 1073741822, 1610612733},
        // An increment of 10^8 seconds: the share is all increment, and
        // both limits are cut to half the clock less its reserve.
        {"40 5 99999999\n", -1, 0, 14998, 14998},
        {"0 5 2147483647\n", INT32_MAX, 0, 1073741822, 1073741822},
        // A flagged (negative) clock counts as empty: the least time.
        {"40 5 0\n", -5000, 0, 1, 0},
        // A fixed time of 10^8 seconds fills the 32-bit budget.
        {"99999999\n", -1, 2, -1, INT32_MAX},
    };
    for (const odd_case &c : cases) {
        engine_reset();
        testing::internal::CaptureStdout();
        ASSERT_EQ(set_position("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), 0);
        testing::internal::GetCapturedStdout();
        level(c.level);
        if (c.clock != -1)
            engine_clock = c.clock;
        EXPECT_EQ(settings.time_mode, c.mode) << c.level;
        const int32_t clock = engine_clock;
        allocate_time();
        if (c.soft != -1) {
            EXPECT_EQ(soft_limit, c.soft) << c.level;
        }
        EXPECT_GE(soft_limit, 1) << c.level;
        EXPECT_EQ(settings.time_budget, c.hard) << c.level;
        if (c.mode == 0 && clock > 0) {
            EXPECT_LE(settings.time_budget, clock) << c.level;
        }

        // The search: restore what the allocation wrote, check the time
        // often, and let it run.
        level(c.level);
        if (c.clock != -1)
            engine_clock = c.clock;
        time_check_interval = 50;
        tmove m = root_search();
        EXPECT_EQ(coord(m), "a1a8") << c.level;
        if (c.hard > 1000) {
            EXPECT_EQ(abort_search, 0) << c.level;
        }
        unmake_move(m);
    }
}

}  // namespace
