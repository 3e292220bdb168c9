// The node search: alpha-beta with principal-variation re-searches over the
// position of the search thread it runs on (tsearch_thread), in hundredths
// of a ply.
//
// Every node runs the same procedure.  A node with no depth left that is not
// in check is a quiescence node: it stands pat on its evaluation and looks
// only at captures (and checks on its first ply).  Every other node is a
// full-width node, with frontier pruning, the null move (and its mate-threat
// extension), internal deepening and the depth-cost rules.
#include <cassert>
#include <cstdlib>

#include "book/book.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/node_shared.h"
#include "search/search.h"

namespace {

// Thresholds that differ between the configurations.
constexpr int qs_exact_material = tuning_build ? 400 : 450;
constexpr int qs_hopeless_margin = tuning_build ? 1000 : 1150;
constexpr int null_move_material = tuning_build ? 1200 : 1400;
constexpr int mate_threat_alpha = tuning_build ? -29100 : -28950;

// Nodes deeper in the game record than this return at once, so that the
// moves tried below them (legality tests, the null move) stay inside G.
constexpr int last_search_node = game_stack_size - 2;

inline void empty_row(tsearch_thread &t) {
    t.pv[t.pos.ply][t.pos.ply].from = 0;
}

// The line of row ply becomes m followed by the line of row ply + 1.
inline void update_pv(tsearch_thread &t, const tmove &m) {
    update_pv_row(t.pv[t.pos.ply], t.pv[t.pos.ply + 1], t.pos.ply, pv_size, m);
}

// Bonus of a repetition for the side to move: positive when the opponent's
// moves on the way were extended more than its own (the opponent was forced).
int path_bonus(const tposition &pos) {
    int sum = 0;
    for (int k = pos.gamecnt - 1; k > pos.gamecnt - pos.ply; k -= 2)
        sum += pos.G[k - 1].m.cost - pos.G[k].m.cost;
    int b = 0;
    if (sum > 0)
        b = (sum < 500 ? sum : 500) + 20 * pos.ply;
    else if (sum < 0)
        b = (sum > -500 ? sum : -500) - 20 * pos.ply;
    return b / 10;
}

inline int captured_of(const tmove &m) {
    return m.special == 1 || m.special == 2 ? 0 : m.captured;
}

// The null move: the side to move passes and the opponent's replies are
// searched 3 plies shallower (at the first quiescence ply when that leaves
// no depth), as they were generated.  Kept out of search() so that the
// replies' list does not enlarge every node's frame.
__attribute__((noinline)) int null_move(tsearch_thread &t, int est, int alpha, int beta, int saved_total) {
    int v;
    const int saved_depth = t.pos.depth;
    make_null_move(t.pos);
    t.pos.depth -= 300;
    tmove replies[max_moves];
    int rcount = 0;
    if (t.pos.depth > 0) {
        generate(t.pos, replies, rcount, 0);
    } else {
        t.pos.depth = 0;
        if (quiesce_captures_only)
            generate_captures(t.pos, replies, rcount, 0, t.pos.depth);
        else
            generate_checks(t.pos, replies, rcount, t.pos.depth);
    }
    if (rcount == 0)
        v = t.pos.depth == 0 ? est : alpha;
    else
        v = -search_moves(t, replies, rcount, -beta, score_infinite);
    unmake_null_move(t.pos);
    t.es.search.total_material = saved_total;
    t.pos.depth = saved_depth;
    return v;
}

int search_list(tsearch_thread &t, tmove *moves, int count, int alpha, int beta, int first, tordering_state *later,
                bool loaded);
int search_threat_list(tsearch_thread &t, tmove *moves, int count, int alpha, int beta, int extension, int first);

}  // namespace

