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
constinit thread_local int32_t report_line = 0;
constinit thread_local int32_t search_lines = 1;
constinit thread_local int32_t deepest_ply = 0;

namespace {

// The root list and the nodes each root move took in the current search.
constinit thread_local tmove root_list[max_moves]{};
constinit thread_local uint64_t root_nodes[max_moves]{};

// Deepening stops at 40 plies.
constexpr int32_t max_depth = 4000;

// With several lines (MultiPV) each iteration searches them one after the
// other: line k is the best of the root moves after the k best, which the
// passes before it have put in front of the list.  Each line is kept here,
// as row 0 of pv shows it, while row 0 goes on to the next; the best line
// is put back in row 0 when the iteration ends or stops.  Root-side state
// of the one search, like the root list.
tmove saved_line[max_search_lines][pv_size];

void save_line(int k, int score) {
    pv[0][0].value = static_cast<int16_t>(score);
    for (int i = 0; i < pv_size; i++) {
        saved_line[k][i] = pv[0][i];
        if (pv[0][i].from == 0)
            break;
    }
}

void restore_line(int k) {
    for (int i = 0; i < pv_size; i++) {
        pv[0][i] = saved_line[k][i];
        if (saved_line[k][i].from == 0)
            break;
    }
}

// Sort the first `lines` root moves and their lines by score, best first
// (a later line may score above an earlier one when the searches differ),
// and report each line.
void report_lines(tmove *list, int lines) {
    for (int i = 1; i < lines; i++) {
        for (int j = i; j > 0 && saved_line[j][0].value > saved_line[j - 1][0].value; j--) {
            for (int k = 0; k < pv_size; k++) {
                const tmove t = saved_line[j][k];
                saved_line[j][k] = saved_line[j - 1][k];
                saved_line[j - 1][k] = t;
            }
            const tmove t = list[j];
            list[j] = list[j - 1];
            list[j - 1] = t;
        }
    }
    for (int k = 0; k < lines; k++) {
        restore_line(k);
        report_line = k;
        search_host->thinking(1);
    }
    report_line = 0;
    restore_line(0);
}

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
        char text[move_buffer_size];
        move_text(list[0], text);
        tell_user(message_note, "    -> easy move      (%i)  %s               ", easy_move, text);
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
bool prepare_root(tmove *list, int &count, tmove &decided, const tsearch_request *request) {
    abort_search = 0;
    root_scoring = 1;
    decided = tmove{};
    if (game.gamecnt >= game_stack_size - 2) {
        // The game record is full: no move can be made any more.
        tell_user(message_error, "game record full");
        root_scoring = 0;
        return false;
    }

    count = legal_moves(list);
    log_position();
    // Only the root moves asked for, when any of them is legal; the book
    // does not choose among them.
    bool restricted = false;
    if (request != nullptr && request->only_count > 0) {
        int kept = 0;
        for (int i = 0; i < count; i++)
            for (int j = 0; j < request->only_count && j < max_moves; j++)
                if (move_code(list[i]) == move_code(request->only[j])) {
                    list[kept++] = list[i];
                    break;
                }
        if (kept > 0) {
            count = kept;
            restricted = true;
        }
    }
    search_lines = request != nullptr && request->lines > 1 ? request->lines : 1;
    if (search_lines > max_search_lines)
        search_lines = max_search_lines;
    report_line = 0;

    // Book.
    if (settings.book && !restricted && (game.gamecnt < 20 || book_misses < 4 || settings.analyze)) {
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

// One pass over the root moves from `first` on in the window (lo, hi),
// the first of them with the window, every later one with a scout window
// above the best so far; the best goes to `first`.  Returns the best
// score (the bound lo when the pass was stopped).  The pass from the
// first move is the search's own; a pass from a later one (a further line
// of MultiPV) leaves the best move's time and changes alone.
int classic_pass(tmove *list, int first, int count, int lo, int hi) {
    for (int i = first; i < count; i++) {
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
        if (i == first) {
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
                root_line(m);
            }
            if (v > lo && abort_search == 0 && first == 0) {
                best_changes++;
                if (i > forcing_moves)
                    forcing_moves++;
                best_time = clock_now();
                if (easy_move != 0) {
                    easy_move = 0;
                    if (messages())
                        tell_user(message_note, "    -> easy move off                                    ");
                }
            }
            if (v > lo && abort_search == 0) {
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
                tell_user(message_note, "search aborted");
            break;
        }
        if (m.value > lo) {
            root_line(m);
            lo = m.value;
            search_host->thinking(1);
            move_root(list, i, first);
            hi = lo + 60;
        } else {
            root_nodes[i] = nodes - before;
            int j = i;
            const int floor = (forcing_moves > first ? forcing_moves : first) + 1;
            while (j > floor && root_nodes[j - 1] < root_nodes[i])
                j--;
            move_root(list, i, j);
        }
    }

    return lo;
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
    // The root moves' scoring counts as depth 2 (every reply is searched);
    // a search asked for one ply (UCI's go depth 1) ends with it and says so.
    iteration = settings.time_mode == 3 && settings.depth_limit < 200 ? 1 : 2;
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
        deepest_ply = 0;
        search_host->progress(list, 0, count);

        lo = classic_pass(list, 0, count, lo, hi);
        // Further lines: each the best of the moves after those before it,
        // with an open window (their scores of the last iteration are
        // bounds of other searches).
        int lines_done = 1;
        if (search_lines > 1 && abort_search == 0) {
            save_line(0, lo);
            for (int k = 1; k < search_lines && k < count; k++) {
                report_line = k;
                const int v = classic_pass(list, k, count, -score_infinite, score_infinite);
                if (abort_search != 0)
                    break;
                save_line(k, v);
                lines_done++;
            }
            report_line = 0;
            if (abort_search == 0) {
                report_lines(list, lines_done);
                lo = saved_line[0][0].value;
            } else {
                restore_line(0);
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
                    tell_user(message_note, "    -> forced checkmate -> easy move (2)              ");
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

tmove root_search(const tsearch_request *request) {
    tmove *list = root_list;
    int count = 0;
    tmove decided;
    if (!prepare_root(list, count, decided, request))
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

int table_permille() {
    if (search_kind == search_strong)
        return strong_table_permille();
    // The classic table: the slots of the first thousand written by this
    // search (or the one it follows on from, as a ponder hit does).
    const int32_t n = settings.hash_entries < 1000 ? settings.hash_entries : 1000;
    if (hash_table == nullptr || n < 1)
        return 0;
    int used = 0;
    for (int32_t i = 0; i < n; i++)
        used += hash_table[i].key != 0 && hash_table[i].age == static_cast<uint16_t>(hash_age);
    return used * 1000 / n;
}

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

int32_t strong_tuned_weights = 1;

void set_strong_tuned_weights(int32_t on) {
    on = on != 0;
    if (on == strong_tuned_weights)
        return;
    strong_tuned_weights = on;
    clear_search_state();
}
