// Depth costs: extensions expressed as the depth a move consumes.
//
// Every move costs 100 (one ply) as generated; these rules lower the cost of
// chosen moves, even below zero, so the search looks deeper after them.  The
// node search applies them in this order: check evasions, pawn strike, pawn
// push (full-width nodes), then recapture and pawn endgame (every node).
//
// Castling moves are stored with from = to = a1 and without piece fields, so
// the rules that match squares or pieces leave them alone.
#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

// Configuration thresholds of own / opponent material.
constexpr int recapture_low = tuning_build ? 900 : 1050;
constexpr int recapture_mid = tuning_build ? 1200 : 1400;
constexpr int endgame_enemy_most = tuning_build ? 1700 : 1850;

inline bool is_castling(const tmove &m) {
    return m.special == 1 || m.special == 2;
}

inline int value_of(int code) {
    return piece_value[code >> 4];
}

// The move that led to the current node, with castling read as a quiet king
// move (its piece fields are not filled).
inline tmove last_move(const tposition &pos) {
    tmove m = pos.G[pos.gamecnt - 1].m;
    if (is_castling(m)) {
        m.piece = static_cast<uint8_t>(KING | (pos.side ^ 3));
        m.captured = 0;
        m.newpiece = m.piece;
    }
    return m;
}

}  // namespace

// Check evasions: all replies to a check get one cost, lower the fewer
//    replies there are and the longer the series of checks.
void evasion_costs(tposition &pos, tmove *moves, int count, int est, int rs) {
    int cost;
    if (est <= rs - 50 || est <= -250) {
        cost = 60;
    } else {
        int base = pos.depth <= 100 ? 10 : pos.depth <= 200 ? 20 : 40;
        int k = 0;
        for (int i = pos.gamecnt - 2; i > 0 && pos.G[i].incheck != 0; i -= 2)
            k++;
        if (k == 1)
            base -= 10;
        else if (k >= 2)
            base -= 30;
        cost = count <= 4 ? base + 20 * count - 100 : base + 6 * count - 30;
        if (cost < -40)
            cost = -40;
        if (cost > 60)
            cost = 60;
    }
    for (int i = 0; i < count; i++)
        moves[i].cost = static_cast<int16_t>(cost);
}

// Pawn strike: an enemy pawn has just attacked a piece; when exactly one
//    move answers it (taking the pawn, or moving the attacked piece away
//    safely), that move is extended.
void pawn_strike_costs(tposition &pos, tmove *moves, int count, int est, int rs) {
    if (!pawnstrike_extensions_on)
        return;
    const tmove last = last_move(pos);
    if ((last.piece & 0x7c) != PAWN || !(est > rs - 50 && est > -250))
        return;
    const int s = last.to;
    const int amount = pos.ply == 1 ? 55 : 11;
    const int opp = pos.side ^ 3;
    int hit[2] = {pos.side == WHITE ? s - 11 : s + 11, pos.side == WHITE ? s - 9 : s + 9};
    bool counts[2];
    for (int j = 0; j < 2; j++)
        counts[j] = (pos.board[hit[j]] & 3) == pos.side && pos.board[hit[j]] >= 32;
    if (!counts[0] && !counts[1])
        return;

    int counted = 0;
    for (int i = 0; i < count; i++) {
        tmove &m = moves[i];
        if (is_castling(m) || m.to != s)
            continue;
        if ((m.piece & 0x7c) == PAWN || attacked(s, opp) == 0) {
            m.cost = static_cast<int16_t>(amount);
            counted++;
        }
    }
    if (counted == 0) {
        for (int i = 0; i < count; i++) {
            tmove &m = moves[i];
            if (is_castling(m) || m.cost != 100)
                continue;
            bool from_hit = (counts[0] && m.from == hit[0]) || (counts[1] && m.from == hit[1]);
            if (from_hit && (attacked(m.to, opp) == 0 || value_of(m.captured) >= value_of(m.piece))) {
                m.cost = static_cast<int16_t>(amount);
                counted++;
            }
        }
    }
    if (counted > 1)
        for (int i = 0; i < count; i++)
            if (moves[i].cost == amount)
                moves[i].cost = 100;
}

