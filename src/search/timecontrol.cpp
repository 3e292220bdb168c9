// Time control: the clock, the allocation of time for one move, the test
// whether another iteration may start, and the periodic checks that every
// node runs (hard time limit and the input poll).
//
// The shared fields are centiseconds: search_start, soft_limit (no new
// iteration after it), time_budget (in a clock game the allocation's hard
// limit: the node checks stop the search there; at a fixed time per move
// the time itself) and average_hard_limit.  A centisecond is too coarse for
// the last seconds of a clock, where a move takes a few milliseconds: the
// allocation keeps its limits and the search's start in milliseconds too,
// and the continue-iterating test and the node checks use those for as
// long as the shared fields hold what the allocation wrote there.  At an
// easy level the clock counts nodes, so every limit becomes a node budget
// (a "millisecond" is then a tenth of a node).
#include "search/timecontrol.h"

#include <cstdint>
#include <ctime>

#include "core/settings.h"
#include "search/search.h"

int32_t search_start = 0;
int32_t soft_limit = 0;
int32_t time_check_interval = 2000;
int32_t poll_interval = first_poll_interval;
uint64_t nodes_at_poll = 0;
int32_t time_at_poll = 0;
int32_t average_is_move_cap = 0;
uint64_t node_limit = 0;
int32_t average_hard_limit = 0;
int64_t move_overhead_ms = default_move_overhead_ms;

