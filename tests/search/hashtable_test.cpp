// Transposition table: move codes, mate scores across plies, the
// replacement rule.
#include "fixture.h"

namespace {

TEST(MoveCode, CastlingEnPassantAndEveryPromotion) {
    engine_reset();
    // Both castlings, the en-passant capture d5xe6 and four promotions with
    // and without capture for each colour.
    set_position("r3k2r/1P6/8/3Pp3/8/8/8/R3K2R w KQkq e6 0 1");
    struct code_case {
        const char *move;
        int code;
    };
    const code_case white[] = {
        {"o-o", 21 * 256 + 1},         {"o-o-o", 21 * 256 + 2},       {"d5e6", D5 * 256 + E5},
        {"b7b8q", B7 * 256 + B8 - 10}, {"b7b8r", B7 * 256 + B8 - 20}, {"b7b8b", B7 * 256 + B8 - 30},
        {"b7b8n", B7 * 256 + B8 - 40}, {"b7a8q", B7 * 256 + A8 - 10}, {"b7a8n", B7 * 256 + A8 - 40},
        {"e1d1", E1 * 256 + D1},
    };
    for (const code_case &c : white)
        EXPECT_EQ(move_code(find_move(c.move)), c.code) << c.move;

    // No two moves of the position share a code.
    tmove list[max_moves];
    int count = 0;
    generate(list, count, 0);
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++)
            EXPECT_NE(move_code(list[i]), move_code(list[j])) << coord(list[i]) << " " << coord(list[j]);

    set_position("r3k2r/8/8/8/8/8/6p1/4K3 b kq - 0 1");
    const code_case black[] = {
        {"g2g1q", G2 * 256 + G1 + 10}, {"g2g1r", G2 * 256 + G1 + 20}, {"g2g1b", G2 * 256 + G1 + 30},
        {"g2g1n", G2 * 256 + G1 + 40}, {"o-o", 21 * 256 + 1},         {"o-o-o", 21 * 256 + 2},
    };
    for (const code_case &c : black)
        EXPECT_EQ(move_code(find_move(c.move)), c.code) << c.move;
}

class Table : public ::testing::Test {
protected:
    static constexpr int size = 1000;
    void SetUp() override {
        engine_reset(size);
        set_position(start_fen);
        play("e2e4");  // the node search reads the move that led to its node
        ply = 0;
        hash_age = 5;
    }
    // Store a result for the position with the given key.
    void store(uint32_t key, int d, int score, int alpha, int beta, const char *best = nullptr) {
        G[gamecnt].hash = key;
        depth = d;
        main_search_thread().pv[ply][ply] = best ? find_move(best) : tmove{};
        tt_store(main_search_thread(), score, alpha, beta);
    }
    const thashentry &slot(uint32_t key, int j) { return hash_table[(key + j) % size]; }
};

TEST_F(Table, MateScoresTravelBetweenPlies) {
    // A node at ply 4 worth 29995 (it mates on the next ply) stores 29999...
    ply = 4;
    store(G[gamecnt].hash, 500, 29995, -30000, 30000);
    const uint32_t key = G[gamecnt].hash;
    EXPECT_EQ(slot(key, 0).score, 29999);
    EXPECT_EQ(tt_bound(slot(key, 0)), 1);
    // ... and the same position probed at ply 2 of a later search reads 29997.
    // The probe happens in the node search before anything is generated.
    ply = 2;
    depth = 300;
    EXPECT_EQ(search(main_search_thread(), -30000, 30000), 29997);
    EXPECT_EQ(main_search_thread().pv[2][2].from, 0);

    // Being mated: -29995 at ply 4 is stored as -29999 and read back at ply 2.
    ply = 4;
    store(key, 500, -29995, -30000, 30000);
    EXPECT_EQ(slot(key, 0).score, -29999);
    ply = 2;
    EXPECT_EQ(search(main_search_thread(), -30000, 30000), -29997);
}

TEST_F(Table, MateScoreIsUsedFromAShallowEntryOnlyNearTheLeaves) {
    ply = 3;
    store(G[gamecnt].hash, 100, 29990, -30000, 30000);
    ply = 1;
    depth = 250;
    EXPECT_EQ(search(main_search_thread(), -30000, 30000), 29992);
    depth = 300;  // too deep for the entry: searched instead
    const uint64_t before = main_search_thread().nodes;
    EXPECT_NE(search(main_search_thread(), -30000, 30000), 29992);
    EXPECT_GT(main_search_thread().nodes - before, 1u);
}

