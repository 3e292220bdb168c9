// Depth costs (extensions) on small positions.
#include "fixture.h"

namespace {

int cost_of(const tmove *list, int count, const char *move) {
    for (int i = 0; i < count; i++)
        if (coord(list[i]) == move)
            return list[i].cost;
    ADD_FAILURE() << "no move " << move;
    return 0;
}

struct evasion_case {
    int replies, node_depth, earlier_checks, est, rs, cost;
};

TEST(DepthCost, CheckEvasions) {
    engine_reset();
    set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    gamecnt = 8;  // room for the earlier checks of the same side
    const evasion_case cases[] = {
        {1, 250, 0, 0, 0, -40},   {2, 250, 0, 0, 0, -20},      {3, 250, 0, 0, 0, 0},  {4, 250, 0, 0, 0, 20},
        {5, 250, 0, 0, 0, 40},    {8, 250, 0, 0, 0, 58},       {9, 250, 0, 0, 0, 60}, {20, 250, 0, 0, 0, 60},
        {3, 200, 0, 0, 0, -20},   {3, 100, 0, 0, 0, -30},       // base 20, base 10
        {5, 250, 1, 0, 0, 30},    {5, 250, 2, 0, 0, 10},        // a series of checks
        {5, 250, 3, 0, 0, 10},    {1, 100, 2, 0, 0, -40},       // clamped at -40
        {1, 250, 0, -50, 0, 60},  {1, 250, 0, -250, -400, 60},  // far behind: 60
        {1, 250, 0, -49, 0, -40},
    };
    for (const evasion_case &c : cases) {
        for (int i = 0; i <= 8; i++)
            G[i].incheck = 0;
        for (int k = 1; k <= c.earlier_checks; k++)
            G[gamecnt - 2 * k].incheck = 2;
        depth = c.node_depth;
        tmove list[32];
        for (int i = 0; i < c.replies; i++)
            list[i] = tmove{E1, E2, 0, KING | WHITE, 0, KING | WHITE, 0, 100};
        evasion_costs(game, list, c.replies, c.est, c.rs);
        for (int i = 0; i < c.replies; i++)
            ASSERT_EQ(list[i].cost, c.cost)
                << c.replies << " replies, depth " << c.node_depth << ", " << c.earlier_checks << " earlier checks";
    }
    gamecnt = 0;
}

struct recapture_case {
    const char *fen, *capture, *recapture;
    int node_depth, cost;
};

TEST(DepthCost, Recaptures) {
    const recapture_case cases[] = {
        // Queen takes queen, the king takes back: v = 1050.
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d8", "e8d8", 150, -40},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", "d1d8", "e8d8", 250, -30},
        // A knight takes a pawn defended by a pawn, rooks and queens left:
        // v = 100 with plenty of material.
        {"r2qk2r/8/4p3/3p4/8/2N5/8/R2QK2R w - - 0 1", "c3d5", "e6d5", 150, 30},
        {"r2qk2r/8/4p3/3p4/8/2N5/8/R2QK2R w - - 0 1", "c3d5", "e6d5", 250, 40},
        // Bishop for knight: v = 350.
        {"r2qk2r/8/4p3/3n4/8/8/6B1/R2QK2R w - - 0 1", "g2d5", "e6d5", 150, -15},
        {"r2qk2r/8/4p3/3n4/8/8/6B1/R2QK2R w - - 0 1", "g2d5", "e6d5", 250, -5},
        // v = 100 but Black (to move) is left with 1100: between the
        // thresholds of both configurations.
        {"r3kb2/7p/4p3/3p4/8/2N5/8/R3K3 w - - 0 1", "c3d5", "e6d5", 150, -15},
        // ... and with 100, below the first one.
        {"4k3/8/4p3/3p4/8/2N5/8/R3K3 w - - 0 1", "c3d5", "e6d5", 150, -40},
    };
    for (const recapture_case &c : cases) {
        engine_reset();
        set_position(c.fen);
        play(c.capture);
        tmove list[max_moves];
        int count = legal_moves(list);
        depth = c.node_depth;
        recapture_costs(game, list, count, 0, 0);
        EXPECT_EQ(cost_of(list, count, c.recapture), c.cost) << c.fen << " depth " << c.node_depth;
        // Only moves to the square of the capture are extended.
        for (int i = 0; i < count; i++) {
            if (list[i].to != G[gamecnt - 1].m.to) {
                EXPECT_EQ(list[i].cost, 100) << coord(list[i]);
            }
        }
        // Far ahead of the root score: no recapture extension.
        count = legal_moves(list);
        recapture_costs(game, list, count, 50, 0);
        EXPECT_EQ(cost_of(list, count, c.recapture), 100);
    }
}

