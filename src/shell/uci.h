// The UCI mode: when the first command of a run is "uci", the engine speaks
// the UCI protocol until it ends.  The same search, books, learning file and
// time control serve it; only the dialogue differs.
#pragma once

#include <cstdint>

// Set for the rest of the run once the UCI mode has started.
extern int uci_mode;

// Whether the first line read by the interpreter (and only that one) is
// "uci"; every later call answers 0.
int uci_first_line(const char *line);
// The UCI dialogue: answers the "uci" just read, then reads and handles
// commands until "quit" or the end of input; ends the program.
[[noreturn]] void uci_loop();
// Input that waits while a UCI search runs: "stop" ends the search and plays
// its move, "ponderhit" turns a ponder search into the real search,
// "isready" is answered at once, "quit" ends the program at once; the end
// of input stops any search, which gives its move before the program ends;
// other lines are kept for after the search.  Non-zero when the search
// must stop.
int uci_input_during_search();
// The UCI form of a thinking line (kinds as show_thinking).  The time and
// the node rate are taken from the wall clock since the go, whatever the
// search's clock (`t`, centiseconds, or nodes at an easy level) says.
void uci_thinking(int kind, int32_t t);
