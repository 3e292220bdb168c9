// Perft counts: move generation together with make and unmake, checked
// against published leaf counts.  The standard positions exercise castling
// (also through attacked squares), en passant (also with a pinned capturer),
// promotions, pins and discovered checks; the suite sample adds positions in
// single and double check and en-passant positions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "board_test.h"

namespace {

// Debug builds check the whole position after every make and unmake, and
// sanitizer builds are slower again: they skip the deep standard counts
// and take the smaller counts of the sample.
#ifdef NDEBUG
constexpr bool deep_counts = true;
constexpr uint64_t sample_max_nodes = 500000;
#else
constexpr bool deep_counts = false;
constexpr uint64_t sample_max_nodes = 200000;
#endif

struct PerftCase {
    const char *fen;
    int depth;
    uint64_t nodes;
};

// Published counts of the six standard positions (copied from the shared
// data folder perft/standard.txt), at depths of well under a second each.
const PerftCase standard[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
};

// The same positions at depths 1 to 3, where a fault is easiest to locate.
const uint64_t standard_shallow[6][3] = {
    {20, 400, 8902}, {48, 2039, 97862}, {14, 191, 2812}, {6, 264, 9467}, {44, 1486, 62379}, {46, 2079, 89890},
};

}  // namespace

TEST_F(Board, PerftStandardPositions) {
    for (int i = 0; i < 6; i++) {
        const PerftCase &c = standard[i];
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        for (int d = 1; d <= 3; d++)
            EXPECT_EQ(perft(d), standard_shallow[i][d - 1]) << c.fen << " depth " << d;
        if (deep_counts) {
            EXPECT_EQ(perft(c.depth), c.nodes) << c.fen;
        }
        EXPECT_TRUE(board_ok()) << c.fen;
    }
}

// Every position of the sample at the deepest given depth of at most
// sample_max_nodes nodes; checks also that perft leaves the position as it was.
TEST_F(Board, PerftSuiteSample) {
    std::ifstream in(VANTREL_SOURCE_DIR "/tests/board/perft_sample.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    int positions = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t semi = line.find(';');
        ASSERT_NE(semi, std::string::npos) << line;
        const std::string fen = line.substr(0, semi);
        int best_depth = 0;
        uint64_t best_nodes = 0;
        std::istringstream fields(line.substr(semi));
        std::string tok;
        while (std::getline(fields, tok, ';')) {
            int d;
            unsigned long long n;
            if (sscanf(tok.c_str(), " D%d %llu", &d, &n) == 2 && n <= sample_max_nodes && d > best_depth) {
                best_depth = d;
                best_nodes = n;
            }
        }
        if (!best_depth)
            continue;
        ASSERT_EQ(set_fen(fen.c_str()), 0) << fen;
        const uint32_t key = G[gamecnt].hash;
        EXPECT_EQ(perft(best_depth), best_nodes) << fen << " depth " << best_depth;
        EXPECT_EQ(G[gamecnt].hash, key);
        EXPECT_TRUE(board_ok()) << fen;
        positions++;
    }
    EXPECT_GT(positions, 60);  // the fixture was read
}
