// Choosing the search: the xboard option, the UCI option and the command
// line, what `about` says, and a move from each search through each
// protocol.
#include "harness.h"

using namespace proto_test;

namespace {

const std::string start = "xboard\nprotover 2\n";

struct choice_case {
    const char *args;     // command line
    const char *input;    // after the protocol's start
    const char *expect;   // a text the output holds
    const char *refused;  // a text it must not hold ("" for none)
};

TEST(SearchChoice, XboardOptionCommandLineAndAbout) {
    const choice_case cases[] = {
        {"-l-", "about\n", "option=\"Search -combo *classic /// strong\"", ""},
        {"-l- -a strong", "about\n", "option=\"Search -combo classic /// *strong\"", ""},
        {"-l- -a strong", "about\n", " Search ................ strong (reads and writes no learning file)", ""},
        {"-l-", "option Search=strong\nabout\n", " Search ................ strong", "Error"},
        {"-l- -a strong", "option Search=classic\nabout\n", " Search ................ classic", "Error"},
        {"-l-", "option Search=fast\nabout\n", "Error (bad value): option Search=fast\n",
         " Search ................ fast"},
        {"-l- -a strong -e 20", "about\n", "strong (easy levels play classic)", ""},
        // A move from the strong search, and after a change back the classic
        // (input polling off: the end of the input would end the search).
        {"-l- -b- -o-", "option Search=strong\nnew\nsd 6\ngo\n", "move ", "Error"},
        {"-l- -b- -o- -a strong", "option Search=classic\nnew\nsd 4\ngo\n", "move ", "Error"},
    };
    for (const choice_case &c : cases) {
        run_result r = run(c.args, start + c.input);
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << " | " << c.input << "\n" << r.out;
        if (c.refused[0] != 0) {
            EXPECT_EQ(r.out.find(c.refused), std::string::npos) << c.args << " | " << c.input << "\n" << r.out;
        }
    }
    // An unknown search on the command line is a usage error.
    run_result bad = run("-a fast", "quit\n");
    EXPECT_NE(bad.out.find("Usage:"), std::string::npos) << bad.out;
}

TEST(SearchChoice, UciOption) {
    const choice_case cases[] = {
        {"-l-", "uci\n", "option name Search type combo default classic var classic var strong\n", ""},
        {"-l- -a strong", "uci\n", "option name Search type combo default strong var classic var strong\n", ""},
        {"-l- -b-", "uci\nsetoption name Search value strong\nisready\nposition startpos moves e2e4\ngo depth 6\n",
         "bestmove ", "bad value"},
        {"-l-", "uci\nsetoption name Search value fast\nisready\n", "info string bad value for Search: fast\n", ""},
    };
    for (const choice_case &c : cases) {
        run_result r = run(c.args, c.input);
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << " | " << c.input << "\n" << r.out;
        if (c.refused[0] != 0) {
            EXPECT_EQ(r.out.find(c.refused), std::string::npos) << c.args << " | " << c.input << "\n" << r.out;
        }
    }
}

}  // namespace
