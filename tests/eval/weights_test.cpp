// The record of weights: evaluate_with(state(), game, ) given the default record is
// evaluate(state(), game), score for score and in what it leaves for the search; the
// names of the weights read back to the same entries; a weight set by name
// stays within its bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval_fixture.h"

namespace {

// Every fixture position and every position one legal move away.
template <class F>
void over_positions(const char *file, F &&f) {
    for (const std::string &fen : fixture_fens(file)) {
        ASSERT_TRUE(load(fen)) << fen;
        f();
        tmove list[max_moves];
        const int count = legal_moves(list);
        for (int i = 0; i < count; i++) {
            make_move(list[i]);
            state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
            ply = 1;
            f();
            ply = 0;
            unmake_move(list[i]);
        }
    }
}

TEST_F(EvalTest, DefaultRecordAtRunTimeIsTheFixedEvaluation) {
    long n = 0;
    auto same = [&n] {
        const int32_t a = evaluate(state(), game);
        const int wq = state().Wknow.quiet, bq = state().Bknow.quiet;
        const int32_t part = state().search.positional_part[ply + 1];
        const int32_t b = evaluate_with(state(), game, default_eval_weights);
        ASSERT_EQ(a, b) << n;
        ASSERT_EQ(state().Wknow.quiet, wq);
        ASSERT_EQ(state().Bknow.quiet, bq);
        ASSERT_EQ(state().search.positional_part[ply + 1], part);
        n++;
    };
    over_positions("game_positions.fen", same);
    over_positions("sts_positions.fen", same);
    EXPECT_GT(n, 20000);
}

TEST_F(EvalTest, WeightNamesReadBack) {
    struct {
        int id;
        const char *name;
    } rows[] = {
        {ew_pawn_value, "pawn_value"},
        {ew_knight_pst + E4, "knight_pst_e4"},
        {ew_king_end_pst + A1, "king_end_pst_a1"},
        {ew_pawn_pst + H7, "pawn_pst_h7"},
        {ew_rook_file + 10, "rook_file_10"},
        {ew_king_centre_open, "king_centre_open"},  // a name that starts with another one's
        {ew_king_centre, "king_centre"},
    };
    char name[eval_weight_name_size];
    for (auto &r : rows) {
        eval_weight_name(r.id, name);
        EXPECT_STREQ(name, r.name);
        EXPECT_EQ(eval_weight_lookup(r.name), r.id) << r.name;
    }
    // Every real entry has a name that gives it back.
    int real = 0;
    for (int id = 0; id < eval_weight_count; id++) {
        if (!eval_weight_real(id))
            continue;
        real++;
        eval_weight_name(id, name);
        ASSERT_EQ(eval_weight_lookup(name), id) << name;
    }
    EXPECT_GT(real, 800);
    // Entries that are no weights have no name to set them by.
    const char *none[] = {"pawn_pst_a1",   "pawn_pst_e8",   "rook_file_1",
                          "knight_pst_i1", "knight_pst_e9", "rook_file_11",
                          "pawn_value_1",  "pawn",          ""};
    for (const char *n : none)
        EXPECT_EQ(eval_weight_lookup(n), -1) << n;
}

TEST_F(EvalTest, WeightSetByNameStaysInItsBounds) {
    teval_weights w = default_eval_weights;
    EXPECT_EQ(eval_weight_set(w, "knight_value", "333"), 1);
    EXPECT_EQ(w.v[ew_knight_value], 333);
    EXPECT_EQ(eval_weight_set(w, "knight_value", "99999"), 1);
    EXPECT_EQ(w.v[ew_knight_value], eval_weight_groups[1].max);
    EXPECT_EQ(eval_weight_set(w, "queen_pst_d1", "-7"), 1);
    EXPECT_EQ(w.v[ew_queen_pst + D1], -7);
    EXPECT_EQ(eval_weight_set(w, "no_such_weight", "1"), 0);
    w.v[ew_knight_value] = default_eval_weights.v[ew_knight_value];
    w.v[ew_queen_pst + D1] = default_eval_weights.v[ew_queen_pst + D1];
    EXPECT_EQ(memcmp(&w, &default_eval_weights, sizeof w), 0);
}

}  // namespace
