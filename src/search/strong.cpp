// The strong search's node search and quiescence search.
//
// Principal-variation search in whole plies: the first move of a node gets
// the full window, every later one a null window and a re-search when it
// beats alpha.  Before the moves, a node may end at once: a draw, mate
// distance, a table cut-off at non-PV nodes, razoring, reverse futility, or
// a null move that fails high.  Among the moves, quiet ones late in the list
// at low depth are pruned (move count, futility, exchange loss), losing
// captures at low depth too (not those on the enemy king's shelter), and
// the rest of the late moves are searched with reduced depth first.  Checks,
// the singular table move and the first answer to a mate threat are
// extended.  The order: table move, winning captures by victim and capture
// history, the two killers, the counter-move, quiet moves by their history
// and continuation history, losing captures last.
#include <cassert>
#include <cstdlib>

#include "board/bitboard.h"
#include "board/movecode.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/node_shared.h"
#include "search/strong.h"

namespace {

#ifdef NDEBUG
constexpr bool debug_build = false;
#else
constexpr bool debug_build = true;
#endif

// Nodes deeper in the game record than this return at once, so that the
// moves below them stay inside G.
constexpr int last_search_node = game_stack_size - 2;

inline bool is_castling(const tmove &m) {
    return m.special == 1 || m.special == 2;
}
inline bool is_en_passant(const tmove &m) {
    return m.special > 2;
}
inline bool is_capture(const tmove &m) {
    return !is_castling(m) && (m.captured != 0 || is_en_passant(m));
}
inline bool is_promotion(const tmove &m) {
    return m.special == 0 && m.newpiece != m.piece;
}

constexpr uint8_t castle_king_to[3][2] = {{0, 0}, {G1, C1}, {G8, C8}};

// The moving piece and its destination, castling read as the king's move;
// for the side to move (before the move is made).
inline int mover_of(const tposition &pos, const tmove &m) {
    return is_castling(m) ? (KING | pos.side) : m.piece;
}
inline int destination_of(const tposition &pos, const tmove &m) {
    return is_castling(m) ? castle_king_to[pos.side][m.special - 1] : m.to;
}
// Index of a piece code on a square in the continuation tables (0..767).
inline int piece_to(int code, int sq) {
    return hpiece(code) * 64 + hsquare_table.v[sq];
}
inline int victim_index(const tmove &m) {
    return is_en_passant(m) ? 0 : (m.captured >> 4) - 1;
}
inline int victim_value(const tmove &m) {
    return is_en_passant(m) ? 100 : piece_value[m.captured >> 4];
}

// Material of the side to move without its pawns: the null move needs
// pieces (zugzwang is rare while a side has them).
inline int pieces_material(tposition &pos) {
    return pos.G[pos.gamecnt].mtrl - 100 * __builtin_popcountll(pieces_of(pos, PAWN | pos.side));
}

// Whether move m lands within two squares (in both directions) of the
// enemy king, the squares of its shelter and of the pieces that attack it.
inline bool lands_near_enemy_king(const tposition &pos, const tmove &m) {
    const int k = pos.plist[pos.side ^ 3].next;
    const int files = std::abs(m.to % 10 - k % 10), ranks = std::abs(m.to / 10 - k / 10);
    return files <= 2 && ranks <= 2;
}

// Whether quiet move m (no castling) gives check, from the board before it
// is made: the piece attacks the enemy king from its destination, or it
// leaves a line from the king to a slider of its own.
bool quiet_gives_check(const tposition &pos, const tmove &m) {
    const int k = pos.plist[pos.side ^ 3].next;
    const int from = m.from, to = m.to, type = m.piece & 0x7c;
    auto slider_sees = [&](int s, int step, int type_needed_straight) {
        // From s along step, over empty squares (and the vacated origin),
        // to the king.
        for (int q = s + step; q != k; q += step)
            if (pos.board[q] != EMPTY && q != from)
                return false;
        return type_needed_straight != 0;
    };
    switch (type) {
    case PAWN:
        if (pos.side == WHITE ? (to + 9 == k || to + 11 == k) : (to - 9 == k || to - 11 == k))
            return true;
        break;
    case KNIGHT: {
        const int d = k - to;
        if (d == 8 || d == -8 || d == 12 || d == -12 || d == 19 || d == -19 || d == 21 || d == -21)
            return true;
        break;
    }
    case BISHOP:
    case ROOK:
    case QUEEN: {
        const int step = line_table.step[to][k];
        if (step != 0) {
            const bool straight = step == 1 || step == -1 || step == 10 || step == -10;
            if ((type == QUEEN || type == (straight ? ROOK : BISHOP)) && slider_sees(to, step, 1))
                return true;
        }
        break;
    }
    default: break;
    }
    // A discovered check: the origin lies on a line from the king, the
    // destination does not lie on the same line, and behind the origin
    // stands an own slider of that line.
    const int step = line_table.step[k][from];
    if (step == 0 || line_table.step[k][to] == step)
        return false;
    for (int q = k + step; q != from; q += step)
        if (pos.board[q] != EMPTY)
            return false;
    int q = from + step;
    while (pos.board[q] == EMPTY)
        q += step;
    const uint8_t p = pos.board[q];
    if ((p & 3) != pos.side)
        return false;
    const bool straight = step == 1 || step == -1 || step == 10 || step == -10;
    return (p & 0x7c) == QUEEN || (p & 0x7c) == (straight ? ROOK : BISHOP);
}

inline bool stopped(const tstrong_thread &t) {
    return abort_search != 0 && (t.stoppable || t.nodes > root_scoring_node_cap);
}

// Evaluations are kept within this bound, far inside the mate scores and
// small enough to be stored doubled in the table's 16-bit field.
constexpr int eval_bound = 15000;

inline int clamp_eval(int v) {
    return v > eval_bound ? eval_bound : v < -eval_bound ? -eval_bound : v;
}

// The static evaluation and the evaluation's verdict on the side to move:
// quiet when none of its pieces hangs and its king is not under attack.
struct tstatic {
    int eval;
    bool quiet;
};

// The weights of the strong search: those fitted to game results, or the
// hand-set ones of the classic search (evaluate(), fixed at compile time).
inline int32_t strong_evaluate(teval_state &es, tposition &pos) {
    return strong_tuned_weights ? evaluate_with(es, pos, tuned_eval_weights) : evaluate(es, pos);
}

inline tstatic static_value(tstrong_thread &t) {
    tposition &pos = *t.pos;
    teval_state &es = *t.es;
    es.search.total_material = pos.G[pos.gamecnt].mtrl + pos.G[pos.gamecnt].xmtrl;
    const int v = clamp_eval(strong_evaluate(es, pos));
    return tstatic{v, (pos.side == WHITE ? es.Wknow.quiet : es.Bknow.quiet) != 0};
}

// The table keeps both in its evaluation field: twice the evaluation, plus
// one when quiet.
inline int packed(const tstatic &e) {
    return 2 * e.eval + (e.quiet ? 1 : 0);
}
inline tstatic unpacked(int field) {
    return tstatic{field >> 1, (field & 1) != 0};
}
// From the table when it holds the position's evaluation, else computed.
inline tstatic static_of(tstrong_thread &t, const tstrong_probe &tt) {
    return tt.hit && tt.eval != strong_no_eval ? unpacked(tt.eval) : static_value(t);
}

inline tstrong_frame &frame(tstrong_thread &t, int at) {
    return t.stack[at + 2];
}

// Draw by the fifty-move rule, bare material or a repetition of a position
// since the last irreversible move.
inline bool is_draw(tposition &pos) {
    const tgamenode &n = pos.G[pos.gamecnt];
    if (n.rule50 >= 100)
        return true;
    if (n.mtrl < 400 && no_material(pos))
        return true;
    if (n.rule50 >= 4) {
        for (int i = pos.gamecnt - 4; i >= 0; i -= 2) {
            if (pos.G[i].hash == n.hash)
                return true;
            if (pos.G[i].rule50 <= 1)
                break;
        }
    }
    return false;
}

// Make m and set the child's key; the child's frame records the move.
inline void make_child(tstrong_thread &t, tposition &pos, const tmove &m, int cont) {
    const int parent = pos.ply;
    const uint8_t castle_before = pos.G[pos.gamecnt].castle;
    const tmove before = pos.gamecnt >= 1 ? pos.G[pos.gamecnt - 1].m : tmove{};
    frame(t, parent).cont = cont;
    make_move(pos, m);
    t.key[pos.ply] = strong_child_key(pos, t.key[parent], m, before, castle_before, pos.G[pos.gamecnt].castle);
}

// History update that moves a counter towards +-strong_history_max by the
// bonus's share of the gap, so that it never overflows.
inline void nudge(int16_t &h, int bonus) {
    const int v = h + bonus - h * std::abs(bonus) / strong_history_max;
    h = static_cast<int16_t>(v);
}

inline int history_bonus(int depth) {
    const int b = 170 * depth - 120;
    return b > 1800 ? 1800 : b;
}

// The ordering score of every move of a node.
constexpr int score_table_move = 2000000000;
constexpr int score_good_capture = 1000000000;
constexpr int score_killer = 900000000;
constexpr int score_counter = 800000000;
constexpr int score_bad_capture = -1000000000;
constexpr int score_under_promotion = -1500000000;

struct tmove_picker {
    tmove *moves;
    int scores[max_moves];
    int count;
    int next;
};

inline int pick(tmove_picker &p) {
    if (p.next >= p.count)
        return -1;
    int best = p.next;
    for (int j = p.next + 1; j < p.count; j++)
        if (p.scores[j] > p.scores[best])
            best = j;
    if (best != p.next) {
        tmove m = p.moves[best];
        p.moves[best] = p.moves[p.next];
        p.moves[p.next] = m;
        int s = p.scores[best];
        p.scores[best] = p.scores[p.next];
        p.scores[p.next] = s;
    }
    return p.next++;
}

// The continuation-history rows of the moves one and two plies back (-1 for
// none or a null move).
struct tcontinuation {
    int one;
    int two;
};
inline tcontinuation continuation_of(tstrong_thread &t) {
    const tposition &pos = *t.pos;
    return tcontinuation{frame(t, pos.ply - 1).cont, frame(t, pos.ply - 2).cont};
}

inline int quiet_score(const tstrong_thread &t, const tposition &pos, const tmove &m, const tcontinuation &c) {
    const int pt = piece_to(mover_of(pos, m), destination_of(pos, m));
    int s = t.history[pos.side][hsquare_table.v[m.from]][hsquare_table.v[destination_of(pos, m)]];
    if (c.one >= 0)
        s += t.continuation[c.one][pt];
    if (c.two >= 0)
        s += t.continuation[c.two][pt];
    return s;
}

void score_moves(tstrong_thread &t, tmove_picker &p, uint16_t table_move, const tcontinuation &c) {
    tposition &pos = *t.pos;
    const tstrong_frame &f = frame(t, pos.ply);
    const uint16_t counter = c.one >= 0 ? t.counter_move[c.one] : 0;
    for (int i = 0; i < p.count; i++) {
        const tmove &m = p.moves[i];
        const uint16_t code = move_code(m);
        int s;
        if (code == table_move) {
            s = score_table_move;
        } else if (is_capture(m)) {
            const int mover = piece_value[m.piece >> 4];
            const int victim = victim_value(m);
            const bool good = mover <= victim || is_en_passant(m) || see_move(pos, m.from, m.to) >= 0;
            s = (good ? score_good_capture : score_bad_capture) + victim * 64 +
                t.capture_history[hpiece(m.piece)][hsquare_table.v[m.to]][victim_index(m)] / 4;
            if (is_promotion(m))
                s += (m.newpiece & 0x7c) == QUEEN ? 50000 : -score_good_capture;
        } else if (is_promotion(m)) {
            s = (m.newpiece & 0x7c) == QUEEN ? score_good_capture + 60000 : score_under_promotion;
        } else if (code == f.killer[0]) {
            s = score_killer + 1;
        } else if (code == f.killer[1]) {
            s = score_killer;
        } else if (code == counter) {
            s = score_counter;
        } else {
            s = quiet_score(t, pos, m, c);
        }
        p.scores[i] = s;
    }
}

// The principal variation of ply p becomes m followed by that of ply p + 1.
inline void update_line(tstrong_thread &t, const tmove &m) {
    const tposition &pos = *t.pos;
    update_pv_row(t.pv[pos.ply], t.pv[pos.ply + 1], pos.ply, strong_pv_size, m);
}

// The counters after a cut-off by `best`: the quiet moves tried before it
// lose what it gains; a capture that cut off gains capture history, and the
// captures tried before it lose some.
void update_histories(tstrong_thread &t, const tmove &best, int depth, const tmove *quiets, int quiet_count,
                      const tmove *captures, int capture_count, const tcontinuation &c) {
    const tposition &pos = *t.pos;
    const int bonus = history_bonus(depth);
    auto quiet_update = [&](const tmove &m, int b) {
        const int to = destination_of(pos, m);
        nudge(t.history[pos.side][hsquare_table.v[m.from]][hsquare_table.v[to]], b);
        const int pt = piece_to(mover_of(pos, m), to);
        if (c.one >= 0)
            nudge(t.continuation[c.one][pt], b);
        if (c.two >= 0)
            nudge(t.continuation[c.two][pt], b);
    };
    auto capture_update = [&](const tmove &m, int b) {
        nudge(t.capture_history[hpiece(m.piece)][hsquare_table.v[m.to]][victim_index(m)], b);
    };
    if (!is_capture(best) && !is_promotion(best)) {
        const uint16_t code = move_code(best);
        tstrong_frame &f = frame(t, pos.ply);
        if (f.killer[0] != code) {
            f.killer[1] = f.killer[0];
            f.killer[0] = code;
        }
        if (c.one >= 0)
            t.counter_move[c.one] = code;
        quiet_update(best, bonus);
        for (int i = 0; i < quiet_count; i++)
            quiet_update(quiets[i], -bonus);
    } else if (is_capture(best)) {
        capture_update(best, bonus);
    }
    for (int i = 0; i < capture_count; i++)
        capture_update(captures[i], -bonus);
}

// ---- quiescence search ---------------------------------------------------------------

// What every node does first: count itself, let the clock be read when a
// check is due, clear its line and note the deepest ply reached.  False
// when the search must stop.
inline bool enter_node(tstrong_thread &t, bool pv_node) {
    const tposition &pos = *t.pos;
    t.nodes++;
    t.owner->nodes = t.nodes;
    node_checks_if_due(*t.owner);
    if (stopped(t))
        return false;
    if (pv_node)
        t.pv[pos.ply][pos.ply].from = 0;
    if (pos.ply > t.sel_depth)
        t.sel_depth = pos.ply;
    return true;
}

// `checks`: the first ply of the quiescence search, which looks at quiet
// checks too.
int quiesce(tstrong_thread &t, int alpha, int beta, bool pv_node, bool checks) {
    tposition &pos = *t.pos;
    if (!enter_node(t, pv_node))
        return 0;
    if (is_draw(pos))
        return draw_value(pos);
    const bool incheck = in_check(pos) == 2;
    if (pos.ply >= strong_max_ply || pos.gamecnt >= last_search_node)
        return incheck ? draw_value(pos) : static_value(t).eval;

    // The first ply looks at more moves than the later ones: its results
    // count as depth 0, the others' as depth -1.
    const int qdepth = checks ? 0 : -1;
    const uint64_t key = t.key[pos.ply];
    const tstrong_probe tt = strong_probe(key, pos.ply);
    if (!pv_node && tt.hit && tt.depth >= qdepth &&
        (tt.bound == strong_bound_exact || (tt.bound == strong_bound_lower && tt.score >= beta) ||
         (tt.bound == strong_bound_upper && tt.score <= alpha)))
        return tt.score;

    const int old_alpha = alpha;
    int best;
    int eval = strong_no_eval;  // packed for the table
    tmove moves[max_moves];
    tmove_picker p;  // scores filled by the scoring below, not before
    p.moves = moves;
    p.count = 0;
    p.next = 0;
    if (incheck) {
        generate(pos, moves, p.count, 2);
        if (p.count == 0)
            return pos.ply - mate_score;
        best = -score_infinite;
    } else {
        const tstatic e = static_of(t, tt);
        eval = packed(e);
        best = e.eval;
        if (tt.hit && ((tt.bound == strong_bound_lower && tt.score > best) ||
                       (tt.bound == strong_bound_upper && tt.score < best)))
            best = tt.score;
        if (best >= beta) {
            if (!tt.hit)
                strong_store(key, pos.ply, qdepth, strong_bound_lower, best, eval, 0);
            return best;
        }
        if (best > alpha)
            alpha = best;
        // Captures of pieces worth less than the gap to alpha, less a
        // margin, cannot bring the score up to it (delta pruning); the
        // generator leaves them out, and those that lose material in the
        // exchange as well.
        if (checks)
            generate_checks(pos, moves, p.count, 0);
        else
            generate_captures(pos, moves, p.count, alpha - best - 200, 0);
    }
    for (int i = 0; i < p.count; i++) {
        const tmove &m = moves[i];
        const uint16_t code = move_code(m);
        if (code == tt.move)
            p.scores[i] = score_table_move;
        else if (is_capture(m))
            p.scores[i] = victim_value(m) * 64 - piece_value[m.piece >> 4] + (is_promotion(m) ? 50000 : 0);
        else if (is_promotion(m))
            p.scores[i] = 40000;
        else
            p.scores[i] = -100000;
    }

    tmove best_move{};
    for (int i; (i = pick(p)) >= 0;) {
        const tmove &m = moves[i];
        make_child(t, pos, m, -1);
        strong_prefetch(t.key[pos.ply]);
        const int v = -quiesce(t, -beta, -alpha, pv_node, false);
        unmake_move(pos, m);
        if (stopped(t))
            return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                best_move = m;
                if (pv_node)
                    update_line(t, m);
                if (v >= beta)
                    break;
                alpha = v;
            }
        }
    }
    const int bound = best >= beta                  ? strong_bound_lower
                      : pv_node && best > old_alpha ? strong_bound_exact
                                                    : strong_bound_upper;
    strong_store(key, pos.ply, qdepth, bound, best, eval, best_move.from != 0 ? move_code(best_move) : tt.move);
    return best;
}

}  // namespace