struct push_case {
    const char *fen, *push;
    int cost;
};

TEST(DepthCost, PassedPawnPush) {
    // depth 300, total material = the pawn (100): cost = 15 + 30 (2 - c) + 1,
    // c counting +1 per free, safe square of the path.
    const push_case cases[] = {
        {"k7/8/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", 15 + 30 * (2 - 3) + 1},
        {"k7/8/4P3/8/8/8/8/4K3 w - - 0 1", "e6e7", 15 + 30 * (2 - 2) + 1 - (20 * 2 + 10)},
        {"4k3/8/8/8/3p4/8/8/K7 b - - 0 1", "d4d3", 15 + 30 * (2 - 3) + 1},
        // A black pawn on a neighbouring file ahead: not passed, no cost.
        {"k7/3p4/8/4P3/8/8/8/4K3 w - - 0 1", "e5e6", 100},
        // Fifth rank is not far enough.
        {"k7/8/8/8/4P3/8/8/4K3 w - - 0 1", "e4e5", 100},
    };
    for (const push_case &c : cases) {
        engine_reset();
        set_position(c.fen);
        tmove list[max_moves];
        int count = legal_moves(list);
        depth = 300;
        thread_eval_state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
        pawn_push_costs(game, thread_eval_state(), list, count, 0, 0);
        EXPECT_EQ(cost_of(list, count, c.push), c.cost) << c.fen;
    }
}

TEST(DepthCost, PawnEndgameAfterTheLastPieceWasTaken) {
    // Black's rook takes White's last knight; White has king and pawns, Black
    // a single rook besides pawns: taking the rook leads to a pawn ending.
    engine_reset();
    set_position("4k3/7p/8/8/8/2rN4/1PP1K3/8 b - - 0 1");
    play("c3d3");
    tmove list[max_moves];
    int count = legal_moves(list);
    depth = 300;
    pawn_endgame_costs(game, list, count);
    EXPECT_EQ(cost_of(list, count, "e2d3"), 100 - 200);
    EXPECT_EQ(cost_of(list, count, "c2d3"), 100 - 200);
    EXPECT_EQ(cost_of(list, count, "e2f2"), 100);
    // Not at depth 200 or below.
    count = legal_moves(list);
    depth = 200;
    pawn_endgame_costs(game, list, count);
    EXPECT_EQ(cost_of(list, count, "e2d3"), 100);
}

TEST(DepthCost, PawnStrikeWithOneAnswer) {
#if VANTREL_TUNE
    struct strike_case {
        const char *fen;
        int strike_ply, cost;
    };
    // Black's f7-f5 attacks the knight on e4; g4xf5 is the only move that
    // answers by taking the pawn.  With a rook on f1 there are two answers
    // and nothing is extended.
    const strike_case cases[] = {
        {"4k3/5p2/8/8/4N1P1/8/8/4K3 b - - 0 1", 1, 55},
        {"4k3/5p2/8/8/4N1P1/8/8/4K3 b - - 0 1", 3, 11},
        {"4k3/5p2/8/8/4N1P1/8/8/4KR2 b - - 0 1", 1, 100},
    };
    for (const strike_case &c : cases) {
        engine_reset();
        set_position(c.fen);
        play("f7f5");
        pawnstrike_extensions_on = 1;
        tmove list[max_moves];
        int count = legal_moves(list);
        ply = c.strike_ply;
        pawn_strike_costs(game, list, count, 0, 0);
        EXPECT_EQ(cost_of(list, count, "g4f5"), c.cost) << c.fen;
        pawnstrike_extensions_on = 0;
        count = legal_moves(list);
        pawn_strike_costs(game, list, count, 0, 0);
        EXPECT_EQ(cost_of(list, count, "g4f5"), 100);
    }
    ply = 0;
#else
    GTEST_SKIP() << "the pawn-strike key exists only in the tuning configuration";
#endif
}

}  // namespace
