// The console reports: settings (about), the command summary (help) and the
// moves of the game (history).
#include <cstdio>

#include "book/book.h"
#include "core/settings.h"
#include "search/search.h"
#include "shell/options.h"
#include "shell/output.h"
#include "shell/shell.h"
#include "vantrel_build.h"

int32_t level_base_time = 1000;

namespace {

const char *on_off(int flag) {
    return flag ? "on" : "off";
}

}  // namespace

namespace {

// The search in use (a strength limit chooses it); the strong one leaves
// the learning file alone, and easy levels play the classic search
// whichever is chosen.
void show_search_setting() {
    printf(" Search ................ %s", search_kind_name(search_kind));
    const char *note = search_kind != search_strong ? ""
                       : settings.easy != 0         ? "easy levels play classic"
                                                    : "reads and writes no learning file";
    if (strength_elo != 0)
        printf(" (chosen by the strength%s%s)", note[0] != 0 ? "; " : "", note);
    else if (note[0] != 0)
        printf(" (%s)", note);
    printf("\n");
    printf(" Tuned weights ......... %s (strong search)\n", on_off(strong_tuned_weights));
}

}  // namespace

void show_settings() {
    printf(" Vantrel ");
    printf("REZUZ QX\n");
    printf(" Version %s, a chess engine for the console and xboard front ends\n", VANTREL_VERSION);
    printf(" Level ................. ");
    switch (settings.time_mode) {
    case 0: printf("%i moves in %i minutes\n", settings.moves_per_control, level_base_time / 6000); break;
    case 1: printf("average time %i seconds\n", settings.time_budget / 100); break;
    case 2: printf("fixed time %i seconds\n", settings.time_budget / 100); break;
    default: printf("%i search depth\n", settings.depth_limit / 100); break;
    }
    printf(" Time .................. %s\n", settings.cpu_time ? "cpu" : "elapsed");
    show_search_setting();
    printf(" Book .................. %s\n", on_off(settings.book));
    printf(" Learning .............. %s\n", on_off(settings.learn));
    printf(" Permanent brain ....... %s\n", settings.ponder == 0   ? "off"
                                            : settings.ponder == 1 ? "on"
                                                                   : "on (pondering)");
    printf(" Threads ............... %i\n", search_threads());
    printf(" Transposition table ... ");
    if (settings.hash_entries != 0)
        printf("hashing %i positions in %lu bytes\n", settings.hash_entries,
               static_cast<unsigned long>(static_cast<uint32_t>(settings.hash_entries)) * 16ul);
    else
        printf("not used\n");
    if (settings.easy != 0)
        printf(" Easy level ............ %i\n", settings.easy);
    if (strength_elo != 0)
        printf(" Strength .............. %i Elo, %llu nodes a move\n", strength_elo,
               static_cast<unsigned long long>(strength_node_budget()));
    printf(" Resigning ............. ");
    if (settings.resign != 0)
        printf("%i.%02i\n", settings.resign / 100, settings.resign % 100);
    else
        printf("off\n");
    // The data files in use (-P, -S, -E, -L and the VANTREL...DIR variables
    // choose their folders).
    printf(" Primary book .......... %s\n", pbook_file ? pbook_path : "none");
    printf(" Secondary book ........ %s\n", sbook_file ? sbook_path : "none");
    printf(" ECO file .............. %s\n", eco_file ? eco_path : "none");
    printf(" Learning file ......... %s\n", learn_file && settings.learn ? learn_path : "none");
    printf("\n");
}

void show_help() {
    printf("COMMAND SUMMARY: about (shows settings), bd (displays position - same\n"
           "as 'd'), bk (shows book info), book (enables/disables book), both\n"
           "(machine plays both), depth <N> (set search depth), fen, force (user\n"
           "plays both, go (start computing), help, history (show game moves),\n"
           "level <moves> <minutes> <increment in seconds>, level <seconds per\n"
           "move>, new (new game), post (show thinking), remove (take back last\n"
           "move, two plies), nopost (do not show thinking), quit (same as 'exit'\n"
           "or end of file character), score (show static evaluation), time <N>\n"
           "(remaining time is N/100 s), undo (undo last ply - same as 'u'),\n"
           "<FEN position> (set test position, start search, show result),\n"
           "option Search=classic or option Search=strong (choose the search),\n"
           "option Tuned weights=1 or 0 (fitted or hand-set weights for the strong\n"
           "search),\n"
           "# (comment)\n");
}

// Three full moves to a line, numbered from 1 at the first recorded move.
// Half-moves before a position set from a FEN with a move number hold no
// move; they are shown as "...".
void show_history() {
    int p = (side + gamecnt + 1) % 2;  // 1 when the first recorded move was black's
    if (p == 1)
        printf("\n 1. ... ");
    for (int i = 0; i < gamecnt; i++) {
        int f = i + p;
        if (f % 2 == 0) {
            if (f % 6 == 0)
                printf("\n");
            printf("%2i. ", (f + 2) / 2);
        }
        if (G[i].m.from == 0)
            printf("...  ");
        else
            print_move(G[i].m);
    }
    printf("\n");
}
