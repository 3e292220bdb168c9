// The evaluation's weights as one record of named values: the material
// values, the piece-square tables and every weight of the piece, pawn, king
// safety and endgame terms that game results can move.
//
// A record is a flat array of 16-bit values; each weight or table has a
// named place in it (ew_NAME, with its entries following for a table).  A
// board table holds one value per mailbox square, as the terms index it
// (the frame entries are 0 and are not weights); a list is indexed from 0
// and only its entries from `lo` to `hi` are weights: the others are never
// counted in a score (a knight cannot stand on the enemy king's square; a
// rook counts as near the enemy king only at the distances where the
// default table is positive) and keep their default values.
//
// Scale weights (kind eval_scale) multiply a term by weight / 16, so 16 is
// the term as it stands; they let a fit strengthen or weaken terms whose
// value comes from counts (king danger squared, the development lead, the
// hung pieces, trades) without cutting them into coarse whole steps.
//
// default_eval_weights is the hand-set record of the program; the search
// `classic` and evaluate() use it fixed at compile time.  tuned_eval_weights
// (tuned_weights.cpp) is fitted to game results by vantrel-fit.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/config.h"
#include "eval/tables.h"

// The record's entries: name, number of entries, kind, reachable entries of
// a list (lo, hi) and the bounds a value is kept in.  The bounds keep values
// inside the narrow fields of the pawn table, which stores sums of them.
// clang-format off
#define VT_EVAL_WEIGHTS(X) \
    /* material */ \
    X(pawn_value, 1, eval_scalar, 0, 0, 40, 250) \
    X(knight_value, 1, eval_scalar, 0, 0, 150, 700) \
    X(bishop_value, 1, eval_scalar, 0, 0, 150, 700) \
    X(rook_value, 1, eval_scalar, 0, 0, 250, 1100) \
    X(queen_value, 1, eval_scalar, 0, 0, 500, 2000) \
    /* mobility by the number of squares (scan) */ \
    X(bishop_mobility, 14, eval_list, 0, 13, -120, 120) \
    X(rook_mobility, 14, eval_list, 0, 13, -120, 120) \
    /* pins, attacked pawns, hung pieces, king danger */ \
    X(pin_undefended, 1, eval_scalar, 0, 0, -100, 100) \
    X(pin_defended, 1, eval_scalar, 0, 0, -100, 100) \
    X(pin_pawn_attacked, 1, eval_scalar, 0, 0, -100, 100) \
    X(pin_queen, 1, eval_scalar, 0, 0, -200, 200) \
    X(pawn_attacked, 1, eval_scalar, 0, 0, -100, 100) \
    X(hung_scale, 1, eval_scale, 0, 0, 0, 64) \
    X(king_attack, 1, eval_scalar, 0, 0, -40, 40) \
    X(king_safety_scale, 1, eval_scale, 0, 0, 0, 64) \
    /* whole-board terms */ \
    X(development, 1, eval_scalar, 0, 0, -40, 40) \
    X(development_scale, 1, eval_scale, 0, 0, 0, 64) \
    X(outside_span, 7, eval_list, 2, 6, -200, 200) \
    X(trade_scale, 1, eval_scale, 0, 0, 0, 64) \
    /* whole-side terms */ \
    X(bishop_pair, 1, eval_scalar, 0, 0, -100, 150) \
    X(bishop_pair_mobility, 1, eval_scalar, 0, 0, -20, 20) \
    X(seventh_king_m, 1, eval_scalar, 0, 0, -60, 60) \
    X(seventh_king_e, 1, eval_scalar, 0, 0, -60, 60) \
    X(seventh_m, 1, eval_scalar, 0, 0, -60, 60) \
    X(seventh_e, 1, eval_scalar, 0, 0, -60, 60) \
    X(seventh_many, 1, eval_scalar, 0, 0, -60, 60) \
    X(seventh_scale, 1, eval_scale, 0, 0, 0, 64) \
    X(centre_c4, 1, eval_scalar, 0, 0, -60, 60) \
    X(centre_c4_d4_e6, 1, eval_scalar, 0, 0, -60, 60) \
    X(centre_c4_f5, 1, eval_scalar, 0, 0, -60, 60) \
    X(centre_c2, 1, eval_scalar, 0, 0, -60, 60) \
    X(centre_c2_c3, 1, eval_scalar, 0, 0, -60, 60) \
    X(centre_c2_e, 1, eval_scalar, 0, 0, -60, 60) \
    X(centre_c2_c6_e6, 1, eval_scalar, 0, 0, -60, 60) \
    X(pawn_centre, 1, eval_scalar, 0, 0, -60, 60) \
    X(pawn_centre_challenged, 1, eval_scalar, 0, 0, -60, 60) \
    X(pawn_centre_wide, 1, eval_scalar, 0, 0, -60, 60) \
    X(king_centre, 1, eval_scalar, 0, 0, -20, 20) \
    X(king_centre_open, 1, eval_scalar, 0, 0, -20, 20) \
    X(king_centre_enemy_open, 1, eval_scalar, 0, 0, -20, 20) \
    X(uncastled_queen_side, 1, eval_scalar, 0, 0, -100, 60) \
    X(uncastled_queen_side_b, 1, eval_scalar, 0, 0, -100, 60) \
    X(uncastled_queen_side_a, 1, eval_scalar, 0, 0, -100, 60) \
    X(uncastled_king_side, 1, eval_scalar, 0, 0, -100, 60) \
    X(uncastled_king_side_h, 1, eval_scalar, 0, 0, -100, 60) \
    X(castle_queen_side_only, 1, eval_scalar, 0, 0, -100, 60) \
    X(castle_king_side_only_f1, 1, eval_scalar, 0, 0, -100, 60) \
    X(castle_king_side_only, 1, eval_scalar, 0, 0, -100, 60) \
    /* knights */ \
    X(knight_pst, 120, eval_board, 0, 0, -120, 120) \
    X(knight_end_pst, 120, eval_board, 0, 0, -120, 120) \
    X(knight_tropism, 8, eval_list, 1, 7, -60, 60) \
    X(knight_outpost_blocker, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_outpost_square, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_outpost, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_outpost_defender, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_outpost_safe_m, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_outpost_safe_m_square, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_outpost_safe_e, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_outpost_safe_e_square, 1, eval_scalar, 0, 0, -60, 60) \
    X(knight_trapped, 1, eval_scalar, 0, 0, -300, 0) \
    X(knight_trapped_seventh, 1, eval_scalar, 0, 0, -300, 0) \
    X(knight_span_few, 1, eval_scalar, 0, 0, -40, 40) \
    X(knight_span, 1, eval_scalar, 0, 0, -40, 40) \
    /* bishops */ \
    X(bishop_pst, 120, eval_board, 0, 0, -120, 120) \
    X(bishop_end_pst, 120, eval_board, 0, 0, -120, 120) \
    X(bishop_tropism, 15, eval_list, 1, 14, -60, 60) \
    X(bishop_outpost_blocker, 1, eval_scalar, 0, 0, -60, 60) \
    X(bishop_outpost_pawn_two, 1, eval_scalar, 0, 0, -60, 60) \
    X(bishop_outpost_square, 1, eval_scalar, 0, 0, -60, 60) \
    X(bishop_outpost, 1, eval_scalar, 0, 0, -60, 60) \
    X(bishop_outpost_defender, 1, eval_scalar, 0, 0, -60, 60) \
    X(bishop_trapped, 1, eval_scalar, 0, 0, -300, 0) \
    /* rooks */ \
    X(rook_pst, 120, eval_board, 0, 0, -120, 120) \
    X(rook_file, 11, eval_list, 2, 10, -60, 60) \
    X(rook_enemy_pawn_file, 1, eval_scalar, 0, 0, -60, 60) \
    X(rook_own_pawn_file, 1, eval_scalar, 0, 0, -60, 60) \
    X(rook_shut_in, 1, eval_scalar, 0, 0, -150, 0) \
    X(rook_tropism, 8, eval_list, 0, 2, -60, 60) \
    /* queens */ \
    X(queen_pst, 120, eval_board, 0, 0, -120, 120) \
    X(queen_tropism, 15, eval_list, 1, 14, -60, 60) \
    X(queen_attacked, 1, eval_scalar, 0, 0, -60, 60) \
    X(queen_early, 1, eval_scalar, 0, 0, -60, 60) \
    /* kings */ \
    X(king_pst, 120, eval_board, 0, 0, -150, 120) \
    X(king_end_pst, 120, eval_board, 0, 0, -120, 120) \
    X(shelter_pawn_beside, 1, eval_scalar, 0, 0, -40, 40) \
    X(shelter_bishop_beside, 1, eval_scalar, 0, 0, -40, 40) \
    X(shelter_bishop_beside_pawn, 1, eval_scalar, 0, 0, -40, 40) \
    X(shelter_pawn_front, 1, eval_scalar, 0, 0, -40, 40) \
    X(shelter_pawn_front_beside, 1, eval_scalar, 0, 0, -40, 40) \
    X(shelter_bishop_front, 1, eval_scalar, 0, 0, -40, 40) \
    X(shelter_bishop_front_pawn, 1, eval_scalar, 0, 0, -40, 40) \
    X(shelter_pawn_diagonal, 1, eval_scalar, 0, 0, -40, 40) \
    X(king_open_file, 1, eval_scalar, 0, 0, -40, 40) \
    X(king_open_file_beside, 1, eval_scalar, 0, 0, -40, 40) \
    X(king_centre_file, 1, eval_scalar, 0, 0, -40, 40) \
    X(king_centre_file_open, 1, eval_scalar, 0, 0, -40, 40) \
    /* pawns by file */ \
    X(doubled_m, 1, eval_scalar, 0, 0, -40, 40) \
    X(doubled_e, 1, eval_scalar, 0, 0, -40, 40) \
    X(isolated, 10, eval_list, 1, 8, -40, 40) \
    X(isolated_knight, 1, eval_scalar, 0, 0, -20, 20) \
    X(isolated_bishop, 1, eval_scalar, 0, 0, -20, 20) \
    X(rook_pressure, 10, eval_list, 1, 8, -20, 20) \
    X(isolated_rooks, 1, eval_scalar, 0, 0, -20, 20) \
    /* passed and backward pawns */ \
    X(passed_rank, 10, eval_list, 3, 8, -40, 200) \
    X(passed_free_rank7, 1, eval_scalar, 0, 0, -40, 200) \
    X(passed_free_rank6, 1, eval_scalar, 0, 0, -40, 200) \
    X(passed_own_rook, 1, eval_scalar, 0, 0, -40, 40) \
    X(passed_enemy_rook, 1, eval_scalar, 0, 0, -40, 40) \
    X(passed_king_race, 1, eval_scalar, 0, 0, -40, 60) \
    X(passed_king_race_step, 1, eval_scalar, 0, 0, -20, 30) \
    X(backward_rook, 1, eval_scalar, 0, 0, -20, 20) \
    X(backward_e, 1, eval_scalar, 0, 0, -40, 40) \
    /* one pawn */ \
    X(pawn_pst, 120, eval_pawn_board, 0, 0, -50, 50) \
    X(pawn_free_m, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_free_e, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_blocked_m, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_blocked_e, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_blocked_centre_m, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_blocked_centre_e, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_blocked_wing, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_blocked_alone_m, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_blocked_alone_e, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_ending, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_bishop_colour_centre_m, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_bishop_colour_centre_e, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_bishop_colour_m, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_bishop_colour_e, 1, eval_scalar, 0, 0, -20, 20) \
    X(pawn_support_m, 1, eval_scalar, 0, 0, -40, 40) \
    X(pawn_support_e, 1, eval_scalar, 0, 0, -40, 40) \
    X(pawn_support_far_m, 1, eval_scalar, 0, 0, -40, 40) \
    X(pawn_support_far_e, 1, eval_scalar, 0, 0, -40, 40) \
    X(pawn_outpost_beside, 1, eval_scalar, 0, 0, -8, 8) \
    X(pawn_outpost_behind, 1, eval_scalar, 0, 0, -8, 8) \
    X(pawn_outpost_attacked, 1, eval_scalar, 0, 0, -8, 8) \
    X(pawn_outpost_support, 1, eval_scalar, 0, 0, 0, 16) \
    X(storm_k_pst, 120, eval_pawn_board, 0, 0, -50, 50) \
    X(storm_q_pst, 120, eval_pawn_board, 0, 0, -50, 50) \
    X(pawn_far_a_castled, 1, eval_scalar, 0, 0, -30, 30) \
    X(pawn_far_h_castled, 1, eval_scalar, 0, 0, -30, 30) \
    X(pawn_far_h, 1, eval_scalar, 0, 0, -30, 30)