int search(tsearch_thread &t, int alpha, int beta) {
    tgamenode &n = t.pos.G[t.pos.gamecnt];
    const int mat = n.mtrl - n.xmtrl;
    const int saved_total = n.mtrl + n.xmtrl;
    t.es.search.total_material = saved_total;
    int threat = 0;
    const int rs = (t.pos.ply & 1) ? -t.root_score : t.root_score;

    // Start loading the table slots now; the draw rules run meanwhile.
    const bool table = hash_table != nullptr;
    uint32_t slot0 = 0;
    if (table) {
        const uint32_t size = hash_size;
        slot0 = tt_home(n.hash);
        __builtin_prefetch(&hash_table[slot0]);
        __builtin_prefetch(&hash_table[slot0 + 2 < size ? slot0 + 2 : 0]);
    }

    t.nodes++;
    node_checks_if_due(t);

    // Horizon of the tables.
    if (t.pos.ply >= max_ply || t.pos.gamecnt >= last_search_node) {
        empty_row(t);
        return mat;
    }
    // Draw rules: fifty moves, bare material, repetition.
    if (n.rule50 >= 100) {
        empty_row(t);
        return draw_value(t.pos);
    }
    if (n.mtrl < 400 && no_material(t.pos)) {
        empty_row(t);
        return draw_value(t.pos);
    }
    if (n.rule50 >= 3) {
        for (int i = t.pos.gamecnt - 2; i >= 0; i -= 2) {
            if (t.pos.G[i].hash == n.hash) {
                empty_row(t);
                return draw_value(t.pos) + path_bonus(t.pos);
            }
            if (t.pos.G[i].rule50 <= 1)
                break;
        }
    }

    // Transposition table.
    // (The slot is read once, into `found`: other threads write the table.)
    const thashentry *entry = nullptr;
    thashentry found;
    const thashentry *entry_slot = nullptr;
    if (table) {
        const uint32_t key = n.hash;
        const uint32_t size = hash_size;
        for (uint32_t j = 0; j < 3; j++) {
            entry_slot = &hash_table[tt_slot(key, slot0, j, size)];
            found = tt_read(*entry_slot);
            if (found.key == key) {
                entry = &found;
                break;
            }
        }
        if (entry != nullptr) {
            int s = entry->score;
            if (tt_depth(*entry) >= t.pos.depth || (t.pos.depth < 300 && std::abs(s) > mate_zone)) {
                if (s > mate_zone)
                    s -= t.pos.ply;
                else if (s < -mate_zone)
                    s += t.pos.ply;
                switch (tt_bound(*entry)) {
                case 1: empty_row(t); return s;
                case 3:
                    if (s >= beta) {
                        empty_row(t);
                        return s;
                    }
                    if (s > alpha)
                        alpha = s;
                    break;
                case 2:
                    if (s <= alpha) {
                        empty_row(t);
                        return s;
                    }
                    if (s < beta)
                        beta = s;
                    break;
                default: break;
                }
            }
        }
    }

    const int incheck = in_check(t.pos);
    assert(incheck == in_check_full(t.pos));
    n.incheck = static_cast<uint8_t>(incheck);

    // Lazy estimate: the parent's positional part seen from this side, with a
    // margin that grows after captures.
    const tmove &last = t.pos.G[t.pos.gamecnt - 1].m;
    t.es.search.positional_part[t.pos.ply + 1] = -t.es.search.positional_part[t.pos.ply];
    t.es.search.lazy_margin[t.pos.ply + 1] = std::abs(t.es.search.positional_part[t.pos.ply + 1]) / 8 +
                                             (2 * t.es.search.lazy_margin[t.pos.ply]) / 3 +
                                             (captured_of(last) != 0 ? 60 : 40);
    int est = t.es.search.positional_part[t.pos.ply + 1] + mat;

    tmove moves[max_moves];
    int count = 0;
    int v;
    const bool quiescence = t.pos.depth <= 0 && !incheck;

    if (quiescence) {
        if (t.pos.depth < -400) {
            empty_row(t);
            v = est;
            goto store;
        }
        {
            const int margin = t.es.search.lazy_margin[t.pos.ply + 1];
            if ((alpha - margin < est && est < beta + margin) || t.es.search.total_material <= qs_exact_material)
                est = evaluate(t.es, t.pos);
        }
        if (est >= beta)
            return est;
        if (est <= alpha - qs_hopeless_margin && t.pos.depth <= -100)
            return alpha;
        if (quiesce_captures_only) {
            generate_captures(t.pos, moves, count, alpha - est - 100, t.pos.depth);
        } else {
            const tknow &enemy = t.pos.side == WHITE ? t.es.Bknow : t.es.Wknow;
            if (t.pos.depth > -100 && mat < 400 && enemy.khung >= 2)
                generate_checks(t.pos, moves, count, t.pos.depth);
            else
                generate_captures(t.pos, moves, count, alpha - est - 100, t.pos.depth);
        }
    } else {
        // Frontier pruning on the estimate, then on the evaluation.
        const bool frontier = t.pos.depth < 100 && !incheck && t.es.search.total_material > 2000;
        if (frontier && (t.pos.side == WHITE ? t.es.Wknow.quiet : t.es.Bknow.quiet)) {
            const int d = est - t.es.search.lazy_margin[t.pos.ply + 1];
            if (d >= beta)
                return beta;
            if (d > alpha)
                alpha = d;
        }
        if (t.pos.depth > 0)
            est = evaluate(t.es, t.pos);
        if (frontier && (t.pos.side == WHITE ? t.es.Wknow.quiet : t.es.Bknow.quiet)) {
            if (est >= beta)
                return beta;
            if (est > alpha)
                alpha = est;
        }

        // Null move: let the opponent move twice; if even that does not bring
        // the score below beta, the node fails high.
        if (t.pos.depth >= 100 && est + 100 >= beta && (est >= beta || t.pos.depth > 300) && !t.follow_pv && !incheck &&
            n.mtrl > null_move_material &&
            (entry == nullptr || tt_depth(*entry) <= t.pos.depth - 300 || tt_bound(*entry) == 3 ||
             entry->score >= beta)) {
            v = null_move(t, est, alpha, beta, saved_total);
            if (v >= beta)
                goto cutoff;
            if (v > alpha)
                alpha = v;
            else if (v < -mate_found && t.pos.depth <= 300 && alpha > mate_threat_alpha)
                threat = 100;
            // The null move's subtree may have written the node's slot:
            // the ordering below reads the slot as it is now.
            if (entry != nullptr)
                found = tt_read(*entry_slot);
        }

        generate(t.pos, moves, count, incheck);
        if (count == 0) {
            empty_row(t);
            return incheck ? t.pos.ply - mate_score : draw_value(t.pos);
        }

        if (incheck)
            evasion_costs(t.pos, moves, count, est, rs);
        pawn_strike_costs(t.pos, moves, count, est, rs);
        pawn_push_costs(t.pos, t.es, moves, count, est, rs);

        // Enhanced transposition cut-off: a child already known to refute
        // the opponent ends the node before anything is searched.
        if (ettc_on && t.pos.depth > 200 && table) {
            for (int i = 0; i < count; i++) {
                child_hash(t.pos, moves[i]);
                thashentry child;
                const thashentry *e = tt_find(t, child);
                int s = 0;
                bool usable = e != nullptr && tt_depth(*e) >= t.pos.depth && tt_bound(*e) != 3;
                if (usable) {
                    s = -e->score;
                    if (s > mate_found)
                        s -= t.pos.ply;
                    else if (s < -mate_found)
                        s += t.pos.ply;
                }
                t.pos.gamecnt--;
                t.pos.depth += moves[i].cost;
                if (usable && s > alpha) {
                    if (s >= beta) {
                        n.m = moves[i];
                        t.pv[t.pos.ply][t.pos.ply] = moves[i];
                        t.pv[t.pos.ply][t.pos.ply + 1].from = 0;
                        v = beta;
                        goto cutoff;
                    }
                    alpha = s;
                }
            }
        }
    }

    {
        // A quiescence node without captures has nothing to cost or order.
        // Ordering finds the first best move, which the search of the list
        // takes first (unless the easy levels drop moves from the list).
        int first = -1;
        // With a move that goes first, the other values wait until it has
        // been searched, and most often they are never needed (see
        // tordering_state); the easy levels' pruning and the threat
        // extension's list want every value at once.
        tordering_state later_state;
        tordering_state *later = nullptr;
        if (count != 0) {
            const bool deferrable = threat != 100 && (settings.easy == 0 || count <= 10);
            const int goes_first = deferrable ? first_move_index(t, count, moves, entry) : -1;
            // Start loading the children's table slots: the probe at the
            // start of a child otherwise waits for memory.  Only the first
            // move's when it goes first; the others' once it fails to cut.
            if (table) {
                if (goes_first >= 0)
                    prefetch_children(t.pos, t.es, moves + goes_first, 1);
                else
                    prefetch_children(t.pos, t.es, moves, count);
            }
            recapture_costs(t.pos, moves, count, est, rs);
            pawn_endgame_costs(t.pos, moves, count);
            if (goes_first >= 0) {
                first = defer_ordering(t, count, moves, entry, goes_first, later_state);
                later = &later_state;
            } else {
                first = order_moves_first(t, count, moves, entry);
            }
        }
        empty_row(t);
        if (settings.easy != 0 && count > 10) {
            easy_prune(t.pos, moves, count);
            first = -1;
        }
        if (!quiescence)
            v = threat == 100 ? search_threat_list(t, moves, count, alpha, beta, 100, first)
                              : search_list(t, moves, count, alpha, beta, first, later, table);
        else
            v = search_list(t, moves, count, alpha > est ? alpha : est, beta, first, later, table);
    }

cutoff:
    if (v >= beta && t.pos.depth > 0 && t.pos.board[n.m.to] == EMPTY)
        record_cutoff(t, n.m);

store:
    if (table && abort_search == 0)
        tt_store(t, v, alpha, beta);

    if (t.pos.depth > 300 && settings.learn && (t.pos.depth > 400 || t.pos.ply < 3)) {
        int l = learn_lookup();
        if (l != learn_none) {
            empty_row(t);
            if (l > mate_zone)
                l -= t.pos.ply;
            else if (l < -mate_zone)
                l += t.pos.ply;
            v = l;
        }
    }
    return v;
}

