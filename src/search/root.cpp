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
#include "search/node_shared.h"
#include "search/search.h"
#include "search/strong.h"

int32_t book_misses = 0;

namespace {

// Deepening stops at 40 plies.
constexpr int32_t max_depth = 4000;

// With several lines (MultiPV) each iteration searches them one after the
// other: line k is the best of the root moves after the k best, which the
// passes before it have put in front of the list.  Each line is kept in the
// thread's saved_line, as row 0 of pv shows it, while row 0 goes on to the
// next; the best line is put back in row 0 when the iteration ends or stops.

void restore_line(tsearch_thread &t, int k) {
    for (int i = 0; i < pv_size; i++) {
        t.pv[0][i] = t.saved_line[k][i];
        if (t.saved_line[k][i].from == 0)
            break;
    }
}

// Sort the first `lines` root moves and their lines by score, best first
// (a later line may score above an earlier one when the searches differ),
// and report each line.
void report_lines(tsearch_thread &t, tmove *list, int lines) {
    for (int i = 1; i < lines; i++) {
        for (int j = i; j > 0 && t.saved_line[j][0].value > t.saved_line[j - 1][0].value; j--) {
            for (int k = 0; k < pv_size; k++) {
                const tmove x = t.saved_line[j][k];
                t.saved_line[j][k] = t.saved_line[j - 1][k];
                t.saved_line[j - 1][k] = x;
            }
            const tmove x = list[j];
            list[j] = list[j - 1];
            list[j - 1] = x;
        }
    }
    for (int k = 0; k < lines; k++) {
        restore_line(t, k);
        t.report_line = k;
        t.host->thinking(1);
    }
    t.report_line = 0;
    restore_line(t, 0);
}

inline bool messages() {
    return settings.post && settings.xboard < 2;
}

// Row 0 of pv becomes m followed by the line of row 1.
void root_line(tsearch_thread &t, const tmove &m) {
    t.pv[0][0] = m;
    int k = 1;
    for (; k < pv_size - 1 && t.pv[1][k].from != 0; k++)
        t.pv[0][k] = t.pv[1][k];
    t.pv[0][k].from = 0;
}

inline bool gives_check(tsearch_thread &t) {
    return attacked(t.pos, t.pos.plist[t.pos.side].next, t.pos.side ^ 3) != 0;
}

}  // namespace

int score_root_moves(tsearch_thread &t, tmove *list, int count) {
    t.pv[0][0] = list[0];
    t.pv[0][1].from = 0;
    t.forcing_moves = 0;
    t.follow_pv = 0;
    t.easy_move = 0;
    t.pos.depth = 100;
    int best = -score_infinite, second = -score_infinite;
    for (int i = 0; i < count; i++) {
        tmove &m = list[i];
        make_move(t.pos, m);
        const int v = -search(t, -score_infinite, score_infinite);
        int value = v / 4;
        const bool castle = m.special == 1 || m.special == 2;
        if (!castle && m.captured != 0) {
            value += piece_value[m.captured >> 4];
            t.forcing_moves++;
        } else if (m.special != 0) {
            value += 100;
            t.forcing_moves++;
        }
        if (gives_check(t)) {
            value += 150;
            t.forcing_moves++;
        }
        m.value = static_cast<int16_t>(value);
        unmake_move(t.pos, m);
        if (v > best) {
            tmove x = list[0];
            list[0] = list[i];
            list[i] = x;
            second = best;
            best = v;
            root_line(t, list[0]);
        } else if (v > second) {
            second = v;
        }
    }

    // The rest by value, largest first (a stable insertion sort, so equal
    // values keep the order in which they were generated and scored).
    for (int i = 2; i < count; i++) {
        tmove x = list[i];
        int j = i;
        while (j > 1 && list[j - 1].value < x.value) {
            list[j] = list[j - 1];
            j--;
        }
        list[j] = x;
    }

    if (count == 1)
        t.easy_move = 3;
    else if (std::abs(best) > mate_found || best - second > 250)
        t.easy_move = 2;
    else if (best - second > 70)
        t.easy_move = 1;
    else
        t.easy_move = 0;
    if (t.easy_move != 0 && messages()) {
        char text[move_buffer_size];
        move_text(list[0], text);
        tell_user(message_note, "    -> easy move      (%i)  %s               ", t.easy_move, text);
    }
    return best;
}

