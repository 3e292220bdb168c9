// Pawn terms: isolated and doubled pawns by file, the term of each pawn
// (passed, backward, blocked, on its bishops' colour, supported, outpost
// support, storm, placement, wing advances), the outside-pawn term, and the
// evaluation of endings with nothing but kings and pawns.
#include <cstdio>
#include <cstdlib>

#include "eval/eval.h"
#include "eval/tables.h"
#include "eval/terms.h"

namespace {

inline int king_dist(int a, int b) { return dist[a][b].max; }

// Enemy rooks anywhere on file f of the pass's board.
int enemy_rooks_on_file(const uint8_t *B, int f) {
    int n = 0;
    for (int sq = 20 + f; sq <= 90 + f; sq += 10) n += B[sq] == enemy_rook;
    return n;
}

}  // namespace

// Isolated and doubled pawns, file by file (per-side pass, board of the pass).
void pawn_file_terms(tpass &p) {
    const tknow &x = *p.enemy;
    const uint8_t *pf = p.own_pf;
    int m = 0, e = 0;
    // Only the files between the outermost own pawns can hold any.
    const int lo = p.own->min_pawn_file, hi = p.own->max_pawn_file;
    for (int f = lo; f <= hi; f++) {
        const int n = pf[f];
        if (!n) continue;
        if (n > 1) {
            m -= 5;
            e -= 10;
        }
        if (pf[f - 1] || pf[f + 1]) continue;
        const int i = isolated_file[f];
        int v = i + x.knights * (i + 2) + 4 * p.own->bishops;
        if (!p.enemy_pf[f] && x.rooks) {
            // An isolated pawn on a file without enemy pawns is a target for rooks.
            v += rook_file_pressure[f] * enemy_rooks_on_file(p.b, f);
            v += (rook_file_pressure[f] - 2) * x.rooks;
        }
        if (n > 1) v = n * v + 2 * i;
        m += v;
        e += v;
        if (showing()) printf(" %s isolated pawn = %i\n", p.tag, v);
    }
    p.m += m;
    p.e += e;
}

