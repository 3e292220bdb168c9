// The strong search's root: iterative deepening in whole plies with an
// aspiration window that widens step by step on a fail, the root moves
// searched with a principal-variation search and late-move reductions, and
// its own use of the clock.
//
// Time: the allocation of timecontrol.cpp gives the soft limit (no new
// iteration after it) and the hard stop that the node checks enforce.  The
// strong search scales the soft limit: up while the best move changes or
// the score drops, down while one move stays best; it also stops between
// root moves once the scaled limit is far behind.  Neither ever goes past
// the hard stop.
#include <cmath>
#include <cstring>

#include "board/movecode.h"
#include "core/settings.h"
#include "search/node_shared.h"
#include "search/strong.h"

namespace {

// The main thread's strong record (the helpers' are theirs, threads.cpp);
// every function of the strong search receives the record by reference.
tstrong_thread main_strong_thread;

void init_reductions(tstrong_thread &t) {
    for (int d = 0; d < 64; d++)
        for (int m = 0; m < 64; m++) {
            const double r = d == 0 || m == 0 ? 0.0 : 0.75 + std::log(d) * std::log(m) / 2.25;
            t.reduction[d][m] = static_cast<int8_t>(r);
        }
}

// Ordering tables aged between searches: halved, so that what this game's
// earlier searches learnt still counts but yields to what is found now.
void age_tables(tstrong_thread &t) {
    for (auto &side_table : t.history)
        for (auto &row : side_table)
            for (int16_t &h : row)
                h = static_cast<int16_t>(h / 2);
    for (auto &piece : t.capture_history)
        for (auto &row : piece)
            for (int16_t &h : row)
                h = static_cast<int16_t>(h / 2);
    for (auto &row : t.continuation)
        for (int16_t &h : row)
            h = static_cast<int16_t>(h / 2);
}

void clear_tables(tstrong_thread &t) {
    memset(t.history, 0, sizeof t.history);
    memset(t.capture_history, 0, sizeof t.capture_history);
    memset(t.continuation, 0, sizeof t.continuation);
    memset(t.counter_move, 0, sizeof t.counter_move);
    memset(t.pv, 0, sizeof t.pv);
}

inline bool messages() {
    return settings.post && settings.xboard < 2;
}

// The thread's best line becomes the program's (row 0 of pv, which the
// thinking output, the ponder move and the front ends read), with its score.
void publish_line(const tstrong_thread &t, int score) {
    tsearch_thread &st = *t.owner;
    int k = 0;
    for (; k < pv_size - 1 && k < strong_pv_size - 1 && t.pv[0][k].from != 0; k++)
        st.pv[0][k] = t.pv[0][k];
    st.pv[0][k].from = 0;
    st.pv[0][0].value = static_cast<int16_t>(score);
    if (t.sel_depth > st.deepest_ply)
        st.deepest_ply = t.sel_depth;
}

// The scaled soft limit of the timed modes, in centiseconds.
int64_t scaled_soft_limit(const tstrong_thread &t) {
    double scale = 1.0;
    const tstrong_root &r = t.root;
    if (r.stable >= 6)
        scale = 0.55;
    else if (r.stable >= 4)
        scale = 0.7;
    else if (r.stable >= 2)
        scale = 0.85;
    scale *= 1.0 + 0.5 * (r.instability < 3.0 ? r.instability : 3.0);
    const int drop = r.previous_score - r.score;
    if (r.completed >= 2 && drop > 20)
        scale *= drop > 80 ? 1.6 : drop > 40 ? 1.35 : 1.15;
    if (scale > 3.0)
        scale = 3.0;
    return static_cast<int64_t>(soft_limit * scale);
}

// Whether another iteration may start after `completed` iterations.
bool iterate_again(const tstrong_thread &t) {
    const int completed = t.root.completed;
    if (completed >= strong_max_depth)
        return false;
    if (settings.analyze || settings.ponder >= 2 || t.owner->helper)
        return true;
    const int mode = settings.time_mode;
    if (mode == 3)
        return (completed + 1) * 100 <= settings.depth_limit;
    if (mode != 0 && mode != 1)
        return true;
    // A time per move that cannot be saved for later (xboard's st), as a
    // fixed move time: iterations until the hard stop ends one, whose best
    // move counts once its first move has a score (a better move found
    // part-way through goes to the front at once).
    if (mode == 1 && average_is_move_cap && average_hard_limit > 0)
        return true;
    return clock_now() - search_start <= scaled_soft_limit(t);
}

// Between root moves: far past the scaled limit, with a best move of this
// iteration or the last, the search stops (the hard stop is the last word).
bool out_of_time(const tstrong_thread &t) {
    if (settings.analyze || settings.ponder >= 2 || (settings.time_mode != 0 && settings.time_mode != 1))
        return false;
    if (settings.time_mode == 1 && average_is_move_cap)
        return false;
    return clock_now() - search_start > 3 * scaled_soft_limit(t);
}

// Whether the search is to stop now: before the first iteration is
// complete a stop counts only once the root has had its scoring nodes.
inline bool root_stopped(const tstrong_thread &t) {
    return abort_search != 0 && (t.stoppable || t.nodes > root_scoring_node_cap);
}

// The aspiration window's first half-width around the last iteration's
// score; it widens by half again and a little more at every fail.  In a
// narrow window the best move's tree has more cut-offs, and a later move
// that beats it is proved better sooner (its full-window search stops at
// beta and the next pass searches it first), at the cost of a re-search
// whenever the score moves.
constexpr int aspiration_delta = 12;

// Move the root move at i to `first` (the front of the moves searched),
// its effort with it.
void to_front(tstrong_thread &t, tmove *list, int i, int first = 0) {
    tmove m = list[i];
    uint64_t e = t.root.effort[i];
    for (int j = i; j > first; j--) {
        list[j] = list[j - 1];
        t.root.effort[j] = t.root.effort[j - 1];
    }
    list[first] = m;
    t.root.effort[first] = e;
}

// The root move at i beat alpha with the score v: the move and the line
// below it become the thread's line, and a later move goes to `first`; in
// the main pass (first 0) that counts as a change of the best move for the
// clock.
void take_new_best(tstrong_thread &t, tmove *list, int i, int first, int v) {
    tsearch_thread &st = *t.owner;
    update_pv_row(t.pv[0], t.pv[1], 0, strong_pv_size, list[i]);
    if (i > first) {
        if (first == 0) {
            st.best_changes++;
            st.best_time = clock_now(st);
        }
        to_front(t, list, i, first);
    }
    publish_line(t, v);
}

// One pass over the root moves from `first` on in the window (alpha, beta);
// returns the best score (a bound when it falls outside the window).  A
// move that beats alpha goes to `first` and its line becomes the program's.
// The moves before `first` are the lines already found in this iteration
// (MultiPV); a pass after them leaves the best move's changes alone.
int root_pass(tstrong_thread &t, tmove *list, int count, int alpha, int beta, int depth, int first = 0) {
    tsearch_thread &st = *t.owner;
    tposition &pos = *t.pos;
    int best = -score_infinite;
    for (int i = first; i < count; i++) {
        st.root_move_index = i;
        const tmove m = list[i];
        const uint64_t before = t.nodes;
        const bool quiet = m.captured == 0 && (m.special == 1 || m.special == 2 || m.newpiece == m.piece);
        const tmove previous = pos.gamecnt >= 1 ? pos.G[pos.gamecnt - 1].m : tmove{};
        const uint8_t castle_before = pos.G[pos.gamecnt].castle;
        t.stack[2].cont = strong_move_index(pos, m);
        make_move(pos, m);
        t.key[1] = strong_child_key(pos, t.key[0], m, previous, castle_before, pos.G[pos.gamecnt].castle);
        const bool gives_check = in_check(pos) == 2;
        const int new_depth = depth - 1 + (gives_check ? 1 : 0);
        int v;
        bool beat_alpha = false;  // a full-depth search proved the move better than the best so far
        const int n = i - first;  // the move's place among those searched
        if (n == 0) {
            v = -strong_search(t, -beta, -alpha, new_depth, true, false);
        } else {
            int r = 0;
            if (depth >= 3 && n >= 3 && quiet && !gives_check) {
                r = t.reduction[depth < 63 ? depth : 63][n < 63 ? n : 63] - 1;
                if (r < 0)
                    r = 0;
            }
            v = -strong_search(t, -alpha - 1, -alpha, new_depth - r, false, true);
            if (v > alpha && r > 0)
                v = -strong_search(t, -alpha - 1, -alpha, new_depth, false, false);
            beat_alpha = v > alpha && !root_stopped(t);
            if (v > alpha && v < beta)
                v = -strong_search(t, -beta, -alpha, new_depth, true, false);
        }
        unmake_move(pos, m);
        if (root_stopped(t)) {
            // Stopped in the full-window search of a move that had already
            // beaten the best at full depth: the move is played, with the
            // bound it proved as its score; its line beyond the move was cut
            // short and is left out.
            if (beat_alpha && first == 0) {
                t.pv[1][1].from = 0;
                take_new_best(t, list, i, first, alpha + 1);
            }
            return best;
        }
        t.root.effort[i] += t.nodes - before;
        if (v > best)
            best = v;
        if (v > alpha) {
            take_new_best(t, list, i, first, v);
            if (depth > 1 && v < beta)
                st.host->thinking(1);
            if (v >= beta)
                return v;
            alpha = v;
        }
        if (n == 0 && t.stoppable && out_of_time(t))
            abort_search = 2;
    }
    return best;
}

// After an iteration: the moves after the best by the nodes they took
// (a move that needed many nodes to refute was nearly good), largest first.
// With several lines, the moves after the lines.
void sort_root(tstrong_thread &t, tmove *list, int count, int lines = 1) {
    for (int i = lines + 1; i < count; i++) {
        const tmove m = list[i];
        const uint64_t e = t.root.effort[i];
        int j = i;
        while (j > lines && t.root.effort[j - 1] < e) {
            list[j] = list[j - 1];
            t.root.effort[j] = t.root.effort[j - 1];
            j--;
        }
        list[j] = m;
        t.root.effort[j] = e;
    }
}

// Line k back in row 0 of pv and in the thread's own line.
void take_line(tstrong_thread &t, int k) {
    tsearch_thread &st = *t.owner;
    int i = 0;
    for (; i < pv_size - 1 && st.saved_line[k][i].from != 0; i++) {
        st.pv[0][i] = st.saved_line[k][i];
        if (i < strong_pv_size - 1)
            t.pv[0][i] = st.saved_line[k][i];
    }
    st.pv[0][i].from = 0;
    t.pv[0][i < strong_pv_size - 1 ? i : strong_pv_size - 1].from = 0;
}

// After the best line of an iteration (score v): each further line is the
// best of the moves after the lines before it, searched with an open
// window.  The lines are sorted by score with their moves and reported;
// the best is put back as the program's line, and v becomes its score.
// False when the search was stopped meanwhile (the best line stays).
bool further_lines(tstrong_thread &t, tmove *list, int count, int depth, int &v) {
    tsearch_thread &st = *t.owner;
    save_line(st, 0, v);
    int done = 1;
    bool stopped = false;
    for (int k = 1; k < st.search_lines && k < count; k++) {
        st.report_line = k;
        const int s = root_pass(t, list, count, -score_infinite, score_infinite, depth, k);
        if (root_stopped(t)) {
            stopped = true;
            break;
        }
        save_line(st, k, s);
        done++;
    }
    st.report_line = 0;
    if (!stopped) {
        for (int i = 1; i < done; i++)
            for (int j = i; j > 0 && st.saved_line[j][0].value > st.saved_line[j - 1][0].value; j--) {
                for (int k = 0; k < pv_size; k++) {
                    const tmove x = st.saved_line[j][k];
                    st.saved_line[j][k] = st.saved_line[j - 1][k];
                    st.saved_line[j - 1][k] = x;
                }
                const tmove x = list[j];
                list[j] = list[j - 1];
                list[j - 1] = x;
                const uint64_t e = t.root.effort[j];
                t.root.effort[j] = t.root.effort[j - 1];
                t.root.effort[j - 1] = e;
            }
        for (int k = 0; k < done; k++) {
            take_line(t, k);
            st.report_line = k;
            st.host->thinking(1);
        }
        st.report_line = 0;
        v = st.saved_line[0][0].value;
    }
    take_line(t, 0);
    return !stopped;
}

}  // namespace

