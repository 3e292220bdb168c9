// The root search in three steps: preparing the root (the game record's
// room, the legal moves, the book, the time), iterating (the classic search's
// root scoring and iterative deepening here, the strong search's in
// strong_root.cpp), and finishing (the final report, learning, the move made).
// root_search() is the one entry point and the one place that chooses the
// search.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"
#include "search/strong.h"

constinit thread_local int32_t iteration = 2;
constinit thread_local int32_t root_score = 0;
constinit thread_local int32_t easy_move = 0;
constinit thread_local int32_t best_changes = 0;
constinit thread_local int32_t best_time = 0;
constinit thread_local int32_t forcing_moves = 0;
constinit thread_local tmove *root_moves = nullptr;
constinit thread_local int32_t root_move_count = 0;
constinit thread_local int32_t root_move_index = 0;
int32_t book_misses = 0;
constinit thread_local int32_t learn_depth = 0;
constinit thread_local int32_t learn_score = 0;

namespace {

// The root list and the nodes each root move took in the current search.
constinit thread_local tmove root_list[max_moves];
constinit thread_local uint64_t root_nodes[max_moves];

// Deepening stops at 40 plies.
constexpr int32_t max_depth = 4000;

inline bool messages() {
    return settings.post && settings.xboard < 2;
}

// Row 0 of pv becomes m followed by the line of row 1.
void root_line(const tmove &m) {
    pv[0][0] = m;
    int k = 1;
    for (; k < pv_size - 1 && pv[1][k].from != 0; k++)
        pv[0][k] = pv[1][k];
    pv[0][k].from = 0;
}

inline bool gives_check() {
    return attacked(game.plist[game.side].next, game.side ^ 3) != 0;
}

}  // namespace

int score_root_moves(tmove *list, int count) {
    pv[0][0] = list[0];
    pv[0][1].from = 0;
    forcing_moves = 0;
    follow_pv = 0;
    easy_move = 0;
    game.depth = 100;
    int best = -score_infinite, second = -score_infinite;
    for (int i = 0; i < count; i++) {
        tmove &m = list[i];
        make_move(m);
        const int v = -search(-score_infinite, score_infinite);
        int value = v / 4;
        const bool castle = m.special == 1 || m.special == 2;
        if (!castle && m.captured != 0) {
            value += piece_value[m.captured >> 4];
            forcing_moves++;
        } else if (m.special != 0) {
            value += 100;
            forcing_moves++;
        }
        if (gives_check()) {
            value += 150;
            forcing_moves++;
        }
        m.value = static_cast<int16_t>(value);
        unmake_move(m);
        if (v > best) {
            tmove t = list[0];
            list[0] = list[i];
            list[i] = t;
            second = best;
            best = v;
            root_line(list[0]);
        } else if (v > second) {
            second = v;
        }
    }

    // The rest by value, largest first (a stable insertion sort, so equal
    // values keep the order in which they were generated and scored).
    for (int i = 2; i < count; i++) {
        tmove t = list[i];
        int j = i;
        while (j > 1 && list[j - 1].value < t.value) {
            list[j] = list[j - 1];
            j--;
        }
        list[j] = t;
    }

    if (count == 1)
        easy_move = 3;
    else if (std::abs(best) > mate_found || best - second > 250)
        easy_move = 2;
    else if (best - second > 70)
        easy_move = 1;
    else
        easy_move = 0;
    if (easy_move != 0 && messages()) {
        printf("    -> easy move      (%i)  ", easy_move);
        move_text(list[0]);
        printf("               \n");
    }
    return best;
}

namespace {

// Append the position to the log before a search.
void log_position() {
    FILE *log = settings.log;
    if (log == nullptr)
        return;
    if (game.gamecnt > 0) {
        char text[move_buffer_size];
        move_text(game.G[game.gamecnt - 1].m, text);
        fprintf(log, "\n%s%s\n", settings.ponder == 2 ? "  pondering move " : "  opponent plays ", text);
    }
    char display[1024];
    show_board(display);
    fputs(display, log);
    fputs("\n", log);
}

// Move the root move at index i to index to, shifting the moves between
// one place back; the node counts go with their moves.
void move_root(tmove *list, int i, int to) {
    tmove m = list[i];
    uint64_t c = root_nodes[i];
    for (int j = i; j > to; j--) {
        list[j] = list[j - 1];
        root_nodes[j] = root_nodes[j - 1];
    }
    list[to] = m;
    root_nodes[to] = c;
}

}  // namespace

