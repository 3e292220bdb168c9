// The bottom layer's shared state: the engine's settings record, the draw
// score and the tunables of the tuning configuration.
//
// Each value has exactly one home (settings.cpp, where it is described
// again).  The settings record is one per thread: the shell's thread (or a
// test) writes its own, the board, evaluation, books and search read it, and
// every search thread starts from a copy of the main thread's record taken
// with the root it searches.  The draw score and the tunables are
// process-wide, written only between searches and read during them.
// Nothing here depends on any other part of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/config.h"

// The settings record.  All fields are plain signed 32-bit integers except
// `easy` (an unsigned 8-bit level) and `log` (the log file, or none).
struct tsettings {
    int32_t xboard;             // 0 console, 1 xboard-compatible (prompts printed), 2 protocol mode
    int32_t post;               // show thinking lines
    int32_t book;               // use the opening books
    int32_t learn;              // use and update the learning file
    int32_t cpu_time;           // measure time with the process clock
    int32_t polling;            // poll standard input during a search
    int32_t ponder;             // 0 off, 1 on, 2 ponder search running, 3 ponder search past its time
    int32_t analyze;            // analyze mode
    int32_t machine;            // colour bits of the sides the engine plays (1 White, 2 Black, 3 both, 0 none)
    int32_t resign;             // resign threshold in centipawns, 0 = never
    uint8_t easy;               // easy level 0..100, 0 = full strength
    int32_t time_mode;          // 0 moves in a time, 1 average per move, 2 fixed per move, 3 fixed depth
    int32_t time_budget;        // centiseconds (meaning depends on time_mode)
    int32_t moves_per_control;  // moves per control, 0 = whole game
    int32_t increment;          // increment per move in seconds
    int32_t depth_limit;        // fixed search depth (mode 3), hundredths of a ply
    int32_t hash_entries;       // 16-byte transposition-table entries, 0 = no table
    int32_t bench;              // benchmark requested
    FILE *log;                  // log file (appending, unbuffered) or nullptr
};

extern constinit thread_local tsettings settings;

// Give every settings field its start value.
void settings_defaults();

// ---- game state shared by the evaluation, the search and the shell --------

// Score of a draw in centipawns, from the engine's point of view; whoever
// sets up a game sets it (0 at a new position).
extern int32_t draw_score;

// ---- tunables ------------------------------------------------------------
//
// The tuning configuration reads these from vantrel.ini; the fixed
// configuration has no tuning file and the switched features are absent,
// which the constants below express so the compiler drops the code.
#if VANTREL_TUNE
extern int32_t eval_extension_base;
extern int32_t eval_null_move_pruning;
extern int32_t forward_pruning_on;
extern int32_t recapture_extensions_on;
extern int32_t pee_extensions_on;
extern int32_t check_extensions_on;
extern int32_t pawnpush_extensions_on;
extern int32_t pawnstrike_extensions_on;
extern int32_t pawn_piece_value;
extern int32_t knight_piece_value;
extern int32_t bishop_piece_value;
extern int32_t rook_piece_value;
extern int32_t queen_piece_value;
extern int32_t raise_on;
extern int32_t show_scoring;
extern int32_t quiesce_captures_only;
extern int32_t ettc_on;
extern int32_t static_eval_cache_on;
extern int32_t time_reduce;
extern int32_t time_increase;
#else
inline constexpr int32_t pawnstrike_extensions_on = 0;
inline constexpr int32_t show_scoring = 0;
inline constexpr int32_t quiesce_captures_only = 0;
inline constexpr int32_t ettc_on = 0;
inline constexpr int32_t time_reduce = 0;
inline constexpr int32_t time_increase = 0;
#endif
