// Opening books, learning file, ECO index and the engine's data files.
//
// The engine keeps four data files open for the whole run: the primary book
// (a sorted text file), the secondary book (a sorted binary file written by
// `vantrel bcreate`), the ECO file (opening names) and the learning file (a
// hash table of deep search results read and written in place).  Every
// lookup reads the files anew; nothing of their contents is cached except
// the ECO index, built when the first opening name is asked for, wherever
// the game stands.  Nothing here prints: lookups answer with records and
// texts, and the shell tells the user.
//
// All binary records are read and written field by field, little-endian:
//
//   secondary book entry (6 bytes)       learning-file record (8 bytes)
//     0..3  position key (hashkey)         0..3  position key, 0 = empty slot
//     4..5  book move code                 4..5  depth, signed, 1/100 ply
//                                          6..7  score, signed, centipawns
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/position.h"
#include "core/score.h"

// ---- data files (files.cpp) ----------------------------------------------

// Open files (nullptr when absent) and sizes in bytes (0 when absent).
extern FILE *pbook_file;
extern FILE *sbook_file;
extern FILE *eco_file;
extern FILE *learn_file;
extern long pbook_size;
extern long sbook_size;
extern long eco_size;
extern long learn_size;
// Keys of the first and the last entry of the secondary book, read when it
// is opened; lookups outside [sbook_first_key, sbook_last_key] need no read.
extern uint32_t sbook_first_key;
extern uint32_t sbook_last_key;
// Number of whole 6-byte entries of the secondary book (0 when its keys
// cannot be read).
extern long sbook_entries;

// How opening a data file went.  A file that is not there or not readable
// is absent.  One the readers could not handle is refused: anything that is
// not a regular file (a FIFO would block the start, a device would never
// end), anything larger than its format can address, and for the learning
// file, the one file the engine writes, a symbolic link.
enum tdata_open { data_opened, data_absent, data_not_regular, data_too_large, data_link };

// Open a data file by its path (nullptr: the file is absent) for the rest
// of the run; the books and the ECO file for reading, the learning file for
// update.  Each notes the size of an opened file.
tdata_open pbook_open(const char *path);
tdata_open sbook_open(const char *path);
tdata_open eco_open(const char *path);
tdata_open learn_open(const char *path);

// ---- books (pbook.cpp, sbook.cpp, bookmove.cpp) --------------------------

// A lookup collects at most this many moves.
inline constexpr int book_max_found = 80;

// Position string of the current position (the primary book's key): side
// and lost castling rights as two hex digits, the 64 squares from a1 to h8
// with runs of empty squares as numbers (White lower case, Black upper
// case), and a closing space.  `buffer` needs position_string_size bytes.
inline constexpr int position_string_size = 80;
int position_string(char *buffer);  // returns the length

// Lookups in the legal moves `moves` (count of them) of the current
// position: fill indices[] (into `moves`) and weights[], return the number
// found, or -1 when the book is absent or does not hold the position.
int pbook_lookup(const tmove *moves, int count, int *indices, int *weights);
int sbook_lookup(const tmove *moves, int count, int *indices, int *weights);

// A book choice and its candidates, for the caller to show and log.
struct tbook_choice {
    int found;                    // candidates (0: no book move)
    int book;                     // 1 the primary book, 2 the secondary
    int chosen;                   // index in the moves of the move played
    int indices[book_max_found];  // the candidates' indices in the moves
};
// Index in `moves` of the book move to play, or -1 when no book has one;
// `choice` (when given) receives the candidates.
int book_move(const tmove *moves, int count, tbook_choice *choice = nullptr);
// The texts of a choice (`found` > 0), into buffers of book_text_size
// bytes: `shown` for the thinking output, in the front end's form (xboard
// non-zero) or the console's ("Book moves Pe2-e4  Pd2-d4  , book1"), and
// `logged` for the log file, with the move played.
inline constexpr int book_text_size = 64 + book_max_found * move_buffer_size;
void book_choice_texts(const tbook_choice &choice, const tmove *moves, int xboard, char *shown, char *logged);
// The weighted choice of book_move: the first j whose running weight sum
// reaches r (0 <= r < sum of the weights).
int book_choose(const int *weights, int n, int r);

// ---- learning file (learn.cpp) -------------------------------------------

// Learned score of the current position for the remaining depth `depth`,
// or learn_none.
int learn_lookup();
// Remember `score` as the result of a search of depth d (1/100 ply) of the
// current position; depths of 400 and less are not stored.
void learn_store(int d, int score);

// ---- ECO index (eco.cpp) -------------------------------------------------

inline constexpr int eco_index_size = 2048;
inline constexpr int eco_token_max = 31;
// 1 index not built yet, 2 built.
extern int eco_state;
// Whether an ECO file is open and its index still to be built.
bool eco_index_pending();
// Build the index by replaying every record (which takes a moment: the
// caller may tell the user first); leaves the game as it found it.  The
// number of records indexed.
int eco_build_index();
// The opening of the current game, or of the latest earlier position that
// has one, as the record's header without its brackets (" B00 King's
// Pawn"), into `name` of eco_opening_size bytes.  1 named, 0 no name found
// (or the record could not be read), -1 nothing to ask (no index, or the
// initial position).  Leaves the position as it found it.
inline constexpr int eco_opening_size = 126;
int eco_opening_name(char *name);
