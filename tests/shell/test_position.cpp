// Setting up a game from the interpreter's side: set_position() notes the
// text in the log, tells the user about a refused text and starts a new
// game (the engine takes the side not to move, the draw score is 0);
// game_state() ends "both" play at a draw.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "../common/moves.h"
#include "board/position.h"
#include "core/settings.h"
#include "shell/shell.h"

namespace {

TEST(SetPosition, NewGameLogAndRefusal) {
    settings_defaults();
    init_distances();
    settings.log = std::tmpfile();
    ASSERT_NE(settings.log, nullptr);
    settings.machine = 0;
    draw_score = 20;
    EXPECT_EQ(set_position("4k3/8/8/8/8/8/8/4K3 b - - 0 1"), 0);
    EXPECT_EQ(settings.machine, WHITE);  // the engine takes the side not to move
    EXPECT_EQ(draw_score, 0);
    std::rewind(settings.log);
    char buf[200] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, settings.log);
    EXPECT_EQ(std::string(buf, n), "\n\nsetting position\n4k3/8/8/8/8/8/8/4K3 b - - 0 1\n\n");
    fclose(settings.log);
    settings.log = nullptr;

    // A refused text: the message in the front end's form, then the
    // initial position.
    settings.xboard = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_position("8/8 w"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tellusererror Illegal position\n");
    EXPECT_EQ(gamecnt, 0);
    EXPECT_EQ(settings.machine, BLACK);
}

TEST(GameState, DrawEndsBothPlay) {
    settings_defaults();
    init_distances();
    set_position(start_fen);
    settings.machine = 3;
    for (int round = 0; round < 2; round++)
        for (const char *m : {"g1f3", "g8f6", "f3g1", "f6g8"})
            ASSERT_TRUE(play(m)) << m;
    EXPECT_EQ(game_state(), 1);  // threefold repetition
    EXPECT_EQ(settings.machine, 0);
}

}  // namespace