namespace {

// 1. Preparing the root: the game record's room, the legal moves, the book
//    and the time.  Returns false when the move is decided already (a book
//    move made on the board, or no move at all: `decided` then has from 0);
//    true when the root list of `count` moves is to be searched.
bool prepare_root(tmove *list, int &count, tmove &decided) {
    abort_search = 0;
    root_scoring = 1;
    decided = tmove{};
    if (game.gamecnt >= game_stack_size - 2) {
        // The game record is full: no move can be made any more.
        printf(settings.xboard ? "tellusererror game record full\n" : "game record full\n");
        root_scoring = 0;
        return false;
    }

    count = legal_moves(list);
    log_position();

    // Book.
    if (settings.book && (game.gamecnt < 20 || book_misses < 4 || settings.analyze)) {
        bool skip = false;
        if (settings.easy != 0 && game.gamecnt > 4) {
            const int r = std::rand() % 128;
            skip = r < settings.easy + 4 * game.gamecnt;
        }
        const int index = skip ? -1 : book_move(list, count);
        if (index < 0 || index >= count) {
            book_misses++;
        } else {
            book_misses = 0;
            pv[0][1].from = 0;
            list[index].value = 0;
            make_move(list[index]);
            root_scoring = 0;
            decided = list[index];
            return false;
        }
    }

    // Prepare the search.
    clear_ordering();
    if (count == 0) {
        root_scoring = 0;
        return false;
    }
    hash_age++;
    root_moves = list;
    root_move_count = count;
    learn_depth = 0;
    learn_score = 0;
    nodes = 0;
    start_poll_pacing();
    root_move_index = 0;
    pv[0][0].from = 0;
    allocate_time();
    game.ply = 0;
    return true;
}

// 2. Iterating, the classic way: the root moves scored, then deepening by
//    one ply at a time with an aspiration window around the previous score
//    and a scout window for every move after the first.  Returns false when
//    the only legal move is to be played at once.
bool classic_iterate(tmove *list, int count) {
    root_score = score_root_moves(list, count);
    best_time = clock_now();

    if (easy_move == 3 && !settings.analyze) {
        // The only legal move, played unsearched: its value becomes the
        // score it got above (it holds an ordering key until now).
        list[0].value = static_cast<int16_t>(root_score);
        root_scoring = 0;
        return false;
    }

    memset(root_nodes, 0, sizeof root_nodes);
    follow_pv = 1;
    root_scoring = 0;
    game.depth = 290;
    game.ply = 0;
    iteration = 2;
    if (!settings.polling)
        search_host->interrupt(1);
    best_changes = count;

    // Helpers: every other one a ply deeper, until the stop request.
    game.depth += 100 * (helper_index & 1);
    int lo = root_score;
    while ((keep_iterating() || settings.analyze || search_helper) && abort_search == 0 && game.depth < max_depth) {
        iteration++;
        lo = root_score - 60;
        int hi = root_score + 60;
        best_changes = 0;
        search_host->progress(list, 0, count);

        for (int i = 0; i < count; i++) {
            const uint64_t before = nodes;
            root_move_index = i;
            tmove &m = list[i];
            make_move(m);
            // One search of the move; its score is kept only when it was
            // not cut short.
            auto run = [&m](int a, int b) {
                const int v = -search(-b, -a);
                if (abort_search == 0)
                    m.value = static_cast<int16_t>(v);
                return v;
            };
            int v;
            if (i == 0) {
                v = run(lo, hi);
                if (v <= lo && abort_search == 0) {
                    search_host->thinking(4);
                    v = run(-score_infinite, lo);
                    lo = v;
                    root_line(m);
                    search_host->thinking(1);
                }
            } else {
                v = run(lo, lo + 5);
                if (v > lo && abort_search == 0) {
                    best_changes++;
                    if (i > forcing_moves)
                        forcing_moves++;
                    root_line(m);
                    best_time = clock_now();
                    if (easy_move != 0) {
                        easy_move = 0;
                        if (messages())
                            printf("    -> easy move off                                    \n");
                    }
                    if (v >= lo + 5) {
                        search_host->thinking(2);
                        v = run(lo, hi);
                    }
                }
            }
            if (v >= hi && abort_search == 0) {
                pv[0][0].value = static_cast<int16_t>(hi);
                search_host->thinking(5);
                v = run(hi, score_infinite);
            }
            unmake_move(m);

            if (abort_search != 0) {
                if (abort_search == 1 && settings.post)
                    printf("search aborted\n");
                break;
            }
            if (m.value > lo) {
                root_line(m);
                lo = m.value;
                search_host->thinking(1);
                move_root(list, i, 0);
                hi = lo + 60;
            } else {
                root_nodes[i] = nodes - before;
                int j = i;
                while (j > forcing_moves + 1 && root_nodes[j - 1] < root_nodes[i])
                    j--;
                move_root(list, i, j);
            }
        }

        if (abort_search == 0 && game.depth > 300) {
            learn_depth = game.depth;
            learn_score = lo;
        }
        if (abort_search == 0)
            note_iteration(game.depth, lo);
        search_host->thinking(3);
        game.depth += 100;
        follow_pv = 1;
        root_score = lo;
        if (std::abs(lo) > mate_zone) {
            if (game.depth / 100 + std::abs(lo) > mate_score)
                break;
            if (easy_move < 2) {
                easy_move = 2;
                if (messages())
                    printf("    -> forced checkmate -> easy move (2)              \n");
            }
        }
    }

    game.depth -= 100;
    return true;
}

// 3. Finishing: the final thinking line, the learning file (fed by the
//    classic search alone), and the best move made on the board.
tmove finish_root(tmove *list) {
    search_host->thinking(0);
    if (settings.learn && learn_depth != 0)
        learn_store(learn_depth, learn_score);
    tmove best = pv[0][0].from != 0 ? pv[0][0] : list[0];
    make_move(best);
    search_host->interrupt(0);
    return best;
}

}  // namespace

