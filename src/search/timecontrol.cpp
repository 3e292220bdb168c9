// Time control: the clock, the allocation of time for one move, the test
// whether another iteration may start, and the periodic checks that every
// node runs (hard time limit and the input poll).
//
// All times are centiseconds.  At an easy level the clock counts nodes, so
// every limit becomes a node budget.
#include <cstdint>
#include <cstdio>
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
uint64_t node_check_base = 0;
uint64_t node_check_gap = 0;

// The clock reading at which the engine's turn began, when that came before
// its search could start.  An opponent's move other than the one pondered
// on arrives while the ponder search runs; the reply's search starts only
// once the ponder search has unwound and the move is made, but the front
// end's clock for the engine runs from the move.  The next search (whichever
// comes first) takes the reading and counts its time from there; a reading
// older than stale_turn_start is dropped (no search followed that move).
namespace {
int32_t turn_start = 0;
bool turn_start_marked = false;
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
    node_check_gap = 0;
}

int32_t clock_now() {
    if (settings.easy != 0)
        return static_cast<int32_t>(static_cast<uint32_t>(nodes));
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

// Moves in a time (mode 0): the soft limit is the remaining time spread over
// the moves still to play plus a share of the increment; the hard limit is a
// multiple of one move's time, lower when the clock runs short.
//
// The arithmetic is 64-bit: a front end may send any clock, control or
// increment the 32-bit fields hold, and their products (2 x moves, 18 x a
// move's time, 400 x the increment) do not fit 32 bits.  The rules compare
// c - 100 x inc and 200 x inc unsigned, so that an increment larger than a
// hundredth of the clock never triggers the cut of the hard limit; the same
// reading holds here for every value.  A negative clock or increment counts
// as 0.  The limits come out within the 32-bit range and, with time on the
// clock, within it.
void allocate_moves_in_time() {
    const int64_t c = engine_clock > 0 ? engine_clock : 0;
    const int64_t inc = settings.increment > 0 ? settings.increment : 0;
    const int64_t g = gamecnt;
    int64_t span;
    if (settings.moves_per_control != 0)
        span = 2 * static_cast<int64_t>(settings.moves_per_control);
    else
        span = (G[gamecnt].mtrl + G[gamecnt].xmtrl) / 800 + g + (g < 120 ? 60 - g / 4 : 30);
    if (span <= 0)
        span = 1;

    int64_t share = 0;
    if (inc != 0) {
        const int64_t q = c / inc;
        if (q >= 1600)
            share = 60 * inc;
        else if (q <= 400)
            share = 10 * inc;
        else
            share = (q / 8 - 20) * inc / 3;
        if (share != 0 && verbose())
            printf("    -> increment adds %g s to soft time limit\n", clamp32(share) * 0.01);
    }

    int64_t soft = share + c / (span - (g % span) + 4);
    if (settings.ponder != 0)
        soft += soft / 8;
    if (inc == 0) {
        if (c < 150)
            soft -= soft / 2;
        else if (c < 600)
            soft -= soft / 4;
    }
    soft_limit = clamp32(soft);
    if (verbose())
        printf("    -> soft time limit %g s\n", soft_limit * 0.01);

    int64_t hard = c / (span + 1);
    hard *= c < 150 ? 3 : c < 300 ? 6 : c < 600 ? 12 : 18;
    hard += 400 * inc;
    const int64_t room = c - 100 * inc;
    if (room >= 0 && hard > room) {
        if (c > 200 * inc)
            hard = c - 100 * inc;
        else
            hard = c / 2;
    }
    // A floor of a quarter second, but in a control of so many moves never
    // more than an even share of the clock over the moves still to play in
    // it (this one included).  The multiple above is of the time per move of
    // the whole control, which is small near its end: the floor alone set
    // the limit there, and 25 of the 38 cs left for three moves lost the
    // game on time two moves later.
    int64_t floor = 25;
    if (settings.moves_per_control != 0) {
        const int64_t moves_left = (span - g % span + 1) / 2;
        if (moves_left > 0 && c / moves_left < floor)
            floor = c / moves_left;
    }
    if (floor < 1)
        floor = 1;
    if (hard < floor)
        hard = floor;
    // Never plan to use the whole clock.  With less than a quarter second
    // left the floor would exceed the clock, and with a clock below one
    // increment the room above is negative and lets the increment's 400 x
    // inc through: both lose on time.  An eighth of the clock stays in
    // reserve, and at least the front end's latency margin (which is the
    // larger below four seconds); the rules above already keep an eighth
    // whenever the clock is healthy, so normal controls are unchanged.
    int64_t reserve = c / 8;
    if (reserve < latency_margin(clamp32(c)))
        reserve = latency_margin(clamp32(c));
    if (c > 0 && hard > c - reserve)
        hard = c - reserve > 0 ? c - reserve : 1;
    settings.time_budget = clamp32(hard);
    if (verbose())
        printf("    -> hard time limit %g s\n", settings.time_budget * 0.01);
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

void mark_turn_start() {
    turn_start = clock_now();
    turn_start_marked = settings.easy == 0;  // at an easy level the clock counts nodes
}

void allocate_time() {
    search_start = clock_now();
    if (turn_start_marked) {
        turn_start_marked = false;
        const int32_t waited = search_start - turn_start;
        if (waited >= 0 && waited <= stale_turn_start)
            search_start = turn_start;
    }
    if (settings.time_mode == 0)
        allocate_moves_in_time();
    else if (settings.time_mode == 1) {
        soft_limit = clamp32(static_cast<int64_t>(settings.time_budget) / 3 - time_reduce + time_increase);
        cap_average_time();
    }
    if (soft_limit < 1)
        soft_limit = 1;
    // The time check's node interval adapts to the search's speed and is
    // kept within five budgets only at a check.  Left long by an earlier
    // search with a huge budget, it put the first check of the next one
    // billions of nodes off: at an easy level, whose clock is the node
    // count, that search then ran for as long as that took.  It starts
    // within this search's bounds.
    const int64_t budget = settings.time_mode == 1 ? average_hard_limit : settings.time_budget;
    if (settings.time_mode <= 2 && budget > 0) {
        int64_t most = 5 * budget;
        if (most < 50)
            most = 50;
        if (time_check_interval > most)
            time_check_interval = static_cast<int32_t>(most);
    }
}

int keep_iterating() {
    int mode = settings.time_mode;
    if (mode == 3)
        return depth < settings.depth_limit ? 1 : 0;
    if (mode != 0 && mode != 1)
        return 1;
    int32_t t = clock_now() - search_start;
    int64_t limit;
    if (easy_move == 1)
        limit = soft_limit / 3;
    else if (easy_move == 2)
        limit = soft_limit / 6;
    else if (best_changes == 0)
        limit = soft_limit;
    else
        limit = (static_cast<int64_t>(best_changes) + 8) * soft_limit / 8;
    return t <= limit ? 1 : 0;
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
void ask_host() {
    if (search_host->input_waiting() != 0) {
        const int verdict = search_host->handle_input();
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
void note_next_check() {
    const uint64_t n = nodes;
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
    node_check_base = n;
    node_check_gap = next - n;
}

}  // namespace

void node_checks() {
    // Hard limit, checked every time_check_interval nodes; the interval is
    // re-estimated so that a check falls about when two thirds of the
    // remaining time are used.
    const bool hard_stop =
        settings.time_mode == 0 || settings.time_mode == 2 || (settings.time_mode == 1 && average_hard_limit > 0);
    // A real clock is also read every 1024 nodes: the interval is estimated
    // from the node rate so far, and a process that a loaded machine leaves
    // waiting for the processor would otherwise see its limit late.  (At an
    // easy level the clock is the node count, and the interval keeps it.)
    const bool due = at_multiple(nodes, time_check_interval) || (settings.easy == 0 && (nodes & 1023) == 0);
    if (hard_stop && !settings.analyze && due) {
        // In 64 bits: a fixed time near the top of the 32-bit range would
        // wrap the end of the search around and stop it at once.
        const int64_t budget = settings.time_mode == 1 ? average_hard_limit : settings.time_budget;
        const int64_t remaining = static_cast<int64_t>(search_start) + budget - clock_now();
        if (remaining < 0) {
            if (settings.ponder < 2)
                abort_search = 2;
            else
                settings.ponder = 3;
        } else if (remaining != budget) {
            const __int128 n = static_cast<__int128>(nodes) * remaining / (budget - remaining) * 2 / 3;
            time_check_interval = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
        }
        int64_t most = 5 * static_cast<int64_t>(budget);
        if (time_check_interval > most)
            time_check_interval = static_cast<int32_t>(most);
        if (time_check_interval < 50)
            time_check_interval = 50;
    }

    // A node budget (UCI's go nodes) stops the search and plays its move.
    if (node_limit != 0 && nodes >= node_limit)
        abort_search = 2;
    // Waiting input is looked at every 1024 nodes, a millisecond or so, so
    // that a ponder hit, "?" or "stop" is acted on at once; the adaptive poll
    // below keeps its rhythm of about once a second for the progress line.
    if ((nodes & 1023) == 0)
        ask_host();

    // Input poll, about once a second.
    if (nodes > nodes_at_poll + static_cast<uint64_t>(poll_interval) || nodes == 1) {
        int32_t t = clock_now();
        if (t == time_at_poll)
            t++;
        int64_t next = static_cast<int64_t>(poll_interval);
        next = static_cast<int64_t>(t) - time_at_poll < 100 ? next * 11 / 10 : next * 10 / 11;
        if (next > max_poll_interval)
            next = max_poll_interval;
        if (next < min_poll_interval)
            next = min_poll_interval;
        poll_interval = static_cast<int32_t>(next);
        time_at_poll = t;
        search_host->progress(root_moves, root_move_index, root_move_count);
        ask_host();
        nodes_at_poll = nodes;
    }
    note_next_check();
}
