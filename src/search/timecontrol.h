// The time rule of a clock: how long one move may take when the engine has
// so much time left, an increment and so many moves to the next control.
// search.h declares the rest of time control (the allocation, the
// continue-iterating test, the node checks) in the centisecond fields the
// program shares; the rule itself works in milliseconds.
#pragma once

#include <cstdint>

struct tclock_inputs {
    int64_t clock_ms;      // the engine's time left (a negative clock counts as 0)
    int64_t increment_ms;  // added after each move
    int32_t moves_to_go;   // moves to the next control, this one included; 0: the rest of the game
    int32_t moves_played;  // the engine's moves since the game (or its set-up position) began
    bool ponder;           // pondering on: ponder hits save time, so a move may take a little more
};

struct tclock_limits {
    int64_t soft_ms;  // no new iteration starts after this
    int64_t hard_ms;  // the search stops here, whatever it is doing
};

// Time kept back for every move on the front end's side of the clock:
// reading our move, sending its own, its clock's granularity, an adapter in
// between, a busy machine.  The front end's "Move Overhead" option sets it
// (0 to max_move_overhead_ms); one value for the whole process, like the
// settings record, because it describes the front end's link, not a search.
inline constexpr int64_t default_move_overhead_ms = 30;
inline constexpr int64_t max_move_overhead_ms = 5000;
extern int64_t move_overhead_ms;

// The limits of one move (see timecontrol.cpp).
tclock_limits clock_limits(const tclock_inputs &in);

// A front end that gives the clocks in milliseconds (UCI's wtime, btime,
// winc and binc) sets them here: engine_clock and settings.increment get
// the centiseconds and whole seconds the rest of the program reads, and
// the allocation keeps the milliseconds for as long as those fields still
// hold what was set here.
void set_engine_clock_ms(int64_t clock_ms, int64_t increment_ms);
// The increment alone in milliseconds (xboard's level with a fractional
// increment, "level 0 0:05 0.05"): settings.increment gets the whole
// seconds, and the allocation reads the milliseconds for as long as that
// field holds them.
void set_increment_ms(int64_t increment_ms);
// A fixed time per move that the front end enforces (UCI's movetime,
// xboard's st after protover 2): time mode 2, stopping at the time given
// less the move overhead and a twentieth (at most 100 ms) for a busy
// machine (at least a millisecond), kept in milliseconds
// (settings.time_budget holds the time given, in centiseconds).
void set_move_time_ms(int64_t ms);
