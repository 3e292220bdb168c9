// The search's one window on the outside world.
//
// The search knows nothing of protocols, standard input or the screen.
// Whoever runs it (the shell, a test, a benchmark) installs one host, a
// record of six functions, with set_search_host() before it searches; until
// then the quiet host answers: no input ever waits, nothing is shown, the
// interrupt is left alone.  The search prints nothing itself: every word it
// has for the user goes through the host.  The shell's xboard and console host is in
// src/shell/host.cpp.
//
// The search calls the host from its root driver (thinking lines, progress at
// the start of an iteration, the interrupt around the search) and from the
// node checks about once a second of searching (progress, input), never from
// inside the move generation or the evaluation.  A host may read and change
// the settings while it handles input (a ponder hit, a new clock reading):
// the search reads them afresh at its next check.
#pragma once

#include <cstdint>

#include "board/position.h"

// What the running search does after the host has handled waiting input.
inline constexpr int32_t search_go_on = 0;         // go on searching
inline constexpr int32_t search_stop_discard = 1;  // stop; the result is not wanted
inline constexpr int32_t search_stop_play = 2;     // stop and play the best move so far

// What a message from the search is (tsearch_host::message).
inline constexpr int message_note = 0;   // commentary on the search (time limits, easy moves, a stop)
inline constexpr int message_error = 1;  // something the user must be told went wrong (game record full)

struct tsearch_host {
    // Whether input waits (non-zero) or not; never blocks, consumes nothing.
    int (*input_waiting)();
    // Handle the input that has arrived (one line or several) and answer
    // search_go_on, search_stop_discard or search_stop_play.  It may run
    // commands that change the settings or the clocks; it must leave the
    // board as it found it.
    int (*handle_input)();
    // A thinking line of kind 0 (final), 1 (new principal variation), 2
    // (better move, re-searched), 3 (iteration done), 4 (fail low) or 5
    // (fail high); the search's state (pv, iteration, nodes, root_score,
    // best_changes, search_start) describes it.  The host decides whether
    // and how to show it.
    void (*thinking)(int kind);
    // Root move `index` of the `count` moves of `list` is being searched
    // (list nullptr: no root search yet).
    void (*progress)(const tmove *list, int index, int count);
    // on = 1 before a search that does not poll its input (settings.polling
    // 0): let the interrupt signal end it; on = 0 when the search is over.
    void (*interrupt)(int on);
    // A message for the user of kind message_note or message_error: one
    // line of text without its newline.  The search has decided that it is
    // to be said (most notes only with settings.post); the host says it in
    // its protocol's words.
    void (*message)(int kind, const char *text);
};

// The host that shows nothing and never has input: the helpers of the
// parallel search keep it, and the main thread's search has it until
// another is installed.
extern const tsearch_host quiet_search_host;
// Install the main thread's host (nullptr: the quiet host again).
void set_search_host(const tsearch_host *host);
