// The strong search: its 64-bit keys against a recount, its table, its
// results (mates, draws, a won exchange), the way it shares the root driver
// with the classic search, and its node-count signature.
#include "fixture.h"

#include <cstdlib>
#include <random>
#include <vector>

#include "search/strong.h"

extern const char *const bench_positions[10];

namespace {

class Strong : public testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        ASSERT_TRUE(set_search_kind(search_strong));
    }
    void TearDown() override { set_search_kind(search_classic); }
};

tmove strong_to(int plies) {
    settings.time_mode = 3;
    settings.depth_limit = 100 * plies;
    tmove m = root_search();
    unmake_move(m);
    return m;
}

// Random legal games from positions with castling rights, en passant and
// promotions ahead (fixed seed): the key that every move and null move
// gives incrementally equals the key computed from the board.
TEST_F(Strong, IncrementalKeysMatchTheBoard) {
    const char *starts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
    };
    std::mt19937 rng(19);
    int checked = 0;
    for (const char *fen : starts) {
        for (int game = 0; game < 20; game++) {
            set_position(fen);
            uint64_t key = strong_key_of_position(::game);
            for (int p = 0; p < 40; p++) {
                tmove list[max_moves];
                const int count = legal_moves(list);
                if (count == 0 || game_stack_full())
                    break;
                const tmove before = gamecnt >= 1 ? G[gamecnt - 1].m : tmove{};
                if (rng() % 8 == 0 && attacked(plist[side].next, side ^ 3) == 0) {
                    make_null_move();
                    key = strong_null_key(key, before);
                } else {
                    const tmove m = list[rng() % count];
                    const uint8_t castle = G[gamecnt].castle;
                    make_move(m);
                    key = strong_child_key(::game, key, m, before, castle, G[gamecnt].castle);
                }
                ASSERT_EQ(key, strong_key_of_position(::game)) << fen << " game " << game << " ply " << p;
                checked++;
            }
        }
    }
    EXPECT_GT(checked, 2000);
}

// Castling rights and an en-passant file are part of the key.
TEST_F(Strong, KeysHoldCastlingAndEnPassant) {
    const char *pairs[][2] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 2"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 2", "4k3/8/8/3pP3/8/8/8/4K3 b - - 0 2"},
    };
    for (const auto &p : pairs) {
        set_position(p[0]);
        const uint64_t a = strong_key_of_position(game);
        set_position(p[1]);
        EXPECT_NE(a, strong_key_of_position(game)) << p[0] << " / " << p[1];
    }
}

// The table: a stored result comes back with its mate distance made
// relative to the probing node; a key that shares the bucket but not the
// check word misses; a full bucket gives up its shallowest entry first and
// keeps the deep ones.
TEST_F(Strong, TableStoresProbesAndReplaces) {
    ASSERT_NE(strong_table.buckets, nullptr);
    const uint64_t key = 0x123456789abcdef0ull;
    strong_store(key, 3, 7, strong_bound_exact, mate_score - 10, 42, 0x1516);
    tstrong_probe p = strong_probe(key, 5);
    ASSERT_TRUE(p.hit);
    EXPECT_EQ(p.score, mate_score - 12);
    EXPECT_EQ(p.depth, 7);
    EXPECT_EQ(p.bound, strong_bound_exact);
    EXPECT_EQ(p.eval, 42);
    EXPECT_EQ(p.move, 0x1516);
    EXPECT_FALSE(strong_probe(key ^ (uint64_t{1} << 40), 5).hit);

    // Six keys of one bucket (same lower half), depths 1..6 with the
    // shallowest stored first: the sixth goes over the depth-1 entry.
    const uint64_t low = 0x0badf00dull;
    for (int d = 1; d <= 6; d++)
        strong_store((static_cast<uint64_t>(d) << 32) | low, 0, d, strong_bound_lower, d, 0, 0);
    EXPECT_FALSE(strong_probe((uint64_t{1} << 32) | low, 0).hit);
    for (int d = 2; d <= 6; d++)
        EXPECT_TRUE(strong_probe((static_cast<uint64_t>(d) << 32) | low, 0).hit) << d;
}

struct result_case {
    const char *fen;
    const char *line;  // moves played from it first
    int plies;
    const char *move;  // the move to play, "" for any
    int score;         // the score expected
    bool exact;        // exactly that, or at least
};

// Mates with their distance, a repetition that saves the side a queen down,
// and a queen won by a fork.
TEST_F(Strong, FindsMatesDrawsAndTactics) {
    const result_case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", 4, "a1a8", mate_score - 1, true},
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "", 6, "g3g6", mate_score - 3, true},
        {"k4r2/1R4pb/1pQp1n1p/3P4/5p1P/3P2P1/r1q1R2K/8 w - - 0 1", "", 8, "b7b6", mate_score - 5, true},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1", 6, "f6g8", 0,
         true},
        {"4k3/1q6/8/1N6/8/8/P7/4K3 w - - 0 1", "", 6, "b5d6", 400, false},
    };
    for (const result_case &c : cases) {
        engine_reset();
        ASSERT_TRUE(set_search_kind(search_strong));
        clear_search_state();
        set_position(c.fen);
        ASSERT_TRUE(play(c.line)) << c.fen;
        const tmove m = strong_to(c.plies);
        if (c.move[0] != 0) {
            EXPECT_EQ(coord(m), c.move) << c.fen;
        }
        if (c.exact)
            EXPECT_EQ(main_search_thread().pv[0][0].value, c.score) << c.fen;
        else
            EXPECT_GE(main_search_thread().pv[0][0].value, c.score) << c.fen;
        ASSERT_FALSE(reported_thinking.empty()) << c.fen;
        EXPECT_EQ(reported_thinking.back(), '0') << c.fen;
    }
}

