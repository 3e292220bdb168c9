// Book creation: `vantrel bcreate [options] < games.pgn`.
//
// Stage 1 replays every game of the input and records, for every position,
// the move played with a value that depends on the game's result and the
// side that played it.  The records collect in a position buffer that is
// sorted, compressed and merged into the work file rbook.vantrel whenever it
// fills up.  Stage 2 keeps for every position the moves that come close to
// the best one and writes the secondary book sbook.vantrel.
//
// Work-file record / buffer cell (12 bytes, little-endian):
//   0..3   key     hashkey of the position before the move
//   4..7   value   sum of the move values collected for (key, move)
//   8..9   move    book move code
//   10..11 reserved, written as 0, never read
#pragma once

#include <cstdint>
#include <cstdio>

struct tcell {
    uint32_t key;
    uint32_t value;
    uint16_t move;
    uint16_t reserved;
};

inline constexpr int cell_bytes = 12;
inline constexpr int bc_token_max = 127;

// Stage 1 collects its records in the part file (each merge writes the tmp
// file, which then replaces the part file); only a stage 1 that read all
// its games renames the part file to the work file.  A work file is thus
// always complete, and a part file found at the start is left over from an
// interrupted run.  The book is written to its own tmp file and renamed
// over the old book only when it is complete.
inline constexpr const char *work_file = "rbook.vantrel";
inline constexpr const char *work_part_file = "rbook.vantrel.part";
inline constexpr const char *work_tmp_file = "rbook.vantrel.tmp";
inline constexpr const char *book_file = "sbook.vantrel";
inline constexpr const char *book_tmp_file = "sbook.vantrel.tmp";

// A work file made by this run: create_work_file() makes it afresh and
// notes which file it is, so that rename_work_file() can refuse a name that
// no longer holds it.  Book creation runs in a folder that others may be
// able to write to: a symbolic link planted at a work-file name must never
// be followed (it would have the run truncate or overwrite the file it
// points to) nor renamed into place (the books would become links to it).
struct twork_file {
    uint64_t device;
    uint64_t inode;
};
// Remove whatever stands at `name` (a link itself, never what it points
// to) and create an empty regular file there, exclusively and without
// following links: anything that appears at the name in between makes the
// creation fail.  nullptr when it cannot be made.
FILE *create_work_file(const char *name, twork_file &made);
// Rename `from` to `to` when `from` is still the regular file that
// create_work_file made; 0 when it is, and was renamed.
int rename_work_file(const char *from, const char *to, const twork_file &made);

// Settings of one bcreate run (options -b -p -c -v -g -w -d -l -u).
struct tbc_options {
    int32_t buffer_size;
    int32_t maxply;
    int32_t max_comment;
    int32_t min_value;
    int32_t min_percent;
    int32_t win_value;
    int32_t draw_value;
    int32_t loss_value;
    int32_t unknown_value;
};
extern tbc_options bc_options;

// Position buffer and counters.
extern tcell *bc_buffer;
extern int32_t bc_fill;
extern int32_t bc_games;
extern int32_t bc_positions;
// Move values of the game being read, for the moves of White and of Black.
extern uint32_t bc_white_value;
extern uint32_t bc_black_value;
// The part file of stage 1 as this run last made it (created empty, then
// each merge's tmp file renamed to it).
extern twork_file bc_part_made;
// Set when a flush could not write the work file; the run then fails.
extern int32_t bc_failed;

// Game input: standard input in a real run.
extern FILE *bc_input;

// Entry of the bcreate mode; argv[0] is "bcreate".  Returns the exit status:
// 0 when the book was written, 1 when it was not (bad option, no memory, no
// game or no position in the input, a file that could not be written).
int bc_main(int argc, char **argv);

// Stage 1 (reader.cpp, buffer.cpp).
int bc_read_header();
void bc_read_moves();
int bc_add_move(const char *text);
void bc_flush();
void bc_progress();
// Start reading games from `f` (resets the reader's look-ahead).
void bc_set_input(FILE *f);

// Stage 2 (bcreate.cpp): write sbook.vantrel from rbook.vantrel; 0 when
// the book was written.
int bc_write_book();

// Cell I/O, little-endian, field by field.
void cell_encode(const tcell &c, uint8_t *out);
tcell cell_decode(const uint8_t *in);
