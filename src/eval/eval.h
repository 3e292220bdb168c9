// The static evaluation: the frame (static_eval), the endgame knowledge, the
// piece and pawn terms, the evaluation entry with its cache, and the score
// breakdown of the `score` command.
//
// Scores are centipawns from the side to move's point of view.  static_eval
// returns the positional part only (plus 4 for White); evaluate adds the
// material balance and goes through the cache.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "eval/weights.h"

// ---- knowledge records -------------------------------------------------------
//
// What the last static evaluation learnt about one side.  Wknow is White's,
// Bknow Black's; both are cleared at the start of every evaluation.  The
// search reads `quiet` and `khung`; the `score` command prints `hung` and
// `khung`.  Square colours are 1 light, 2 dark, "seen from this side": for
// Black 3 minus the real colour (the colour on the mirrored board).
struct tknow {
    int16_t hung;                 // danger to this side's pieces (hung, pinned, attacked, enemy advanced pawns)
    int8_t khung;                 // danger to this side's king (king-zone attacks)
    uint8_t shelter;              // pawn and bishop cover of the king
    uint8_t pawns;                // number of pawns
    uint8_t knights;              // number of knights
    uint8_t bishops;              // number of bishops
    uint8_t rooks;                // number of rooks
    uint8_t queens;               // number of queens
    uint8_t king;                 // king square (real board)
    uint8_t seventh;              // rooks on the seventh count 2, a queen in the enemy camp 1
    uint8_t quiet;                // hung < 10 and khung < 2 at the end of the evaluation
    uint8_t wing_q;               // T >= threshold, own king on files a-d, enemy king on f-h
    uint8_t wing_k;               // T >= threshold, own king on files f-h, enemy king on a-d
    uint8_t undeveloped;          // undeveloped-pieces measure
    uint8_t castle_lost;          // bit 0 king side impossible, bit 1 queen side impossible
    uint8_t bishop_colours;       // OR of the square colours of own bishops (seen from this side)
    uint8_t opp_bishop_colours;   // OR of the square colours of enemy bishops (seen from this side)
    uint8_t min_bishop_mobility;  // smallest bishop mobility index (start 100)
    uint8_t min_pawn_file;        // lowest file holding an own pawn (start 9)
    uint8_t max_pawn_file;        // highest file holding an own pawn (start 0)
};

extern constinit thread_local tknow Wknow;
extern constinit thread_local tknow Bknow;

// ---- attack map bits ------------------------------------------------------------
//
// attack_map (position.h) holds one 16-bit word per square: the low byte is
// White's attacks, the high byte Black's.  In each byte:
//   bit 0 pawn, bit 1 knight, bit 2 bishop, bit 3 rook, bit 4 queen,
//   bits 5..7 number of attackers (saturating at 7).  Kings do not attack in
//   the map.  Frame cells carry marks too (pawn targets, knight squares and
//   the ends of bishop and queen walks that run into the frame); only the
//   king-danger count reads them, for knight squares next to the king.  Any
//   other reader must index playable squares only.
inline constexpr uint16_t att_pawn = 1;
inline constexpr uint16_t att_knight = 2;
inline constexpr uint16_t att_bishop = 4;
inline constexpr uint16_t att_rook = 8;
inline constexpr uint16_t att_queen = 16;
inline constexpr uint16_t att_count = 32;  // one attacker in the count field

// ---- static evaluation (static_eval.cpp) -------------------------------------------

// Positional score of the current position for the side to move, with 4 added
// in White's favour; reads total_material (set by the caller), ply and
// draw_score; fills Wknow, Bknow and attack_map.
int32_t static_eval();

// Square colour, 1 light, 2 dark (0 on the frame), and the two mirror maps
// over the 120-square mailbox: flip_rank a1 <-> a8, flip_file a1 <-> h1 (each
// maps the frame onto the frame).
struct tsquaremap {
    uint8_t v[120];
    constexpr uint8_t operator[](int sq) const { return v[sq]; }
};
constexpr tsquaremap make_square_colour() {
    tsquaremap t{};
    for (int sq = 21; sq <= 98; sq++) {
        int f = sq % 10, r = sq / 10;
        if (f >= 1 && f <= 8)
            t.v[sq] = ((f + r) & 1) ? 2 : 1;  // a1: file 1 + row 2, dark
    }
    return t;
}
constexpr tsquaremap make_flip_rank() {
    tsquaremap t{};
    for (int sq = 0; sq < 120; sq++)
        t.v[sq] = static_cast<uint8_t>(sq % 10 + 10 * (11 - sq / 10));
    return t;
}
constexpr tsquaremap make_flip_file() {
    tsquaremap t{};
    for (int sq = 0; sq < 120; sq++)
        t.v[sq] = static_cast<uint8_t>(9 - sq % 10 + 10 * (sq / 10));
    return t;
}
inline constexpr tsquaremap square_colour = make_square_colour();
inline constexpr tsquaremap flip_rank = make_flip_rank();
inline constexpr tsquaremap flip_file = make_flip_file();

// ---- endgame knowledge (endgame.cpp) --------------------------------------------------

