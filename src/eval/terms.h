// Scratch data of one static evaluation and the per-side pass, shared by the
// files of the evaluation (not used outside src/eval).
//
// Every per-side term is written once, for White on the real board.  Black's
// pass runs the same code on the mirrored board, where Black's pieces stand
// as white pieces moving up the board: on the board being used the own
// pieces always carry WHITE and the enemy pieces BLACK.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "eval/policy.h"

// ---- configuration values ------------------------------------------------------------
#if VANTREL_TUNE
inline constexpr int32_t wing_threshold = 3900;    // wing flags need T at least this
inline constexpr int32_t spread_scale = 900;       // outside-pawn scaling constant
inline constexpr int32_t pawnless_lead = 400;      // traded pieces: small lead without pawns
inline constexpr int32_t knight_span_limit = 600;  // knight against a wide pawn span
inline constexpr int32_t kpk_bonus = 0;            // added to every winning KPK score
#else
inline constexpr int32_t wing_threshold = 4050;
inline constexpr int32_t spread_scale = 1050;
inline constexpr int32_t pawnless_lead = 450;
inline constexpr int32_t knight_span_limit = 700;
inline constexpr int32_t kpk_bonus = 50;
#endif

// Breakdown lines are printed only in the tuning configuration, while the
// `score` command runs and the show_scoring tunable is on.
inline bool showing() {
#if VANTREL_TUNE
    return show_flag && show_scoring;
#else
    return false;
#endif
}
// Only the default record prints them.
template <class R>
inline bool showing_for() {
    if constexpr (R::fixed)
        return showing();
    else
        return false;
}

// ---- scratch data of the current evaluation (static_eval.cpp) ------------------------
extern constinit thread_local uint8_t mboard[120];       // mirrored board: ranks flipped, colours exchanged
extern constinit thread_local uint8_t wpf[10], bpf[10];  // pawns per file, index 1 = a ... 8 = h
// Per file, the row of the colour's rearmost pawn as it stands on the board
// of the other side's pass (where that side moves up), 0 for none: White's
// pawns by their rows on the mirrored board, Black's by their rows on the
// real board.  On a pass's board an enemy pawn stands ahead of row r on
// file f exactly when the enemy's entry for f is above r.
extern constinit thread_local uint8_t wpawn_rear[10], bpawn_rear[10];

// What the pawns alone decide about one pawn, on the board of its side's
// pass (kept in the pawn table, static_eval.cpp), by square index
// 8 * rank + file of that board.
inline constexpr uint8_t pawn_own_left = 1;         // own pawn on s - 1
inline constexpr uint8_t pawn_own_right = 2;        // own pawn on s + 1
inline constexpr uint8_t pawn_own_behind = 4;       // own pawn on s - 9 or s - 11 (defended by a pawn)
inline constexpr uint8_t pawn_enemy_front = 8;      // enemy pawn on s + 9 or s + 11 (attacked by a pawn)
inline constexpr uint8_t pawn_passed = 16;          // no enemy pawn ahead on its own or a neighbouring file
inline constexpr uint8_t pawn_backward = 32;        // backward: rank 2 or 3, advance square attacked, no support
inline constexpr uint8_t pawn_blocked = 64;         // an enemy pawn right in front
inline constexpr uint8_t pawn_blocked_alone = 128;  // blocked by a pawn, no own pawn on the neighbouring files
struct tpawn_info {
    uint8_t flags;
    int8_t u;       // own pawns beside minus enemy pawns on s + 9 and s + 11
    int8_t m5, e5;  // support from a neighbour or from behind
    int16_t m6;     // middlegame outpost support (without the attack count) and placement
};
// The files of one side's pawns as the pawns alone decide them: how many
// files hold more than one pawn, and the isolated files in order.
struct tpawn_files {
    uint8_t doubled;
    uint8_t isolated;
    uint8_t file[8];
};
// The pawns of one side as the pass adds them up (kept in the pawn table):
// the sums of what the pawns alone decide, and short lists of the pawns
// whose terms read the rest of the board.  A pawn's front-square and
// bishop-colour terms are fixed when a pawn of either colour stands right
// in front of it; for the other pawns the sums take the square in front as
// empty, and a piece found there adds the difference.
inline constexpr int pawn_sums_max = 16;
struct tpawn_free {
    int8_t dm, de;   // a piece in front instead of an empty square: front-square terms
    uint8_t extra;   // 1: with a piece in front the blocked-pawn terms count too (k = 1)
    uint8_t colour;  // square colour on the pass's board
    uint8_t centre;  // on d3, e3, d4 or e4
    uint8_t hi, lo;  // on files f-h, on files a-c
};
struct tpawn_sums {
    uint64_t free_ahead_bits;          // the squares in front of the pawns of free (real board, 8 * rank + file)
    uint8_t usable;                    // 0: more pawns than the lists hold; the pass takes the pawns one by one
    uint8_t far_a, far_h;              // pawns on row 5 or beyond on files a-b, on files g-h
    uint8_t front_hi, front_lo;        // pawns with a pawn in front on files f-h, on files a-c
    uint8_t k_sum;                     // blocked-pawn weights k (2 behind an enemy pawn, else 1) of the pawns counted
    int16_t m, e;                      // support, and the front-square terms
    int16_t m6;                        // middlegame outpost support and placement
    int16_t storm_k, storm_q;          // pawn storm tables
    int16_t colour_m[3], colour_e[3];  // bishop-colour terms by square colour, k included
    uint8_t nfree, nrare, nop;
    tpawn_free free[pawn_sums_max];  // pawns with no pawn in front
    uint8_t free_at[64];             // by the real square in front (of free_ahead_bits only): the place in free
    uint8_t rare[pawn_sums_max];     // passed or backward pawns (square on the pass's board)
    uint8_t op_sq[pawn_sums_max];    // pawns on outpost squares: real square
    uint8_t op5[pawn_sums_max];      // and 5 times the outpost weight
};