tmove root_search() {
    tmove *list = root_list;
    int count = 0;
    tmove decided;
    if (!prepare_root(list, count, decided))
        return decided;
    completed_iteration = tcompleted{};
    if (search_kind == search_strong && settings.easy == 0)
        strong_begin_search(count);
    start_helpers(list, count);
    const bool full = iterate_root(list, count);
    finish_helpers();
    if (!full) {
        make_move(list[0]);
        return list[0];
    }
    return finish_root(list);
}

bool iterate_root(tmove *list, int count) {
    // The one place that chooses the search.  Easy levels weaken the
    // classic search by leaving out moves, so they always play it.
    const bool strong = search_kind == search_strong && settings.easy == 0;
    return strong ? strong_iterate(list, count) : classic_iterate(list, count);
}

int keep_searching() {
    if (search_kind == search_strong && settings.easy == 0)
        return strong_keep_iterating();
    return keep_iterating();
}

tmove ponder_guess(tmove *list, int count) {
    // A quiescence search of every reply; root_scoring keeps a pending
    // stop request from cutting it short (up to its node cap, counted from
    // here: the engine's search has been reported).
    pv[1][1].from = 0;
    game.depth = -100;
    game.ply = 1;
    nodes = 0;
    root_scoring = 1;
    search_moves(list, count, -score_infinite, score_infinite);
    root_scoring = 0;
    game.ply = 0;
    return pv[1][1];
}

int32_t search_kind = search_classic;

const char *search_kind_name(int32_t kind) {
    return kind == search_strong ? "strong" : "classic";
}

int32_t search_kind_named(const char *name) {
    if (strcmp(name, "classic") == 0)
        return search_classic;
    if (strcmp(name, "strong") == 0)
        return search_strong;
    return -1;
}

void clear_search_state() {
    if (hash_table != nullptr)
        memset(hash_table, 0, static_cast<size_t>(hash_size) * sizeof(thashentry));
    strong_clear();
    if (eval_cache != nullptr)
        for (int i = 0; i < eval_cache_entries; i++)
            eval_cache[i] = eval_cache_empty;
    clear_ordering();
    memset(pv, 0, sizeof pv);
    hash_age = 0;
    root_score = 0;
    note_search_cleared();
}

bool set_search_kind(int32_t kind) {
    if (kind != search_classic && kind != search_strong)
        return false;
    if (kind == search_kind)
        return true;
    search_kind = kind;
    // Each search has its own table, within the same memory: the one given
    // up is freed and the other allocated.
    const bool ok = alloc_hash_table();
    clear_search_state();
    return ok;
}