// The term of one own pawn on square s of the pass's board.  The sums are
// kept in locals and added to the pass at the end.
void pawn_term(tpass &p, int s) {
    const uint8_t *B = p.b;
    const tknow &o = *p.own;
    const tknow &x = *p.enemy;
    const int f = file_of(s);
    const int r = row_of(s);
    const int T = total_material;
    int m = 0, e = 0;

    // The neighbourhood of the pawn, read once.
    const uint8_t ahead = B[s + 10];
    const bool own_left = B[s - 1] == own_pawn, own_right = B[s + 1] == own_pawn;
    const bool own_behind = B[s - 9] == own_pawn || B[s - 11] == own_pawn;         // defended by a pawn
    const bool enemy_front = B[s + 9] == enemy_pawn || B[s + 11] == enemy_pawn;    // attacked by a pawn

    // 1. Passed pawn: no enemy pawn ahead on its own or a neighbouring file.
    const uint8_t *rear = enemy_rear(p);
    int enemy_rearmost = rear[f - 1] > rear[f] ? rear[f - 1] : rear[f];
    if (rear[f + 1] > enemy_rearmost) enemy_rearmost = rear[f + 1];
    if (enemy_rearmost <= r) {
        const int b = passed_rank[r];
        int v = b;
        if (ahead == EMPTY) {
            if (r == 8) {
                if (see(s, s + 10, p.b) >= 0) v += 80;
            } else if (r == 7) {
                if (B[s + 20] == EMPTY && see(s, s + 10, p.b) >= 0 && see(s, s + 20, p.b) >= 0) v += 50;
            }
        } else if ((ahead & 3) == BLACK) {
            v = b - b / 2;
        }
        if ((B[s + 20] & 3) == BLACK) v -= b / 4;
        if (own_behind || own_left || own_right) v += 2 * b;
        // Rooks behind the pawn: an own rook pushes it, an enemy rook holds it.
        for (int y = s - 10;; y -= 10) {
            const uint8_t c = B[y];
            if (c == EMPTY || (c & 0x7c) == QUEEN) continue;
            if (c == own_rook)
                v += 4 + b / 2;
            else if (c == enemy_rook)
                v += -9 - b / 2;
            else
                break;
        }
        if (T < 3000) {
            const int k = r - 9 + 2 * king_dist(p.K2, s + 10);
            if (k >= 0) v += 8 + 4 * k;
            if (king_dist(p.K, s + 10) < 2) v += b;
        }
        e += v;
        m += v / 2;
        if (v && showing()) printf(" %s passed pawn = %i ... %i\n", p.tag, v / 2, v);
    }

    // 2. Backward pawn: held back on rank 2 or 3, its advance square attacked.
    if ((r == 3 || r == 4) && (B[s + 19] == enemy_pawn || B[s + 21] == enemy_pawn) && ahead != enemy_pawn &&
        !own_left && !own_right && !own_behind) {
        const int w = isolated_file[f];
        int k = 0;
        if (!p.enemy_pf[f] && x.rooks) {
            k += (w / 2 - 2) * enemy_rooks_on_file(B, f);
            k += x.rooks * w;
        }
        m += w + k / 2;
        e += k - 15;
        if (k && showing()) printf(" %s backward pawn = %i ... %i\n", p.tag, w + k / 2, k - 15);
    }

    // 3. The square in front.
    bool supported_only = false;
    if (ahead == EMPTY) {
        const int u = own_left + own_right - (B[s + 9] == enemy_pawn) - (B[s + 11] == enemy_pawn);
        if (u > 0) {
            supported_only = true;
        } else {
            m += u - 4;
            e += 2 * u - 8;
        }
    } else {
        m += r - 12;
        e += r - 12;
        if (s == D2 || s == E2) {
            m -= 10;
            e -= 8;
        }
        if ((o.wing_q && f >= 6) || (o.wing_k && f <= 3)) m -= 12;
        if (ahead == enemy_pawn && !p.own_pf[f - 1] && !p.own_pf[f + 1]) {
            m += 5;
            e += 8;
        }
    }

    // 4. Blocked pawns in the ending, pawns on the colour of own bishops.
    if (!supported_only) {
        const int k = ahead == enemy_pawn ? 2 : 1;
        if (T < 1500) e -= 6 * k;
        if (o.bishop_colours & square_colour[s]) {
            if (s == D3 || s == E3 || s == D4 || s == E4) {
                e -= 7 * k;
                m -= 5 * k;
            } else {
                e -= 5 * k;
                m -= 4 * k;
            }
        }
    }

    // 5. Support from a neighbour or from behind.
    if (own_left || own_behind) {
        if (r <= 4) {
            m += 2;
            e += 2;
        } else {
            m += 6;
            e += 4;
        }
    }

    // 6. Middlegame: outpost support, storm, placement, wing advances.
    if (T >= 3000) {
        const int op = outpost_table[s] + (s == D4);
        if (op > 0) {
            if (own_left) m += 2 * op;
            if (own_right) m += 2 * op;
            if (own_behind) m += 3 * op;
            if (enemy_front) m -= 3 * op;
            m += 5 * op * (own_attacks(p, s) >> 5);
        }
        if (o.wing_k)
            m += storm_k_table[s];
        else if (o.wing_q)
            m += storm_q_table[s];
        m += pawn_table[s];
        if (r >= 5) {
            const int kf = file_of(p.K);
            if (o.castle_lost == 3) {
                if (f <= 2 && kf <= 3) m -= 8;
                if (f >= 7 && kf >= 6) m -= 10;
            } else {
                if (f <= 2) m -= o.undeveloped;
                if (f >= 7) m -= 4 + o.undeveloped;
            }
        }
    }
    p.m += m;
    p.e += e;
}

