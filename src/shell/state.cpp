// The shell's state shared by its files: the line being handled, the
// opponent's clock and the move the engine ponders on.
#include "shell/shell.h"

// The last line read by the command interpreter; empty when none is kept.
// A search that input stopped keeps the line here for the main loop.
char input_line[input_line_size];
// The opponent's clock as told by the front end (`otim`), centiseconds; -1
// until one is told.  The resign rule asks it.
int32_t opponent_clock = -1;
// The expected reply the engine ponders on, made on the board while the
// ponder search runs.
tmove ponder_move;