TEST_F(Table, BoundsAndTheirMoves) {
    const uint32_t key = 77;
    store(key, 300, 10, 20, 40, "e7e5");  // fail low: upper bound, no move
    EXPECT_EQ(tt_bound(slot(key, 0)), 2);
    EXPECT_EQ(slot(key, 0).move, 0);
    store(key, 300, 50, 20, 40, "e7e5");  // fail high: lower bound with its move
    EXPECT_EQ(tt_bound(slot(key, 0)), 3);
    EXPECT_EQ(slot(key, 0).move, move_code(find_move("e7e5")));
    store(key, 300, 30, 20, 40, "d7d5");  // exact
    EXPECT_EQ(tt_bound(slot(key, 0)), 1);
    EXPECT_EQ(slot(key, 0).move, move_code(find_move("d7d5")));
    store(key, 300, 10, 20, 40, "g8f6");  // an upper bound keeps the old move
    EXPECT_EQ(slot(key, 0).move, move_code(find_move("d7d5")));
    EXPECT_EQ(tt_depth(slot(key, 0)), 300);
    EXPECT_EQ(slot(key, 0).age, 5);
    store(key + 5, -250, 10, 20, 40);  // negative depths keep their sign
    EXPECT_EQ(tt_depth(slot(key + 5, 0)), -250);
}

TEST_F(Table, SamePositionReplacement) {
    const uint32_t key = 123;
    // Exact and upper-bound entries give way only to results at least as deep...
    store(key, 500, 30, 20, 40);
    store(key, 400, 35, 20, 40);
    EXPECT_EQ(slot(key, 0).score, 30);
    store(key, 500, 36, 20, 40);
    EXPECT_EQ(slot(key, 0).score, 36);
    store(key, 600, 10, 20, 40);
    store(key, 300, 15, 20, 40);
    EXPECT_EQ(slot(key, 0).score, 10);
    // ... while a lower bound is replaced even by a shallower result.
    store(key, 600, 50, 20, 40);
    store(key, 200, 30, 20, 40);
    EXPECT_EQ(slot(key, 0).score, 30);
    EXPECT_EQ(tt_depth(slot(key, 0)), 200);
}

TEST_F(Table, FullSlotsOfThisSearchLoseTheShallowestLowerBoundFirst) {
    const uint32_t key = 400;
    // Three other positions fill the key's slots 400, 401, 402.
    store(key + size, 500, 1, 0, 10);       // exact, depth 500
    store(key + 1 + size, 300, 2, 0, 10);   // exact, depth 300
    store(key + 2 + size, 300, 30, 0, 10);  // lower bound, depth 300
    store(key, 900, 4, 0, 10);
    EXPECT_EQ(slot(key, 2).key, key);  // equally shallow: the lower bound went
    EXPECT_EQ(slot(key, 1).key, key + 1 + size);
    store(key + 3 * size, 900, 5, 0, 10);
    EXPECT_EQ(slot(key, 1).key, key + 3 * size);  // then the shallowest
}

TEST_F(Table, EntriesOfEarlierSearchesGoFirstOldestFirst) {
    const uint32_t key = 600;
    hash_age = 3;
    store(key + size, 900, 1, 0, 10);
    hash_age = 2;
    store(key + 1 + size, 900, 1, 0, 10);
    hash_age = 4;
    store(key + 2 + size, 100, 1, 0, 10);
    hash_age = 5;
    store(key, 100, 1, 0, 10);
    EXPECT_EQ(slot(key, 1).key, key);  // age 2 is the oldest
    store(key + 3 * size, 100, 1, 0, 10);
    EXPECT_EQ(slot(key, 0).key, key + 3 * size);  // then age 3, deep as it was
    store(key + 4 * size, 100, 1, 0, 10);
    EXPECT_EQ(slot(key, 2).key, key + 4 * size);  // then age 4
}

TEST(TableUse, SlotsWrapLikeTheUnsignedSum) {
    const uint32_t keys[] = {0, 12345, 999, 0xfffffffdu, 0xfffffffeu, 0xffffffffu};
    const uint32_t sizes[] = {1, 2, 3, 7, 1000, 70000};
    for (uint32_t size : sizes)
        for (uint32_t key : keys)
            for (uint32_t j = 0; j < 3; j++)
                EXPECT_EQ(tt_slot(key, key % size, j, size), (key + j) % size) << key << " " << size << " " << j;
}

TEST(TableUse, SearchWithoutATable) {
    engine_reset(0);
    EXPECT_EQ(hash_table, nullptr);
    set_position("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    settings.time_mode = 3;
    settings.depth_limit = 500;
    tmove m = root_search();
    unmake_move(m);
    EXPECT_EQ(coord(m), "a1a8");
    EXPECT_EQ(m.value, 29999);
    engine_reset();
    EXPECT_NE(hash_table, nullptr);
}

}  // namespace
