// The deeper node-count signature: every benchmark position searched to
// depth 8, each from a fresh state (transposition table, evaluation cache,
// ordering tables, root score and principal variation), so that one
// position's count does not depend on the positions searched before it.
// The fixed-depth signature catches a change near the root; this one
// reaches the pruning, the extensions and the table's replacement deep in
// the tree, where a change shows only after millions of nodes.
//
// Each position is its own test case, so that CTest runs them side by side.
// Debug builds (the sanitizer run among them) check the whole board after
// every move and would take many minutes: the optimised builds of both
// configurations run it.
#include "fixture.h"

extern const char *const bench_positions[10];

namespace {

struct signature {
    const char *move;
    uint64_t nodes;
};

constexpr int deep_signature_depth = 800;

// clang-format off
constexpr signature expected_fixed[10] = {
    {"e2e4", 419171}, {"e6f7", 3724712}, {"c8b7", 1553442}, {"b5b4", 2238945}, {"c4h4", 4129830},
    {"c1a3", 2257222}, {"f3h4", 5040525}, {"e4d3", 897139}, {"d8c8", 6884816}, {"a1b2", 15427},
};
constexpr signature expected_tune[10] = {
    {"e2e4", 659943}, {"e6f7", 3400794}, {"c8b7", 1521375}, {"b5b4", 2087243}, {"c4h4", 808546},
    {"c1a3", 3007859}, {"f3h4", 4850428}, {"e4d3", 679956}, {"d8c8", 7957296}, {"a1b2", 15427},
};
// clang-format on

class DeepSignature : public testing::TestWithParam<int> {};

TEST_P(DeepSignature, FreshSearchToDepthEight) {
#ifndef NDEBUG
    GTEST_SKIP() << "the depth-8 signature runs in the optimised builds";
#endif
    const int p = GetParam();
    const signature &expected = (tuning_build ? expected_tune : expected_fixed)[p];
    engine_reset();
    set_position(bench_positions[p]);
    settings.time_mode = 3;
    settings.depth_limit = deep_signature_depth;
    tmove m = root_search();
    unmake_move(m);
    EXPECT_EQ(coord(m), expected.move) << "position " << p + 1;
    EXPECT_EQ(main_search_thread().nodes, expected.nodes)
        << "position " << p + 1 << " (" << (tuning_build ? "tuning" : "fixed") << " configuration)";
}

INSTANTIATE_TEST_SUITE_P(BenchmarkPositions, DeepSignature, testing::Range(0, 10));

}  // namespace
