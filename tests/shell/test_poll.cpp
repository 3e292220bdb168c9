// The input poll on a pipe: it counts what waits without consuming it,
// answers 0 for an open, empty pipe, 1 once the writer has gone (so that the
// reader meets the end), and 0 at once with polling off.
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "shell/shell.h"

namespace {

TEST(Poll, PipeWithoutConsuming) {
    int saved = dup(0);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(dup2(p[0], 0), 0);
    close(p[0]);
    settings.polling = 1;

    EXPECT_EQ(poll_input(), 0);                     // nothing yet
    ASSERT_EQ(write(p[1], "go\nbd\n", 6), 6);
    EXPECT_EQ(poll_input(), 6);
    EXPECT_EQ(poll_input(), 6);                     // asking consumed nothing
    settings.polling = 0;
    EXPECT_EQ(poll_input(), 0);                     // polling off
    settings.polling = 1;

    char line[16];
    ASSERT_EQ(read_line(line, sizeof line), 1);
    EXPECT_STREQ(line, "go\n");
    EXPECT_EQ(poll_input(), 3);                     // the rest is still there
    ASSERT_EQ(read_line(line, sizeof line), 1);
    EXPECT_STREQ(line, "bd\n");
    EXPECT_EQ(poll_input(), 0);

    close(p[1]);                                    // the writer goes away
    EXPECT_EQ(poll_input(), 1);
    EXPECT_EQ(read_line(line, sizeof line), 0);     // the reader meets the end

    dup2(saved, 0);
    close(saved);
}

}  // namespace