namespace {

// Append the position to the log before a search.
void log_position(tsearch_thread &t) {
    FILE *log = settings.log;
    if (log == nullptr)
        return;
    if (t.pos.gamecnt > 0) {
        char text[move_buffer_size];
        move_text(t.pos.G[t.pos.gamecnt - 1].m, text);
        fprintf(log, "\n%s%s\n", settings.ponder == 2 ? "  pondering move " : "  opponent plays ", text);
    }
    char display[1024];
    show_board(t.pos, display);
    fputs(display, log);
    fputs("\n", log);
}

// Move the root move at index i to index to, shifting the moves between
// one place back; the node counts go with their moves.
void move_root(tsearch_thread &t, tmove *list, int i, int to) {
    tmove m = list[i];
    uint64_t c = t.root_nodes[i];
    for (int j = i; j > to; j--) {
        list[j] = list[j - 1];
        t.root_nodes[j] = t.root_nodes[j - 1];
    }
    list[to] = m;
    t.root_nodes[to] = c;
}

}  // namespace

namespace {

// 1. Preparing the root: the game record's room, the legal moves, the book
//    and the time.  Returns false when the move is decided already (a book
//    move made on the board, or no move at all: `decided` then has from 0);
//    true when the root list of `count` moves is to be searched.
bool prepare_root(tsearch_thread &t, tmove *list, int &count, tmove &decided, const tsearch_request *request) {
    abort_search = 0;
    t.root_scoring = 1;
    decided = tmove{};
    if (t.pos.gamecnt >= game_stack_size - 2) {
        // The game record is full: no move can be made any more.
        tell_user(message_error, "game record full");
        t.root_scoring = 0;
        return false;
    }

    count = legal_moves(t.pos, list);
    log_position(t);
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
    t.search_lines = request != nullptr && request->lines > 1 ? request->lines : 1;
    if (t.search_lines > max_search_lines)
        t.search_lines = max_search_lines;
    t.report_line = 0;

    // Book.
    if (settings.book && !restricted && (t.pos.gamecnt < 20 || book_misses < 4 || settings.analyze)) {
        bool skip = false;
        if (settings.easy != 0 && t.pos.gamecnt > 4) {
            const int r = std::rand() % 128;
            skip = r < settings.easy + 4 * t.pos.gamecnt;
        }
        tbook_choice choice;
        choice.found = 0;
        const int index = skip ? -1 : book_move(list, count, &choice);
        if (choice.found > 0) {
            // The candidates for the user and for the log (a ponder
            // search's guess is not the game's).
            char shown[book_text_size];
            char logged[book_text_size];
            book_choice_texts(choice, list, settings.xboard, shown, logged);
            if (settings.post)
                tell_user(message_note, "%s", shown);
            if (settings.log && settings.ponder < 2)
                fprintf(settings.log, "%s\n", logged);
        }
        if (index < 0 || index >= count) {
            book_misses++;
        } else {
            book_misses = 0;
            t.pv[0][1].from = 0;
            list[index].value = 0;
            make_move(t.pos, list[index]);
            t.root_scoring = 0;
            decided = list[index];
            return false;
        }
    }

    // Prepare the search.
    clear_ordering(t);
    if (count == 0) {
        t.root_scoring = 0;
        return false;
    }
    hash_age++;
    t.root_moves = list;
    t.root_move_count = count;
    t.learn_depth = 0;
    t.learn_score = 0;
    t.nodes = 0;
    start_poll_pacing();
    t.root_move_index = 0;
    t.pv[0][0].from = 0;
    allocate_time();
    t.pos.ply = 0;
    return true;
}

// One pass over the root moves from `first` on in the window (lo, hi),
// the first of them with the window, every later one with a scout window
// above the best so far; the best goes to `first`.  Returns the best
// score (the bound lo when the pass was stopped).  The pass from the
// first move is the search's own; a pass from a later one (a further line
// of MultiPV) leaves the best move's time and changes alone.
int classic_pass(tsearch_thread &t, tmove *list, int first, int count, int lo, int hi) {
    for (int i = first; i < count; i++) {
        const uint64_t before = t.nodes;
        t.root_move_index = i;
        tmove &m = list[i];
        make_move(t.pos, m);
        // One search of the move; its score is kept only when it was
        // not cut short.
        auto run = [&t, &m](int a, int b) {
            const int v = -search(t, -b, -a);
            if (abort_search == 0)
                m.value = static_cast<int16_t>(v);
            return v;
        };
        int v;
        if (i == first) {
            v = run(lo, hi);
            if (v <= lo && abort_search == 0) {
                t.host->thinking(4);
                v = run(-score_infinite, lo);
                lo = v;
                root_line(t, m);
                t.host->thinking(1);
            }
        } else {
            v = run(lo, lo + 5);
            if (v > lo && abort_search == 0) {
                root_line(t, m);
            }
            if (v > lo && abort_search == 0 && first == 0) {
                t.best_changes++;
                if (i > t.forcing_moves)
                    t.forcing_moves++;
                t.best_time = clock_now(t);
                if (t.easy_move != 0) {
                    t.easy_move = 0;
                    if (messages())
                        tell_user(message_note, "    -> easy move off                                    ");
                }
            }
            if (v > lo && abort_search == 0) {
                if (v >= lo + 5) {
                    t.host->thinking(2);
                    v = run(lo, hi);
                }
            }
        }
        if (v >= hi && abort_search == 0) {
            t.pv[0][0].value = static_cast<int16_t>(hi);
            t.host->thinking(5);
            v = run(hi, score_infinite);
        }
        unmake_move(t.pos, m);

        if (abort_search != 0) {
            if (abort_search == 1 && settings.post)
                tell_user(message_note, "search aborted");
            break;
        }
        if (m.value > lo) {
            root_line(t, m);
            lo = m.value;
            t.host->thinking(1);
            move_root(t, list, i, first);
            hi = lo + 60;
        } else {
            t.root_nodes[i] = t.nodes - before;
            int j = i;
            const int floor = (t.forcing_moves > first ? t.forcing_moves : first) + 1;
            while (j > floor && t.root_nodes[j - 1] < t.root_nodes[i])
                j--;
            move_root(t, list, i, j);
        }
    }

    return lo;
}

// 2. Iterating, the classic way: the root moves scored, then deepening by
//    one ply at a time with an aspiration window around the previous score
//    and a scout window for every move after the first.  Returns false when
//    the only legal move is to be played at once.
bool classic_iterate(tsearch_thread &t, tmove *list, int count) {
    t.root_score = score_root_moves(t, list, count);
    t.best_time = clock_now(t);

    if (t.easy_move == 3 && !settings.analyze) {
        // The only legal move, played unsearched: its value becomes the
        // score it got above (it holds an ordering key until now).
        list[0].value = static_cast<int16_t>(t.root_score);
        t.root_scoring = 0;
        return false;
    }

    memset(t.root_nodes, 0, sizeof t.root_nodes);
    t.follow_pv = 1;
    t.root_scoring = 0;
    t.pos.depth = 290;
    t.pos.ply = 0;
    // The root moves' scoring counts as depth 2 (every reply is searched);
    // a search asked for one ply (UCI's go depth 1) ends with it and says so.
    t.iteration = settings.time_mode == 3 && settings.depth_limit < 200 ? 1 : 2;
    if (!settings.polling)
        t.host->interrupt(1);
    t.best_changes = count;

    // Helpers: every other one a ply deeper, until the stop request.
    t.pos.depth += 100 * (t.helper_index & 1);
    int lo = t.root_score;
    while ((t.helper || keep_iterating(t) || settings.analyze) && abort_search == 0 && t.pos.depth < max_depth) {
        t.iteration++;
        lo = t.root_score - 60;
        int hi = t.root_score + 60;
        t.best_changes = 0;
        t.deepest_ply = 0;
        t.host->progress(list, 0, count);

        lo = classic_pass(t, list, 0, count, lo, hi);
        // Further lines: each the best of the moves after those before it,
        // with an open window (their scores of the last iteration are
        // bounds of other searches).
        int lines_done = 1;
        if (t.search_lines > 1 && abort_search == 0) {
            save_line(t, 0, lo);
            for (int k = 1; k < t.search_lines && k < count; k++) {
                t.report_line = k;
                const int v = classic_pass(t, list, k, count, -score_infinite, score_infinite);
                if (abort_search != 0)
                    break;
                save_line(t, k, v);
                lines_done++;
            }
            t.report_line = 0;
            if (abort_search == 0) {
                report_lines(t, list, lines_done);
                lo = t.saved_line[0][0].value;
            } else {
                restore_line(t, 0);
            }
        }

        if (abort_search == 0 && t.pos.depth > 300) {
            t.learn_depth = t.pos.depth;
            t.learn_score = lo;
        }
        if (abort_search == 0)
            note_iteration(t, t.pos.depth, lo);
        t.host->thinking(3);
        t.pos.depth += 100;
        t.follow_pv = 1;
        t.root_score = lo;
        if (std::abs(lo) > mate_zone) {
            if (t.pos.depth / 100 + std::abs(lo) > mate_score)
                break;
            if (t.easy_move < 2) {
                t.easy_move = 2;
                if (messages())
                    tell_user(message_note, "    -> forced checkmate -> easy move (2)              ");
            }
        }
    }

    t.pos.depth -= 100;
    return true;
}

// 3. Finishing: the final thinking line, the learning file (fed by the
//    classic search alone), and the best move made on the board.
tmove finish_root(tsearch_thread &t, tmove *list) {
    t.host->thinking(0);
    if (settings.learn && t.learn_depth != 0)
        learn_store(t.learn_depth, t.learn_score);
    tmove best = t.pv[0][0].from != 0 ? t.pv[0][0] : list[0];
    make_move(t.pos, best);
    t.host->interrupt(0);
    return best;
}

}  // namespace