tstrong_thread &strong_thread_of(tsearch_thread &s) {
    if (s.strong == nullptr)
        strong_use_thread(s, &main_strong_thread);
    return *s.strong;
}

void strong_use_thread(tsearch_thread &s, tstrong_thread *t) {
    init_reductions(*t);
    t->owner = &s;
    t->pos = &s.pos;
    t->es = &s.es;
    s.strong = t;
}

void strong_clear_thread(tsearch_thread &s) {
    clear_tables(strong_thread_of(s));
}

void strong_clear() {
    clear_strong_table();
    clear_tables(strong_thread_of(main_search_thread()));
}

void strong_begin_search(int count) {
    // The table ages once a search, by the main thread before its helpers
    // start (they only read the age); a single move played at once is no
    // search.
    if (count == 1 && !settings.analyze)
        return;
    strong_table.age = static_cast<uint8_t>((strong_table.age + 1) & 63);
}

int strong_keep_iterating(tsearch_thread &s) {
    return iterate_again(strong_thread_of(s)) ? 1 : 0;
}

bool strong_iterate(tsearch_thread &st, tmove *list, int count) {
    st.root_scoring = 0;
    if (count == 1 && !settings.analyze) {
        // The only move, played at once: it is the whole line (the front
        // ends' ponder move and the hint read the line's second move).
        st.pv[0][0] = list[0];
        st.pv[0][0].value = 0;
        st.pv[0][1].from = 0;
        return false;
    }
    tstrong_thread &t = strong_thread_of(st);
    age_tables(t);
    t.nodes = 0;
    t.stoppable = false;
    for (tstrong_frame &f : t.stack) {
        f.eval = strong_no_eval;
        f.cont = -1;
        f.excluded = 0;
        f.killer[0] = f.killer[1] = 0;
        f.null_allowed = true;
    }
    t.key[0] = strong_key_of_position(*t.pos);
    memset(&t.root, 0, sizeof t.root);
    // The table's move for the root goes first; the rest keep the
    // generator's order until the first iteration has scored them.
    const tstrong_probe tt = strong_probe(t.key[0], 0);
    for (int i = 0; i < count; i++)
        if (tt.move != 0 && move_code(list[i]) == tt.move)
            to_front(t, list, i);
    t.pv[0][0] = list[0];
    t.pv[0][1].from = 0;
    publish_line(t, 0);
    st.best_time = clock_now(st);
    if (!settings.polling)
        st.host->interrupt(1);

    // With helpers, the threads spread over the depths (threads.cpp).
    for (int depth = 1; iterate_again(t) && abort_search == 0; depth++) {
        depth = iteration_depth(st, depth);
        st.iteration = depth;
        t.root_depth = depth;
        t.sel_depth = 0;
        st.deepest_ply = 0;
        st.best_changes = 0;
        for (int i = 0; i < count; i++)
            t.root.effort[i] = 0;
        st.host->progress(list, 0, count);

        int delta = aspiration_delta;
        int alpha = -score_infinite, beta = score_infinite;
        if (depth >= 4 && std::abs(t.root.score) < mate_zone) {
            alpha = t.root.score - delta;
            beta = t.root.score + delta;
        }
        int v;
        for (;;) {
            v = root_pass(t, list, count, alpha, beta, depth);
            if (root_stopped(t))
                break;
            if (v <= alpha) {
                publish_line(t, v);
                st.host->thinking(4);
                beta = (alpha + beta) / 2;
                alpha = v - delta > -score_infinite ? v - delta : -score_infinite;
            } else if (v >= beta) {
                st.host->thinking(5);
                beta = v + delta < score_infinite ? v + delta : score_infinite;
            } else {
                break;
            }
            delta += delta / 2 + 5;
            if (delta > 1000) {
                alpha = -score_infinite;
                beta = score_infinite;
            }
        }
        bool stopped = root_stopped(t);
        if (!stopped && st.search_lines > 1)
            stopped = !further_lines(t, list, count, depth, v);
        if (stopped) {
            if (abort_search == 1 && settings.post)
                tell_user(message_note, "search aborted");
            // The line of this iteration stays when its first move had a
            // full score; publish_line() keeps the one already shown.
            break;
        }
        t.stoppable = true;

        // The iteration is complete.
        const uint16_t best = move_code(list[0]);
        t.root.instability = t.root.instability / 2 + st.best_changes;
        t.root.stable = best == t.root.best ? t.root.stable + 1 : 0;
        t.root.best = best;
        t.root.previous_score = t.root.completed > 0 ? t.root.score : v;
        t.root.score = v;
        t.root.completed = depth;
        st.root_score = v;
        publish_line(t, v);
        note_iteration(st, depth, v);
        st.host->thinking(3);
        sort_root(t, list, count, st.search_lines < count ? st.search_lines : count);
        if (std::abs(v) > mate_zone && depth >= 2 * (mate_score - std::abs(v)) + 2 && !settings.analyze)
            break;
    }
    if (t.root.completed > 0)
        st.iteration = t.root.completed;
    t.stoppable = false;
    if (messages() && settings.time_mode != 3)
        tell_user(message_note, "    -> strong search: %i plies, table %i per mille", t.sel_depth,
                  strong_table_permille());
    return true;
}
