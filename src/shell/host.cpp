// The shell's search host: the xboard and console side of a running search.
//
// While a search runs, the host only reads: it takes the lines waiting on
// standard input, decides from each line what the search must do (go on,
// stop and discard its move, stop and play it) and sets the flags and
// settings that must change at once.  Every other line is kept, in the
// order it came, for the command interpreter, which runs it after the
// search has returned (the main loop handles kept lines first).  Nothing
// here runs the interpreter or touches the position: the board holds a
// position deep inside the search.
//
// What acts at once, and why:
// - A ponder search (the engine thinks on the opponent's time, with the
//   expected reply made on the board) has no end of its own: it runs until
//   the opponent moves.
//   * The opponent's move: the expected reply turns the ponder search into
//     the real one, whose clock starts now (or, with no time left for
//     another iteration, stops it to play its best move); any other move
//     stops it and waits: the reply is made once both moves are taken back.
//   * The lines of settings_line() (command.cpp: time, otim, level, st,
//     sd, depth N, post, nopost, hard, book, a valid rating, ping, hint,
//     about, help, protover, xboard, comments, "?", the words ignored) and
//     empty lines: they only set the settings and the clocks or answer
//     from them, and the answer is wanted now (a front end waits for its
//     pong; time and otim come just before the move whose clock they set).
//   * Everything else (quit, new, force, setboard, undo, go, easy, the
//     displays, a test position, ...) stops the ponder search and waits.
//   The console's prompt is shown for each line read, as the interpreter
//   shows it.
// - An analysis: "." is answered at once with a status line from the
//   search's own figures; the lines that change nothing (time, otim, post,
//   nopost, comments, empty lines, the ignored words, hard, easy, protover,
//   xboard, ping) are handled at once; any other line (a move, undo, new,
//   setboard, exit, ...) stops the analysis and waits, and the position is
//   analysed again once it has been handled.
// - The engine's own search (or a test position): quit and exit end the
//   program; new, force, setboard, undo, remove, white, black, both, go,
//   analyze and result stop it without playing its move; "?" stops it and
//   plays the best move so far; the harmless lines above are handled at
//   once, except ping, which waits so that its pong follows the move; any
//   other line (a move typed early, a display, a test position) waits for
//   the search to end, and in "both" play also stops the engine.  The end
//   of input acts as quit (the front end has gone), except in a test
//   position, which a file of them ends during its last search: that
//   search gives its verdict first.
// Once a line waits, the host reads no further: the lines behind it stay
// on standard input, in order, for the interpreter.  Read now, they could
// only wait too (answered at once they would overtake the line ahead of
// them), and waiting in the queue they would reach the interpreter before
// the engine's next turn instead of during it: a ping behind a move typed
// early is answered after the engine's reply to that move.
//
// Thinking lines go out with settings.post, the console progress line only
// at the console (settings.xboard 0); the interrupt signal ends a search
// that does not poll.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "shell/output.h"
#include "shell/shell.h"