// The squares (bit 8 * rank + file of the real board) of the pieces other
// than pawns, kings included, of the current evaluation.
extern constinit thread_local uint64_t piece_occupancy;

// The pawn information of the current evaluation: White's pass, Black's pass.
extern constinit thread_local const tpawn_info *pawn_info[2];
extern constinit thread_local const tpawn_files *pawn_files[2];
extern constinit thread_local const tpawn_sums *pawn_sums[2];

// The pieces of each side by type (0 knights, 1 bishops, 2 rooks, 3
// queens), squares of the side's pass board, gathered by the scan.
extern constinit thread_local uint8_t piece_squares[2][4][64];
extern constinit thread_local uint8_t piece_counts[2][4];

// Square helpers: board row (2 = rank 1 ... 9 = rank 8) and file (1 = a ... 8 = h),
// looked up rather than divided out (the terms ask for them at every piece).
constexpr tsquaremap make_square_row() {
    tsquaremap t{};
    for (int sq = 0; sq < 120; sq++)
        t.v[sq] = static_cast<uint8_t>(sq / 10);
    return t;
}
constexpr tsquaremap make_square_file() {
    tsquaremap t{};
    for (int sq = 0; sq < 120; sq++)
        t.v[sq] = static_cast<uint8_t>(sq % 10);
    return t;
}
inline constexpr tsquaremap square_row = make_square_row();
inline constexpr tsquaremap square_file = make_square_file();
inline int row_of(int sq) {
    return square_row[sq];
}
inline int file_of(int sq) {
    return square_file[sq];
}

// Square codes as they stand on the board being used by a pass.
inline constexpr uint8_t own_pawn = PAWN | WHITE;
inline constexpr uint8_t own_knight = KNIGHT | WHITE;
inline constexpr uint8_t own_bishop = BISHOP | WHITE;
inline constexpr uint8_t own_rook = ROOK | WHITE;
inline constexpr uint8_t own_queen = QUEEN | WHITE;
inline constexpr uint8_t enemy_pawn = PAWN | BLACK;
inline constexpr uint8_t enemy_rook = ROOK | BLACK;

// Keep a king-danger count inside the signed 8-bit field.
inline int8_t clamp_khung(int v) {
    return static_cast<int8_t>(v > 127 ? 127 : (v < -128 ? -128 : v));
}

// ---- one per-side pass ------------------------------------------------------------------
// V: the type of a score (int32_t, or tlin in the traced evaluation).
template <class V>
struct tpass_t {
    uint8_t *b;               // board being used: board (White) or mboard (Black)
    const uint8_t *own_pf;    // own pawns per file
    const uint8_t *enemy_pf;  // enemy pawns per file
    tknow *own;
    tknow *enemy;
    int32_t K;        // own king on b
    int32_t K2;       // enemy king on b
    const tdist *kd;  // distances from the enemy king: kd[sq]
    bool black;       // Black's pass: attack map read at the real square, bytes swapped
    const char *tag;  // breakdown label, "(whi)" or "(bla)"
    V m, e;           // middlegame and endgame sums of the pass
};
using tpass = tpass_t<int32_t>;

// Own and enemy halves of the attack-map word of a square of the pass's board.
template <class V>
inline uint8_t own_attacks(const tpass_t<V> &p, int sq) {
    uint16_t w = game.attack_map[p.black ? flip_rank[sq] : sq];
    return p.black ? static_cast<uint8_t>(w >> 8) : static_cast<uint8_t>(w);
}
template <class V>
inline uint8_t enemy_attacks(const tpass_t<V> &p, int sq) {
    uint16_t w = game.attack_map[p.black ? flip_rank[sq] : sq];
    return p.black ? static_cast<uint8_t>(w) : static_cast<uint8_t>(w >> 8);
}

// The enemy's rearmost pawn rows per file on the pass's board.
template <class V>
inline const uint8_t *enemy_rear(const tpass_t<V> &p) {
    return p.black ? wpawn_rear : bpawn_rear;
}

// The whole pass (start-of-pass terms, file terms, every piece), for each
// record policy (side_pass.h), and with the default record.
template <class R>
void side_pass_t(tpass_t<typename R::value> &p);
void side_pass(tpass &p);
// Isolated and doubled pawns by file with the default record (pawns.cpp;
// the pass has the same body inlined, pawn_term.h).
void pawn_file_terms(tpass &p);
// The outside-pawn term for each record policy (pawns.cpp).
template <class R>
typename R::value outside_pawns_t();

// ---- the evaluation for each record policy (static_eval.cpp) -------------------------
template <class R>
typename R::value static_eval_t();
// Set by an evaluation with a given record when endgame knowledge decided
// the score (the caller adds the board's material then).
extern constinit thread_local bool eval_handed_over;
// evaluate_with() was given another record: remake what the pawn table
// keeps of it.
void eval_runtime_weights_changed();
// This thread's pawn table of evaluate_with emptied (a new record).
void runtime_pawn_table_stale();
