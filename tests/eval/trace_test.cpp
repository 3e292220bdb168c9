// The coefficient trace: it reproduces the evaluation exactly, its linear
// form gives the evaluation's score up to the rounding it bounds, and the
// form is the same whatever record the trace is taken with, so that the
// tuner's gradient is exact.  A record far from the default one checks the
// form against the evaluation that really runs with it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval_fixture.h"

namespace {

// A record with every weight moved by up to 40 from the default, within
// its bounds (a fixed sequence, the same in every run).
teval_weights shaken_record() {
    teval_weights w = default_eval_weights;
    uint32_t x = 12345;
    for (int id = 0; id < eval_weight_count; id++) {
        if (!eval_weight_real(id))
            continue;
        x = x * 1103515245u + 12345u;
        const teval_weight_group &g = eval_weight_group_of(id);
        int v = w.v[id] + static_cast<int>((x >> 16) % 81) - 40;
        v = v < g.min ? g.min : (v > g.max ? g.max : v);
        w.v[id] = static_cast<int16_t>(v);
    }
    return w;
}

double form_at(const teval_trace &t, const teval_weights &w) {
    double s = t.constant;
    for (int i = 0; i < t.n; i++)
        s += t.terms[i].coef * w.v[t.terms[i].id];
    return s;
}

// Everything the evaluation computes with the record w, White's view.
int32_t white_score(int32_t stm) {
    return side == WHITE ? stm : -stm;
}

TEST_F(EvalTest, TraceReproducesTheEvaluationAndItsLinearForm) {
    static teval_trace t0, t1;  // large: kept off the stack
    static const teval_weights shaken = shaken_record();
    long n = 0, compared = 0;
    double worst = 0;
    for (const char *file : {"game_positions.fen", "sts_positions.fen"}) {
        for (const std::string &fen : fixture_fens(file)) {
            ASSERT_TRUE(load(fen)) << fen;
            tmove list[max_moves];
            const int count = legal_moves(list);
            for (int i = -1; i < count; i++) {
                if (i >= 0)
                    make_move(list[i]);
                state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
                const tgamenode &node = G[gamecnt];
                SCOPED_TRACE(fen + (i >= 0 ? " child " + std::to_string(i) : std::string()));

                // The default record: exactly the fixed evaluation.
                const int32_t s = static_eval(state(), game);
                eval_trace(state(), game, default_eval_weights, t0);
                ASSERT_FALSE(t0.overflow);
                ASSERT_EQ(t0.score, white_score(s + node.mtrl - node.xmtrl));
                ASSERT_LE(std::fabs(form_at(t0, default_eval_weights) - t0.score), t0.error + 1e-3);
                worst = std::fmax(worst, t0.error);

                // Another record: the same form, and the score the evaluation
                // gives with that record (before the fifty-move fading and the
                // raise rule of the tuning configuration, which the trace
                // leaves out).
                eval_trace(state(), game, shaken, t1);
                ASSERT_EQ(t1.n, t0.n);
                ASSERT_DOUBLE_EQ(t1.constant, t0.constant);
                for (int k = 0; k < t0.n; k++) {
                    ASSERT_EQ(t1.terms[k].id, t0.terms[k].id);
                    ASSERT_FLOAT_EQ(t1.terms[k].coef, t0.terms[k].coef);
                }
                ASSERT_LE(std::fabs(form_at(t1, shaken) - t1.score), t1.error + 1e-3);
                const int32_t with = evaluate_with(state(), game, shaken);
                const int32_t d = with - state().search.positional_part[ply + 1];  // the material evaluate_with added
                if (node.rule50 <= 76 && (!tuning_build || (d >= -200 && d <= 200))) {
                    ASSERT_EQ(t1.score, white_score(with));
                    compared++;
                }
                n++;
                if (i >= 0)
                    unmake_move(list[i]);
            }
        }
    }
    EXPECT_GT(n, 20000);
    EXPECT_GT(compared, n / 2);
    EXPECT_LT(worst, 10.0);  // the rounding stays small
}

// Coefficients of a worked position: White's knight on f3 counts once in
// the knight table, Black's on f6 once against it at the mirrored square;
// material counts White's pieces minus Black's.
TEST_F(EvalTest, TraceCoefficientsOfAPosition) {
    static teval_trace t;
    ASSERT_TRUE(load("4k3/pppp4/5n2/8/8/5N2/PPP5/4K3 w - - 0 1"));  // T = 1200: endgame blend only
    eval_trace(state(), game, default_eval_weights, t);
    auto coef = [&](int id) {
        for (int i = 0; i < t.n; i++)
            if (t.terms[i].id == id)
                return t.terms[i].coef;
        return 0.0f;
    };
    EXPECT_FALSE(t.handed_over);
    EXPECT_FLOAT_EQ(coef(ew_pawn_value), -1.0f);
    EXPECT_FLOAT_EQ(coef(ew_knight_value), 0.0f);
    // Below T = 3000 only the endgame tables count: f3 for White, f3 again
    // (f6 mirrored) for Black, so the two cancel.
    EXPECT_FLOAT_EQ(coef(ew_knight_end_pst + F3), 0.0f);
    EXPECT_FLOAT_EQ(coef(ew_knight_pst + F3), 0.0f);
    EXPECT_FLOAT_EQ(coef(ew_king_end_pst + E1), 0.0f);
    // White's c2 and Black's d7 stand on different squares of their boards.
    EXPECT_FLOAT_EQ(coef(ew_doubled_e), 0.0f);

    // Endgame knowledge decides with no weight at all.
    ASSERT_TRUE(load("8/8/8/4k3/8/8/8/1N1NK3 w - - 0 1"));
    eval_trace(state(), game, default_eval_weights, t);
    EXPECT_TRUE(t.handed_over);
    EXPECT_EQ(t.n, 0);
    EXPECT_EQ(t.score, 0);  // the draw, with the knights' material cancelled
}

}  // namespace
