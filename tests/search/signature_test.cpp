// Node-count signature: a fixed-depth search of the ten benchmark positions
// must give the same best moves and node counts on every run, in every build
// type.  Speed work must not change these numbers; a change of behaviour
// updates them on purpose (say why in the commit).
#include "fixture.h"

// The benchmark positions, kept with the benchmark.
extern const char *const bench_positions[10];

namespace {

struct signature {
    const char *move;
    uint64_t nodes;
};

// Search depth of the signature (hundredths of a ply): iterations 3 and 4.
constexpr int signature_depth = 400;

// clang-format off
constexpr signature expected_fixed[10] = {
    {"d2d4", 1459}, {"e6f7", 26556}, {"a5b4", 7358}, {"b5a4", 27249}, {"c4b4", 11935},
    {"c1a3", 16870}, {"d2d8", 41117}, {"e4e3", 6055}, {"e7c7", 15213}, {"a1b2", 254},
};
constexpr signature expected_tune[10] = {
    {"d2d4", 1454}, {"e6f7", 24806}, {"a5b4", 7357}, {"b5a4", 27213}, {"c4h4", 3370},
    {"c1a3", 16846}, {"f3e1", 44012}, {"e4e3", 6035}, {"f7f6", 14571}, {"a1b2", 254},
};
// clang-format on

TEST(Signature, BenchmarkPositionsAtFixedDepth) {
    const signature *expected = tuning_build ? expected_tune : expected_fixed;
    std::string table;
    bool same = true;
    for (int p = 0; p < 10; p++) {
        engine_reset();
        set_position(bench_positions[p]);
        settings.time_mode = 3;
        settings.depth_limit = signature_depth;
        tmove m = root_search();
        unmake_move(m);
        const std::string move = coord(m);
        char row[96];
        snprintf(row, sizeof row, "    {\"%s\", %llu},\n", move.c_str(),
                 static_cast<unsigned long long>(main_search_thread().nodes));
        table += row;
        if (move != expected[p].move || main_search_thread().nodes != expected[p].nodes)
            same = false;
    }
    EXPECT_TRUE(same) << "signature of this build (" << (tuning_build ? "tuning" : "fixed") << "):\n" << table;
}

// A search after searches of other positions gives the signature's own
// result.  Those searches leave the evaluation cache, the ordering's history
// and reply moves, the attack map and the evaluation's scratch values
// behind, and none of them may change a fixed-depth result.  Set back are
// only what the engine carries from move to move on purpose: the
// transposition table and the previous search's root score, which the node
// search reads while the new search scores its root moves.  (A new search
// also follows the previous principal variation first, which is why the
// searches before are of other positions.)
TEST(Signature, RepeatsWithinOneRun) {
    const signature &expected = (tuning_build ? expected_tune : expected_fixed)[6];
    engine_reset();
    for (int p : {3, 8, 1, 9}) {
        set_position(bench_positions[p]);
        settings.time_mode = 3;
        settings.depth_limit = signature_depth;
        tmove m = root_search();
        unmake_move(m);
    }
    settings.hash_entries = 70000;
    ASSERT_TRUE(alloc_hash_table());
    hash_age = 0;
    main_search_thread().root_score = 0;
    set_position(bench_positions[6]);
    settings.time_mode = 3;
    settings.depth_limit = signature_depth;
    tmove m = root_search();
    unmake_move(m);
    EXPECT_EQ(coord(m), expected.move);
    EXPECT_EQ(main_search_thread().nodes, expected.nodes);
}

}  // namespace