// clang-format on

// How a weight's entries are laid out.
enum teval_weight_kind : uint8_t {
    eval_scalar,      // one value
    eval_scale,       // one value, 16 = the term as it stands
    eval_list,        // a table by a small count or distance, entries lo .. hi
    eval_board,       // a table by mailbox square, the 64 squares of the board
    eval_pawn_board,  // a table by mailbox square for pawns: ranks 2 to 7
};

// The place of each weight in the record (ew_NAME); a table's entries
// follow its first one.  Plain int constants, so that a square or a count
// can be added to a table's place.
namespace eval_weight_places {
enum : int {
#define VT_EVAL_WEIGHT_ID(name, n, kind, lo, hi, min, max) ew_##name, ew_##name##_end = ew_##name + (n)-1,
    VT_EVAL_WEIGHTS(VT_EVAL_WEIGHT_ID)
#undef VT_EVAL_WEIGHT_ID
        count
};
}  // namespace eval_weight_places
#define VT_EVAL_WEIGHT_CONST(name, n, kind, lo, hi, min, max)                                                          \
    inline constexpr int ew_##name = eval_weight_places::ew_##name;
VT_EVAL_WEIGHTS(VT_EVAL_WEIGHT_CONST)
#undef VT_EVAL_WEIGHT_CONST
inline constexpr int eval_weight_count = eval_weight_places::count;