int strong_move_index(const tposition &pos, const tmove &m) {
    return piece_to(mover_of(pos, m), destination_of(pos, m));
}

// ---- node search ----------------------------------------------------------------------

int strong_search(tstrong_thread &t, int alpha, int beta, int depth, bool pv_node, bool cut_node) {
    if (depth <= 0)
        return quiesce(t, alpha, beta, pv_node, true);
    tposition &pos = *t.pos;
    if (!enter_node(t, pv_node))
        return 0;

    if (is_draw(pos))
        return draw_value(pos);
    const int incheck_value = in_check(pos);
    const bool incheck = incheck_value == 2;
    if (pos.ply >= strong_max_ply || pos.gamecnt >= last_search_node)
        return incheck ? draw_value(pos) : static_value(t).eval;

    // Mate-distance pruning: no line from here can end better than a mate
    // on the next ply or worse than being mated now.
    if (alpha < pos.ply - mate_score)
        alpha = pos.ply - mate_score;
    if (beta > mate_score - pos.ply - 1)
        beta = mate_score - pos.ply - 1;
    if (alpha >= beta)
        return alpha;

    tstrong_frame &f = frame(t, pos.ply);
    const uint16_t excluded = f.excluded;
    const uint64_t key = t.key[pos.ply];
    tstrong_probe tt = excluded ? tstrong_probe{false, 0, 0, strong_no_eval, 0, 0} : strong_probe(key, pos.ply);
    if (!pv_node && tt.hit && tt.depth >= depth &&
        (tt.bound == strong_bound_exact || (tt.bound == strong_bound_lower && tt.score >= beta) ||
         (tt.bound == strong_bound_upper && tt.score <= alpha)))
        return tt.score;

    // The static evaluation, and a better estimate from the table's bound.
    int eval = strong_no_eval;
    int estimate = -score_infinite;
    bool improving = false;
    bool quiet_position = false;
    if (!incheck) {
        // A side with pieces hanging or its king under attack is not pruned
        // on its evaluation (reverse futility).
        const tstatic e = static_of(t, tt);
        eval = e.eval;
        quiet_position = e.quiet;
        estimate = eval;
        if (tt.hit && ((tt.bound == strong_bound_lower && tt.score > eval) ||
                       (tt.bound == strong_bound_upper && tt.score < eval)))
            estimate = tt.score;
        // Improving: better than two plies ago (or four, when that side was
        // in check then).
        int before = frame(t, pos.ply - 2).eval;
        if (before == strong_no_eval && pos.ply >= 2)
            before = frame(t, pos.ply - 4).eval;
        improving = before == strong_no_eval || eval > before;
    }
    f.eval = eval;
    // The grandchildren's killers start afresh; the children's stay from
    // their siblings.  A null move's verification turns the null move off
    // at this ply only.
    frame(t, pos.ply + 2).killer[0] = frame(t, pos.ply + 2).killer[1] = 0;
    frame(t, pos.ply + 1).excluded = 0;
    frame(t, pos.ply + 1).null_allowed = true;

    const tcontinuation cont = continuation_of(t);
    const bool null_before = frame(t, pos.ply - 1).cont < 0 && pos.ply > 0;
    // The null move's search found that the opponent, given a free move,
    // mates: the side to move must answer a threat.
    bool mate_threat = false;

    if (!pv_node && !incheck && !excluded) {
        // Razoring: far below alpha at low depth, only captures can help.
        if (depth <= 3 && estimate + 200 + 250 * depth <= alpha) {
            const int v = quiesce(t, alpha, alpha + 1, false, true);
            if (v <= alpha)
                return v;
        }
        // Reverse futility: far above beta at low depth, the opponent has
        // no quiet way back.
        if (depth <= 8 && quiet_position && estimate < mate_zone &&
            estimate - 85 * (depth - (improving ? 1 : 0)) >= beta)
            return estimate;
        // Null move: passing still leaves the score above beta.
        if (depth >= 2 && !null_before && f.null_allowed && estimate >= beta && eval >= beta - 20 * depth + 150 &&
            beta > -mate_zone && pieces_material(pos) > 0) {
            int r = 3 + depth / 3 + ((estimate - beta) / 200 < 3 ? (estimate - beta) / 200 : 3);
            const tmove before = pos.gamecnt >= 1 ? pos.G[pos.gamecnt - 1].m : tmove{};
            f.cont = -1;
            make_null_move(pos);
            t.key[pos.ply] = strong_null_key(key, before);
            int v = -strong_search(t, -beta, -beta + 1, depth - r, false, !cut_node);
            unmake_null_move(pos);
            if (stopped(t))
                return 0;
            mate_threat = v <= -mate_zone;
            if (v >= beta) {
                if (v >= mate_zone)
                    v = beta;
                // With little material left, or deep, a search without the
                // side's null move confirms it (zugzwang).
                if (depth < 10 && pieces_material(pos) > 900)
                    return v;
                f.null_allowed = false;
                const int w = strong_search(t, beta - 1, beta, depth - r, false, false);
                f.null_allowed = true;
                if (stopped(t))
                    return 0;
                if (w >= beta)
                    return v;
            }
        }
    }

    // Internal iterative reduction: without a table move the node was not
    // searched before, or not with success; a shallower search costs less.
    if (depth >= 4 && tt.move == 0 && (pv_node || cut_node))
        depth--;

    tmove moves[max_moves];
    tmove_picker p;  // scores filled by the scoring below, not before
    p.moves = moves;
    p.count = 0;
    p.next = 0;
    generate(pos, moves, p.count, incheck_value);
    if (p.count == 0) {
        if (excluded)
            return alpha;
        return incheck ? pos.ply - mate_score : draw_value(pos);
    }
    score_moves(t, p, tt.move, cont);

    const int old_alpha = alpha;
    int best = -score_infinite;
    tmove best_move{};
    tmove quiets[64], captures[32];
    int quiet_count = 0, capture_count = 0;
    int move_count = 0;
    const bool has_pieces = pieces_material(pos) > 0;
    const int lmp_limit = (3 + depth * depth) / (improving ? 1 : 2);

    for (int i; (i = pick(p)) >= 0;) {
        const tmove m = moves[i];
        const uint16_t code = move_code(m);
        if (code == excluded)
            continue;
        const bool capture = is_capture(m);
        const bool quiet = !capture && !is_promotion(m);
        const int score = p.scores[i];
        const int hist = quiet ? quiet_score(t, pos, m, cont) : 0;
        const int dr = t.reduction[depth < 63 ? depth : 63][move_count + 1 < 63 ? move_count + 1 : 63];

        // Pruning at low depth, once the node has a move that escapes a
        // mate; quiet checks are searched.
        // Whether a quiet move gives check is worked out only where the
        // pruning asks (and always in a debug build, which checks it).
        const bool may_prune = pos.ply > 0 && best > -mate_zone && has_pieces;
        const bool quiet_check = quiet && (may_prune || debug_build) && (is_castling(m) || quiet_gives_check(pos, m));
        if (may_prune) {
            const int lmr_depth = depth - 1 - dr > 0 ? depth - 1 - dr : 0;
            if (quiet && !quiet_check) {
                if (move_count >= lmp_limit)
                    continue;
                if (!incheck && lmr_depth <= 7 && eval + 110 + 110 * lmr_depth + hist / 128 <= alpha)
                    continue;
                if (lmr_depth <= 6 && see_move(pos, m.from, m.to) < -25 * lmr_depth * lmr_depth)
                    continue;
            } else if (capture && depth <= 6 && score < score_good_capture / 2 && !lands_near_enemy_king(pos, m) &&
                       see_move(pos, m.from, m.to) < -90 * depth) {
                // A capture that loses material by the exchange count is
                // pruned, except on the enemy king's shelter: there the
                // count misses what the opened king costs.
                continue;
            }
        }

        // Singular extension: the table move alone holds the score, when a
        // reduced search of the other moves falls short of it.
        int extension = 0;
        if (code == tt.move && !excluded && depth >= 7 && pos.ply > 0 && pos.ply < 2 * t.root_depth &&
            (tt.bound & strong_bound_lower) && tt.depth >= depth - 3 && std::abs(tt.score) < mate_zone) {
            const int singular_beta = tt.score - 2 * depth;
            f.excluded = code;
            const int v = strong_search(t, singular_beta - 1, singular_beta, (depth - 1) / 2, false, cut_node);
            f.excluded = 0;
            if (stopped(t))
                return 0;
            if (pv_node)
                t.pv[pos.ply][pos.ply].from = 0;
            if (v < singular_beta)
                extension = 1;
            else if (singular_beta >= beta)
                return singular_beta;  // several moves beat beta: the node fails high
            else if (tt.score >= beta)
                extension = -1;
        }

        // A check that loses material by the exchange count is not
        // extended once the node has a move that escapes mate: the line
        // after such a sacrifice gets the reductions' judgement like any
        // other late move, which keeps the checks of a hopeless attack from
        // deepening the tree ply after ply.
        const bool losing_check = may_prune && ((capture && score < score_good_capture / 2) ||
                                                (quiet_check && !is_castling(m) && see_move(pos, m.from, m.to) < 0));
        make_child(t, pos, m, piece_to(mover_of(pos, m), destination_of(pos, m)));
        const bool gives_check = in_check(pos) == 2;
        assert(!quiet || gives_check == quiet_check || is_castling(m));
        strong_prefetch(t.key[pos.ply]);
        move_count++;
        if (gives_check && !losing_check && extension == 0 && pos.ply < 2 * t.root_depth)
            extension = 1;
        // Under a mate threat the first move (the table's or the best by
        // the ordering, most often the defence) gets a ply more, so that
        // the mate is seen beyond it rather than at the horizon.
        if (mate_threat && move_count == 1 && extension == 0 && pos.ply < 2 * t.root_depth)
            extension = 1;
        const int new_depth = depth - 1 + extension;

        int v;
        if (depth >= 2 && move_count > 1 + (pv_node ? 1 : 0) && (quiet || score < score_good_capture / 2)) {
            // Late-move reduction.
            int r = dr;
            if (pv_node)
                r--;
            if (!improving)
                r++;
            if (cut_node)
                r++;
            if (gives_check)
                r--;
            if (score >= score_counter && quiet)
                r--;
            if (quiet)
                r -= hist / 6000;
            else
                r--;
            int d = new_depth - r;
            if (d < 1)
                d = 1;
            if (d > new_depth)
                d = new_depth;
            v = -strong_search(t, -alpha - 1, -alpha, d, false, true);
            if (v > alpha && d < new_depth)
                v = -strong_search(t, -alpha - 1, -alpha, new_depth, false, !cut_node);
        } else if (!pv_node || move_count > 1) {
            v = -strong_search(t, -alpha - 1, -alpha, new_depth, false, !cut_node);
        } else {
            v = alpha + 1;  // the first move of a PV node: the full window below
        }
        if (pv_node && (move_count == 1 || (v > alpha && v < beta)))
            v = -strong_search(t, -beta, -alpha, new_depth, true, false);
        unmake_move(pos, m);
        if (stopped(t))
            return 0;

        if (v > best) {
            best = v;
            if (v > alpha) {
                best_move = m;
                if (pv_node)
                    update_line(t, m);
                if (v >= beta) {
                    update_histories(t, m, depth, quiets, quiet_count, captures, capture_count, cont);
                    break;
                }
                alpha = v;
            }
        }
        if (quiet && quiet_count < 64)
            quiets[quiet_count++] = m;
        else if (capture && capture_count < 32)
            captures[capture_count++] = m;
    }

    if (move_count == 0 && best == -score_infinite) {
        // Every move was pruned or excluded: the node is worth no more than
        // alpha (a pruned node has a move that escapes mate, as `best` shows).
        if (excluded)
            return alpha;
        best = alpha;
    }
    if (!excluded) {
        const int bound = best >= beta                  ? strong_bound_lower
                          : pv_node && best > old_alpha ? strong_bound_exact
                                                        : strong_bound_upper;
        strong_store(key, pos.ply, depth, bound, best,
                     eval == strong_no_eval ? eval : packed(tstatic{eval, quiet_position}),
                     best_move.from != 0 ? move_code(best_move) : tt.move);
    }
    return best;
}
