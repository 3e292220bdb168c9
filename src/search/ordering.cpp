// Move ordering: the value each move gets before a node searches its list,
// and the history and reply tables that cut-offs feed.
//
// Largest value first: the previous iteration's principal variation and the
// table move (30000), then winning captures, moves of threatened pieces,
// exchanges, the refutation of the opponent's last move and the history of
// quiet moves that caused cut-offs.
#include <cassert>
#include <cstdint>
#include <cstring>

#include "search/search.h"

void clear_ordering(tsearch_thread &t) {
    memset(t.history, 0, sizeof t.history);
    memset(t.reply_move, 0, sizeof t.reply_move);
    t.history_max = 1;
    t.history_divisor = 0;
    t.history_magic = 0;
}

namespace {

inline bool is_castling(const tmove &m) {
    return m.special == 1 || m.special == 2;
}

// Two moves are the same move when they go from and to the same squares and
// leave the same piece there.  The two castlings share their squares, so for
// them `special` tells them apart.
inline bool same_move(const tmove &a, const tmove &b) {
    return a.from == b.from && a.to == b.to && a.newpiece == b.newpiece &&
           (is_castling(a) || is_castling(b) ? a.special == b.special : true);
}

// h * 500 / history_max without a division per move: with magic = 2^40 /
// divisor + 1, (magic * x) >> 40 is x / divisor, exactly, for every
// x < 2^24 and divisor < 2^16 (the error of the magic times x stays below
// 2^40), all in 64 bits.  History counts are halved above 16000, so x and
// the divisor stay far inside those bounds; outside them it divides.  The
// magic is kept (in the thread's record) until history_max changes.
inline uint64_t magic_of(tsearch_thread &t, uint32_t divisor) {
    if (divisor != t.history_divisor) {
        t.history_divisor = divisor;
        t.history_magic = divisor > 1 && divisor < (1u << 16) ? (uint64_t{1} << 40) / divisor + 1 : 0;
    }
    return t.history_magic;
}

inline uint32_t history_quotient(uint32_t x, uint32_t divisor, uint64_t magic) {
    uint32_t q;
    if (divisor <= 1)
        q = x;
    else if (magic != 0 && x < (1u << 24))
        q = static_cast<uint32_t>((magic * x) >> 40);
    else
        q = x / divisor;
    assert(q == x / divisor);
    return q;
}

}  // namespace

namespace {

// The node's state that the values read besides the move itself, read once:
// the exchange evaluation called below is opaque to the compiler, which
// would otherwise reload it for every move.  Copies, not references: the
// byte fields of a reference into pv would be reloaded after every store to
// a move's value.
inline tordering_inputs value_inputs(tsearch_thread &t, const thashentry *entry) {
    tordering_inputs in;
    in.pv_move = t.pv[0][t.pos.ply];
    in.ply_move = t.pv[t.pos.ply][t.pos.ply];
    const tmove &last = t.pos.G[t.pos.gamecnt - 1].m;
    // The square the opponent's last move went to (none after castling,
    // whose record names a1).
    in.last_to = is_castling(last) ? 0 : last.to;
    in.d = t.pos.depth;
    in.pv_node = t.follow_pv != 0;
    in.deep = in.d > 0;
    in.shallow = in.d <= 200;
    in.reply_bonus = in.d <= 50 ? 50 : in.d;
    in.hmax = t.history_max;
    in.hmagic = magic_of(t, in.hmax);
    in.reply = in.deep ? t.reply_move[last.from][last.to] : treply{0, 0};
    in.entry_move = entry != nullptr ? entry->move : 0;
    // The table move's origin square is the high byte of its code; moves
    // from other squares cannot match it and need no code.
    in.entry_from = in.entry_move >> 8;
    // Attack-map half of the opponent: the high byte when White is to move.
    in.enemy_mask = t.pos.side == WHITE ? 0xff00 : 0x00ff;
    return in;
}

// The ordering value of one move, given the attack map and where the move's
// history count comes from (`history_of()`, called only at nodes with depth
// left).
template <typename History>
__attribute__((always_inline)) inline int move_value(tposition &pos, const tmove &m, const tordering_inputs &in,
                                                     const uint16_t *attacks, History history_of) {
    int value = m.value;
    // The pv move on the pv, else the table move, comes first
    // (first_move_value); a move already worth that keeps it.
    if (in.pv_node) {
        if (same_move(m, in.pv_move))
            value = first_move_value;
    } else {
        if (same_move(m, in.ply_move))
            value += 350;
        if (in.entry_move != 0 && m.from == in.entry_from && move_code(m) == in.entry_move)
            value = first_move_value;
    }
    if (value != first_move_value) {
        // Castling moves carry no piece fields: the king moves, nothing is taken.
        const bool castle = is_castling(m);
        const int piece = castle ? KING : m.piece;
        const int captured = castle ? 0 : m.captured;
        const int mover_value = piece_value[piece >> 4];
        const int victim_value = piece_value[captured >> 4];

        if (captured != 0) {
            value += victim_value;
            if (attacks[m.to] & in.enemy_mask)
                value -= mover_value / 4;
            else
                value += 100;
            if (value < 30)
                value = 30;
        }
        if (!castle && (attacks[m.from] & in.enemy_mask))
            value += 50;
        value += victim_value - mover_value;
        if (in.shallow) {
            if (m.to == in.last_to && !castle)
                value += 150;
        } else if (!castle) {
            value += see_move(pos, m.from, m.to);
        }
        if (in.deep) {
            if (m.from == in.reply.from && m.to == in.reply.to)
                value += in.reply_bonus;
            const uint32_t h = history_of();
            if (h != 0)
                value += static_cast<int>(history_quotient(h * 500u, in.hmax, in.hmagic) + 1u);
        }
    }
    return value;
}

}  // namespace