// The unit of the scale weights: a scale weight of 16 leaves its term as it is.
inline constexpr int eval_scale_unit = 16;

struct teval_weights {
    int16_t v[eval_weight_count];
};

// One weight or table of the record.
struct teval_weight_group {
    const char *name;
    int16_t first, count;
    teval_weight_kind kind;
    int16_t lo, hi;    // reachable entries of a list
    int16_t min, max;  // bounds of a value
};
inline constexpr teval_weight_group eval_weight_groups[] = {
#define VT_EVAL_WEIGHT_GROUP(name, n, kind, lo, hi, min, max) {#name, ew_##name, n, kind, lo, hi, min, max},
    VT_EVAL_WEIGHTS(VT_EVAL_WEIGHT_GROUP)
#undef VT_EVAL_WEIGHT_GROUP
};
inline constexpr int eval_weight_group_count = sizeof eval_weight_groups / sizeof eval_weight_groups[0];

// The group an entry of the record belongs to.
constexpr const teval_weight_group &eval_weight_group_of(int id) {
    int g = 0;
    while (g + 1 < eval_weight_group_count && eval_weight_groups[g + 1].first <= id)
        g++;
    return eval_weight_groups[g];
}

// Whether an entry of the record is a weight at all: a square of the board
// (for pawn tables ranks 2 to 7), a reachable entry of a list, a scalar.
constexpr bool eval_weight_real(int id) {
    const teval_weight_group &g = eval_weight_group_of(id);
    const int i = id - g.first;
    switch (g.kind) {
    case eval_list: return i >= g.lo && i <= g.hi;
    case eval_board: return i % 10 >= 1 && i % 10 <= 8 && i / 10 >= 2 && i / 10 <= 9;
    case eval_pawn_board: return i % 10 >= 1 && i % 10 <= 8 && i / 10 >= 3 && i / 10 <= 8;
    default: return true;
    }
}