tmove root_search(const tsearch_request *request) {
    tsearch_thread &t = main_search_thread();
    tmove *list = t.root_list;
    int count = 0;
    tmove decided;
    if (!prepare_root(t, list, count, decided, request))
        return decided;
    t.completed_iteration = tcompleted{};
    if (search_kind == search_strong && settings.easy == 0)
        strong_begin_search(count);
    if (request == nullptr || !request->one_thread)
        start_helpers(list, count);
    const bool full = iterate_root(t, list, count);
    finish_helpers();
    if (!full) {
        make_move(t.pos, list[0]);
        return list[0];
    }
    return finish_root(t, list);
}

bool iterate_root(tsearch_thread &t, tmove *list, int count) {
    // The one place that chooses the search.  Easy levels weaken the
    // classic search by leaving out moves, so they always play it.
    const bool strong = search_kind == search_strong && settings.easy == 0;
    return strong ? strong_iterate(t, list, count) : classic_iterate(t, list, count);
}

int keep_searching() {
    tsearch_thread &t = main_search_thread();
    if (search_kind == search_strong && settings.easy == 0)
        return strong_keep_iterating(t);
    return keep_iterating(t);
}

tmove ponder_guess(tmove *list, int count) {
    // A quiescence search of every reply; root_scoring keeps a pending
    // stop request from cutting it short (up to its node cap, counted from
    // here: the engine's search has been reported).
    tsearch_thread &t = main_search_thread();
    t.pv[1][1].from = 0;
    t.pos.depth = -100;
    t.pos.ply = 1;
    t.nodes = 0;
    t.root_scoring = 1;
    search_moves(t, list, count, -score_infinite, score_infinite);
    t.root_scoring = 0;
    t.pos.ply = 0;
    return t.pv[1][1];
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
    tsearch_thread &t = main_search_thread();
    if (hash_table != nullptr)
        memset(hash_table, 0, static_cast<size_t>(hash_size) * sizeof(thashentry));
    strong_clear();
    empty_eval_cache(t.es);
    clear_ordering(t);
    memset(t.pv, 0, sizeof t.pv);
    hash_age = 0;
    t.root_score = 0;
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
