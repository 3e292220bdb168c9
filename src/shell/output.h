// Thinking output (the move texts are the board's: move_text, move_coord).
//
// Every function either prints its text to standard output (dest nullptr) or
// copies it into the caller's buffer, so the same text can go to the log file.
#pragma once

#include "board/position.h"

// Thinking delay at the start of a search: thinking lines are held back for
// this many centiseconds.
inline constexpr int32_t show_delay = 50;

inline constexpr int thinking_buffer_size = 1024;  // a thinking line
inline constexpr int pv_buffer_size = 1024;        // a principal variation
inline constexpr int progress_buffer_size = 256;   // a progress line

// Row 0 of pv, a line break after every per_line moves, continuation lines
// indented by `indent` blanks.
void show_pv(int per_line, int indent, char *dest = nullptr);
// Thinking line of kind 0 (final), 1 (new PV), 2 (better move, re-search),
// 3 (iteration done), 4 (fail low), 5 (fail high).
void show_thinking(int kind, char *dest = nullptr);
// Console progress line about root move `index` of `count`, ending in
// backspaces so that the next output overwrites it.
void show_progress(const tmove *list, int index, int count, char *dest = nullptr);