// The shared root driver: one legal move is played at once (and is the
// whole line), the depth
// limit counts whole iterations, the learning file is neither read nor
// written, and a stop request before the first iteration still leaves a
// legal move.
TEST_F(Strong, SharesTheRootDriver) {
    set_position(bench_positions[3]);
    strong_to(4);
    ASSERT_NE(main_search_thread().pv[0][1].from, 0);
    set_position("7k/8/8/8/8/8/6q1/7K w - - 0 1");
    EXPECT_EQ(coord(strong_to(10)), "h1g2");
    // The line is that move alone: no move of the search before is left
    // for a ponder move.
    EXPECT_EQ(coord(main_search_thread().pv[0][0]), "h1g2");
    EXPECT_EQ(main_search_thread().pv[0][1].from, 0);

    set_position(bench_positions[0]);
    strong_to(5);
    EXPECT_EQ(main_search_thread().iteration, 5);
    EXPECT_EQ(main_search_thread().learn_depth, 0);

    // A host that asks to stop at the first poll.
    static int polls;
    polls = 0;
    constexpr tsearch_host stopping = {[] { return 1; }, [] { return polls++ == 0 ? search_stop_play : search_go_on; },
                                       record_thinking,  no_progress,
                                       record_interrupt, print_message};
    set_search_host(&stopping);
    set_position(bench_positions[6]);
    settings.time_mode = 3;
    settings.depth_limit = 2000;
    const tmove m = root_search();
    EXPECT_NE(m.from, 0);
    EXPECT_LT(main_search_thread().iteration, 20);
    unmake_move(m);
    set_search_host(&test_host);
}

// Choosing the search clears what the other search left: the tables, the
// root score; and choosing it back gives the classic search's own result.
TEST_F(Strong, ChoosingClearsTheOtherSearch) {
    set_position(bench_positions[3]);
    strong_to(6);
    EXPECT_NE(main_search_thread().root_score, 0);
    ASSERT_TRUE(set_search_kind(search_classic));
    EXPECT_EQ(main_search_thread().root_score, 0);
    EXPECT_EQ(strong_table.buckets, nullptr);
    ASSERT_NE(hash_table, nullptr);
    set_position(bench_positions[6]);
    settings.time_mode = 3;
    settings.depth_limit = 400;
    tmove m = root_search();
    unmake_move(m);
    // The classic search's fixed-depth signature of this position.
    EXPECT_EQ(main_search_thread().nodes, tuning_build ? 44012u : 41117u);
    EXPECT_FALSE(set_search_kind(7));
    EXPECT_EQ(search_kind, search_classic);
}

// The strong search's own node-count signature: each benchmark position to
// depth 10 from a fresh state, with the fitted weights (the default) and
// with the hand-set ones.
struct signature {
    const char *move;
    uint64_t nodes;
};
// clang-format off
constexpr signature strong_fixed[10] = {
    {"g1f3", 62812}, {"e6f7", 77747}, {"h8g8", 76568}, {"b5b4", 144454}, {"c4b4", 109390},
    {"c1a3", 141382}, {"f3h4", 114836}, {"e4d3", 87556}, {"d8c8", 198734}, {"a1b2", 11149},
};
constexpr signature strong_tune[10] = {
    {"e2e4", 54983}, {"e6f7", 61423}, {"f6e8", 88831}, {"g6g5", 101831}, {"c4h4", 69567},
    {"b1b5", 127915}, {"f3h4", 145684}, {"e4e3", 53300}, {"d8b8", 121167}, {"a1b2", 11149},
};
constexpr signature strong_hand_fixed[10] = {
    {"e2e4", 56974}, {"e6f7", 78099}, {"f6e8", 47333}, {"g6g5", 131603}, {"c4h4", 49922},
    {"d1b3", 100106}, {"f3h4", 61013}, {"e4d4", 103252}, {"d8c8", 180104}, {"a1b2", 11149},
};
constexpr signature strong_hand_tune[10] = {
    {"e2e4", 47263}, {"e6f7", 64431}, {"f6e8", 40835}, {"b5b4", 100309}, {"c4h4", 83293},
    {"c1a3", 69608}, {"f3h4", 60242}, {"e4e3", 73682}, {"c6b7", 88275}, {"a1b2", 11149},
};
// clang-format on

TEST_F(Strong, SignatureAtDepthTen) {
    for (const int32_t tuned : {1, 0}) {
        const signature *expected =
            tuned ? (tuning_build ? strong_tune : strong_fixed) : (tuning_build ? strong_hand_tune : strong_hand_fixed);
        std::string table;
        bool same = true;
        for (int p = 0; p < 10; p++) {
            engine_reset();
            ASSERT_TRUE(set_search_kind(search_strong));
            set_strong_tuned_weights(tuned);
            clear_search_state();
            set_position(bench_positions[p]);
            const tmove m = strong_to(10);
            const std::string move = coord(m);
            char row[96];
            snprintf(row, sizeof row, "{\"%s\", %llu}, ", move.c_str(),
                     static_cast<unsigned long long>(main_search_thread().nodes));
            table += row;
            if (move != expected[p].move || main_search_thread().nodes != expected[p].nodes)
                same = false;
        }
        EXPECT_TRUE(same) << "strong signature of this build (" << (tuning_build ? "tuning" : "fixed") << ", "
                          << (tuned ? "fitted" : "hand-set") << " weights):\n"
                          << table;
    }
    set_strong_tuned_weights(1);
}

}  // namespace
