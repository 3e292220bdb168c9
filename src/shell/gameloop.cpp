// The main loop, the engine's turn with its announcements, resigning and
// pondering.  What a running search does with input that arrives is the
// search host's (host.cpp).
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
        // The lines a search kept are handled first.
        if (line_waiting()) {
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
            tbook_choice choice;
            int i = book_move(ponder_list, ponder_count, &choice);
            report_book_choice(choice, ponder_list);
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
        print_move(ponder_move);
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
    request.one_thread = node_limit != 0;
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
    print_move(m);
    if (settings.xboard != 0) {
        printf("\n%i. ... ", (gamecnt + 1) / 2);
        print_move_coord(m);
    }
    printf("\n");

    int status = game_state();
    if (status != 0) {
        print_result(status);
        return;
    }
    // No pondering when the opponent has already sent something, nor at a
    // strength set below the full one (its budget is for the move alone).
    if (settings.ponder == 1 && settings.machine != 3 && !line_waiting() && strength_node_budget() == 0)
        start_pondering();
}