int order_moves_first(tsearch_thread &t, int count, tmove *moves, const thashentry *entry) {
    const tordering_inputs in = value_inputs(t, entry);
    // The first move with the highest value, found on the way: the node's
    // search starts with it and need not scan the list for it again.
    int first = 0;
    int first_value = INT32_MIN;
    for (int i = 0; i < count; i++) {
        tmove &m = moves[i];
        m.value =
            static_cast<int16_t>(move_value(t.pos, m, in, t.pos.attack_map, [&] { return t.history[m.from][m.to]; }));
        if (m.value > first_value) {
            first_value = m.value;
            first = i;
        }
    }
    return first;
}

int first_move_index(tsearch_thread &t, int count, const tmove *moves, const thashentry *entry) {
    if (t.follow_pv != 0) {
        const tmove pv_move = t.pv[0][t.pos.ply];
        for (int i = 0; i < count; i++) {
            assert(moves[i].value == 0);
            if (same_move(moves[i], pv_move))
                return i;
        }
        return -1;
    }
    const uint16_t entry_move = entry != nullptr ? entry->move : 0;
    if (entry_move == 0)
        return -1;
    const int entry_from = entry_move >> 8;
    for (int i = 0; i < count; i++) {
        assert(moves[i].value == 0);
        if (moves[i].from == entry_from && move_code(moves[i]) == entry_move)
            return i;
    }
    return -1;
}

// The move found goes first whatever the others' values: every other value
// stays far below first_move_value (a capture's two victim terms, the
// exchange, the bonuses, the reply bonus of at most the depth and the
// history term of at most 501 add up to a few thousand), so it is the move
// order_moves_first would have returned.
int defer_ordering(tsearch_thread &t, int count, tmove *moves, const thashentry *entry, int first,
                   tordering_state &later) {
    const tordering_inputs in = value_inputs(t, entry);
    later.in = in;
    later.first = first;
    memcpy(later.attacks, t.pos.attack_map, sizeof later.attacks);
    // History counts stay far below 2^16: they are halved once one passes
    // 16000.
    if (in.deep)
        for (int i = 0; i < count; i++) {
            assert(t.history[moves[i].from][moves[i].to] <= UINT16_MAX);
            later.history_of[i] = static_cast<uint16_t>(t.history[moves[i].from][moves[i].to]);
        }
    assert(move_value(t.pos, moves[first], in, t.pos.attack_map, [] { return 0u; }) == first_move_value);
    moves[first].value = first_move_value;
    return first;
}

void finish_ordering(tsearch_thread &t, int count, tmove *moves, const tordering_state &later) {
    // A copy the compiler can keep in registers across the exchange evaluation.
    const tordering_inputs in = later.in;
    for (int i = 0; i < count; i++) {
        if (i == later.first)
            continue;
        tmove &m = moves[i];
        m.value = static_cast<int16_t>(
            move_value(t.pos, m, in, later.attacks, [&] { return uint32_t{later.history_of[i]}; }));
    }
}

void order_moves(tsearch_thread &t, int count, tmove *moves, const thashentry *entry) {
    order_moves_first(t, count, moves, entry);
}

void record_cutoff(tsearch_thread &t, const tmove &m) {
    const tmove &last = t.pos.G[t.pos.gamecnt - 1].m;
    t.reply_move[last.from][last.to] = treply{m.from, m.to};
    uint32_t &h = t.history[m.from][m.to];
    h += static_cast<uint32_t>(t.pos.depth / 10 + 1);
    if (h > t.history_max) {
        t.history_max = h;
        if (h > 16000) {
            t.history_max = h / 2;
            for (int f = 21; f <= 98; f++)
                for (int to = 21; to <= 98; to++)
                    t.history[f][to] >>= 1;
        }
    }
}