namespace {

// The root move searched last, from the search's progress reports, for the
// status line of an analysis.  The main thread's, as the host is.
const tmove *progress_list = nullptr;
int progress_index = 0;
int progress_count = 0;

int starts(const char *line, const char *word) {
    return strncmp(line, word, strlen(word)) == 0;
}

int starts_any(const char *line, const char *const *words, int n) {
    for (int i = 0; i < n; i++)
        if (starts(line, words[i]))
            return 1;
    return 0;
}

// Lines that change nothing of the game, handled at once in an analysis and
// in the engine's own search.
const char *const harmless_words[] = {"time ",     "otim ",      "post",   "nopost", "#",        "\n",     ".\n",
                                      "beep\n",    "bogus\n",    "draw\n", "name ",  "random\n", "noise ", "accepted ",
                                      "rejected ", "computer\n", "hard",   "easy",   "protover", "xboard", "ping"};
// Lines that change the game or the engine's side: the engine's own search
// stops and its move is not played.
const char *const leaving_words[] = {"new",   "force", "setboard", "undo", "u\n",     "remove",
                                     "white", "black", "both",     "go",   "analyze", "result"};

// A harmless line handled at once; the one that the interpreter shares
// with the search is easy (the others are settings_line()'s).
void handle_harmless(const char *line) {
    if (line[0] == '\n')
        return;
    if (starts(line, "easy")) {
        settings.ponder = 0;
        printf("pondering off\n");
        return;
    }
    settings_line(line);
}

// ---- a ponder search -------------------------------------------------------------

// Lines that stop a ponder search and wait for the interpreter: those that
// change the game, the engine's side or the tables, and the displays of the
// position, which the board holds inside the search.  depth alone reads its
// number from the next line, which is the interpreter's.
const char *const ponder_stopping_words[] = {"quit",   "exit",      "analyze", "force",     "white",   "black",
                                             "both",   "new",       "go",      "bd",        "d\n",     "bk",
                                             "easy",   "fen",       "score\n", "history\n", "undo",    "u\n",
                                             "remove", "setboard ", "cores ",  "memory ",   "option ", "depth\n"};

// The opponent's move (or what is taken for one) during a ponder search.
void ponder_reply(const char *line) {
    // The move list belongs to the position after the engine's move, of
    // the side that was to move there.
    const tmove *found = parse_move_of(ponder_side, line, ponder_count, ponder_list);
    if (found != nullptr && same_move(*found, ponder_move, 1)) {
        settings.ponder = 1;
        if (keep_searching()) {
            // The ponder search's limits were worked out from the clock of
            // the engine's previous move; from now on the engine's own clock
            // runs, with the time the front end has just sent.
            allocate_time();
            if (settings.polling == 0)
                catch_interrupt();
        } else {
            abort_search = search_stop_play;
        }
        return;
    }
    // A miss: the reply's search counts its time from this moment.
    abort_search = search_stop_discard;
    mark_turn_start();
    keep_line(line);
}

void ponder_line(const char *line, int at_end) {
    show_prompt();
    if (at_end) {
        keep_line("quit\n");
        abort_search = search_stop_discard;
        return;
    }
    if (line[0] == '\n' || settings_line(line))
        return;
    const int n = sizeof ponder_stopping_words / sizeof *ponder_stopping_words;
    if (starts_any(line, ponder_stopping_words, n) || (settings.xboard == 2 && starts(line, "result")) ||
        is_fen(line)) {
        keep_line(line);
        abort_search = search_stop_discard;
        return;
    }
    ponder_reply(line);
}

// ---- an analysis -----------------------------------------------------------------

// "stat01: time nodes depth moves-left moves-total move": where the
// analysis stands, from the search's own figures.
void analysis_status() {
    const int32_t elapsed = clock_now() - search_start;
    char move[move_buffer_size] = "";
    int left = 0, total = 0;
    if (progress_list != nullptr && progress_index >= 0 && progress_index < progress_count) {
        move_coord(progress_list[progress_index], move);
        size_t n = strlen(move);
        while (n > 0 && move[n - 1] == ' ')
            move[--n] = 0;
        total = progress_count;
        left = progress_count - progress_index - 1;
    }
    printf("stat01: %i %llu %i %i %i%s%s\n", elapsed > 0 ? elapsed : 0,
           static_cast<unsigned long long>(main_search_thread().nodes), main_search_thread().iteration, left, total,
           move[0] ? " " : "", move);
}

void analysis_line(const char *line, int at_end) {
    if (!at_end && strcmp(line, ".\n") == 0) {
        analysis_status();
        return;
    }
    if (!at_end && starts_any(line, harmless_words, sizeof harmless_words / sizeof *harmless_words)) {
        handle_harmless(line);
        return;
    }
    keep_line(at_end ? "quit\n" : line);
    abort_search = search_stop_discard;
    analysis_interrupted = 1;
}

// ---- the engine's own search -----------------------------------------------------

void normal_line(const char *line, int at_end) {
    // A test position gives its verdict before the end of input is met.
    if (at_end && searching == 2) {
        keep_line("quit\n");
        return;
    }
    if (at_end || starts(line, "quit") || starts(line, "exit"))
        exit(0);
    if (starts(line, "ping")) {
        keep_line(line);  // answered after the move, as the protocol asks
        return;
    }
    if (starts_any(line, harmless_words, sizeof harmless_words / sizeof *harmless_words)) {
        handle_harmless(line);
        return;
    }
    if (starts_any(line, leaving_words, sizeof leaving_words / sizeof *leaving_words)) {
        keep_line(line);
        abort_search = search_stop_discard;
        search_cancelled = 1;
        return;
    }
    if (strcmp(line, "?\n") == 0) {
        // Move now: stop and play the best move found so far.
        abort_search = search_stop_play;
        return;
    }
    // Anything else waits for the search to end; in "both" play it also
    // stops the engine.
    keep_line(line);
    if (settings.machine == 3)
        abort_search = search_stop_discard;
}

// Read and act on the lines waiting on standard input while the shell's
// search runs.
int handle_input() {
    if (!searching)
        return abort_search;
    while (abort_search == 0 && kept_input() == 0) {
        const int pondering = settings.ponder >= 2;
        char line[input_line_size];
        const int at_end = read_line(line, input_line_size - 1) == 0;
        if (pondering)
            ponder_line(line, at_end);
        else if (settings.analyze)
            analysis_line(line, at_end);
        else
            normal_line(line, at_end);
        if (poll_input() == 0)
            break;
    }
    return abort_search;
}

void progress(const tmove *list, int index, int count) {
    progress_list = list;
    progress_index = index;
    progress_count = count;
    if (settings.xboard == 0 && settings.post)
        show_progress(list, index, count);
}

// The search's messages: its notes as they stand, an error as xboard's
// error box (the console prints the bare text).
void message(int kind, const char *text) {
    if (kind == message_error && settings.xboard)
        printf("tellusererror %s\n", text);
    else
        printf("%s\n", text);
}

constexpr tsearch_host host = {poll_input, handle_input, host_thinking, progress, host_interrupt, message};

}  // namespace

int line_waiting() {
    return input_line[0] != 0 || kept_input() != 0;
}

void host_thinking(int kind) {
    if (settings.post)
        show_thinking(kind);
}

void host_interrupt(int on) {
    if (on)
        catch_interrupt();
    else
        ignore_interrupt();
}

void install_shell_host() {
    set_search_host(&host);
}