// Pawn push: a passed pawn advancing to the sixth rank or beyond in the
//    endgame, extended the more the freer its path is.
void pawn_push_costs(tposition &pos, const teval_state &es, tmove *moves, int count, int est, int rs) {
    if (!(es.search.total_material < 4000 && est < rs + 50 && est < 250))
        return;
    const bool white = pos.side == WHITE;
    const uint8_t enemy_pawn = static_cast<uint8_t>(PAWN | (pos.side ^ 3));
    for (int i = 0; i < count; i++) {
        tmove &m = moves[i];
        if ((m.newpiece & 0x7c) != PAWN || m.special != 0)
            continue;
        if (white ? m.to < 71 : m.to > 48)
            continue;
        bool passed = true;
        if (white) {
            for (int s = m.to + 10; s <= 88 && passed; s += 10)
                if (pos.board[s - 1] == enemy_pawn || pos.board[s] == enemy_pawn || pos.board[s + 1] == enemy_pawn)
                    passed = false;
        } else {
            for (int s = m.to - 10; s >= 31 && passed; s -= 10)
                if (pos.board[s - 1] == enemy_pawn || pos.board[s] == enemy_pawn || pos.board[s + 1] == enemy_pawn)
                    passed = false;
        }
        if (!passed)
            continue;
        int c = 0;
        const int step = white ? 10 : -10;
        for (int s = m.to; white ? s <= 98 : s >= 21; s += step) {
            if (pos.board[s] != EMPTY)
                c--;
            if (see(pos, m.from, s, pos.board) < 0)
                c--;
            else
                c++;
        }
        int cost = pos.depth / 20 + 30 * (2 - c) + es.search.total_material / 100;
        if (m.to / 10 == (white ? 8 : 3) && c > 0)
            cost -= 20 * c + 10;
        if (cost < m.cost)
            m.cost = static_cast<int16_t>(cost);
    }
}

// Recapture: taking back on the square of the last capture.
void recapture_costs(tposition &pos, tmove *moves, int count, int est, int rs) {
    const tmove last = last_move(pos);
    if (last.captured == 0 || !(est < rs + 50 && est < 250))
        return;
    int v = value_of(last.piece);
    if (value_of(last.captured) < v)
        v = value_of(last.captured);
    int amount = pos.depth > 200 ? 40 : 30;
    const int mtrl = pos.G[pos.gamecnt].mtrl;
    if (v > 400 || mtrl < recapture_low)
        amount -= 70;
    else if (v > 200 || mtrl < recapture_mid)
        amount -= 45;
    for (int i = 0; i < count; i++) {
        tmove &m = moves[i];
        if (!is_castling(m) && m.to == last.to && amount < m.cost)
            m.cost = static_cast<int16_t>(amount);
    }
}

// Pawn endgame: the opponent has just taken a piece and has one piece
//    left besides pawns, while the side to move has only pawns; taking that
//    last piece leads to a pawn ending, which is searched much deeper.
void pawn_endgame_costs(tposition &pos, tmove *moves, int count) {
    if (pos.depth <= 200)
        return;
    const tmove last = last_move(pos);
    if (pos.G[pos.gamecnt].mtrl > 800 || pos.G[pos.gamecnt].xmtrl > endgame_enemy_most || last.captured <= 32)
        return;
    for (int s = pos.plist[pos.plist[pos.side].next].next; s != 0; s = pos.plist[s].next)
        if ((pos.board[s] & 0x7c) != PAWN)
            return;
    int x = 0, pieces = 0;
    for (int s = pos.plist[pos.plist[pos.side ^ 3].next].next; s != 0; s = pos.plist[s].next)
        if (pos.board[s] >= 32) {
            x = s;
            pieces++;
        }
    if (pieces != 1)
        return;
    int amount;
    if (last.captured >= 80)
        amount = pos.depth < 450 ? pos.depth : 450;
    else
        amount = 2 * pos.depth / 3 < 350 ? 2 * pos.depth / 3 : 350;
    for (int i = 0; i < count; i++) {
        tmove &m = moves[i];
        if (!is_castling(m) && m.to == x)
            m.cost = static_cast<int16_t>(m.cost - amount);
    }
}
