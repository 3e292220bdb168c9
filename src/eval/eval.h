// The static evaluation: the frame (static_eval), the endgame knowledge, the
// piece and pawn terms, the evaluation entry with its cache, and the score
// breakdown of the `score` command.
//
// Scores are centipawns from the side to move's point of view.  static_eval
// returns the positional part only (plus 4 for White); evaluate adds the
// material balance and goes through the cache.
//
// Every entry point works on the two records it is given: the position it
// evaluates (which it reads, and whose attack map it fills) and the
// evaluation state of the calling thread (teval_state below), which holds
// everything an evaluation leaves behind or keeps between evaluations.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "eval/pawn_table.h"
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

// ---- the evaluation's state ------------------------------------------------------
//
// teval_state is what one thread's evaluations work in: the knowledge
// records they leave for the search, the values the node search hands
// them, the scratch of the evaluation under way, the output of the `score`
// command, and the caches kept from one evaluation to the next.  Each
// thread that evaluates has its own; no field is shared with another
// thread.  (Only the copy of evaluate_with's record of weights is one for
// all threads, see policy.h.)  A value-initialised record is ready to use
// apart from the evaluation cache, which alloc_eval_cache() provides.

// Search plies the lazy values cover (the node search keeps to them).
inline constexpr int ply_slots = 64;

// Between the node search and the evaluation.  The search sets
// total_material (the sum of the two material counters at the node) before
// it evaluates, and so does whoever else evaluates (the `score` command,
// the tools); the evaluation reads it for its phase.  positional_part and
// lazy_margin are the positional (non-material) part of the last
// evaluation along the current line and the uncertainty of the lazy
// estimate: a node at ply p reads entry p and writes entry p + 1, and an
// evaluation computed at ply p writes entry p + 1 as well.  Entry 1 is
// never written and stays 0.
struct teval_search_values {
    int32_t total_material;
    int32_t positional_part[ply_slots];
    int32_t lazy_margin[ply_slots];
};

// Where the `score` command's text goes: each piece of text (whole lines,
// newlines included) is handed to write with ctx.
using teval_write = void (*)(void *ctx, const char *text);
struct teval_show {
    int32_t flag;       // on only while the `score` command runs the evaluation
    teval_write write;  // the command's writer while the flag is on
    void *ctx;
};

// The scratch of the evaluation under way, filled by the scan of the board
// and read by the per-side passes (not used outside src/eval).
inline constexpr int eval_max_pins = 256;
struct teval_scratch {
    uint8_t mboard[120];       // mirrored board: ranks flipped, colours exchanged
    uint8_t wpf[10], bpf[10];  // pawns per file, index 1 = a ... 8 = h
    // Per file, the row of the colour's rearmost pawn as it stands on the
    // board of the other side's pass (where that side moves up), 0 for
    // none: White's pawns by their rows on the mirrored board, Black's by
    // their rows on the real board.  On a pass's board an enemy pawn stands
    // ahead of row r on file f exactly when the enemy's entry for f is
    // above r.
    uint8_t wpawn_rear[10], bpawn_rear[10];
    // The pawn information of the evaluation, in the pawn table's entry for
    // the formation: White's pass, Black's pass.
    const tpawn_info *pawn_info[2];
    const tpawn_files *pawn_files[2];
    const tpawn_sums *pawn_sums[2];
    // The squares (bit 8 * rank + file of the real board) of the pieces
    // other than pawns, kings included.
    uint64_t piece_occupancy;
    // The pieces of each side by type (0 knights, 1 bishops, 2 rooks, 3
    // queens), squares of the side's pass board, gathered by the scan.
    uint8_t piece_squares[2][4][64];
    uint8_t piece_counts[2][4];
    // Squares of pieces found with the enemy king or queen behind them.
    uint8_t pins[eval_max_pins];
    int32_t pin_count;
    // Set by an evaluation with a given record when endgame knowledge
    // decided the score (the caller adds the board's material then).
    bool handed_over;
};

// The evaluation cache (caches.scores): 65536 entries of 32 bits (262144
// bytes), slot = low 16 bits of the position's hashkey.  Entry layout:
//   bits 31..16  check: high 16 bits of the hashkey
//   bit  15      Bknow.quiet when stored
//   bit  14      Wknow.quiet when stored
//   bits 13..0   score + 8192 (scores -8192 .. 8190); the value 16383 marks a
//                slot holding nothing, so a probe never matches it.  A score
//                outside the window is not cached: its slot is marked empty.
inline constexpr int eval_cache_entries = 65536;
inline constexpr int32_t eval_cache_offset = 8192;
inline constexpr uint32_t eval_cache_empty = 16383;

