// The input poll on a pipe: it counts what waits without consuming it,
// answers 0 for an open, empty pipe, 1 once the writer has gone (so that the
// reader meets the end), and 0 at once with polling off; and how often a
// search polls after a run of quick moves.
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "harness.h"
#include "shell/shell.h"

namespace {

TEST(Poll, PipeWithoutConsuming) {
    int saved = dup(0);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(dup2(p[0], 0), 0);
    close(p[0]);
    settings.polling = 1;

    EXPECT_EQ(poll_input(), 0);  // nothing yet
    ASSERT_EQ(write(p[1], "go\nbd\n", 6), 6);
    EXPECT_EQ(poll_input(), 6);
    EXPECT_EQ(poll_input(), 6);  // asking consumed nothing
    settings.polling = 0;
    EXPECT_EQ(poll_input(), 0);  // polling off
    settings.polling = 1;

    char line[16];
    ASSERT_EQ(read_line(line, sizeof line), 3);  // the characters read
    EXPECT_STREQ(line, "go\n");
    EXPECT_EQ(poll_input(), 3);  // the rest is still there
    ASSERT_EQ(read_line(line, sizeof line), 3);
    EXPECT_STREQ(line, "bd\n");
    EXPECT_EQ(poll_input(), 0);

    close(p[1]);  // the writer goes away
    EXPECT_EQ(poll_input(), 1);
    EXPECT_EQ(read_line(line, sizeof line), 0);  // the reader meets the end

    dup2(saved, 0);
    close(saved);
}

// A run of quick moves, then an analysis: the poll still sees the next
// line.  (The poll's pacing used to carry over from search to search and
// grow with every quick one, until an analysis read its input only minutes
// later: by a tenth per search, so after these 120 searches its first poll
// came some 4000 x 1.1^120 nodes in.)  The fixed-depth searches of the same
// position are answered from the table almost at once.
TEST(PollPacing, AnalysisAfterManyQuickMovesStillAnswers) {
    using namespace shell_test;
    session s("-l- -b-");
    s.send("depth 3\n");
    size_t mark = 0;
    for (int i = 0; i < 120; i++) {
        s.send("new\ngo\n");
        size_t moved = s.wait_for("my move is ", mark, 30);
        ASSERT_NE(moved, std::string::npos) << "move " << i << "\n" << s.out.substr(mark);
        mark = moved + 1;
    }
    s.send("new\npost\nanalyze\n");
    size_t start = s.wait_for("analyze mode, type 'exit' to terminate\n", mark, 30);
    ASSERT_NE(start, std::string::npos) << s.out.substr(mark);
    ASSERT_NE(s.wait_for("\n  6 ", start, 60), std::string::npos) << s.out.substr(start);
    s.send("exit\nfen\n");
    EXPECT_NE(s.wait_for("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", start, 60), std::string::npos)
        << s.out.substr(start, 3000);
    s.send("quit\n");
    EXPECT_EQ(s.finish(30), 0);
}

}  // namespace
