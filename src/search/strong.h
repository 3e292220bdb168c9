// The strong search: principal-variation search with a transposition table
// of cache-line buckets, null-move and frontier pruning, late-move
// reductions, check and singular extensions and history-driven move
// ordering, in whole plies.  Internal to the search folder: the root driver
// (root.cpp) calls strong_iterate(), the shell sees only the choice of the
// search (search.h).
//
// Its state lives in two records.  The table (strong_table.cpp) is the one
// thing meant to be shared between search threads.  Everything else a
// search needs (node count, principal variation, ordering tables, the stack
// of per-ply values, the 64-bit keys of the line) is in a thread record that
// every function receives by reference.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/search.h"

// ---- keys ----------------------------------------------------------------------
//
// The strong search keys its table with a 64-bit key of its own: the pieces,
// the side to move, the castling rights and the en-passant file (after a
// double step).  The position's 32-bit key holds no castling rights, and its
// bits alone would give false table hits at a gigabyte table.  The key of
// every position on the line is kept in the thread record beside the game
// stack; the root's is computed from the board.
uint64_t strong_key_of_position(const tposition &pos);
// The key after move m from the position of key `parent`, where `before`
// is the move that led to the parent (its double step gave the parent an
// en-passant file) and `castle_before` / `castle_after` the castling rights
// lost before and after m.  Called right after m is made on pos.
uint64_t strong_child_key(const tposition &pos, uint64_t parent, const tmove &m, const tmove &before, int castle_before,
                          int castle_after);
// The key after a null move from the position of key `parent`.
uint64_t strong_null_key(uint64_t parent, const tmove &before);

// ---- transposition table (strong_table.cpp) ---------------------------------------
//
// One entry, 12 bytes:
//   check    the upper 32 bits of the key (the bucket comes from the lower)
//   move     move code of the best move, 0 none
//   score    mate scores stored distance-independent
//   eval     static evaluation of the position (strong_no_eval when unknown)
//   depth    remaining depth in plies + strong_depth_offset (0: empty entry)
//   flags    bits 0..1 bound (1 upper, 2 lower, 3 exact), bits 2..7 age
// Five entries and 4 bytes of padding make a 64-byte bucket, one cache line.
struct tstrong_entry {
    uint32_t check;
    uint16_t move;
    int16_t score;
    int16_t eval;
    uint8_t depth;
    uint8_t flags;
};
static_assert(sizeof(tstrong_entry) == 12, "a strong table entry is 12 bytes");
inline constexpr int strong_bucket_entries = 5;
struct alignas(64) tstrong_bucket {
    tstrong_entry e[strong_bucket_entries];
    uint32_t pad;
};
static_assert(sizeof(tstrong_bucket) == 64, "a strong table bucket is one cache line");

inline constexpr int strong_bound_upper = 1;
inline constexpr int strong_bound_lower = 2;
inline constexpr int strong_bound_exact = 3;
inline constexpr int strong_depth_offset = 8;
inline constexpr int16_t strong_no_eval = -32000;

// The table: shared by every search thread (the one record of the program
// that is meant to be; each thread writes whole entries and checks what it
// reads).  Its size follows the memory the user gave the classic table.
struct tstrong_table {
    tstrong_bucket *buckets;  // nullptr: no table
    uint64_t count;           // buckets
    uint8_t age;              // 0..63, one step at every search
};
extern tstrong_table strong_table;

// What a probe found: hit, and the entry's fields with the score brought to
// the probing node's distance from the root.
struct tstrong_probe {
    bool hit;
    uint16_t move;
    int score;
    int eval;
    int depth;
    int bound;
};
tstrong_probe strong_probe(uint64_t key, int at_ply);
void strong_store(uint64_t key, int at_ply, int depth, int bound, int score, int eval, uint16_t move);
inline void strong_prefetch(uint64_t key) {
    if (strong_table.buckets != nullptr)
        __builtin_prefetch(
            &strong_table.buckets[(static_cast<uint64_t>(static_cast<uint32_t>(key)) * strong_table.count) >> 32]);
}
// Per mille of the table's first thousand buckets' entries used by this search.
int strong_table_permille();

