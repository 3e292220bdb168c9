// What the evaluation keeps of a pawn formation: the information on each
// pawn, the files and the sums of one side's pawns, and the entry of the
// pawn table that holds them for both sides.  The pawn tables live in the
// evaluation's state (eval.h); the per-side pass reads the entries
// (terms.h, pawn_term.h).
#pragma once

#include <cstdint>

// What the pawns alone decide about one pawn, on the board of its side's
// pass (kept in the pawn table), by square index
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

// ---- pawn table ----------------------------------------------------------------
//
// What the scan learns from the pawns alone: pawns per file, rearmost pawn
// rows, file spans and counts, and the pawns' marks in the attack map.  It
// depends on nothing but where the pawns of each colour stand, so it is
// kept per pawn formation, checked by the two exact pawn masks (a pawn
// never stands on rank 1 or 8, so a mask with those bits set marks an
// unused slot).  The pawn marks go into the map before the pieces' marks:
// the kind bits are ORed and the count saturates at 7, so the order of the
// marks does not change a word, and no square holds more than two pawn
// attacks of a side, so the pawn marks alone never saturate.
struct tpawn_entry {
    uint64_t wmask, bmask;  // squares (8 * rank + file) of White's and Black's pawns
    // Cleared on every fill (from map to files):
    uint16_t map[120];  // the pawn marks of the attack map
    uint8_t wpf[10], bpf[10];
    uint8_t wrear[10], brear[10];
    uint8_t wpawns, bpawns;
    uint8_t wmin, wmax, bmin, bmax;  // min_pawn_file and max_pawn_file of each side
    uint8_t nadvanced[2];
    tpawn_files files[2];  // White's and Black's files
    // Written as far as they are used:
    tpawn_sums sums[2];       // White's and Black's pawns summed for the pass
    uint8_t mirror[120];      // the mirrored board with the pawns alone
    uint8_t advanced[2][64];  // White's and Black's pawns on rank 6 or 7 seen from their side
    tpawn_info info[2][64];   // each pawn on its pass's board (only its pawns' squares are read)
};
// 2048 entries (3.7 MB): in the search a formation comes back often enough
// that this size refills clearly less often than 512 entries and, measured,
// pays for the memory it takes; 4096 and 8192 entries gave nothing more.
inline constexpr int pawn_cache_bits = 11;
inline constexpr int pawn_cache_entries = 1 << pawn_cache_bits;
inline constexpr uint64_t no_pawn_mask = ~0ull;
