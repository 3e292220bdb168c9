// Helpers of the node searches, shared by the classic search (node.cpp)
// and the strong one (strong.cpp): the in-check tests, the draw value, the
// principal-variation update, the prefetch of the children's table slots
// and the selection of the next move.  Internal to the search folder.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"

// Step from square a towards square b when they share a rank, file or
// diagonal (0 otherwise), for the playable squares of the 10 x 12 board.
struct tline_table {
    int8_t step[120][120];
};
inline constexpr tline_table line_table = [] {
    tline_table t{};
    for (int a = 21; a <= 98; a++) {
        if (a % 10 == 0 || a % 10 == 9)
            continue;
        for (int step : line_steps)
            for (int b = a + step; b >= 21 && b <= 98 && b % 10 != 0 && b % 10 != 9; b += step)
                t.step[a][b] = static_cast<int8_t>(step);
    }
    return t;
}();

// The first piece seen from the king along `step` is an enemy slider that
// moves along that line.
inline bool slider_on_line(const tposition &pos, int k, int step, int opp) {
    int s = k + step;
    while (pos.board[s] == EMPTY)
        s += step;
    const uint8_t p = pos.board[s];
    if ((p & 3) != opp)
        return false;
    const int type = p & 0x7c;
    const bool straight = step == 1 || step == -1 || step == 10 || step == -10;
    return type == QUEEN || type == (straight ? ROOK : BISHOP);
}

// In-check value of the side to move, read off the board: 2 when a pawn,
// knight or slider gives check, 1 when only the enemy king stands next to the
// own king, else 0 (the value of attacked() for the own king).
inline int in_check_full(const tposition &pos) {
    const int k = pos.plist[pos.side].next;
    const int opp = pos.side ^ 3;
    const uint8_t pawn = static_cast<uint8_t>(PAWN | opp);
    if (opp == BLACK) {
        if (pos.board[k + 9] == pawn || pos.board[k + 11] == pawn)
            return 2;
    } else if (pos.board[k - 9] == pawn || pos.board[k - 11] == pawn) {
        return 2;
    }
    const uint8_t knight = static_cast<uint8_t>(KNIGHT | opp);
    for (int s : knight_steps)
        if (pos.board[k + s] == knight)
            return 2;
    for (int step : line_steps)
        if (slider_on_line(pos, k, step, opp))
            return 2;
    return dist[k][pos.plist[opp].next].max == 1 ? 1 : 0;
}

// The same value, found from the opponent's last move alone: before it the
// side to move could not stand in check, so only the moved piece or a line
// it opened can attack the king now.  Castling, en passant, the null move
// and the first ply below the root (whose position was set from outside)
// take the full test.
inline int in_check(const tposition &pos) {
    const tmove &last = pos.G[pos.gamecnt - 1].m;
    if (last.special != 0 || pos.ply <= 1)
        return in_check_full(pos);
    const int k = pos.plist[pos.side].next;
    const int opp = pos.side ^ 3;
    const int to = last.to;
    const uint8_t p = pos.board[to];
    int check = 0;
    switch (p & 0x7c) {
    case PAWN: check = opp == BLACK ? (to == k + 9 || to == k + 11) : (to == k - 9 || to == k - 11); break;
    case KNIGHT: {
        const int d = to - k;
        check = d == 8 || d == -8 || d == 12 || d == -12 || d == 19 || d == -19 || d == 21 || d == -21;
        break;
    }
    case BISHOP:
    case ROOK:
    case QUEEN: {
        const int step = line_table.step[k][to];
        check = step != 0 && slider_on_line(pos, k, step, opp);
        break;
    }
    default: break;
    }
    if (!check) {
        const int step = line_table.step[k][last.from];
        check = step != 0 && slider_on_line(pos, k, step, opp);
    }
    if (check)
        return 2;
    return dist[k][pos.plist[opp].next].max == 1 ? 1 : 0;
}

// The value of a draw for the side to move at distance `ply` from the root
// (draw_score is the engine's, the root side's, view).
inline int draw_value(const tposition &pos) {
    return (pos.ply & 1) ? -draw_score : draw_score;
}

// Entry `at` of row becomes m, followed by the line of the next row from
// `at` + 1 on; a line ends at the first move whose from is 0 (rows of
// `size` entries).
inline void update_pv_row(tmove *row, const tmove *next, int at, int size, const tmove &m) {
    row[at] = m;
    int k = at + 1;
    for (; k < size - 1 && next[k].from != 0; k++)
        row[k] = next[k];
    row[k].from = 0;
}

// Start loading the table slots of every child of the node (a key's three
// slots lie on one cache line or on two neighbouring ones): the probe at the
// start of a child otherwise waits for memory.
inline void prefetch_children(tposition &pos, const teval_state &es, const tmove *moves, int count) {
    const uint32_t size = hash_size;
    // Without an evaluation cache (never allocated) the third prefetch below
    // asks for the table's first line instead, which does no harm and forms
    // no pointer from a null one.
    const uint32_t *eval_cache = es.caches.scores;
    const uint32_t *cache = eval_cache != nullptr ? eval_cache : &hash_table[0].key;
    const uint32_t cache_mask = eval_cache != nullptr ? eval_cache_entries - 1 : 0;
    const uint64_t magic = hash_magic;
    const uint32_t base = pos.G[pos.gamecnt].hash ^ side_key;
    for (int i = 0; i < count; i++) {
        const tmove &m = moves[i];
        uint32_t key;
        if (m.special != 0) {
            key = special_child_key(pos, m);
        } else {
            key = base ^ hterm(m.piece, m.from) ^ hterm(m.newpiece, m.to);
            if (m.captured)
                key ^= hterm(m.captured, m.to);
        }
        const uint32_t slot0 = static_cast<uint32_t>((static_cast<unsigned __int128>(magic * key) * size) >> 64);
        __builtin_prefetch(&hash_table[slot0]);
        __builtin_prefetch(&hash_table[slot0 + 2 < size ? slot0 + 2 : 0]);
        // The child's evaluation looks up its cache entry (the key's low
        // 16 bits) first, and that load too would wait for memory.
        __builtin_prefetch(&cache[key & cache_mask]);
    }
}

// Select the move with the highest value among positions i to count - 1 (the
// first one on ties).
inline int select_move(const tmove *moves, int i, int count) {
    // The best value is kept in a register: this scan runs for every move a
    // node searches and was a large part of the search's own time.
    int best = i;
    int best_value = moves[i].value;
    for (int j = i + 1; j < count; j++) {
        const int v = moves[j].value;
        if (v > best_value) {
            best_value = v;
            best = j;
        }
    }
    return best;
}

// MultiPV: line k of the root (row 0 of pv, its first move valued at
// `score`) kept in the thread's saved_line while row 0 goes on to the next
// line.  Both root drivers keep their lines so.
inline void save_line(tsearch_thread &t, int k, int score) {
    t.pv[0][0].value = static_cast<int16_t>(score);
    for (int i = 0; i < pv_size; i++) {
        t.saved_line[k][i] = t.pv[0][i];
        if (t.pv[0][i].from == 0)
            break;
    }
}
