// Test positions in standard EPD form: "bm" (best moves) and "am" (moves to
// avoid) read in standard algebraic notation as published suites write
// them, and in coordinates.
#include <string>
#include <vector>

#include "harness.h"

using namespace shell_test;

namespace {

// White mates at once with Qh5xf7; Bc4xf7+ is a check that does not mate.
const std::string WHITE_MATES = "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - ";
// Black mates at once with Qd8-h4.
const std::string BLACK_MATES = "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 ";

TEST(TestPositions, EpdBestAndAvoidMoves) {
    struct {
        std::string line;
        bool solved;
    } cases[] = {
        {WHITE_MATES + "bm Qxf7#; id \"san\";", true},
        {WHITE_MATES + "bm Nf3;", false},
        {WHITE_MATES + "bm h5f7;", true},         // coordinates, as before
        {WHITE_MATES + "bm Bxf7+ Qxf7#;", true},  // any of several
        {WHITE_MATES + "am Qxf7#;", false},
        {WHITE_MATES + "am Bxf7+;", true},
        {WHITE_MATES + "am h5f7;", false},  // an avoided move in coordinates
        {WHITE_MATES + "bm Qxf7#; am Bxf7+;", true},
        {WHITE_MATES + "bm Nf3; id \"bm Qxf7#\";", false},  // quoted text is no operation
        {BLACK_MATES + "bm Qh4#;", true},
    };
    std::string input = "depth 3\n";
    for (auto &c : cases)
        input += c.line + "\n";
    run_result r = run("-l- -x-", input);
    ASSERT_EQ(r.status, 0);

    // The verdicts in order, each after its line.
    size_t at = 0;
    std::string unsolved;
    for (auto &c : cases) {
        at = r.out.find("\n" + c.line + "\n", at);
        ASSERT_NE(at, std::string::npos) << c.line << "\n" << r.out;
        size_t verdict = r.out.find("[ Solution ", at);
        ASSERT_NE(verdict, std::string::npos) << c.line;
        EXPECT_EQ(r.out.compare(verdict, 20, c.solved ? "[ Solution correct  " : "[ Solution incorrect"), 0)
            << c.line << "\n"
            << r.out.substr(at, verdict - at + 40);
        if (!c.solved)
            unsolved += c.line + "\n";
        at = verdict;
    }
    EXPECT_EQ(read_file(r.dir + "/notfound.fin"), unsolved);
}

}  // namespace
