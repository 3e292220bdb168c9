// What the files of the evaluation share (not used outside src/eval): the
// configuration values, the square helpers, the breakdown lines and the
// per-side pass.  The scratch of an evaluation is in its state (eval.h).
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

// Breakdown lines are written only in the tuning configuration, while the
// `score` command runs and the show_scoring tunable is on.
inline bool showing(const teval_state &es) {
#if VANTREL_TUNE
    return es.show.flag && show_scoring;
#else
    (void)es;
    return false;
#endif
}
// Only the default record writes them.
template <class R>
inline bool showing_for(const teval_state &es) {
    if constexpr (R::fixed)
        return showing(es);
    else
        return false;
}
// One breakdown line, formatted as printf formats it, to the `score`
// command's writer (cache.cpp).
[[gnu::format(printf, 2, 3)]] void show_line(const teval_state &es, const char *format, ...);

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
    teval_state &es;          // the evaluation's state
    tposition &pos;           // the position evaluated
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
    uint16_t w = p.pos.attack_map[p.black ? flip_rank[sq] : sq];
    return p.black ? static_cast<uint8_t>(w >> 8) : static_cast<uint8_t>(w);
}
template <class V>
inline uint8_t enemy_attacks(const tpass_t<V> &p, int sq) {
    uint16_t w = p.pos.attack_map[p.black ? flip_rank[sq] : sq];
    return p.black ? static_cast<uint8_t>(w) : static_cast<uint8_t>(w >> 8);
}

// The enemy's rearmost pawn rows per file on the pass's board.
template <class V>
inline const uint8_t *enemy_rear(const tpass_t<V> &p) {
    return p.black ? p.es.scratch.wpawn_rear : p.es.scratch.bpawn_rear;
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
typename R::value outside_pawns_t(const teval_state &es);

// ---- the evaluation for each record policy (static_eval.cpp) -------------------------
template <class R>
typename R::value static_eval_t(teval_state &es, tposition &pos);
// evaluate_with() was given another record: remake what the pawn table
// keeps of it.
void eval_runtime_weights_changed();
// The state's pawn table of evaluate_with emptied (a new record).
void runtime_pawn_table_stale(teval_state &es);