// What is kept from one evaluation to the next.
struct teval_caches {
    // evaluate()'s cache (allocated by alloc_eval_cache, nullptr before).
    uint32_t *scores;
    // evaluate_with's cache, apart from evaluate()'s: its scores belong to
    // another record.  Emptied whenever that record changes.  (A fixed
    // array: the evaluation allocates nothing.)
    uint32_t runtime_scores[eval_cache_entries];
    // The record the runtime cache and pawn table were filled for, or none.
    const teval_weights *runtime_source;
    // The pawn tables of the default record and of evaluate_with's record;
    // a table is marked empty on its first use after `ready` was cleared.
    bool pawns_ready, runtime_pawns_ready;
    tpawn_entry pawns[pawn_cache_entries];
    tpawn_entry runtime_pawns[pawn_cache_entries];
    // Debug builds fill a fresh entry here to compare with a kept one.
    tpawn_entry check_entry;
};

struct teval_state {
    // What the last static evaluation learnt about White and about Black.
    tknow Wknow, Bknow;
    teval_search_values search;
    teval_scratch scratch;
    teval_show show;
    teval_caches caches;
};

// The evaluation state of the calling thread.  For now each thread has one
// instance here, reached by the search and the shell through this accessor,
// until the search thread's own record holds it.
inline teval_state &thread_eval_state() {
    constinit thread_local teval_state state{};  // one per thread (see above)
    return state;
}

// ---- static evaluation (static_eval.cpp) -------------------------------------------

// Positional score of the position for the side to move, with 4 added in
// White's favour; reads total_material (set by the caller), the position's
// ply and draw_score; fills Wknow, Bknow and the position's attack map.
int32_t static_eval(teval_state &es, tposition &pos);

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
int32_t kbnk_score(const tposition &pos, int strong);
// Minor piece against pawn, or minor piece and pawn against king (T = 450):
// 0 = no special knowledge, otherwise the value to return plus the draw value.
int32_t minor_pawn_score(const tposition &pos);
// King and pawn against king, squares given as if the pawn were White's:
// K the pawn side's king, P the pawn, k the defending king, to_move 1 when
// the pawn side moves.  Score from the pawn side's view.
int32_t kpk_score(int K, int P, int k, int to_move);
// Rook and pawn against rook (T = 1200): score for the side to move.
int32_t krpkr_score(const tposition &pos);

// ---- pawn endgame (pawns.cpp) ------------------------------------------------------------

// Outside-pawn term from White's view, from the pawn spans in Wknow/Bknow.
int32_t outside_pawns(const teval_state &es);
// Only kings and pawns on the board: score for the side to move.
int32_t pawn_endgame(const teval_state &es, const tposition &pos);

// ---- evaluation entry and cache (cache.cpp) --------------------------------------------

// Allocate the state's evaluation cache and mark every slot empty; false
// when it cannot be had.  Each search thread has its own (allocated when the
// thread starts); free_eval_cache gives it back.
bool alloc_eval_cache(teval_state &es);
void free_eval_cache(teval_state &es);
// Empty the state's caches: the cache above, and the cache and pawn table
// of evaluate_with (filled afresh at its next call).
void clear_eval_caches(teval_state &es);
// Empty the cache above alone.
void empty_eval_cache(teval_state &es);
// Store a score and the two quiet flags for a key (an unfit score empties
// the slot); probe gives 1 and sets score and flags on a hit, 0 on a miss.
// Without an allocated cache a store does nothing and a probe misses.
void eval_cache_store(teval_state &es, uint32_t key, int32_t score, int wquiet, int bquiet);
int eval_cache_probe(const teval_state &es, uint32_t key, int32_t &score, int &wquiet, int &bquiet);

// Full static score (positional part plus material balance) of the position
// for the side to move, through the cache; on a computed score sets
// positional_part[ply + 1] and lazy_margin[ply + 1].  Leaves Wknow.quiet and
// Bknow.quiet describing the position, also on a cache hit.
int32_t evaluate(teval_state &es, tposition &pos);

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
int32_t evaluate_with(teval_state &es, tposition &pos, const teval_weights &w);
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
// Trace the position (total_material set as for evaluate()).
void eval_trace(teval_state &es, tposition &pos, const teval_weights &w, teval_trace &out);

// ---- score breakdown (cache.cpp) --------------------------------------------------------

// The `score` command: writes the material balance, the breakdown (tuning
// configuration with the show_scoring tunable on), " TOTAL EVALUATION = ..."
// and the hung/khung fields of both records, in that order, through write
// (the evaluation prints nothing itself).  Sets the position's depth to 100
// and total_material for the position, as the command does, and returns the
// total.
int32_t score_report(teval_state &es, tposition &pos, teval_write write, void *ctx);