// Set table entries in a constexpr record: a list from its entry 0, a
// board table from 64 values written as the board looks from White's side
// (rank 8 first, files a to h), as in tables.h.
constexpr void eval_put(teval_weights &w, int first, std::initializer_list<int> values) {
    int i = first;
    for (int x : values)
        w.v[i++] = static_cast<int16_t>(x);
}
constexpr void eval_put_board(teval_weights &w, int first, std::initializer_list<int> rows) {
    int i = 0;
    for (int x : rows) {
        const int rank = 7 - i / 8, file = i % 8;
        w.v[first + 21 + file + 10 * rank] = static_cast<int16_t>(x);
        i++;
    }
}

// The program's hand-set weights.  Several terms differ between the tuning
// and the fixed configuration only where config values say so (terms.h);
// the weights are the same in both.
constexpr teval_weights make_default_eval_weights() {
    teval_weights w{};
    auto put = [&w](int id, int value) { w.v[id] = static_cast<int16_t>(value); };
    auto table = [&w](int id, const tsqtable &t) {
        for (int sq = 0; sq < 120; sq++)
            w.v[id + sq] = t.v[sq];
    };
    auto list = [&w](int id, const int16_t *t, int n) {
        for (int i = 0; i < n; i++)
            w.v[id + i] = t[i];
    };
    put(ew_pawn_value, 100);
    put(ew_knight_value, 350);
    put(ew_bishop_value, 350);
    put(ew_rook_value, 550);
    put(ew_queen_value, 1050);
    list(ew_bishop_mobility, bishop_mobility, 14);
    list(ew_rook_mobility, rook_mobility, 14);
    put(ew_pin_undefended, 15);
    put(ew_pin_defended, 6);
    put(ew_pin_pawn_attacked, 15);
    put(ew_pin_queen, 50);
    put(ew_pawn_attacked, 5);
    put(ew_hung_scale, eval_scale_unit);
    put(ew_king_attack, 2);
    put(ew_king_safety_scale, eval_scale_unit);
    put(ew_development, 4);
    put(ew_development_scale, eval_scale_unit);
    list(ew_outside_span, span_table, 7);
    put(ew_trade_scale, eval_scale_unit);
    put(ew_bishop_pair, 18);
    put(ew_bishop_pair_mobility, 2);
    put(ew_seventh_king_m, 5);
    put(ew_seventh_king_e, 12);
    put(ew_seventh_m, 10);
    put(ew_seventh_e, 4);
    put(ew_seventh_many, 4);
    put(ew_seventh_scale, eval_scale_unit);
    put(ew_centre_c4, 10);
    put(ew_centre_c4_d4_e6, 10);
    put(ew_centre_c4_f5, 15);
    put(ew_centre_c2, -3);
    put(ew_centre_c2_c3, -7);
    put(ew_centre_c2_e, -5);
    put(ew_centre_c2_c6_e6, -4);
    put(ew_pawn_centre, 12);
    put(ew_pawn_centre_challenged, 6);
    put(ew_pawn_centre_wide, 4);
    put(ew_king_centre, 4);
    put(ew_king_centre_open, 7);
    put(ew_king_centre_enemy_open, 5);
    put(ew_uncastled_queen_side, -25);
    put(ew_uncastled_queen_side_b, -15);
    put(ew_uncastled_queen_side_a, -8);
    put(ew_uncastled_king_side, -10);
    put(ew_uncastled_king_side_h, -8);
    put(ew_castle_queen_side_only, -20);
    put(ew_castle_king_side_only_f1, -8);
    put(ew_castle_king_side_only, -8);
    table(ew_knight_pst, knight_table);
    table(ew_knight_end_pst, knight_end_table);
    list(ew_knight_tropism, knight_tropism, 8);
    put(ew_knight_outpost_blocker, 15);
    put(ew_knight_outpost_square, 5);
    put(ew_knight_outpost, 8);
    put(ew_knight_outpost_defender, 10);
    put(ew_knight_outpost_safe_m, 8);
    put(ew_knight_outpost_safe_m_square, 2);
    put(ew_knight_outpost_safe_e, 15);
    put(ew_knight_outpost_safe_e_square, 4);
    put(ew_knight_trapped, -140);
    put(ew_knight_trapped_seventh, -45);
    put(ew_knight_span_few, -5);
    put(ew_knight_span, -3);
    table(ew_bishop_pst, bishop_table);
    table(ew_bishop_end_pst, bishop_end_table);
    list(ew_bishop_tropism, bishop_tropism, 15);
    put(ew_bishop_outpost_blocker, 12);
    put(ew_bishop_outpost_pawn_two, 8);
    put(ew_bishop_outpost_square, 4);
    put(ew_bishop_outpost, 10);
    put(ew_bishop_outpost_defender, 10);
    put(ew_bishop_trapped, -140);
    table(ew_rook_pst, rook_table);
    list(ew_rook_file, rook_file_table, 11);
    put(ew_rook_enemy_pawn_file, -5);
    put(ew_rook_own_pawn_file, -5);
    put(ew_rook_shut_in, -33);
    list(ew_rook_tropism, rook_tropism, 8);
    table(ew_queen_pst, queen_table);
    list(ew_queen_tropism, queen_tropism, 15);
    put(ew_queen_attacked, -8);
    put(ew_queen_early, -2);
    table(ew_king_pst, king_table);
    table(ew_king_end_pst, king_end_table);
    put(ew_shelter_pawn_beside, 3);
    put(ew_shelter_bishop_beside, 2);
    put(ew_shelter_bishop_beside_pawn, 2);
    put(ew_shelter_pawn_front, 6);
    put(ew_shelter_pawn_front_beside, 3);
    put(ew_shelter_bishop_front, 2);
    put(ew_shelter_bishop_front_pawn, 2);
    put(ew_shelter_pawn_diagonal, 4);
    put(ew_king_open_file, -6);
    put(ew_king_open_file_beside, -3);
    put(ew_king_centre_file, -5);
    put(ew_king_centre_file_open, -8);
    put(ew_doubled_m, -5);
    put(ew_doubled_e, -10);
    list(ew_isolated, isolated_file, 10);
    put(ew_isolated_knight, 2);
    put(ew_isolated_bishop, 4);
    list(ew_rook_pressure, rook_file_pressure, 10);
    put(ew_isolated_rooks, -2);
    list(ew_passed_rank, passed_rank, 10);
    put(ew_passed_free_rank7, 80);
    put(ew_passed_free_rank6, 50);
    put(ew_passed_own_rook, 4);
    put(ew_passed_enemy_rook, -9);
    put(ew_passed_king_race, 8);
    put(ew_passed_king_race_step, 4);
    put(ew_backward_rook, -2);
    put(ew_backward_e, -15);
    table(ew_pawn_pst, pawn_table);
    put(ew_pawn_free_m, -4);
    put(ew_pawn_free_e, -8);
    put(ew_pawn_blocked_m, -12);
    put(ew_pawn_blocked_e, -12);
    put(ew_pawn_blocked_centre_m, -10);
    put(ew_pawn_blocked_centre_e, -8);
    put(ew_pawn_blocked_wing, -12);
    put(ew_pawn_blocked_alone_m, 5);
    put(ew_pawn_blocked_alone_e, 8);
    put(ew_pawn_ending, -6);
    put(ew_pawn_bishop_colour_centre_m, -5);
    put(ew_pawn_bishop_colour_centre_e, -7);
    put(ew_pawn_bishop_colour_m, -4);
    put(ew_pawn_bishop_colour_e, -5);
    put(ew_pawn_support_m, 2);
    put(ew_pawn_support_e, 2);
    put(ew_pawn_support_far_m, 6);
    put(ew_pawn_support_far_e, 4);
    put(ew_pawn_outpost_beside, 2);
    put(ew_pawn_outpost_behind, 3);
    put(ew_pawn_outpost_attacked, -3);
    put(ew_pawn_outpost_support, 5);
    table(ew_storm_k_pst, storm_k_table);
    table(ew_storm_q_pst, storm_q_table);
    put(ew_pawn_far_a_castled, -8);
    put(ew_pawn_far_h_castled, -10);
    put(ew_pawn_far_h, -4);
    return w;
}
inline constexpr teval_weights default_eval_weights = make_default_eval_weights();

// The record fitted to game results (tuned_weights.cpp).  The tuning
// configuration lets vantrel.ini change it at start-up (eval_weight_set),
// so that a fresh fit can be played before it goes into the source.
#if VANTREL_TUNE
extern teval_weights tuned_eval_weights;
#else
extern const teval_weights tuned_eval_weights;
#endif

// ---- names (weights.cpp) -------------------------------------------------------
//
// An entry's name: the group's name, for a board table followed by the
// square ("knight_pst_e4"), for a list by the index ("rook_file_10").
// `out` needs eval_weight_name_size bytes.
inline constexpr int eval_weight_name_size = 48;
void eval_weight_name(int id, char *out);
// The entry a name gives, or -1.
int eval_weight_lookup(const char *name);
// Set the weight a name gives to the integer at the start of text (atoi),
// kept within the weight's bounds; 1 when the name is a weight, else 0.
int eval_weight_set(teval_weights &w, const char *name, const char *text);