namespace {

// Search the list; `first` is the index of its first move with the highest
// value when the caller knows it (-1 when not), which saves the selection
// scan of the first move.  With `later`, only the move at `first` has its
// value yet: the others get theirs once it has been searched and has not
// cut off.  `loaded`: the node has started loading the table slots of its
// children already (prefetch_children: all of them, or the first one and the
// others once it fails to cut), so no move needs its own load before it is
// made.
int search_list(tsearch_thread &t, tmove *moves, int count, int alpha, int beta, int first, tordering_state *later,
                bool loaded) {
    if (abort_search != 0 && (!t.root_scoring || t.nodes > root_scoring_node_cap))
        return 0;
    assert(first < 0 || first == select_move(moves, 0, count));
    assert(later == nullptr || (first == later->first && moves[first].value == first_move_value));

    // Internal deepening: without a known best move, a search 2 plies
    // shallower finds one and marks it to come first.
    if (t.pos.depth > 200 && count > 0) {
        if (moves[first >= 0 ? first : select_move(moves, 0, count)].value != first_move_value) {
            t.pos.depth -= 200;
            search_list(t, moves, count, alpha, beta, first, nullptr, loaded);
            t.pos.depth += 200;
            // The shallower search reordered the list and changed values.
            first = -1;
        }
    }

    if (count == 0)
        return alpha;
    int best_index = -1;
    for (int i = 0; i < count; i++) {
        const int j = i == 0 && first >= 0 ? first : select_move(moves, i, count);
        if (count > 12 && !loaded)
            tt_prefetch(child_key(t.pos, moves[j]));
        make_move(t.pos, moves[j]);
        int v;
        if (t.pos.depth > 0 && i > 0) {
            v = -search(t, -alpha - 1, -alpha);
            if (alpha < v && v < beta)
                v = -search(t, -beta, -alpha);
        } else {
            v = -search(t, -beta, -alpha);
        }
        unmake_move(t.pos, moves[j]);
        t.follow_pv = 0;
        if (v > alpha) {
            update_pv(t, moves[j]);
            if (v >= beta) {
                moves[j].value = static_cast<int16_t>(t.pos.depth + 25000);
                return v;
            }
            alpha = v;
            best_index = i;
        }
        if (later != nullptr) {
            // The first move did not cut off: the others need their values
            // now (before the swap below moves them), and their table slots.
            finish_ordering(t, count, moves, *later);
            later = nullptr;
            if (loaded)
                prefetch_children(t.pos, t.es, moves, count);
        }
        if (j != i) {
            tmove x = moves[i];
            moves[i] = moves[j];
            moves[j] = x;
        }
    }
    if (best_index >= 0)
        moves[best_index].value = static_cast<int16_t>(t.pos.depth + 25000);
    return alpha;
}

}  // namespace

