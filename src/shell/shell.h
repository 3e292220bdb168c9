// The engine shell: start-up and the command line, the data files, the
// command interpreter, the main loop with the engine's turn and pondering,
// the search host (input poll, thinking output, interrupt signal), the
// reports (about, help, history), the tuning file, the benchmark and test
// positions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/position.h"
#include "core/config.h"

// ---- shell state (state.cpp) ---------------------------------------------------

// The last line read by the command interpreter (254 characters + NUL + slack).
inline constexpr int input_line_size = 256;
extern char input_line[input_line_size];
// The opponent's clock as told by the front end (`otim`), centiseconds.
extern int32_t opponent_clock;
// The move the engine ponders on (the expected reply).
extern tmove ponder_move;

// ---- command line (startup.cpp) ---------------------------------------------

// Parse the engine's options and trailing arguments into `settings`; on any
// error print the usage text and end the program with status 0.
void parse_command_line(int argc, char **argv);
// Set when the command line chose the table size (-t or -T): the UCI mode
// then keeps it instead of a GUI's usual 16 MB.
extern int hash_size_given;
void show_usage();
// The start-up lines (banner, data files, configuration) are held back
// when standard input is no terminal, until the first line shows which
// protocol the front end speaks: a UCI GUI must see nothing before its
// handshake, and gets them as "info string" lines after it.  Hold them
// (output goes to a temporary file meanwhile; nothing happens at a
// terminal or when no file can be made); whether they are held; release
// them, as written or (as_info) as info strings.  A program that ends
// while they are held writes them as they are.  Output written after
// stop_holding_output() goes out at once, before the held lines.
void hold_startup_output();
int startup_output_held();
void stop_holding_output();
void release_startup_output(int as_info);
// Interrupt handler: ends the program with status 0.
void on_interrupt(int signal);
// Ignore the interrupt signal (start-up, and after every search).
void ignore_interrupt();
// Install on_interrupt for the interrupt signal (searches with polling off).
void catch_interrupt();

// ---- data files (datafiles.cpp) -----------------------------------------------

// Directories given on the command line (-P, -S, -L, -E), or nullptr.  The
// command-line parser sets them; start-up clears them before parsing.
extern const char *pbook_dir;
extern const char *sbook_dir;
extern const char *learn_dir;
extern const char *eco_dir;
// Default folder of the books and the ECO file: the project's data/ folder
// for an engine run from its build folder, else the folder beside the
// program's bin folder when there is one, else the folder fixed at build time.
const char *default_book_folder();
// Folder for a new learning file when no folder was named:
// $XDG_DATA_HOME/vantrel, else $HOME/.local/share/vantrel; empty when
// neither is set to an absolute path.
void user_learn_folder(char *out, size_t size);

// Longest joined path accepted for a data file (directory, '/', name).
// A longer one is refused with a message and the file counts as absent.
inline constexpr int data_path_max = 255;

// Full paths of the data files (kept for the run), nullptr when not found.
extern char *pbook_path;
extern char *sbook_path;
extern char *eco_path;
extern char *learn_path;

// Directory in which a data file is looked for: the option's directory,
// else the environment variable's value, else "." when the bare name is
// accessible there with `mode` (4 readable, 6 readable and writable), else
// the default directory.  Returns a newly allocated "dir/name", or nullptr
// (with a message) when the joined path would exceed data_path_max.
char *data_path(const char *dir, const char *name, const char *env, const char *default_dir, int mode);
// Locate the four data files and open them with the books' open functions,
// create a learning file when needed, print their sizes and the
// missing-book message.
void open_data_files();
// The configuration line for the front end ("tellics set 1 ...", or
// another prefix).
void show_configuration(const char *prefix = "tellics set 1 ");

// ---- input (input.cpp) ------------------------------------------------------------
//
// Standard input is read with read(2) byte by byte, so that no input ever
// waits in a stdio buffer where the poll cannot see it.

// Read one line of at most `size` - 1 characters into `buffer`, like fgets:
// the line feed is kept when it fits; a longer line arrives in pieces.  Any
// byte but the line feed is part of the line (a NUL is stored as a blank).
// Returns the number of characters read, 0 at end of input.
int read_line(char *buffer, int size);
// Read a decimal integer from standard input as scanf("%d") would (leading
// white space skipped, the first character after the number left unread).
// Returns 1 and sets value when a number was read, else 0.
int read_int(int &value);
// The amount of input waiting on standard input, 0 for none; never blocks and
// never consumes input.  At end of input it answers 1 so that the reader
// meets the end.  With polling off it answers 0 at once.  Kept lines (below)
// are not counted: they have been read.
int poll_input();
// Lines a running search read and keeps for the interpreter: keep_line()
// appends one (0 when there is no room), and read_line() and read_int()
// take kept input before anything new; kept_input() is the number of
// bytes kept.
int keep_line(const char *line);
int kept_input();
// Whether the kept lines begin with `word`.
bool kept_starts_with(const char *word);

// ---- command interpreter (command.cpp) -----------------------------------------------

extern int quiet_prompt;  // skip the next prompt (after a comment or a test position)
// The protocol version a front end announced with protover (0: none, the
// console or the first protocol).  From version 2 on, st is a time per
// move that the front end enforces, and unknown words get the protocol's
// error reply.
extern int protocol_version;

