// The search: root driver with iterative deepening, the node search, move
// ordering, the transposition table, time control, easy levels and the
// depth-cost (extension) rules.  The search talks to the outside only
// through the host it is given (search/host.h).
//
// Units: scores in centipawns from the side to move's view (core/score.h:
// score_infinite is the infinite bound and a side mated at distance `ply`
// from the root scores ply - mate_score); depth in hundredths of a ply (one
// ply = 100); time in centiseconds.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "board/movecode.h"
#include "board/position.h"
#include "core/score.h"
#include "core/settings.h"
#include "search/host.h"

// ---- values shared with the host (host.cpp) ----------------------------------

// Stop request for a running search: 0 none, 1 stop and discard, 2 stop and
// play the best move found so far (search_go_on, search_stop_discard,
// search_stop_play).  (Named abort_search rather than abort so that it does
// not clash with the C library's abort().)  Atomic: the host, the clock and
// every search thread read and write it while the search runs.
extern std::atomic<int32_t> abort_search;
// The engine's clock as told by the front end (`time`), centiseconds.
extern int32_t engine_clock;

// Say something to the user through the installed host (host.h): a
// printf-style line of kind message_note or message_error, without its
// newline.  The search's one way to the screen.
void tell_user(int kind, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The ten benchmark positions (positions.cpp): the `bench` command, the
// node-count signature and bench-search; all but the first give only the
// placement and the side to move.
extern const char *const bench_positions[10];

// ---- root search and iterative deepening (root.cpp) -------------------------

// One search thread's record (tsearch_thread, below) holds the root's state:
// the iteration, the root score, the easy-move verdict and the rest.
struct tsearch_thread;
// The main thread's record: the one the shell's search runs on, whose
// state the thinking output, the ponder move and the front ends read.
tsearch_thread &main_search_thread();

// Consecutive root searches without a book move: the book belongs to the
// main thread, and this count to the game it plays.
extern int32_t book_misses;

// What a front end may ask of one search besides its limits (UCI's MultiPV
// and searchmoves): how many of the best root moves to search and report,
// each with its own line (1 to max_search_lines), and the root moves to
// choose from (none: every legal move; moves that are not legal are passed
// over).
inline constexpr int max_search_lines = 32;
struct tsearch_request {
    int32_t lines = 1;
    int32_t only_count = 0;
    tmove only[max_moves];
    // The main thread searches alone, whatever the threads setting: a node
    // budget that sets the playing strength counts one thread's nodes, and
    // helpers would add strength it does not measure.
    bool one_thread = false;
};
// Choose the engine's move, make it on the board and return it.  The side to
// move must have a legal move; with none it returns at once (from 0).
// Without a request: one line, every legal move.
tmove root_search(const tsearch_request *request = nullptr);
// How full the chosen search's table is, in per mille of a sample (read by
// the thinking output with every report).
int table_permille();
// Whether the running search may start another iteration (asked by the
// front end at a ponder hit: with no time left it plays at once).
int keep_searching();
// The reply the opponent is most likely to play, for pondering when the
// principal variation names none: a quiescence search of each of the
// `count` moves of `list` (the opponent's), made from the position after
// the engine's move.  From 0 when none was found.
tmove ponder_guess(tmove *list, int count);
// The search the engine plays with: the classic search (the default) or the
// strong one (strong.h).  Easy levels always play the classic search.  A
// process-wide setting like those of `settings`: the shell chooses, the
// root driver reads it at every search.
inline constexpr int32_t search_classic = 0;
inline constexpr int32_t search_strong = 1;
extern int32_t search_kind;
// Choose the search: a change frees the table of the other search and
// allocates this one's in the same memory, and clears every table, the
// history and the root score, so that neither search is fed by the other.
// False for an unknown kind, or when the table cannot be had (the caller
// says so and sets hash_entries to 0).
bool set_search_kind(int32_t kind);
// "classic" or "strong"; the kind of a name, -1 for none.
const char *search_kind_name(int32_t kind);
int32_t search_kind_named(const char *name);
// Whether the strong search evaluates with the weights fitted to game
// results (tuned_eval_weights, on by default) or with the hand-set ones the
// classic search always plays.  Process-wide like search_kind.  A change
// clears every table, the history and the root score (clear_search_state),
// so that no score of the other weights is read back.
extern int32_t strong_tuned_weights;
void set_strong_tuned_weights(int32_t on);
// Start afresh: the transposition table emptied, the evaluation cache, the
// ordering tables and the principal variation cleared, the root score 0.  A
// search from here does not depend on the searches before it.
void clear_search_state();
// Score every root move with a one-ply search, put the best first, sort the
// rest and set the thread's easy_move; returns the best score.
int score_root_moves(tsearch_thread &t, tmove *list, int count);

// ---- node search (node.cpp) ----------------------------------------------------

inline constexpr int pv_size = 40;  // rows and entries of the triangular PV table
inline constexpr int max_ply = 38;  // nodes at this ply return the material balance

// Scoring the root moves ignores a stop request, so that every root move has
// a value and the engine a move even when its time is up at once.  A stop
// counts there too once the scoring has used this many nodes: in a crowded
// position (several queens a side) the check and threat extensions can make
// even the one-ply scoring a tree of millions of nodes, and the engine would
// overrun its clock and not even answer quit.  Normal scorings take a few
// thousand nodes.
inline constexpr uint64_t root_scoring_node_cap = 100000;
// The node searches of thread t, at its position's ply and depth.
int search(tsearch_thread &t, int alpha, int beta);
int search_moves(tsearch_thread &t, tmove *moves, int count, int alpha, int beta);
int search_threat(tsearch_thread &t, tmove *moves, int count, int alpha, int beta, int extension);

// ---- transposition table (hashtable.cpp) ----------------------------------------
//
// One 16-byte slot:
//   bytes 0..3    key         position hash, 0 = never used
//   bytes 4..5    score       mate scores stored distance-independent
//   bytes 6..7    depth word  bits 0..13 signed remaining depth, bits 14..15 unused
//   bytes 8..11   bound word  bits 0..1 bound (0 none, 1 exact, 2 upper, 3 lower),
//                             bits 2..31 unused (0)
//   bytes 12..13  move        move code of the best move, 0 none
//   bytes 14..15  age         low 16 bits of hash_age when stored
struct thashentry {
    uint32_t key;
    int16_t score;
    uint16_t depth_word;
    uint32_t bound_word;
    uint16_t move;
    uint16_t age;
};
static_assert(sizeof(thashentry) == 16, "a table slot is 16 bytes");

// Shared by every search thread, without a lock.  A slot is read and
// written only as two 64-bit words with relaxed atomic operations (tt_read,
// tt_write): the key, the score and the depth travel together in the first
// word, so a key always comes with its own score and depth.  The bound, the
// move and the age in the second word can come from another thread's write
// of the same slot (a torn slot); that is harmless: a move is used only when
// it matches a generated move of the node, and a bound that belongs to
// another result of the slot is a wrong bound at one node, of the kind a
// key collision gives, which the search already tolerates.
extern thashentry *hash_table;  // hash_size slots, or nullptr
extern uint32_t hash_size;      // slots of hash_table, 0 without a table
extern uint32_t hash_age;       // +1 at every search not answered from the book

// Allocate settings.hash_entries zero-filled slots.  A size that cannot be
// had is halved until it can, with a message, and hash_entries becomes the
// size allocated; false only when no size can (the caller prints the
// message and sets hash_entries to 0).  The table's size and its division
// magic (below) are set here, and nowhere else.
bool alloc_hash_table();
// A slot's two words, read or written at once each (see hash_table).
using tt_word [[gnu::may_alias]] = uint64_t;
inline thashentry tt_read(const thashentry &slot) {
    const tt_word *w = reinterpret_cast<const tt_word *>(&slot);
    const uint64_t v[2] = {__atomic_load_n(&w[0], __ATOMIC_RELAXED), __atomic_load_n(&w[1], __ATOMIC_RELAXED)};
    thashentry e;
    memcpy(&e, v, sizeof e);
    return e;
}
inline void tt_write(thashentry &slot, const thashentry &e) {
    uint64_t v[2];
    memcpy(v, &e, sizeof v);
    tt_word *w = reinterpret_cast<tt_word *>(&slot);
    __atomic_store_n(&w[0], v[0], __ATOMIC_RELAXED);
    __atomic_store_n(&w[1], v[1], __ATOMIC_RELAXED);
}
// Stored depth of a slot (the signed 14-bit field, sign-extended) and its bound.
inline int tt_depth(const thashentry &e) {
    return static_cast<int16_t>(static_cast<uint16_t>(e.depth_word << 2)) >> 2;
}
inline int tt_bound(const thashentry &e) {
    return static_cast<int>(e.bound_word & 3);
}
// key % hash_size without a division instruction: with magic = 2^64 / size
// rounded up, the top 64 bits of (magic * key mod 2^64) * size are the
// remainder, exactly, for every 32-bit key and size > 0.  The division sat
// at the start of every node and delayed the slots' prefetch.  The magic
// belongs to the table: alloc_hash_table() sets it with the size.
extern uint64_t hash_magic;
inline uint32_t tt_home(uint32_t key) {
    const uint64_t low = hash_magic * key;
    const uint32_t r = static_cast<uint32_t>((static_cast<unsigned __int128>(low) * hash_size) >> 64);
    assert(r == key % hash_size);
    return r;
}
// Slot j (0, 1, 2) of a key, (key + j) mod size with the sum in unsigned
// 32-bit arithmetic, given slot 0; without a wrap of the sum this needs no
// second division.
inline uint32_t tt_slot(uint32_t key, uint32_t slot0, uint32_t j, uint32_t size) {
    if (key + j < key)
        return (key + j) % size;
    uint32_t s = slot0 + j;
    while (s >= size)
        s -= size;
    return s;
}
// Start loading the three slots of a key into the cache; the table is
// aligned to 64 bytes, so they lie on the line of slot 0 or on that line
// and the next, which holds slot 0 + 2.
inline void tt_prefetch(uint32_t key) {
    if (hash_table == nullptr)
        return;
    const uint32_t size = hash_size;
    const uint32_t slot0 = tt_home(key);
    __builtin_prefetch(&hash_table[slot0]);
    __builtin_prefetch(&hash_table[slot0 + 2 < size ? slot0 + 2 : 0]);
}
// The slot of the current game-stack node's hash among its 3 slots, or
// nullptr: a copy, in `copy`, read at once (see hash_table).
const thashentry *tt_find(tsearch_thread &t, thashentry &copy);
// Store the result of the thread's current node (hash, depth, ply, row ply
// of pv).
void tt_store(tsearch_thread &t, int score, int alpha, int beta);

// ---- move ordering (ordering.cpp) -------------------------------------------------

// Ordering value of the move searched first at a node: the pv move on the
// principal variation, else the table's move.
inline constexpr int first_move_value = 30000;

struct treply {
    uint32_t from;
    uint32_t to;
};
// Clear the thread's history and reply tables (start of every search).
void clear_ordering(tsearch_thread &t);

// What a move's value reads besides the move itself and the attack map and
// history (ordering.cpp).
struct tordering_inputs {
    tmove pv_move;        // pv[0][ply]
    tmove ply_move;       // pv[ply][ply], the line the node found before
    int32_t last_to;      // where the opponent's last move went (0 after castling)
    int32_t d;            // depth
    bool pv_node;         // follow_pv
    bool deep;            // d > 0: reply and history count
    bool shallow;         // d <= 200: recapture bonus instead of the exchange
    int32_t reply_bonus;  // for the reply to the opponent's last move
    uint32_t hmax;        // history_max and its division magic
    uint64_t hmagic;
    treply reply;         // the reply to the opponent's last move
    uint16_t entry_move;  // the table move's code, 0 none
    int32_t entry_from;   // its origin square
    uint16_t enemy_mask;  // the opponent's half of an attack-map word
};
// Ordering put off until the node's first move has been searched.  A node
// whose table or pv move goes first (first_move_value, above every other
// value) searches that move before it needs any other value, and most such
// nodes end with it (a cut-off).  Everything the other values read is
// copied here before the first move is searched, because its subtree
// changes it: the attack map (written by every evaluation), the history
// counts, the reply table, the pv rows, the table slot.  The values worked
// out later from the copy are the values the node would have given its
// moves at once, so the order and every node count stay the same.
struct tordering_state {
    tordering_inputs in;
    int32_t first;                   // index of the move that goes first
    uint16_t attacks[120];           // the attack map
    uint16_t history_of[max_moves];  // history count of every move (nodes with depth left)
};
void order_moves(tsearch_thread &t, int count, tmove *moves, const thashentry *entry);
// The same, returning the index of the first move with the highest value
// (0 for an empty list).
int order_moves_first(tsearch_thread &t, int count, tmove *moves, const thashentry *entry);
void record_cutoff(tsearch_thread &t, const tmove &m);
// The index of the move that goes first in a list freshly generated (every
// value 0): the pv move on the principal variation, else the table move; -1
// when none does.
int first_move_index(tsearch_thread &t, int count, const tmove *moves, const thashentry *entry);
// Give the move at `first` (from first_move_index) its value and keep what
// the others' values read in `later`; returns `first`.
int defer_ordering(tsearch_thread &t, int count, tmove *moves, const thashentry *entry, int first,
                   tordering_state &later);
// The values of the other moves, as order_moves_first would have given them
// when defer_ordering was called.
void finish_ordering(tsearch_thread &t, int count, tmove *moves, const tordering_state &later);

// ---- parallel search (threads.cpp) -------------------------------------------------
//
// The search runs on search_threads() threads: the main thread (the one
// that calls root_search) and helpers that search the same root with their
// own position and tables, sharing the transposition table.  Each thread
// searches with its own tsearch_thread record (below); the records of the
// board and the evaluation that are still thread_local are one per thread
// too.  The rest of the process-wide state is read-only while a search
// runs, except the table and the stop request, which are shared on purpose.

inline constexpr int32_t max_search_threads = 256;
// The processors the machine has: the most threads a search may use.
int32_t processor_count();
int32_t search_threads();
// Between searches: n threads from the next search on (1 to
// processor_count()); false when n is outside or the threads cannot be had.
bool set_search_threads(int32_t n);
// The deepest completed iteration of this thread's search: its depth (the
// search's own units), score and line.
struct tcompleted {
    int32_t depth;  // 0: none
    int32_t score;
    tmove line[pv_size];
};
// The depth thread t's next iteration searches, given the one after its
// last (both in the search's own units): the same at one thread; with
// helpers, past the depths another thread has completed, and for a helper
// past a depth that half the threads are searching.
int32_t iteration_depth(tsearch_thread &t, int32_t depth);
// An iteration of thread t was completed with this score; its line is the
// thread's pv[0].  With helpers, a fixed-depth search ends once any thread
// has completed its depth.
void note_iteration(tsearch_thread &t, int32_t depth, int32_t score);
// The root driver: the helpers start on the main thread's root list
// (before it iterates), then stop, and the line of the thread with the
// deepest completed iteration becomes the main thread's pv[0].
void start_helpers(const tmove *list, int count);
void finish_helpers();
// The nodes the helpers searched in the last search.
uint64_t helper_nodes();
// clear_search_state() tells the helpers to empty their tables too.
void note_search_cleared();
// Iterate over the root list with the search the settings choose (classic
// or strong); false when the only legal move is to be played at once.
bool iterate_root(tsearch_thread &t, tmove *list, int count);

// ---- time control (timecontrol.cpp) -----------------------------------------------
//
// The clock of the main search: only the main thread keeps time, reads the
// input and runs the node checks, so these fields are process-wide and
// written by it alone (a helper never runs the node checks, see threads.cpp);
// the front ends and the shell read and set them between searches.

extern int32_t search_start;         // clock reading at the start of the search
extern int32_t soft_limit;           // no new iteration after this (modes 0, 1)
extern int32_t time_check_interval;  // nodes between time checks
extern int32_t poll_interval;        // nodes between input polls
extern uint64_t nodes_at_poll;
extern int32_t time_at_poll;
// Set by the st command: the average time per move (mode 1) is also the
// most a move may take, as front ends flag a slower move.
extern int32_t average_is_move_cap;
// Average mode (1): where the current search stops (set by the allocation),
// 0 for no hard stop.
extern int32_t average_hard_limit;
// Nodes after which the search stops and plays its move, 0 for no limit.
extern uint64_t node_limit;

// The poll interval's first value at every search, and its upper bound
// (about a second of searching at a million nodes per second).
inline constexpr int32_t first_poll_interval = 4000;
inline constexpr int32_t max_poll_interval = 1000000;

// The clock: centiseconds, or at an easy level the main thread's node
// count; clock_now(t) reads thread t's node count there.
int32_t clock_now();
int32_t clock_now(const tsearch_thread &t);
// Start the input poll's pacing afresh: first interval, no poll yet.  The
// root search calls it before its first node.
void start_poll_pacing();
void allocate_time();
// Note that the engine's turn begins now, before its search can start: the
// next search's clock then runs from here (see timecontrol.cpp).
void mark_turn_start();
// Where a search of t centiseconds a move must stop when any slower move
// loses: t less the front end's margin, at least 1.
int32_t fixed_move_stop(int32_t t);
// Whether thread t's classic search may start another iteration.
int keep_iterating(const tsearch_thread &t);
// The periodic checks of the main thread (time, node budget, input poll);
// they act only at some nodes: a multiple of the time-check interval or of
// 1024, the node budget reached, the next input poll, the first node.
void node_checks(tsearch_thread &t);

// ---- one search thread's record (threads.cpp) ------------------------------------
//
// Everything one search thread changes while it searches, besides the
// shared table and the stop request: its position, its node count and
// principal variation, its ordering tables, the root's state and the
// counters of the node checks.  The main thread's record is a static one
// (main_search_thread()), kept for the program's life: the shell reads its
// root state and line after a search, and sets its host.  Each helper
// thread owns its record (threads.cpp) and is the only thread that touches
// it while a search runs; the main thread reads a helper's result only
// after the helper has said it is done.
struct teval_state;     // the evaluation's state (eval/eval.h)
struct tstrong_thread;  // the strong search's tables (strong.h)

struct tsearch_thread {
    // The position this thread searches: the thread's own `game`.
    tposition &pos;
    // The evaluation's state of this thread (its scratch, caches and pawn
    // tables, and the values the node search hands to the evaluation).
    teval_state &es;
    // Where thinking lines, progress, messages and input go: the quiet
    // host on a helper, which never reads input or shows anything.
    const tsearch_host *host = &quiet_search_host;
    // True on a helper thread, which searches until the stop request and
    // never keeps time, polls input, prints or plays; 0 on the main thread,
    // 1, 2, ... on the helpers (odd ones start deeper).
    bool helper = false;
    int32_t helper_index = 0;
    // The strong search's record of this thread (strong.h), nullptr until
    // its first strong search.
    tstrong_thread *strong = nullptr;

    // Node search.
    uint64_t nodes = 0;        // calls of search() since the search started
    int32_t follow_pv = 0;     // set while descending the first move of every node
    int32_t root_scoring = 0;  // set while the root moves are scored (abort ignored, see root_scoring_node_cap)
    // Triangular principal-variation table: row p holds the best line from
    // ply p in its entries p, p + 1, ...; a line ends at the first move
    // whose from is 0.
    tmove pv[pv_size][pv_size]{};

    // Move ordering: the history counts of quiet moves that cut off, by
    // from and to, their largest value and its division magic (ordering.cpp),
    // and the reply that refuted each opponent's move.
    uint32_t history[99][99]{};
    uint32_t history_max = 1;
    uint32_t history_divisor = 0;
    uint64_t history_magic = 0;
    treply reply_move[99][99]{};

    // The root (root.cpp, strong_root.cpp).
    int32_t iteration = 2;        // depth shown: 2 before the first iteration, +1 at each
    int32_t root_score = 0;       // score of the last completed iteration (root side's view)
    int32_t easy_move = 0;        // 0 none, 1 clear best, 2 very clear / forced mate, 3 one legal move
    int32_t best_changes = 0;     // best-move changes in the current iteration
    int32_t best_time = 0;        // clock reading when the best move last changed
    int32_t forcing_moves = 0;    // root moves that capture, are special or give check
    tmove *root_moves = nullptr;  // the root list (for the progress line)
    int32_t root_move_count = 0;
    int32_t root_move_index = 0;  // root move being searched
    int32_t learn_depth = 0;      // depth and score of the last deep iteration, for learning
    int32_t learn_score = 0;      // (learn_depth 0: nothing remembered)
    // Read by the thinking output with every report: the line a report is
    // about (0 the best, row 0 of pv holds it while it is reported), the
    // lines searched and the deepest ply seen in the current iteration
    // (seldepth).
    int32_t report_line = 0;
    int32_t search_lines = 1;
    int32_t deepest_ply = 0;
    // The root list and the nodes each root move took in the current search.
    tmove root_list[max_moves]{};
    uint64_t root_nodes[max_moves]{};
    // With several lines (MultiPV) each line is kept here, as row 0 of pv
    // shows it, while row 0 goes on to the next.
    tmove saved_line[max_search_lines][pv_size]{};
    // The deepest completed iteration of this thread's search.
    tcompleted completed_iteration{};
    // With helpers: the depth (in plies) this thread is counted on in the
    // threads' tally of who searches which depth (threads.cpp), 0 none.
    int32_t own_depth = 0;

    // The node checks run only once nodes - node_check_base reaches
    // node_check_gap: node_checks() leaves there the node count and the
    // distance to the next node at which it could act, so the nodes between
    // cost one subtraction and one comparison.  A reset of the node counter
    // to fewer nodes wraps the difference round to a huge value, and the
    // next node runs the checks at once.  A helper's gap never comes due.
    uint64_t node_check_base = 0;
    uint64_t node_check_gap = 0;
};

inline void node_checks_if_due(tsearch_thread &t) {
    if (t.nodes - t.node_check_base >= t.node_check_gap)
        node_checks(t);
}

// ---- easy levels (easy.cpp) ---------------------------------------------------------

void easy_prune(tposition &pos, tmove *moves, int &count);

// ---- depth costs (depthcost.cpp) ----------------------------------------------------
//
// The five rules that lower a move's cost (extend it) at the node of `pos`.
// `est` is the node's estimate, `rs` the root score from the side to move's
// view.
void evasion_costs(tposition &pos, tmove *moves, int count, int est, int rs);
void pawn_strike_costs(tposition &pos, tmove *moves, int count, int est, int rs);
void pawn_push_costs(tposition &pos, const teval_state &es, tmove *moves, int count, int est, int rs);
void recapture_costs(tposition &pos, tmove *moves, int count, int est, int rs);
void pawn_endgame_costs(tposition &pos, tmove *moves, int count);
