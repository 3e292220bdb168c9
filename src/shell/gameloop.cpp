// The main loop, the engine's turn with its announcements, resigning and
// pondering, and what a running search does with input that arrives.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"
#include "search/search.h"
#include "shell/options.h"
#include "shell/output.h"
#include "shell/shell.h"
#include "shell/uci.h"

tmove ponder_list[max_moves];  // opponent's legal moves after the engine's move
int ponder_count = 0;
int ponder_side = WHITE;
int resign_count = 0;
int search_cancelled = 0;
int searching = 0;
int analysis_interrupted = 0;

void game_loop() {
    // The interpreter returns 0 only for a running ponder search, which the
    // loop never lets it see; the value is therefore not needed here.
    command();
    for (;;) {
        // A line kept by a search that it stopped is handled first.
        if (input_line[0] != 0) {
            command();
            continue;
        }
        if ((side & settings.machine) == 0) {
            command();
            continue;
        }
        int status = game_state();
        if (status == 2 || status == 3) {
            command();
            continue;
        }
        engine_turn();
    }
}

namespace {

// Index of a move in the ponder list, or -1.
int find_ponder_move(const tmove &m) {
    for (int i = 0; i < ponder_count; i++)
        if (same_move(ponder_list[i], m, 0))
            return i;
    return -1;
}

// Choose the opponent's expected reply, make it and set ponder = 2: the
// main loop then starts the ponder search at once.
void start_pondering() {
    const int post = settings.post;
    ponder_move = main_search_thread().pv[0][1];
    ponder_side = side;
    ponder_count = legal_moves(ponder_list);
    int index = ponder_move.from != 0 ? find_ponder_move(ponder_move) : -1;
    if (index < 0) {
        if (post)
            printf("No move to ponder from PV.\nLooking for a move to ponder.\n");
        int from_book = 0;
        if (book_misses < 4 || gamecnt < 10) {
            int i = book_move(ponder_list, ponder_count);
            if (i >= 0 && i < ponder_count) {
                ponder_move = ponder_list[i];
                from_book = 1;
                if (post)
                    printf("Found in book.\n");
            }
        }
        if (!from_book) {
            if (post)
                printf("Trying search.\n");
            ponder_move = ponder_guess(ponder_list, ponder_count);
        }
        index = ponder_move.from != 0 ? find_ponder_move(ponder_move) : -1;
        if (index < 0) {
            if (post)
                printf("No move found.  A bug?\n");
            return;
        }
        if (post)
            printf("Done.\n");
    }
    // The ponder search runs from the position after the expected reply,
    // and a search needs the record below its limit: with one node of room
    // left there is nothing to ponder on.
    if (gamecnt + 1 >= game_stack_limit)
        return;
    // Play the list's own record of the move, so that the ponder-hit test
    // compares like with like.
    ponder_move = ponder_list[index];
    make_move(ponder_move);
    int status = game_state();
    if (status == 2 || status == 3) {
        unmake_move(ponder_move);
        return;
    }
    if (post) {
        printf("Hint: ");
        move_text(ponder_move);
        printf("\n");
    }
    settings.ponder = 2;
}

// Whether the opponent of a lost game has the time to win it, so that
// resigning gives nothing away.  Only a game clock can run out: under a
// fixed or average time a move, at a fixed depth, or when the front end has
// never told the opponent's clock, the opponent always has the time.  On a
// clock it needs more than 20 seconds, and more than 90 counting nine
// increments; a control whose base time is under five minutes scales both
// down with it (a tenth and three tenths of the base time), so that fast
// games can be resigned too.
bool opponent_has_time() {
    if (settings.time_mode != 0 || opponent_clock < 0)
        return true;
    const int64_t base = level_base_time > 0 ? level_base_time : 0;
    const int64_t least = base / 10 < 2000 ? base / 10 : 2000;
    const int64_t least_with_increments = base * 3 / 10 < 9000 ? base * 3 / 10 : 9000;
    const int64_t with_increments =
        static_cast<int64_t>(opponent_clock) + static_cast<int64_t>(settings.increment) * 900;
    return opponent_clock > least && with_increments > least_with_increments;
}

}  // namespace

