// The evaluation's weights fitted to game results by vantrel-fit, the
// logistic fit of the static evaluation to the results of the games its
// positions come from.  Written by the tuner; fit again rather than edit.
//
// Data: engine-games-001.pgn, engine-games-002.pgn, engine-games-003.pgn,
// master-games-001.pgn, master-games-002.pgn, master-games-003.pgn (24391 games read).
// Positions: 1298078 fitted, 144722 held out (every tenth game), the quiet positions after
// the first moves of each game, labelled with its result.
// Scaling constant K = 1.0698 (expected result 1 / (1 + 10^(-K x score / 400))).
// Logistic loss, hand-set weights -> fitted: fitted positions 0.621803 -> 0.598685,
// held-out positions 0.618708 -> 0.595610.
// 22 weights touched by too few positions kept their hand-set values.
// Made by: vantrel-fit -o src/eval/tuned_weights.cpp -i build/vantrel-fit.ini
// engine-games-001.pgn engine-games-002.pgn engine-games-003.pgn master-games-001.pgn
// master-games-002.pgn master-games-003.pgn (135 s).
#include "eval/weights.h"

namespace {

// Builds the fitted record at compile time from ew_ places, so the order of the calls does not
// matter as long as each place is written once. eval_put and eval_put_board only cast to int16_t
// and store: they check neither a value's bounds nor the length of a list, and one value too many
// would land in the next weight of the record. The bounds check in weights.cpp reads
// default_eval_weights, not this record, so values typed here have to respect the min and max of
// VT_EVAL_WEIGHTS themselves.
constexpr teval_weights make_tuned_eval_weights() {
    // The zero fill matters: eval_put_board writes 64 of a board table's 120 entries, and the
    // frame entries around them must stay 0. It would also hide a left-out weight, which would
    // count as 0 rather than fall back to its hand-set value.
    teval_weights w{};
    // clang-format off
    eval_put(w, ew_pawn_value, {100});
    eval_put(w, ew_knight_value, {362});
    eval_put(w, ew_bishop_value, {358});
    eval_put(w, ew_rook_value, {546});
    eval_put(w, ew_queen_value, {1047});
    // Indexed by the number of squares, 0 to 13, so the position in the list is the meaning: 0
    // squares give -40, 8 give 15 and 13 give 14. The values need not rise steadily; 1 square, at
    // -49, is worse here than none.
    eval_put(w, ew_bishop_mobility, {-40, -49, -28, -28, -17, -6, -3, 6, 15, 15, 16, 19, 22, 14});
    eval_put(w, ew_rook_mobility, {-10, -4, -2, -2, -1, -2, -2, 1, -1, 7, 6, 9, 13, 21});
    eval_put(w, ew_pin_undefended, {30});
    eval_put(w, ew_pin_defended, {18});
    eval_put(w, ew_pin_pawn_attacked, {29});
    eval_put(w, ew_pin_queen, {61});
    // A fit may turn a sign round where the bounds span zero: the hand-set value is 5, and the
    // bounds are -100 to 100.
    eval_put(w, ew_pawn_attacked, {-5});
    // A scale weight, read in sixteenths: 29 / 16 makes the term about 1.8 times its hand-set
    // strength, where 16 would leave it alone.
    eval_put(w, ew_hung_scale, {29});
    eval_put(w, ew_king_attack, {-4});
    eval_put(w, ew_king_safety_scale, {19});
    eval_put(w, ew_development, {2});
    // Also in sixteenths: 2 / 16 leaves an eighth of the term. The weight on the line above is a
    // plain scalar with bounds -40 to 40, so the two equal numbers are in different units.
    eval_put(w, ew_development_scale, {2});
    // Only entries 2 to 6 are weights. The two leading values are never counted, but they must
    // stay in the list because eval_put fills from entry 0; without them 51 would move from entry
    // 2 to entry 0.
    eval_put(w, ew_outside_span, {0, 0, 51, 46, 71, 60, 68});
    // 64 / 16 is four times the hand-set term and also the upper bound of this weight, so
    // eval_weight_set would cut anything larger back to 64.
    eval_put(w, ew_trade_scale, {64});
    eval_put(w, ew_bishop_pair, {37});
    eval_put(w, ew_bishop_pair_mobility, {1});
    eval_put(w, ew_seventh_king_m, {-4});
    eval_put(w, ew_seventh_king_e, {21});
    eval_put(w, ew_seventh_m, {-8});
    eval_put(w, ew_seventh_e, {8});
    eval_put(w, ew_seventh_many, {8});
    eval_put(w, ew_seventh_scale, {19});
    eval_put(w, ew_centre_c4, {9});
    eval_put(w, ew_centre_c4_d4_e6, {9});
    eval_put(w, ew_centre_c4_f5, {13});
    eval_put(w, ew_centre_c2, {-7});
    eval_put(w, ew_centre_c2_c3, {-7});
    eval_put(w, ew_centre_c2_e, {-6});
    eval_put(w, ew_centre_c2_c6_e6, {-9});
    eval_put(w, ew_pawn_centre, {19});
    eval_put(w, ew_pawn_centre_challenged, {9});
    eval_put(w, ew_pawn_centre_wide, {-3});
    eval_put(w, ew_king_centre, {7});
    eval_put(w, ew_king_centre_open, {9});
    eval_put(w, ew_king_centre_enemy_open, {6});
    eval_put(w, ew_uncastled_queen_side, {-27});
    eval_put(w, ew_uncastled_queen_side_b, {20});
    eval_put(w, ew_uncastled_queen_side_a, {-22});
    eval_put(w, ew_uncastled_king_side, {-25});
    eval_put(w, ew_uncastled_king_side_h, {1});
    eval_put(w, ew_castle_queen_side_only, {-18});
    eval_put(w, ew_castle_king_side_only_f1, {-2});
    eval_put(w, ew_castle_king_side_only, {-21});
    // Written as the board looks from White's side, rank 8 first, and turned into mailbox places
    // by eval_put_board. The value for e4 is item 36 counted from 0 (fifth row, fifth column):
    // rank = 7 - 36 / 8 = 3, file = 36 % 8 = 4, place 21 + 4 + 30 = 55, value 28. eval_weight_name
    // turns the same 55 back into knight_pst_e4.
    eval_put_board(w, ew_knight_pst, {
         -32,  -10,   -6,   -7,   -7,   -9,  -10,  -15,
         -10,    1,   12,   11,   17,    8,    1,  -10,
         -11,    3,   23,   35,   30,   22,    5,   -1,
         -12,   -3,   20,   22,   19,   30,   13,    5,
         -19,   18,   24,   18,   28,   23,   30,   -5,
         -19,  -26,   -1,   20,   36,   14,    4,  -11,
         -31,  -25,  -15,   -9,  -13,   -3,  -16,  -25,
         -33,  -36,  -47,  -35,  -32,  -35,  -20,  -22,
    });
    eval_put_board(w, ew_knight_end_pst, {
         -15,   -4,    7,    5,    4,    2,   -7,  -11,
          -1,    4,    7,   27,   22,    6,    1,   -7,
           2,   11,   27,   18,   29,   32,   12,    3,
           4,    8,   30,   35,   28,   31,   22,    1,
         -11,    4,   25,   12,   37,   29,   17,   -2,
         -20,   -9,    4,   25,   17,   -1,    2,   -7,
         -19,  -17,  -27,  -18,  -14,   -7,  -21,  -16,
         -33,  -39,  -30,  -31,  -38,  -39,  -32,  -19,
    });
    // Entry 0 is not a weight, as a knight cannot share the enemy king's square; the fitted values
    // start with 10 at distance 1 and end with -27 at distance 7.
    eval_put(w, ew_knight_tropism, {8, 10, 7, 12, 13, -4, -10, -27});
    eval_put(w, ew_knight_outpost_blocker, {11});
    eval_put(w, ew_knight_outpost_square, {20});
    eval_put(w, ew_knight_outpost, {10});
    eval_put(w, ew_knight_outpost_defender, {-5});
    eval_put(w, ew_knight_outpost_safe_m, {20});
    eval_put(w, ew_knight_outpost_safe_m_square, {9});
    eval_put(w, ew_knight_outpost_safe_e, {23});
    eval_put(w, ew_knight_outpost_safe_e_square, {-2});
    // The bounds are -300 to 0, so this weight can shrink to nothing but cannot become a bonus
    // through eval_weight_set. The same range holds for ew_knight_trapped_seventh and
    // ew_bishop_trapped.
    eval_put(w, ew_knight_trapped, {-152});
    eval_put(w, ew_knight_trapped_seventh, {-44});
    eval_put(w, ew_knight_span_few, {-1});
    eval_put(w, ew_knight_span, {-5});
    eval_put_board(w, ew_bishop_pst, {
           6,   11,   11,    9,   10,   10,    8,   13,
          10,   22,   22,   12,   21,   19,    8,   18,
          15,    9,   14,   29,   18,   19,   30,   25,
          -1,   21,   12,   28,   23,   35,    9,   27,
          19,   14,   14,   18,   14,   16,   21,   21,
          16,   14,   -1,   18,   11,   20,   14,   26,
          24,    2,   41,    0,    5,    4,   24,   -1,
          18,   29,   13,    5,   -8,   14,    3,    2,
    });
    eval_put_board(w, ew_bishop_end_pst, {
          30,   30,   16,   20,   16,   20,   26,   22,
          25,   26,   29,   19,   20,   24,   21,   24,
          18,   31,   31,    9,   18,   28,   29,   26,
          18,   17,   30,   43,   31,   22,   26,    5,
          23,   15,   35,   30,   29,   23,   10,   18,
          22,   22,   32,   20,   15,   16,   11,   23,
           2,   13,   -2,    5,    6,   -3,    8,    7,
          -8,   -2,   -4,   -4,    0,    3,    2,   12,
    });
    // Fifteen entries, of which 1 to 14 are weights: bishop and queen tropism run to 14, while the
    // knight and rook lists stop at 7. The lists therefore cannot be swapped or indexed with one
    // another's distances.
    eval_put(w, ew_bishop_tropism, {8, 8, 8, 9, 17, 13, 15, 0, 9, -2, -4, 1, -12, 0, -3});
    eval_put(w, ew_bishop_outpost_blocker, {14});
    eval_put(w, ew_bishop_outpost_pawn_two, {11});
    eval_put(w, ew_bishop_outpost_square, {5});
    eval_put(w, ew_bishop_outpost, {14});
    eval_put(w, ew_bishop_outpost_defender, {10});
    eval_put(w, ew_bishop_trapped, {-136});
    eval_put_board(w, ew_rook_pst, {
           3,   12,    9,   20,   16,   18,    9,   12,
          -8,    4,   19,   20,   19,   13,    4,   12,
           2,    6,    7,   24,   23,   10,    8,   12,
         -15,    7,    0,   12,    4,   13,    9,   -8,
          -9,   -8,  -17,   -3,    2,  -13,   -3,  -21,
         -26,  -13,  -20,  -21,    1,   -2,   15,   -7,
         -30,  -16,  -17,  -24,  -10,    2,    0,   -8,
         -19,  -10,  -14,  -11,   -8,   -5,    0,   -9,
    });
    // Entries 2 to 10 are weights, running from -23 to 30; the first two are placeholders that
    // keep the rest at their index. By name the last value is rook_file_10.
    eval_put(w, ew_rook_file, {0, 0, -23, -25, -14, -8, 6, 16, 16, 27, 30});
    eval_put(w, ew_rook_enemy_pawn_file, {-15});
    eval_put(w, ew_rook_own_pawn_file, {1});
    eval_put(w, ew_rook_shut_in, {-44});
    // Only distances 0 to 2 are weights, here -7, -15 and -13. The five values of -2 after them
    // are unreachable entries that keep their defaults and are not counted in a score.
    eval_put(w, ew_rook_tropism, {-7, -15, -13, -2, -2, -2, -2, -2});
    eval_put_board(w, ew_queen_pst, {
          -5,   10,    8,   11,    3,   10,   12,   10,
         -11,   -7,    8,   15,    8,   14,    7,   23,
           2,    0,    4,   16,   16,   20,   27,    4,
           4,   -6,    7,   18,   16,   19,   16,   13,
         -10,    2,   -4,    1,    8,   13,   15,   19,
          -2,    4,    2,    7,   14,   25,   17,   21,
         -10,    4,    2,   11,    9,   -1,   -5,    6,
           6,    2,    8,    7,    5,  -21,   -1,    1,
    });
    eval_put(w, ew_queen_tropism, {10, 10, 16, 23, 14, 10, 1, 2, -4, -5, -6, -14, -17, -18, -13});
    // Zero is a fitted value within the bounds of -60 to 60, not an empty place; the hand-set
    // value is -8.
    eval_put(w, ew_queen_attacked, {0});
    eval_put(w, ew_queen_early, {-14});
    eval_put_board(w, ew_king_pst, {
         -20,  -30,  -40,  -50,  -50,  -40,  -30,  -20,
         -30,  -39,  -50,  -60,  -60,  -50,  -40,  -30,
         -35,  -44,  -55,  -63,  -65,  -55,  -45,  -34,
         -30,  -40,  -48,  -60,  -61,  -53,  -38,  -30,
         -18,  -18,  -31,  -32,  -41,  -24,  -16,  -21,
         -12,   -9,   -7,  -26,  -18,  -18,   -1,  -17,
          11,    6,    8,   17,    0,  -14,  -12,  -21,
         -18,    4,   -5,   -9,   -7,  -40,    2,  -20,
    });
    // Same layout as ew_king_pst but with the opposite pull: on e5, place 65, this table holds 58
    // where the other holds -61. Exchanging the two tables would still compile and would send the
    // king the wrong way in both.
    eval_put_board(w, ew_king_end_pst, {
          -3,    9,   18,   24,   33,   23,   13,    3,
          12,   29,   31,   41,   32,   40,   27,   11,
          26,   43,   45,   49,   45,   46,   40,   27,
          31,   36,   50,   54,   58,   50,   32,   22,
          17,   35,   44,   49,   49,   43,   27,   13,
          16,   25,   23,   21,   24,   24,   14,  -10,
           8,   15,   -5,    0,    5,   -3,   12,  -10,
         -14,    1,  -10,  -21,  -15,  -13,   -7,  -51,
    });
    eval_put(w, ew_shelter_pawn_beside, {21});
    eval_put(w, ew_shelter_bishop_beside, {6});
    eval_put(w, ew_shelter_bishop_beside_pawn, {9});
    eval_put(w, ew_shelter_pawn_front, {18});
    eval_put(w, ew_shelter_pawn_front_beside, {-22});
    eval_put(w, ew_shelter_bishop_front, {10});
    eval_put(w, ew_shelter_bishop_front_pawn, {-3});
    eval_put(w, ew_shelter_pawn_diagonal, {10});
    eval_put(w, ew_king_open_file, {-22});
    eval_put(w, ew_king_open_file_beside, {-7});
    eval_put(w, ew_king_centre_file, {-11});
    eval_put(w, ew_king_centre_file_open, {-19});
    eval_put(w, ew_doubled_m, {-12});
    eval_put(w, ew_doubled_e, {-14});
    // Entries 1 to 8 are weights, matching the mailbox columns of files a to h, so the e-file is
    // entry 5 with -11. The zeros at 0 and 9 stand for the frame columns and keep the files in
    // step.
    eval_put(w, ew_isolated, {0, -10, -7, -8, -10, -11, -9, -9, -8, 0});
    eval_put(w, ew_isolated_knight, {8});
    eval_put(w, ew_isolated_bishop, {6});
    eval_put(w, ew_rook_pressure, {0, -18, -11, -15, -14, -16, -10, -14, -15, 0});
    eval_put(w, ew_isolated_rooks, {11});
    // Entries 3 to 8 are weights, the mailbox rows that pawn tables use for ranks 2 to 7. A value
    // of 101 thus sits at entry 8, and the zeros before and after belong to rows no pawn stands
    // on.
    eval_put(w, ew_passed_rank, {0, 0, 0, 1, -3, 4, 20, 43, 101, 0});
    eval_put(w, ew_passed_free_rank7, {103});
    eval_put(w, ew_passed_free_rank6, {47});
    eval_put(w, ew_passed_own_rook, {8});
    eval_put(w, ew_passed_enemy_rook, {-3});
    eval_put(w, ew_passed_king_race, {2});
    eval_put(w, ew_passed_king_race_step, {5});
    eval_put(w, ew_backward_rook, {-8});
    eval_put(w, ew_backward_e, {-8});
    // The first and last rows are ranks 8 and 1, which are not weights for a pawn table but must
    // be written: dropping the first would shift every rank up by one. Bounds are tight, -50 to
    // 50, because the pawn table stores sums in narrow fields; the 50 on d6 is already at the
    // limit.
    eval_put_board(w, ew_pawn_pst, {
           0,    0,    0,    0,    0,    0,    0,    0,
          14,   19,   24,   19,   20,   13,    3,    3,
           1,   21,   29,   50,   35,   38,   33,   15,
           6,    8,    3,    7,   20,   29,   26,   14,
         -10,  -14,  -12,  -16,    1,    7,   21,   -3,
         -14,  -18,  -29,  -13,   -2,   -2,    6,   -4,
         -13,  -32,  -26,  -21,  -23,    0,    4,  -31,
           0,    0,    0,    0,    0,    0,    0,    0,
    });
    eval_put(w, ew_pawn_free_m, {-2});
    eval_put(w, ew_pawn_free_e, {2});
    eval_put(w, ew_pawn_blocked_m, {-16});
    eval_put(w, ew_pawn_blocked_e, {-19});
    eval_put(w, ew_pawn_blocked_centre_m, {-10});
    eval_put(w, ew_pawn_blocked_centre_e, {9});
    eval_put(w, ew_pawn_blocked_wing, {-10});
    eval_put(w, ew_pawn_blocked_alone_m, {10});
    eval_put(w, ew_pawn_blocked_alone_e, {12});
    eval_put(w, ew_pawn_ending, {-8});
    eval_put(w, ew_pawn_bishop_colour_centre_m, {-9});
    eval_put(w, ew_pawn_bishop_colour_centre_e, {-15});
    eval_put(w, ew_pawn_bishop_colour_m, {-1});
    eval_put(w, ew_pawn_bishop_colour_e, {-8});
    eval_put(w, ew_pawn_support_m, {4});
    eval_put(w, ew_pawn_support_e, {8});
    eval_put(w, ew_pawn_support_far_m, {7});
    eval_put(w, ew_pawn_support_far_e, {10});
    // At its upper bound: this weight and the next two are kept within -8 to 8, and
    // ew_pawn_outpost_support within 0 to 16.
    eval_put(w, ew_pawn_outpost_beside, {8});
    eval_put(w, ew_pawn_outpost_behind, {5});
    eval_put(w, ew_pawn_outpost_attacked, {-1});
    eval_put(w, ew_pawn_outpost_support, {3});
    eval_put_board(w, ew_storm_k_pst, {
           0,    0,    0,    0,    0,    0,    0,    0,
          -8,    1,    0,    0,    1,    0,    3,    0,
          -2,    2,    8,    3,    3,    6,    7,   -1,
           8,    6,    3,    5,  -23,  -29,    8,    7,
           2,   10,   -6,    1,   -5,    2,    0,    7,
         -41,  -25,   -3,   -2,    4,    2,   13,   25,
         -15,  -13,  -13,  -13,  -16,   -8,    0,   33,
           0,    0,    0,    0,    0,    0,    0,    0,
    });
    eval_put_board(w, ew_storm_q_pst, {
           0,    0,    0,    0,    0,    0,    0,    0,
           4,    3,    0,   -1,    0,    1,   -1,    0,
          -3,    4,    6,    3,   -7,    4,   10,   -3,
         -23,    0,   -5,   -5,   -3,    3,   -3,    0,
          23,   27,   -7,   12,    5,    5,   -6,  -12,
          29,    9,   12,    5,    2,   -2,  -25,  -11,
           2,   11,   28,    1,    2,  -19,  -35,  -17,
           0,    0,    0,    0,    0,    0,    0,    0,
    });
    eval_put(w, ew_pawn_far_a_castled, {15});
    eval_put(w, ew_pawn_far_h_castled, {1});
    // The last place of the record, eval_weight_count - 1. A weight added to VT_EVAL_WEIGHTS moves
    // the places after it, but the calls here follow because they use names.
    eval_put(w, ew_pawn_far_h, {-1});
    // clang-format on
    return w;
}

}  // namespace

#if VANTREL_TUNE
// One record for the process: vantrel.ini may change it at start-up, before
// any search; from then on every thread only reads it.
teval_weights tuned_eval_weights = make_tuned_eval_weights();
#else
// The extern declaration in weights.h gives this const object external linkage; without it a const
// at namespace scope would be private to this source file. VANTREL_TUNE must have the same setting
// wherever the header is included, so that declaration and definition agree. eval_weight_set takes
// a non-const record and so cannot be used on this one.
const teval_weights tuned_eval_weights = make_tuned_eval_weights();
#endif