// The clock reading at which the engine's turn began, when that came before
// its search could start.  An opponent's move other than the one pondered
// on arrives while the ponder search runs; the reply's search starts only
// once the ponder search has unwound and the move is made, but the front
// end's clock for the engine runs from the move.  The next search (whichever
// comes first) takes the reading and counts its time from there; a reading
// older than stale_turn_start is dropped (no search followed that move).
namespace {
int32_t turn_start = 0;
int64_t turn_start_ms = 0;
bool turn_start_marked = false;

// The allocation's exact values beside the centisecond fields they were
// written to (see the top of the file).  Shared by the allocation, the
// continue-iterating test and the node checks of the one search that runs.
struct tprecise {
    int32_t start_cs = -1;  // search_start as written by the allocation
    int64_t start_ms = 0;
    int32_t soft_cs = -1;  // soft_limit as written
    int64_t soft_ms = 0;
    int32_t hard_cs = -1;  // time_budget as written (clock games)
    int64_t hard_ms = 0;
    int32_t clock_cs = -1;  // engine_clock and settings.increment as set_engine_clock_ms wrote them
    int32_t increment_s = -1;
    int64_t clock_ms = 0;
    int64_t increment_ms = 0;
    int32_t fixed_cs = -1;  // time_budget as set_move_time_ms wrote it (mode 2)
    int64_t fixed_ms = 0;
};
tprecise precise;

// The clock of clock_now() in milliseconds, 64 bits wide (it does not wrap).
int64_t clock_ms() {
    if (settings.easy != 0)
        return static_cast<int64_t>(main_search_thread().nodes) * 10;
    timespec ts;
    clock_gettime(settings.cpu_time ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Time since the search started, and its limits, in milliseconds.
int64_t elapsed_ms() {
    if (search_start == precise.start_cs)
        return clock_ms() - precise.start_ms;
    return 10 * static_cast<int64_t>(clock_now() - search_start);
}

int64_t soft_ms() {
    return soft_limit == precise.soft_cs ? precise.soft_ms : 10 * static_cast<int64_t>(soft_limit);
}

int64_t budget_ms(int32_t budget_cs) {
    if (settings.time_mode == 0 && budget_cs == precise.hard_cs)
        return precise.hard_ms;
    if (settings.time_mode == 2 && budget_cs == precise.fixed_cs)
        return precise.fixed_ms;
    return 10 * static_cast<int64_t>(budget_cs);
}

}  // namespace

namespace {

// The poll interval adapts by a tenth per poll; below this it could no
// longer grow again (9 * 11 / 10 == 9), so it is kept at least here.
constexpr int32_t min_poll_interval = 10;

// Two seconds: far more than a ponder search takes to stop.
constexpr int32_t stale_turn_start = 200;

}  // namespace

// Every search starts the poll's pacing afresh.  Carried over, it drifted:
// the first poll of each search came less than a second after the last poll
// of the one before and grew the interval by a tenth, so a run of quick
// moves grew it without end (and the count of the last poll, left from a
// longer search, put off the first polls of the next).  An analysis after
// such a run saw its input only minutes later.
void start_poll_pacing() {
    poll_interval = first_poll_interval;
    nodes_at_poll = 0;
    time_at_poll = clock_now();
    // The pacing changed: the next node runs the checks.
    main_search_thread().node_check_gap = 0;
}

int32_t clock_now() {
    return clock_now(main_search_thread());
}

int32_t clock_now(const tsearch_thread &t) {
    if (settings.easy != 0)
        return static_cast<int32_t>(static_cast<uint32_t>(t.nodes));
    timespec ts;
    if (settings.cpu_time) {
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<int32_t>(ts.tv_sec * 100 + ts.tv_nsec / 10000000);
    }
    // A millisecond tick counter that wraps at 2^32, divided by 10.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint32_t ms =
        static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    return static_cast<int32_t>(ms / 10u);
}

namespace {

bool verbose() {
    return settings.post && settings.xboard < 2;
}

// A 64-bit value brought into the signed 32-bit range.
int32_t clamp32(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Time kept back for the front end's side of a move (reading the move,
// sending ours, its own clock's granularity, an adapter in between, a busy
// machine): 100 ms and a tenth.
int32_t latency_margin(int32_t t) {
    return t / 10 + 10;
}

// Moves in a time (mode 0): the rule of clock_limits() on the engine's
// clock, its increment and the moves to go.  In a control of so many moves
// the moves to go count from the start of the game or of its set-up
// position, as the front end counts them (a position set at move 30 is
// move 1 of the front end's control); for the whole game in one control
// the rule estimates them.
tclock_limits allocate_moves_in_time() {
    tclock_inputs in;
    // The clock and the increment each in milliseconds while their fields
    // hold what was set in milliseconds (xboard sends the clock afresh in
    // centiseconds before every move, and keeps the level's increment).
    const bool exact_clock = engine_clock == precise.clock_cs;
    const bool exact_increment = settings.increment == precise.increment_s;
    in.clock_ms = exact_clock ? precise.clock_ms : 10 * static_cast<int64_t>(engine_clock);
    in.increment_ms = exact_increment ? precise.increment_ms : 1000 * static_cast<int64_t>(settings.increment);
    const tposition &pos = main_search_thread().pos;
    const int64_t played = pos.gamecnt > pos.base_gamecnt ? (pos.gamecnt - pos.base_gamecnt) / 2 : 0;
    in.moves_played = static_cast<int32_t>(played);
    const int64_t control = settings.moves_per_control;
    in.moves_to_go = control > 0 ? static_cast<int32_t>(control - played % control) : 0;
    in.ponder = settings.ponder != 0;
    const tclock_limits limits = clock_limits(in);
    soft_limit = clamp32(limits.soft_ms / 10);
    settings.time_budget = clamp32(limits.hard_ms / 10);
    if (verbose()) {
        tell_user(message_note, "    -> soft time limit %g s", static_cast<double>(limits.soft_ms) * 0.001);
        tell_user(message_note, "    -> hard time limit %g s", static_cast<double>(limits.hard_ms) * 0.001);
    }
    return limits;
}

// Average mode (1) keeps its soft limit of a third of the average; the hard
// stop is four times the average, the average itself less the margin when
// the front end flags any slower move (xboard's st), and never beyond the
// clock when one has been given.  Easy levels count nodes, not time, and
// keep no hard stop.
void cap_average_time() {
    const int32_t average = settings.time_budget;
    int64_t hard = 4 * static_cast<int64_t>(average);
    if (average_is_move_cap)
        hard = fixed_move_stop(average);
    if (engine_clock > 0 && hard > engine_clock - latency_margin(engine_clock))
        hard = engine_clock - latency_margin(engine_clock);
    if (hard < 1)
        hard = 1;
    if (hard > INT32_MAX)
        hard = INT32_MAX;
    average_hard_limit = settings.easy != 0 || average <= 0 ? 0 : static_cast<int32_t>(hard);
}

}  // namespace

// A front end that flags any slower move (xboard's st, UCI's movetime
// through an adapter) gets a quarter of the move (a second at most) and
// 100 ms back: on a busy machine the finished move may wait that long
// before the front end reads it.
int32_t fixed_move_stop(int32_t t) {
    const int32_t stop = t - ((t / 4 < 100 ? t / 4 : 100) + 10);
    return stop > 1 ? stop : 1;
}

// The rule of a clock.  Every move gets an even share of the time it may
// use over the moves to go, and most of the increment: the time it may use
// is the clock less a reserve for the front end's side of each move until
// more time comes (an increment at least as large as that pays for its own
// move), so that the overhead of a fast series of moves can never take the
// last of the clock.  Without a control the moves to go are an estimate:
// 50 at the start of the game, one fewer every two moves, never fewer than
// 25 (an endgame can last).  No new iteration starts after half the share
// (an iteration takes about as long as all those before it), an eighth
// more when pondering, and the search stops at four shares, or at half of
// what may be used (three quarters on the last move before a control).
// Below the reserve (a few hundred milliseconds without an increment) both
// limits are 0: the engine moves at once, from the root moves' scoring (the
// table move first) or what its first iteration has found.
//
// The arithmetic is 64-bit: a front end may send any clock, control or
// increment the fields hold.
tclock_limits clock_limits(const tclock_inputs &in) {
    const int64_t c = in.clock_ms > 0 ? in.clock_ms : 0;
    const int64_t inc = in.increment_ms > 0 ? in.increment_ms : 0;
    int64_t moves = in.moves_to_go;
    if (moves <= 0) {
        moves = 50 - static_cast<int64_t>(in.moves_played > 0 ? in.moves_played : 0) / 2;
        if (moves < 25)
            moves = 25;
    }
    const int64_t loss = inc < move_overhead_ms ? move_overhead_ms - inc : 0;
    const int64_t reserve = move_overhead_ms + (moves - 1) * loss;
    if (c <= reserve)
        return {0, 0};
    const int64_t usable = c - reserve;
    const int64_t share = usable / moves + inc * 3 / 4;
    const int64_t most = moves > 1 ? usable / 2 : usable * 3 / 4;
    const int64_t hard = 4 * share < most ? 4 * share : most;
    int64_t soft = share / 2;
    if (in.ponder)
        soft += soft / 8;
    return {soft < hard ? soft : hard, hard};
}

void set_engine_clock_ms(int64_t clock_ms, int64_t increment_ms) {
    const int64_t c = clock_ms > 0 ? clock_ms : 0;
    const int64_t inc = increment_ms > 0 ? increment_ms : 0;
    engine_clock = clamp32(c / 10);
    settings.increment = clamp32(inc / 1000);
    precise.clock_cs = engine_clock;
    precise.increment_s = settings.increment;
    precise.clock_ms = c;
    precise.increment_ms = inc;
}

void set_increment_ms(int64_t increment_ms) {
    const int64_t inc = increment_ms > 0 ? increment_ms : 0;
    settings.increment = clamp32(inc / 1000);
    precise.increment_s = settings.increment;
    precise.increment_ms = inc;
}

void set_move_time_ms(int64_t ms) {
    // Besides the front end's overhead, a twentieth of the time (at most a
    // tenth of a second) for a busy machine: there the process may wait tens
    // of milliseconds for the processor between the stop and its move, and a
    // front end flags the first move that takes longer than the time given.
    const int64_t busy = ms / 20 < 100 ? ms / 20 : 100;
    int64_t stop = ms - move_overhead_ms - busy;
    if (stop < 1)
        stop = 1;
    // The shared field keeps the time given (the settings display shows
    // it); the node checks read the stop in milliseconds beside it.
    settings.time_mode = 2;
    settings.time_budget = clamp32(ms / 10 > 0 ? ms / 10 : 1);
    precise.fixed_cs = settings.time_budget;
    precise.fixed_ms = stop;
}

void mark_turn_start() {
    turn_start = clock_now();
    turn_start_ms = clock_ms();
    turn_start_marked = settings.easy == 0;  // at an easy level the clock counts nodes
}

void allocate_time() {
    search_start = clock_now();
    int64_t start_ms = clock_ms();
    if (turn_start_marked) {
        turn_start_marked = false;
        const int32_t waited = search_start - turn_start;
        if (waited >= 0 && waited <= stale_turn_start) {
            search_start = turn_start;
            start_ms = turn_start_ms;
        }
    }
    precise.start_cs = search_start;
    precise.start_ms = start_ms;
    int64_t exact_soft = -1;
    if (settings.time_mode == 0) {
        const tclock_limits limits = allocate_moves_in_time();
        exact_soft = limits.soft_ms;
        precise.hard_cs = settings.time_budget;
        precise.hard_ms = limits.hard_ms;
    } else if (settings.time_mode == 1) {
        soft_limit = clamp32(static_cast<int64_t>(settings.time_budget) / 3 - time_reduce + time_increase);
        cap_average_time();
    }
    // The shared soft limit is at least 1; the exact one may be 0 (no
    // iteration after the root moves' scoring and the first).
    if (soft_limit < 1)
        soft_limit = 1;
    precise.soft_cs = soft_limit;
    precise.soft_ms = exact_soft >= 0 ? exact_soft : 10 * static_cast<int64_t>(soft_limit);
    // The time check's node interval adapts to the search's speed and is
    // kept within five budgets only at a check.  Left long by an earlier
    // search with a huge budget, it put the first check of the next one
    // billions of nodes off: at an easy level, whose clock is the node
    // count, that search then ran for as long as that took.  It starts
    // within this search's bounds.
    const int64_t budget = budget_ms(settings.time_mode == 1 ? average_hard_limit : settings.time_budget) / 10;
    if (settings.time_mode <= 2) {
        int64_t most = 5 * budget;
        if (most < 50)
            most = 50;
        if (time_check_interval > most)
            time_check_interval = static_cast<int32_t>(most);
    }
}

int keep_iterating(const tsearch_thread &t) {
    int mode = settings.time_mode;
    if (mode == 3)
        return t.pos.depth < settings.depth_limit ? 1 : 0;
    if (mode != 0 && mode != 1)
        return 1;
    const int64_t elapsed = elapsed_ms();
    const int64_t soft = soft_ms();
    int64_t limit;
    if (t.easy_move == 1)
        limit = soft / 3;
    else if (t.easy_move == 2)
        limit = soft / 6;
    else if (t.best_changes == 0)
        limit = soft;
    else
        limit = (static_cast<int64_t>(t.best_changes) + 8) * soft / 8;
    return elapsed <= limit ? 1 : 0;
}

namespace {

// nodes % interval == 0, the test of every node in a timed search: a 64-bit
// division is several times slower than a 32-bit one, and the node count
// needs more than 32 bits only after billions of nodes.
inline bool at_multiple(uint64_t count, int32_t interval) {
    const uint32_t i = static_cast<uint32_t>(interval);
    if (count <= UINT32_MAX)
        return static_cast<uint32_t>(count) % i == 0;
    return count % i == 0;
}

// When input waits, the host handles it and says whether the search goes
// on, stops and discards its move, or stops and plays it.
void ask_host(const tsearch_thread &t) {
    if (t.host->input_waiting() != 0) {
        const int verdict = t.host->handle_input();
        if (verdict != search_go_on)
            abort_search = verdict;
    }
}

// The nearest node after this one at which node_checks() could act, whatever
// the time mode and settings (each condition is taken as if it applied):
// the next multiple of the time-check interval, the next multiple of 1024
// (clock reading and input), the node budget, the next input poll, and the
// first node of a search.  Running the checks at a node where none of
// these holds does nothing, so skipping such nodes changes nothing.
void note_next_check(tsearch_thread &t) {
    const uint64_t n = t.nodes;
    uint64_t next = (n | 1023) + 1;
    const uint64_t interval = static_cast<uint32_t>(time_check_interval);
    if (interval == 0)
        next = n + 1;
    else if (n - n % interval + interval < next)
        next = n - n % interval + interval;
    if (node_limit != 0 && node_limit < next)
        next = node_limit > n ? node_limit : n + 1;
    const uint64_t poll = nodes_at_poll + static_cast<uint64_t>(poll_interval) + 1;
    if (poll < next)
        next = poll > n ? poll : n + 1;
    if (n < 1)
        next = 1;
    t.node_check_base = n;
    t.node_check_gap = next - n;
}

}  // namespace

void node_checks(tsearch_thread &t) {
    // The deepest ply these checks have seen in the iteration, for the
    // front end's seldepth (they run every thousand nodes or so: a sample).
    if (t.pos.ply > t.deepest_ply)
        t.deepest_ply = t.pos.ply;
    // Hard limit, checked every time_check_interval nodes; the interval is
    // re-estimated so that a check falls about when two thirds of the
    // remaining time are used.
    const bool hard_stop =
        settings.time_mode == 0 || settings.time_mode == 2 || (settings.time_mode == 1 && average_hard_limit > 0);
    // A real clock is also read every 1024 nodes: the interval is estimated
    // from the node rate so far, and a process that a loaded machine leaves
    // waiting for the processor would otherwise see its limit late.  (At an
    // easy level the clock is the node count, and the interval keeps it.)
    const bool due = at_multiple(t.nodes, time_check_interval) || (settings.easy == 0 && (t.nodes & 1023) == 0);
    if (hard_stop && !settings.analyze && due) {
        // In milliseconds and 64 bits: a fixed time near the top of the
        // 32-bit range would wrap the end of the search around and stop
        // it at once.
        const int64_t budget = budget_ms(settings.time_mode == 1 ? average_hard_limit : settings.time_budget);
        const int64_t remaining = budget - elapsed_ms();
        if (remaining < 0) {
            if (settings.ponder < 2)
                abort_search = 2;
            else
                settings.ponder = 3;
        } else if (remaining != budget) {
            const __int128 n = static_cast<__int128>(t.nodes) * remaining / (budget - remaining) * 2 / 3;
            time_check_interval = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
        }
        int64_t most = budget / 2;  // five budgets of centiseconds
        if (time_check_interval > most)
            time_check_interval = static_cast<int32_t>(most);
        if (time_check_interval < 50)
            time_check_interval = 50;
    }

    // A node budget (UCI's go nodes) stops the search and plays its move.
    if (node_limit != 0 && t.nodes >= node_limit)
        abort_search = 2;
    // Waiting input is looked at every 1024 nodes, a millisecond or so, so
    // that a ponder hit, "?" or "stop" is acted on at once; the adaptive poll
    // below keeps its rhythm of about once a second for the progress line.
    if ((t.nodes & 1023) == 0)
        ask_host(t);

    // Input poll, about once a second.
    if (t.nodes > nodes_at_poll + static_cast<uint64_t>(poll_interval) || t.nodes == 1) {
        int32_t now = clock_now(t);
        if (now == time_at_poll)
            now++;
        int64_t next = static_cast<int64_t>(poll_interval);
        next = static_cast<int64_t>(now) - time_at_poll < 100 ? next * 11 / 10 : next * 10 / 11;
        if (next > max_poll_interval)
            next = max_poll_interval;
        if (next < min_poll_interval)
            next = min_poll_interval;
        poll_interval = static_cast<int32_t>(next);
        time_at_poll = now;
        t.host->progress(t.root_moves, t.root_move_index, t.root_move_count);
        ask_host(t);
        nodes_at_poll = t.nodes;
    }
    note_next_check(t);
}
