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

#include "../common/perft_epd.h"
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

}  // namespace

TEST_F(Board, PerftStandardPositions) {
    const std::vector<tperft_position> standard = read_perft_file(VANTREL_SOURCE_DIR "/tests/board/perft_standard.epd");
    ASSERT_EQ(standard.size(), 6u);
    for (const tperft_position &p : standard) {
        ASSERT_EQ(set_fen(p.fen.c_str()), 0) << p.fen;
        // Depths 1 to 3 first, where a fault is easiest to locate.
        for (int d = 1; d <= 3; d++)
            EXPECT_EQ(perft(d), p.counts[d]) << p.fen << " depth " << d;
        if (deep_counts)
            EXPECT_EQ(perft(p.base_depth()), p.counts[p.base_depth()]) << p.fen << " depth " << p.base_depth();
        EXPECT_TRUE(board_ok()) << p.fen;
    }
}

// Every position of the sample at the deepest given depth of at most
// sample_max_nodes nodes; checks also that perft leaves the position as it was.
TEST_F(Board, PerftSuiteSample) {
    std::ifstream in(VANTREL_SOURCE_DIR "/tests/board/perft_sample.epd");
    ASSERT_TRUE(in.good());
    std::string line;
    int positions = 0;
    tperft_position p;
    while (std::getline(in, line)) {
        if (!parse_perft_line(line, p))
            continue;
        const std::string &fen = p.fen;
        int best_depth = 0;
        for (int d = 1; d <= p.max_depth; d++)
            if (p.counts[d] && p.counts[d] <= sample_max_nodes)
                best_depth = d;
        if (!best_depth)
            continue;
        const uint64_t best_nodes = p.counts[best_depth];
        ASSERT_EQ(set_fen(fen.c_str()), 0) << fen;
        const uint32_t key = G[gamecnt].hash;
        EXPECT_EQ(perft(best_depth), best_nodes) << fen << " depth " << best_depth;
        EXPECT_EQ(G[gamecnt].hash, key);
        EXPECT_TRUE(board_ok()) << fen;
        positions++;
    }
    EXPECT_GT(positions, 60);  // the fixture was read
}
