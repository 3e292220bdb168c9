// Colour symmetry over real positions: a position and its colour-mirrored
// twin (ranks flipped, colours and the side to move exchanged) must get the
// same knowledge with the sides exchanged, and scores that differ by exactly
// the 8 of the constant 4 that always counts for White (endgames handed over
// to special knowledge return without the 4).
//
// One more asymmetry is built into the king-danger term: each of the eight
// directions around a king is paired with a knight step by table index, and
// a direction off the board skips its knight step too; mirroring the ranks
// does not map these pairs onto each other.  So a king on the edge of the
// board may get a different king-danger count than its twin; everything else
// must match exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval_fixture.h"

namespace {

bool on_edge(int sq) {
    return sq / 10 == 2 || sq / 10 == 9 || sq % 10 == 1 || sq % 10 == 8;
}

struct tseen {
    int32_t score;
    tknow w, b;
};

tseen run(const std::string &fen) {
    tseen s{};
    EXPECT_TRUE(load(fen)) << fen;
    s.score = static_eval(state(), game);
    s.w = state().Wknow;
    s.b = state().Bknow;
    return s;
}

// Everything a side's record holds except king danger (and the quiet flag
// that depends on it), with the king square mirrored.
void expect_same_side(const tknow &a, const tknow &b) {
    EXPECT_EQ(a.hung, b.hung);
    EXPECT_EQ(a.shelter, b.shelter);
    EXPECT_EQ(a.pawns, b.pawns);
    EXPECT_EQ(a.knights, b.knights);
    EXPECT_EQ(a.bishops, b.bishops);
    EXPECT_EQ(a.rooks, b.rooks);
    EXPECT_EQ(a.queens, b.queens);
    EXPECT_EQ(a.king, flip_rank[b.king]);
    EXPECT_EQ(a.seventh, b.seventh);
    EXPECT_EQ(a.wing_q, b.wing_q);
    EXPECT_EQ(a.wing_k, b.wing_k);
    EXPECT_EQ(a.undeveloped, b.undeveloped);
    EXPECT_EQ(a.castle_lost, b.castle_lost);
    EXPECT_EQ(a.bishop_colours, b.bishop_colours);
    EXPECT_EQ(a.opp_bishop_colours, b.opp_bishop_colours);
    EXPECT_EQ(a.min_bishop_mobility, b.min_bishop_mobility);
    EXPECT_EQ(a.min_pawn_file, b.min_pawn_file);
    EXPECT_EQ(a.max_pawn_file, b.max_pawn_file);
}

void check_file(const char *name) {
    const std::vector<std::string> fens = fixture_fens(name);
    ASSERT_GT(fens.size(), 100u) << name;
    for (const std::string &fen : fens) {
        SCOPED_TRACE(fen);
        const tseen a = run(fen);
        const int mover = side;
        const int wk = plist[WHITE].next, bk = plist[BLACK].next;
        const int T = state().search.total_material;
        int pawns = 0;
        for (int sq = 21; sq <= 98; sq++)
            pawns += (board[sq] & 0x7c) == PAWN;
        const tseen b = run(mirror_fen(fen));
        expect_same_side(a.w, b.b);
        expect_same_side(a.b, b.w);
        if (a.w.khung == b.b.khung && a.b.khung == b.w.khung) {
            EXPECT_EQ(a.w.quiet, b.b.quiet);
            EXPECT_EQ(a.b.quiet, b.w.quiet);
            const int d = a.score - b.score, plus8 = mover == WHITE ? 8 : -8;
            if (T == 100 * pawns)
                EXPECT_EQ(d, 0);  // pawn endings return before the 4 is added
            else if (T == 450 || T == 700 || T == 1200)
                EXPECT_TRUE(d == 0 || d == plus8) << d;  // endgame knowledge may hand over
            else
                EXPECT_EQ(d, plus8);
        } else {
            // Only the knight-step pairing of an edge king may differ.
            EXPECT_TRUE(on_edge(wk) || on_edge(bk));
        }
    }
}

TEST_F(EvalTest, MirrorSymmetryTestSuitePositions) {
    check_file("sts_positions.fen");
}

TEST_F(EvalTest, MirrorSymmetryGamePositions) {
    check_file("game_positions.fen");
}

TEST_F(EvalTest, MirrorFenHelper) {
    EXPECT_EQ(mirror_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQq e3 0 1"),
              "rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w Qkq e6 0 1");
}

}  // namespace
