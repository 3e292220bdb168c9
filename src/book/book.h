// Opening books, learning file, ECO index and the engine's data files.
//
// The engine keeps four data files open for the whole run: the primary book
// (a sorted text file), the secondary book (a sorted binary file written by
// `vantrel bcreate`), the ECO file (opening names) and the learning file (a
// hash table of deep search results read and written in place).  Every
// lookup reads the files anew; nothing of their contents is cached except
// the ECO index, built by the first `bk`, wherever the game stands.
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

// ---- data files (datafiles.cpp) ------------------------------------------

// Directories given on the command line (-P, -S, -L), or nullptr.  The
// command-line parser sets them; start-up clears them before parsing.
extern const char *pbook_dir;
extern const char *sbook_dir;
extern const char *learn_dir;

// Longest joined path accepted for a data file (directory, '/', name).
// A longer one is refused with a message and the file counts as absent.
inline constexpr int data_path_max = 255;

// Full paths (kept for the run), open files (nullptr when absent) and sizes
// in bytes (0 when absent).
extern char *pbook_path;
extern char *sbook_path;
extern char *eco_path;
extern char *learn_path;
extern FILE *pbook_file;
extern FILE *sbook_file;
extern FILE *eco_file;
extern FILE *learn_file;
extern long pbook_size;
extern long sbook_size;
extern long eco_size;
extern long learn_size;
// Keys of the first and the last entry of the secondary book, read at
// start-up; lookups outside [sbook_first_key, sbook_last_key] need no read.
extern uint32_t sbook_first_key;
extern uint32_t sbook_last_key;
// Number of whole 6-byte entries of the secondary book.
extern long sbook_entries;

// Directory in which a data file is looked for: the option's directory,
// else the environment variable's value, else "." when the bare name is
// accessible there with `mode` (4 readable, 6 readable and writable), else
// the default directory.  Returns a newly allocated "dir/name", or nullptr
// (with a message) when the joined path would exceed data_path_max.
char *data_path(const char *dir, const char *name, const char *env, const char *default_dir, int mode);
// Locate and open the four data files, create a learning file when needed,
// print their sizes and the missing-book message.
void open_data_files();
// The configuration line for the front end ("tellics set 1 ...").
void show_configuration();

// ---- books (pbook.cpp, sbook.cpp, bookmove.cpp) --------------------------

// A lookup collects at most this many moves.
inline constexpr int book_max_found = 80;

// Position string of the current position (the primary book's key): side
// and lost castling rights as two hex digits, the 64 squares from a1 to h8
// with runs of empty squares as numbers (White lower case, Black upper
// case), and a closing space.  `buffer` needs position_string_size bytes.
inline constexpr int position_string_size = 80;
int position_string(char *buffer);      // returns the length

// The 16-bit move code shared with the transposition table and the books:
// from * 256 + special for castling and en passant, else from * 256 + to,
// with `to` shifted by the promoted piece for promotions.
uint16_t book_code(const tmove &m);

// Lookups in the legal moves `moves` (count of them) of the current
// position: fill indices[] (into `moves`) and weights[], return the number
// found, or -1 when the book is absent or does not hold the position.
int pbook_lookup(const tmove *moves, int count, int *indices, int *weights);
int sbook_lookup(const tmove *moves, int count, int *indices, int *weights);

// Index in `moves` of the book move to play, or -1 when no book has one.
int book_move(const tmove *moves, int count);
// The weighted choice of book_move: the first j whose running weight sum
// reaches r (0 <= r < sum of the weights).
int book_choose(const int *weights, int n, int r);

// ---- learning file (learn.cpp) -------------------------------------------

inline constexpr int learn_none = 32123;
// Learned score of the current position for the remaining depth `depth`,
// or learn_none.
int learn_lookup();
// Remember `score` as the result of a search of depth d (1/100 ply) of the
// current position; depths of 400 and less are not stored.
void learn_store(int d, int score);

// ---- ECO index and the bk command (eco.cpp) ------------------------------

inline constexpr int eco_index_size = 2048;
inline constexpr int eco_token_max = 31;
// 1 index not built yet, 2 built, 0 off for the run.
extern int eco_state;
// Name the opening of the current game and list the book moves; leaves the
// position as it found it.  `moves`: the legal moves of the position.
void bk(const tmove *moves, int count);