// ---- thread record (strong.cpp) -------------------------------------------------------

inline constexpr int strong_max_ply = 60;  // nodes at this distance return their evaluation
inline constexpr int strong_pv_size = strong_max_ply + 2;
inline constexpr int strong_max_depth = 40;  // iterations, as the classic search's 40 plies

// Values of one ply of the line being searched.
struct tstrong_frame {
    int eval;            // static evaluation (strong_no_eval in check)
    int cont;            // piece-to index of the move made from this ply, -1 none (null move)
    uint16_t excluded;   // move left out by a singular-extension search, 0 none
    uint16_t killer[2];  // quiet moves that cut off at this ply
    bool null_allowed;   // false below a null move's verification
    int move_count;      // moves searched so far at this ply
};

// History counters saturate at this value (they move towards the bonus by
// its fraction of the gap, so their size stays bounded).
inline constexpr int strong_history_max = 16384;

// What the root keeps from one iteration to the next: the stability of the
// best move and the score, for the time scaling.
struct tstrong_root {
    int completed;               // last completed iteration, 0 none
    int score;                   // its score
    int previous_score;          // the one before
    uint16_t best;               // its best move
    int stable;                  // iterations the best move has stayed best
    double instability;          // best-move changes, halved at every iteration
    uint64_t effort[max_moves];  // nodes of each root move in the current iteration
};

// The strong search's part of one search thread's record (search.h): the
// thread whose record `owner` is owns it.  `pos` and `es` are the owner's
// position and evaluation state, bound with the owner, so that the node
// search reaches them without the chain through `owner`.
struct tstrong_thread {
    tsearch_thread *owner;
    tposition *pos;
    teval_state *es;
    uint64_t nodes;
    int sel_depth;   // deepest ply reached in this iteration
    int root_depth;  // the iteration's depth
    bool stoppable;  // a stop request may end the search (after the first iteration)
    uint64_t key[strong_max_ply + 8];
    tstrong_frame stack[strong_max_ply + 8];
    tmove pv[strong_pv_size][strong_pv_size];
    int16_t history[3][64][64];              // quiet moves by side, from and to
    int16_t capture_history[12][64][6];      // captures by piece, destination and victim type
    int16_t continuation[12 * 64][12 * 64];  // quiet moves after a move (piece-to) one or two plies back
    uint16_t counter_move[12 * 64];          // the quiet reply that refuted a move (piece-to)
    int8_t reduction[64][64];                // late-move reductions by depth and move number
    tstrong_root root;
};

// The strong record of search thread s: the main thread's is a static
// record, set up on its first strong search and kept for the engine's life
// (the ordering tables are aged between searches, never cleared, except by
// clear_search_state()); a helper thread brings its own (strong_use_thread).
tstrong_thread &strong_thread_of(tsearch_thread &s);
void strong_use_thread(tsearch_thread &s, tstrong_thread *t);
// Thread s's ordering tables and line emptied.
void strong_clear_thread(tsearch_thread &s);

// Index of move m of the side to move in the continuation tables (its
// piece and destination, castling as the king's move), in position pos.
int strong_move_index(const tposition &pos, const tmove &m);

// Search the node of the thread's position to `depth` plies in the window
// (alpha, beta).
int strong_search(tstrong_thread &t, int alpha, int beta, int depth, bool pv_node, bool cut_node);

// ---- the root and the table's life (strong_root.cpp, strong_table.cpp) -------------

// Iterate over the root list of `count` legal moves (prepared by the root
// driver); false when the only legal move is to be played at once.  The
// best line is left in pv[0].
bool strong_iterate(tsearch_thread &s, tmove *list, int count);
// A new search of `count` root moves: the table's age moves on (the main
// thread, before the helpers start).
void strong_begin_search(int count);
// Whether another iteration may start now (the ponder hit asks).
int strong_keep_iterating(tsearch_thread &s);
// The table and the thread's ordering tables emptied.
void strong_clear();
// The table of settings.hash_entries 16-byte slots' worth of memory; false
// when it cannot be had.
bool alloc_strong_table();
void free_strong_table();
void clear_strong_table();