int search_moves(tsearch_thread &t, tmove *moves, int count, int alpha, int beta) {
    return search_list(t, moves, count, alpha, beta, -1, nullptr, false);
}

namespace {

int search_threat_list(tsearch_thread &t, tmove *moves, int count, int alpha, int beta, int extension, int first) {
    if (abort_search != 0 && (!t.root_scoring || t.nodes > root_scoring_node_cap))
        return 0;
    assert(first < 0 || first == select_move(moves, 0, count));
    for (int i = 0; i < count; i++) {
        const int j = i == 0 && first >= 0 ? first : select_move(moves, i, count);
        if (count > 12)
            tt_prefetch(child_key(t.pos, moves[j]));
        make_move(t.pos, moves[j]);
        int v = -search(t, -alpha - 1, -alpha);
        if (v > alpha) {
            t.pos.depth += extension;
            v = -search(t, -beta, -alpha);
            t.pos.depth -= extension;
        }
        unmake_move(t.pos, moves[j]);
        t.follow_pv = 0;
        if (v > alpha) {
            update_pv(t, moves[j]);
            if (v >= beta)
                return v;
            alpha = v;
            extension = 0;
        }
        if (j != i) {
            tmove x = moves[i];
            moves[i] = moves[j];
            moves[j] = x;
        }
    }
    return alpha;
}

}  // namespace

int search_threat(tsearch_thread &t, tmove *moves, int count, int alpha, int beta, int extension) {
    return search_threat_list(t, moves, count, alpha, beta, extension, -1);
}
