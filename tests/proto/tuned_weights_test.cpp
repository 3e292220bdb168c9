// The fitted weights of the strong search: the xboard option, the UCI
// option, the command line, what `about` and `help` say; and that the
// choice moves the strong search's result, not the classic search's, and
// that a change leaves nothing of the other weights behind.
#include "harness.h"

using namespace proto_test;

namespace {

const std::string start = "xboard\nprotover 2\n";

struct option_case {
    const char *args;     // command line
    const char *input;    // the whole input
    const char *expect;   // a text the output holds
    const char *refused;  // a text it must not hold ("" for none)
};

TEST(TunedWeights, OptionsCommandLineAboutAndHelp) {
    const std::string about = start + "about\n";
    const std::string set_off = start + "option Tuned weights=0\nabout\n";
    const std::string set_on = start + "option Tuned weights=1\nabout\n";
    const std::string set_bad = start + "option Tuned weights=yes\nabout\n";
    const std::string help = start + "help\n";
    const option_case cases[] = {
        {"-l-", about.c_str(), "option=\"Tuned weights -check 1\"", ""},
        {"-l-", about.c_str(), " Tuned weights ......... on (strong search)\n", ""},
        {"-l- -w-", about.c_str(), "option=\"Tuned weights -check 0\"", ""},
        {"-l- -w-", about.c_str(), " Tuned weights ......... off (strong search)\n", ""},
        {"-l-", set_off.c_str(), " Tuned weights ......... off", "Error"},
        {"-l- -w-", set_on.c_str(), " Tuned weights ......... on", "Error"},
        {"-l-", set_bad.c_str(), "Error (bad value): option Tuned weights=yes\n", "Tuned weights ......... off"},
        {"-l-", help.c_str(), "option Tuned weights=1 or 0", ""},
        {"-l-", "uci\n", "option name Tuned weights type check default true\n", ""},
        {"-l- -w-", "uci\n", "option name Tuned weights type check default false\n", ""},
        {"-l-", "uci\nsetoption name Tuned weights value maybe\nisready\n",
         "info string bad value for Tuned weights: maybe\n", ""},
        {"-l-", "uci\nsetoption name Tuned weights value false\nisready\n", "readyok", "bad value"},
        {"-w x", "quit\n", "Usage:", ""},
    };
    for (const option_case &c : cases) {
        run_result r = run(c.args, c.input);
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << " | " << c.input << "\n" << r.out;
        if (c.refused[0] != 0) {
            EXPECT_EQ(r.out.find(c.refused), std::string::npos) << c.args << " | " << c.input << "\n" << r.out;
        }
    }
}

// The results of the searches in an xboard session, in order: the score and
// node count of each whisper line (the time and speed left out).
std::vector<std::string> whispers(const std::string &args, const std::string &input) {
    run_result r = run(args, start + "post\n" + input);
    std::vector<std::string> found;
    for (size_t at = r.out.find("tellics whisper "); at != std::string::npos;
         at = r.out.find("tellics whisper ", at + 1)) {
        const size_t end = r.out.find("; nps=", at);
        found.push_back(r.out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return found;
}

// Input polling off: the end of the input must not stop the searches.
TEST(TunedWeights, MoveTheStrongSearchAloneAndChangesClear) {
    const std::string one = "new\nsd 9\ngo\n";
    const std::vector<std::string> hand = whispers("-l- -b- -o- -a strong -w-", one);
    const std::vector<std::string> fitted = whispers("-l- -b- -o- -a strong", one);
    ASSERT_EQ(hand.size(), 1u);
    ASSERT_EQ(fitted.size(), 1u);
    EXPECT_NE(hand[0], fitted[0]);

    // After a change either way the search is the fresh one of those
    // weights: nothing the other weights left in the tables counts.
    const std::vector<std::string> changed =
        whispers("-l- -b- -o- -a strong", one + "option Tuned weights=0\n" + one + "option Tuned weights=1\n" + one);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0], fitted[0]);
    EXPECT_EQ(changed[1], hand[0]);
    EXPECT_EQ(changed[2], fitted[0]);

    // The classic search plays the hand-set weights whatever the option says.
    const std::string classic = "new\nsd 5\ngo\n";
    const std::vector<std::string> on = whispers("-l- -b- -o-", classic);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(whispers("-l- -b- -o- -w-", classic), on);
    EXPECT_EQ(whispers("-l- -b- -o-", "option Tuned weights=0\n" + classic), on);
}

// The UCI option reaches the search: the line of a search after
// `setoption ... false` is that of an engine started with the fitted
// weights off.
TEST(TunedWeights, UciOptionReachesTheSearch) {
    auto line_of = [](const std::string &args, const std::string &options) {
        session s(args);
        s.send("uci\n" + options + "isready\nposition startpos\ngo depth 9\n");
        const size_t at = s.wait_for("bestmove ");
        s.send("quit\n");
        s.close_input();
        s.finish(30);
        EXPECT_NE(at, std::string::npos) << s.out;
        // The last line of depth 9 without its speed and time, and the move.
        const size_t info = s.out.rfind("info depth 9 ", at);
        if (info == std::string::npos || at == std::string::npos)
            return std::string("<none>\n") + s.out;
        const size_t nps = s.out.find(" nps ", info);
        const size_t pv = s.out.find(" pv ", info);
        return s.out.substr(info, nps - info) + s.out.substr(pv, s.out.find('\n', at) - pv);
    };
    const std::string hand = line_of("-l- -b- -a strong -w-", "");
    EXPECT_EQ(line_of("-l- -b- -a strong", "setoption name Tuned weights value false\n"), hand);
    EXPECT_NE(line_of("-l- -b- -a strong", ""), hand);
}

}  // namespace