void engine_turn() {
    if (game_stack_full()) {
        // A ponder move that filled the record is taken back first: the
        // opponent is to move again, and the ponder state must not outlive
        // the ponder search (the interpreter would keep every line for it).
        if (settings.ponder >= 2) {
            settings.ponder = 1;
            unmake_move(ponder_move);
            return;
        }
        // The game record is full: the search would have no room left.
        printf("telluser Vantrel: game too long, the engine stops playing\n");
        settings.machine = 0;
        return;
    }
    search_cancelled = 0;
    analysis_interrupted = 0;
    searching = 1;
    // The book is for playing: an analysis searches the position even when
    // the book knows it.  A strength set below the full one is a node
    // budget for every move the engine plays.
    const int book = settings.book;
    if (settings.analyze)
        settings.book = 0;
    else
        node_limit = strength_node_budget();
    tsearch_request request;
    request.lines = settings.analyze ? analysis_lines : 1;
    tmove m = root_search(&request);
    settings.book = book;
    node_limit = 0;
    searching = 0;
    const int made = m.from != 0;

    // Input told the search that the front end has left this game: the move
    // is not played.
    if (search_cancelled) {
        search_cancelled = 0;
        if (made)
            unmake_move(m);
        if (settings.ponder >= 2) {
            settings.ponder = 1;
            unmake_move(ponder_move);
        }
        return;
    }
    // Analyze mode: take the move back and wait for the next position; when
    // input stopped the analysis, analyse again once the line is handled.
    if (settings.analyze) {
        if (made)
            unmake_move(m);
        settings.machine = analysis_interrupted ? 3 : side ^ 3;
        analysis_interrupted = 0;
        return;
    }
    // A ponder search that did not become the real search: take back both
    // moves; the opponent is to move again.
    if (settings.ponder >= 2) {
        settings.ponder = 1;
        if (made)
            unmake_move(m);
        unmake_move(ponder_move);
        return;
    }
    if (!made)
        return;
    if (settings.machine == 3 && abort_search == 1)
        settings.machine = 0;

    // Resigning: four hopeless turns in a row after move 10, and only when
    // the opponent has the time to win.
    if (settings.resign != 0) {
        if (m.value < -settings.resign && gamecnt > 20) {
            resign_count++;
            if (resign_count > 3 && opponent_has_time()) {
                if (settings.xboard != 0)
                    printf("tellics resign\n");
                printf(side == WHITE ? "1-0 {Black resigns}\n" : "0-1 {White resigns}\n");
            }
        } else {
            resign_count = 0;
        }
    }

    printf("my move is ");
    move_text(m);
    if (settings.xboard != 0) {
        printf("\n%i. ... ", (gamecnt + 1) / 2);
        move_coord(m);
    }
    printf("\n");

    int status = game_state();
    if (status != 0) {
        print_result(status);
        return;
    }
    // No pondering when the opponent has already sent something, nor at a
    // strength set below the full one (its budget is for the move alone).
    if (settings.ponder == 1 && settings.machine != 3 && input_line[0] == 0 && strength_node_budget() == 0)
        start_pondering();
}

// ---- input during a search ---------------------------------------------------------

namespace {

int starts(const char *line, const char *word) {
    return strncmp(line, word, strlen(word)) == 0;
}

int starts_any(const char *line, const char *const *words, int n) {
    for (int i = 0; i < n; i++)
        if (starts(line, words[i]))
            return 1;
    return 0;
}

// Lines that change nothing of the game: clocks, the thinking switch,
// comments, empty lines and the words the interpreter ignores.  They are
// handled at once and the search goes on.
const char *const harmless_words[] = {"time ",     "otim ",      "post",   "nopost", "#",        "\n",     ".\n",
                                      "beep\n",    "bogus\n",    "draw\n", "name ",  "random\n", "noise ", "accepted ",
                                      "rejected ", "computer\n", "hard",   "easy",   "protover", "xboard", "ping"};
// Lines that change the game or the engine's side: a normal search stops
// and its move is not played.
const char *const leaving_words[] = {"new",   "force", "setboard", "undo", "u\n",     "remove",
                                     "white", "black", "both",     "go",   "analyze", "result"};

void handle_now() {
    int quiet = quiet_prompt;
    quiet_prompt = 1;  // no prompt in the middle of a search
    command();
    quiet_prompt |= quiet;
}

// A line read during a normal search (the engine's own move or a test
// position).  The end of input reads as quit: a front end that has gone
// will read no move, and a deep search would go on for minutes with nobody
// waiting for it.  A test position is the exception (and the benchmark): a
// suite of them comes from a file, whose end arrives during the last
// search, and that search gives its verdict before the program ends.
void normal_search_line(int at_end) {
    const char *line = input_line;
    if (at_end && searching == 2)
        return;
    if (starts(line, "quit") || starts(line, "exit"))
        exit(0);
    if (starts(line, "ping"))
        return;  // answered after the move, as the protocol asks
    if (starts_any(line, harmless_words, sizeof harmless_words / sizeof *harmless_words)) {
        handle_now();
        return;
    }
    if (starts_any(line, leaving_words, sizeof leaving_words / sizeof *leaving_words)) {
        abort_search = 1;
        search_cancelled = 1;
        return;
    }
    if (strcmp(line, "?\n") == 0) {
        // Move now: stop and play the best move found so far.
        input_line[0] = 0;
        abort_search = 2;
        return;
    }
    // Anything else (a move typed early, a display, a test position) waits
    // for the search to end; in "both" play it also stops the engine.
    if (settings.machine == 3)
        abort_search = 1;
}

// A line read during an analysis.
void analysis_line() {
    if (starts_any(input_line, harmless_words, sizeof harmless_words / sizeof *harmless_words)) {
        handle_now();
        return;
    }
    abort_search = 1;
    analysis_interrupted = 1;
}

}  // namespace

int input_during_search() {
    if (!searching)
        return abort_search != 0;
    for (;;) {
        if (abort_search != 0)
            return 1;
        if (input_line[0] != 0)
            return 0;  // a line already waits for the end of the search
        if (settings.ponder >= 2) {
            command();
        } else {
            const int at_end = read_line(input_line, 255) == 0;
            if (at_end)
                strcpy(input_line, "quit\n");
            if (settings.analyze)
                analysis_line();
            else
                normal_search_line(at_end);
        }
        if (abort_search != 0)
            return 1;
        if (poll_input() == 0)
            return 0;
    }
}