// Read one line (unless one is kept in input_line; a line a search kept
// comes before anything new) and act on it; returns 1.  Never called
// inside a search.
int command();
// The lines that only set the settings and the clocks or answer from them
// (protover, comments, post, nopost, level, time, otim, a valid rating,
// hard, the ignored words, depth N, book, about, help, xboard, st, hint
// and "?" in the protocol's mode, ping, sd): handled, and 1, or 0 for any
// other line.  The interpreter runs them, and so does the search host at
// once, inside a search: they touch neither the position nor the input.
int settings_line(const char *line);
// The console's prompt before a line is read ("[ white, 1 ]", or
// "[ pondering ]" while a ponder search runs); none in the protocol's mode
// or after a comment or a test position.
void show_prompt();
// The level command's parser, on the text after "level ".
void set_level(const char *text);
// 1 when the text has at least seven '/' before its first blank or its end.
int is_fen(const char *text);
// Print the feature line for the protover command.
void show_features();
// Set the position from a FEN text (the board's reader) and remember where
// the game record starts, so that take-backs stop there.  On a refused text
// the message is printed and the initial position is set instead.  Either
// way a new game starts: the engine plays the side not to move, the draw
// score is 0.  Returns 0 when the text was set.
int set_position(const char *fen);
// The board's game status (0 on, 1 drawn, 2 stalemate, 3 mate); a drawn
// game also ends "both" play (settings.machine 3 becomes 0).
int game_state();
// Print the result line of a game status (1 drawn, 2 stalemate, 3 mate);
// nothing for 0.
void print_result(int status);
// Whether two moves are the same move: origin, destination, moving and
// resulting piece, and with `full` also the special code and the captured
// piece.  Castling moves are compared by their special code alone.
int same_move(const tmove &a, const tmove &b, int full);

// ---- main loop (gameloop.cpp) -----------------------------------------------------------

extern tmove ponder_list[max_moves];  // opponent's legal moves before ponder_move was made
extern int ponder_count;
extern int ponder_side;   // colour of the moves in ponder_list
extern int resign_count;  // consecutive hopeless turns
// Set when input asked the running search to stop without playing its move
// (the front end has left the game: new, force, setboard, undo, ...).
extern int search_cancelled;
// Set while the shell runs a root search, 1 for an engine turn and 2 for a
// test position or the benchmark: only then does the search host read the
// input that waits.
extern int searching;
// Set when input stopped an analysis: the position is analysed again once
// the kept lines have been handled.
extern int analysis_interrupted;

// The program's main loop; does not return in practice (the program ends in
// the command interpreter).
void game_loop();
// One engine turn: search, announce, resign, start pondering (or, in analyze
// mode, analyse and take the move back).
void engine_turn();

// Install the shell's search host (host.cpp): poll_input and the host's
// reader for input, show_thinking and show_progress for the
// thinking output, catch_interrupt and ignore_interrupt for the interrupt.
// The program does it first thing.
void install_shell_host();
// Shared by the shell's hosts (xboard/console and UCI): a thinking line goes
// out while `post` is on; the interrupt signal is caught around a search
// that does not poll its input and ignored otherwise.
void host_thinking(int kind);
void host_interrupt(int on);

// Whether lines wait for the interpreter: the line kept in input_line, or
// lines a search read and kept (host.cpp, whose head says which lines a
// search acts on at once and which it keeps).
int line_waiting();

// ---- listings (listings.cpp) -----------------------------------------------------------------
//
// The board and the books write their texts into buffers; these print them.

void print_move(const tmove &m);        // long move text: "Pe2-e4  "
void print_move_coord(const tmove &m);  // coordinates: "e2e4 "
void print_fen();                       // the position's FEN and a line feed
void print_board();                     // the diagram

// The bk command: the opening's name (the first bk builds the ECO index),
// the moves of both books with the primary book's shares, and the position
// string.  `moves`: the legal moves of the position.
void bk(const tmove *moves, int count);
// A book choice for the user (the candidates, while post is on) and for
// the log (with the move played, except in a ponder search).
struct tbook_choice;
void report_book_choice(const tbook_choice &choice, const tmove *moves);

// ---- reports (reports.cpp) ----------------------------------------------------------------

void show_settings();  // about
void show_help();      // help
void show_history();   // history
// Base time of a conventional time control (mode 0) as set by the command
// line or `level`, for the settings display: the time allocation overwrites
// time_budget with each move's hard limit.
extern int32_t level_base_time;

// ---- benchmark and test positions (benchmark.cpp) ---------------------------------------

extern int32_t test_count;   // test positions tried in this run
extern int32_t test_solved;  // test positions whose line named the found move
// Search the ten benchmark positions for 30 s of processor time each and print
// the node rate; returns 0.
int run_benchmark();
// Set the position from a FEN line, search it, judge the found move against
// the line and keep the score; unsolved lines go to notfound.fin.
void test_position(char *line);

// ---- tuning file (tuning.cpp; tuning configuration only) ---------------------------------

#if VANTREL_TUNE
void read_tuning_file();
int tune_lookup(const char *name);  // slot, or -1
void tune_set(const char *name, const char *text);
#endif
