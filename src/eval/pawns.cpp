// Pawn terms: the outside-pawn term and the evaluation of endings with
// nothing but kings and pawns (the term of each pawn and the isolated and
// doubled pawns by file are in pawn_term.h).
#include <cstdio>
#include <cstdlib>

#include "eval/eval.h"
#include "eval/pawn_term.h"
#include "eval/tables.h"
#include "eval/terms.h"

void pawn_file_terms(tpass &p) {
    pawn_file_terms_inline<tfixed_record>(p);
}

// Outside pawns, White's view: a side whose pawns reach further out on a
// wing than the other's, with a wide own span, gains by the span table.
template <class R>
typename R::value outside_pawns_t(const teval_state &es) {
    const int wl = es.Wknow.min_pawn_file, wh = es.Wknow.max_pawn_file;
    const int bl = es.Bknow.min_pawn_file, bh = es.Bknow.max_pawn_file;
    int a = 0, b = 0;
    if (wl + 1 < bl && wh > wl + 3)
        a = bl - wl;
    else if (bl + 1 < wl && bh > bl + 3)
        b = wl - bl;
    if (wh - 1 > bh && wh > wl + 3)
        a += wh - bh;
    else if (bh - 1 > wh && bh > bl + 3)
        b += bh - wh;
    return wtab<R, ew_outside_span>((a > 6 ? 6 : a)) - wtab<R, ew_outside_span>((b > 6 ? 6 : b));
}
template tfixed_record::value outside_pawns_t<tfixed_record>(const teval_state &);
template truntime_record::value outside_pawns_t<truntime_record>(const teval_state &);
template ttrace_record::value outside_pawns_t<ttrace_record>(const teval_state &);

int32_t outside_pawns(const teval_state &es) {
    return outside_pawns_t<tfixed_record>(es);
}

// Kings and pawns only, on the real board.  Result for the side to move.
int32_t pawn_endgame(const teval_state &es, const tposition &pos) {
    const tgamenode &node = pos.G[pos.gamecnt];
    const int wk = pos.plist[WHITE].next, bk = pos.plist[BLACK].next;

    // 1. A single pawn: king and pawn against king.
    if (es.search.total_material == 100) {
        int v;
        const int wp = pos.plist[wk].next;
        if (wp)
            v = kpk_score(wk, wp, bk, pos.side == WHITE);
        else
            v = -kpk_score(flip_rank[bk], flip_rank[pos.plist[bk].next], flip_rank[wk], pos.side == BLACK);
        return pos.side == WHITE ? v : -v;
    }

    // 2. King placement.
    int v = pawn_king_table[wk] - pawn_king_table[flip_rank[bk]];

    // 3. Each side's pawns, White first.
    int best[2] = {32, 32};
    for (int ci = 0; ci < 2; ci++) {
        const int c = ci == 0 ? WHITE : BLACK;
        const int d = c == WHITE ? 10 : -10;
        const int sign = c == WHITE ? 1 : -1;
        const uint8_t mine = static_cast<uint8_t>(PAWN | c);
        const uint8_t theirs = static_cast<uint8_t>(PAWN | (c ^ 3));
        const int kx = c == WHITE ? bk : wk;  // the enemy king
        int files[10] = {0};
        int gain = 0;
        for (int s = pos.plist[c == WHITE ? wk : bk].next; s; s = pos.plist[s].next) {
            if (pos.board[s] != mine)
                continue;
            // doubled
            if (++files[s % 10] > 1)
                gain -= 8;
            // stopped: blocked, or its next square held by more enemy pawns
            const int ahead = s + d;
            const int holders = (pos.board[s + 2 * d - 1] == theirs) + (pos.board[s + 2 * d + 1] == theirs);
            const int beside = (pos.board[s - 1] == mine) + (pos.board[s + 1] == mine);
            const bool stopped = pos.board[ahead] != EMPTY || holders > beside;
            if (stopped)
                gain -= 6;
            // unprotected pawns are targets for the enemy king
            const bool protectd = pos.board[s - d - 1] == mine || pos.board[s - d + 1] == mine;
            if (!protectd) {
                const int g = dist[kx][s].max;
                gain -= (stopped ? 4 : 2) * (8 - g);
                if (g == 1)
                    gain -= stopped ? 30 : 20;
            }
            // passed pawn and the race
            if (pos.board[ahead] != theirs) {
                int occupied = 0;
                bool passed = true;
                int q = s + 2 * d;
                for (; pos.board[q] != EDGE; q += d) {
                    if (pos.board[q] != EMPTY)
                        occupied++;
                    if (pos.board[q] == theirs || pos.board[q - 1] == theirs || pos.board[q + 1] == theirs) {
                        passed = false;
                        break;
                    }
                }
                if (passed) {
                    const int z = q - d;
                    const int n = abs(z / 10 - s / 10) + occupied;
                    const int y = n <= 6 ? race_table[n] : 0;
                    gain += y;
                    if (protectd)
                        gain += 2 * y;
                    if (dist[kx][z].max - n + (pos.side == c) > 1) {
                        gain += 2 * y;
                        if (n < best[ci])
                            best[ci] = n;
                    }
                    gain += (12 - n) * dist[kx][ahead].max;
                }
            }
            // advanced pawns
            const int rank = s / 10 - 1;
            gain += 2 * (c == WHITE ? rank : 9 - rank) - 8;
        }
        v += sign * gain;
    }

    // 4. The race of unstoppable passers.
    const int bw = best[0], bb = best[1];
    if (bw == 32 && bb != 32)
        v += 20 * bb - 600;
    else if (bb == 32 && bw != 32)
        v += 600 - 20 * bw;
    else if (bw != 32) {
        const int x = bb - bw;
        if (x < -2)
            v += 60 * (x - 5);
        else if (x > 2)
            v += 60 * (x + 5);
        else
            v += 40 * x;
    }

    // 5. Outside pawns when both sides have some.
    if (es.Wknow.pawns && es.Bknow.pawns)
        v += outside_pawns(es);

    // 6. For the side to move, with a little of the material.
    if (pos.side == BLACK)
        v = -v;
    if (node.mtrl > node.xmtrl)
        v += node.mtrl / 20;
    else if (node.mtrl < node.xmtrl)
        v -= node.xmtrl / 20;
    return v;
}