// Bishop and knight against king: score for the side to move; `strong` is
// the colour with the minor pieces.
int32_t kbnk_score(int strong);
// Minor piece against pawn, or minor piece and pawn against king (T = 450):
// 0 = no special knowledge, otherwise the value to return plus the draw value.
int32_t minor_pawn_score();
// King and pawn against king, squares given as if the pawn were White's:
// K the pawn side's king, P the pawn, k the defending king, to_move 1 when
// the pawn side moves.  Score from the pawn side's view.
int32_t kpk_score(int K, int P, int k, int to_move);
// Rook and pawn against rook (T = 1200): score for the side to move.
int32_t krpkr_score();

// ---- pawn endgame (pawns.cpp) ------------------------------------------------------------

// Outside-pawn term from White's view, from the pawn spans in Wknow/Bknow.
int32_t outside_pawns();
// Only kings and pawns on the board: score for the side to move.
int32_t pawn_endgame();

// ---- evaluation entry and cache (cache.cpp) --------------------------------------------
//
// eval_cache: 65536 entries of 32 bits (262144 bytes), slot = low 16 bits
// of the position's hashkey.  Entry layout:
//   bits 31..16  check: high 16 bits of the hashkey
//   bit  15      Bknow.quiet when stored
//   bit  14      Wknow.quiet when stored
//   bits 13..0   score + 8192 (scores -8192 .. 8190); the value 16383 marks a
//                slot holding nothing, so a probe never matches it.  A score
//                outside the window is not cached: its slot is marked empty.
inline constexpr int eval_cache_entries = 65536;
inline constexpr int32_t eval_cache_offset = 8192;
inline constexpr uint32_t eval_cache_empty = 16383;
extern constinit thread_local uint32_t *eval_cache;

// Allocate the cache and mark every slot empty; false when it cannot be had.
// Each search thread has its own cache (allocated when the thread starts).
bool alloc_eval_cache();
// Empty this thread's caches: the cache above, and the cache and pawn table
// of evaluate_with (filled afresh at its next call).
void clear_eval_caches();
// Store a score and the two quiet flags for a key (an unfit score empties
// the slot); probe gives 1 and sets score and flags on a hit, 0 on a miss.
void eval_cache_store(uint32_t key, int32_t score, int wquiet, int bquiet);
int eval_cache_probe(uint32_t key, int32_t &score, int &wquiet, int &bquiet);

// Full static score (positional part plus material balance) of the current
// position for the side to move, through the cache; on a computed score sets
// positional_part[ply + 1] and lazy_margin[ply + 1].  Leaves Wknow.quiet and
// Bknow.quiet describing the position, also on a cache hit.
int32_t evaluate();

// ---- evaluation with a record of weights (cache.cpp) -------------------------------------
//
// The same evaluation as evaluate() with the weights of a record given at
// run time (weights.h): default_eval_weights gives exactly evaluate()'s
// scores, tuned_eval_weights the fitted ones.  The contract is evaluate()'s:
// the full score for the side to move, through a cache of its own, the
// lazy values set for the search on a computed score, Wknow and Bknow left
// describing the position.  The material balance is the record's piece
// values over the pieces on the board, except where endgame knowledge
// decides the score (it is written against the board's material values).
// The thresholds of the evaluation (phases by total_material, the quiet
// flags, which rook counts as near the king) are the same for every record.
//
// The record is copied when evaluate_with() is first given it (and whenever
// it is given another one); a caller that changes a record in place after
// that calls eval_weights_changed() before the next evaluation.
int32_t evaluate_with(const teval_weights &w);
void eval_weights_changed();

// The coefficient trace of one evaluation, for the tuner: the score as
// White's advantage (static part plus material, before the fading towards a
// fifty-move draw and before the raise rule of the tuning configuration)
// and the same score as a linear form in the weights,
//     constant + sum over terms of coef x w.v[id],
// equal to it up to the rounding of the evaluation's divisions, which
// `error` bounds.  Each coefficient says how many times the weight counted
// for White minus for Black, scaled by the phase blend and the halvings on
// its way.  The form does not depend on the record the trace was taken
// with, so it is the exact gradient of the score's linear part.  Endgame
// knowledge (handed_over) scores without weights: its form is a constant.
inline constexpr int eval_trace_max = 768;
struct teval_trace_term {
    uint16_t id;
    float coef;
};
struct teval_trace {
    int32_t score;
    double constant;
    double error;
    bool handed_over;
    bool overflow;  // more weights than the trace holds (not seen in practice)
    int n;
    teval_trace_term terms[eval_trace_max];
};
// Trace the current position (total_material set as for evaluate()).
void eval_trace(const teval_weights &w, teval_trace &out);

// ---- score breakdown (cache.cpp) --------------------------------------------------------

// The show flag: on only while the `score` command runs static_eval.  In the
// tuning configuration, with the show_scoring tunable on as well, the terms
// print their labelled lines.
extern constinit thread_local int32_t show_flag;

// The `score` command: prints the material balance, the breakdown (tuning
// configuration with show_scoring on), " TOTAL EVALUATION = ..." and the
// hung/khung fields of both records.  Sets depth to 100 and total_material
// for the current position, as the command does.
void print_score();
