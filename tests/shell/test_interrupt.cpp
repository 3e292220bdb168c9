// The interrupt signal: ignored while the engine waits for input and while a
// search polls its input; a search that does not poll (-o-, as in the
// benchmark) lets it end the program, with exit status 0.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "harness.h"

using namespace shell_test;

namespace {

TEST(Interrupt, EndsASearchWithoutPolling) {
    session s("-l- -b- -o-");
    s.send("post\nst 600\ngo\n");
    ASSERT_NE(s.wait_for(" -> ", 0, 120), std::string::npos) << s.out;  // an iteration done
    const pid_t pid = s.pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGINT), 0);
    // The input stays open and the search has minutes to go: only the
    // signal can end the program now.
    EXPECT_EQ(s.finish(60), 0) << s.out;
    EXPECT_EQ(s.out.find("my move is"), std::string::npos) << s.out;
}

TEST(Interrupt, IgnoredWhilePollingOrWaiting) {
    // A search that polls its input: it goes on, and plays on request.
    {
        session s("-l- -b-");
        s.send("post\nst 600\ngo\n");
        ASSERT_NE(s.wait_for(" -> ", 0, 120), std::string::npos) << s.out;  // an iteration done
        const pid_t pid = s.pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGINT), 0);
        s.send("?\n");
        EXPECT_NE(s.wait_for("my move is ", 0, 60), std::string::npos) << s.out;
        s.send("quit\n");
        EXPECT_EQ(s.finish(30), 0) << s.out;
    }
    // Waiting for input, polling off or on.
    for (const char *args : {"-l- -b- -o-", "-l- -b-"}) {
        session s(args);
        s.send("fen\n");
        size_t first = s.wait_for("w KQkq - 0 1\n", 0, 30);
        ASSERT_NE(first, std::string::npos) << s.out;
        const pid_t pid = s.pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGINT), 0);
        s.send("fen\n");
        EXPECT_NE(s.wait_for("w KQkq - 0 1\n", first + 1, 30), std::string::npos) << args << "\n" << s.out;
        s.send("quit\n");
        EXPECT_EQ(s.finish(30), 0) << args;
    }
}

}  // namespace