// Outside pawns, White's view: a side whose pawns reach further out on a
// wing than the other's, with a wide own span, gains by the span table.
int32_t outside_pawns() {
    const int wl = Wknow.min_pawn_file, wh = Wknow.max_pawn_file;
    const int bl = Bknow.min_pawn_file, bh = Bknow.max_pawn_file;
    int a = 0, b = 0;
    if (wl + 1 < bl && wh > wl + 3)
        a = bl - wl;
    else if (bl + 1 < wl && bh > bl + 3)
        b = wl - bl;
    if (wh - 1 > bh && wh > wl + 3)
        a += wh - bh;
    else if (bh - 1 > wh && bh > bl + 3)
        b += bh - wh;
    return span_table[a > 6 ? 6 : a] - span_table[b > 6 ? 6 : b];
}

// Kings and pawns only, on the real board.  Result for the side to move.
int32_t pawn_endgame() {
    const tgamenode &node = G[gamecnt];
    const int wk = plist[WHITE].next, bk = plist[BLACK].next;

    // 1. A single pawn: king and pawn against king.
    if (total_material == 100) {
        int v;
        const int wp = plist[wk].next;
        if (wp)
            v = kpk_score(wk, wp, bk, side == WHITE);
        else
            v = -kpk_score(flip_rank[bk], flip_rank[plist[bk].next], flip_rank[wk], side == BLACK);
        return side == WHITE ? v : -v;
    }

    // 2. King placement.
    int v = pawn_king_table[wk] - pawn_king_table[flip_rank[bk]];

    // 3. Each side's pawns, White first.
    int best[2] = {32, 32};
    for (int ci = 0; ci < 2; ci++) {
        const int c = ci == 0 ? WHITE : BLACK;
        const int d = c == WHITE ? 10 : -10;
        const int sign = c == WHITE ? 1 : -1;
        const uint8_t mine = (uint8_t)(PAWN | c);
        const uint8_t theirs = (uint8_t)(PAWN | (c ^ 3));
        const int kx = c == WHITE ? bk : wk;        // the enemy king
        int files[10] = {0};
        int gain = 0;
        for (int s = plist[c == WHITE ? wk : bk].next; s; s = plist[s].next) {
            if (board[s] != mine) continue;
            // doubled
            if (++files[s % 10] > 1) gain -= 8;
            // stopped: blocked, or its next square held by more enemy pawns
            const int ahead = s + d;
            const int holders = (board[s + 2 * d - 1] == theirs) + (board[s + 2 * d + 1] == theirs);
            const int beside = (board[s - 1] == mine) + (board[s + 1] == mine);
            const bool stopped = board[ahead] != EMPTY || holders > beside;
            if (stopped) gain -= 6;
            // unprotected pawns are targets for the enemy king
            const bool protectd = board[s - d - 1] == mine || board[s - d + 1] == mine;
            if (!protectd) {
                const int g = dist[kx][s].max;
                gain -= (stopped ? 4 : 2) * (8 - g);
                if (g == 1) gain -= stopped ? 30 : 20;
            }
            // passed pawn and the race
            if (board[ahead] != theirs) {
                int occupied = 0;
                bool passed = true;
                int q = s + 2 * d;
                for (; board[q] != EDGE; q += d) {
                    if (board[q] != EMPTY) occupied++;
                    if (board[q] == theirs || board[q - 1] == theirs || board[q + 1] == theirs) {
                        passed = false;
                        break;
                    }
                }
                if (passed) {
                    const int z = q - d;
                    const int n = abs(z / 10 - s / 10) + occupied;
                    const int y = n <= 6 ? race_table[n] : 0;
                    gain += y;
                    if (protectd) gain += 2 * y;
                    if (dist[kx][z].max - n + (side == c) > 1) {
                        gain += 2 * y;
                        if (n < best[ci]) best[ci] = n;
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
    if (Wknow.pawns && Bknow.pawns) v += outside_pawns();

    // 6. For the side to move, with a little of the material.
    if (side == BLACK) v = -v;
    if (node.mtrl > node.xmtrl)
        v += node.mtrl / 20;
    else if (node.mtrl < node.xmtrl)
        v -= node.xmtrl / 20;
    return v;
}
