// The term of one own pawn, kept in a header so that the per-side pass,
// which calls it for every pawn, has it inlined; so are the isolated and
// doubled pawns by file.
#pragma once

#include <cstdio>

#include "board/bitboard.h"
#include "eval/eval.h"
#include "eval/tables.h"
#include "eval/terms.h"

// Enemy rooks anywhere on file f (1 to 8) of the pass's board.  A file is
// the same file on the real board and on the mirrored one, so the count
// comes from the board's set of the enemy's rooks: White's rooks for
// Black's pass.
inline int enemy_rooks_on_file(const tpass &p, int f) {
    int n = 0;
    for (uint64_t b = pieces_of(ROOK | (p.black ? WHITE : BLACK)) & (FILE_A_BB << (f - 1)); b; b &= b - 1)
        n++;
    return n;
}

// Isolated and doubled pawns, file by file (per-side pass, board of the
// pass); which files they are comes from the pawn table.
[[gnu::always_inline]] inline void pawn_file_terms_inline(tpass &p) {
    const tknow &x = *p.enemy;
    const uint8_t *pf = p.own_pf;
    const tpawn_files &files = *pawn_files[p.black];
    int m = -5 * files.doubled, e = -10 * files.doubled;
    for (int j = 0; j < files.isolated; j++) {
        const int f = files.file[j];
        const int n = pf[f];
        const int i = isolated_file[f];
        int v = i + x.knights * (i + 2) + 4 * p.own->bishops;
        if (!p.enemy_pf[f] && x.rooks) {
            // An isolated pawn on a file without enemy pawns is a target for rooks.
            v += rook_file_pressure[f] * enemy_rooks_on_file(p, f);
            v += (rook_file_pressure[f] - 2) * x.rooks;
        }
        if (n > 1)
            v = n * v + 2 * i;
        m += v;
        e += v;
        if (showing())
            printf(" %s isolated pawn = %i\n", p.tag, v);
    }
    p.m += m;
    p.e += e;
}

// Sections 1 and 2 of the term of one own pawn on square s of the pass's
// board, for a passed or a backward pawn: added to m and e.
[[gnu::always_inline]] inline void pawn_rare_terms(tpass &p, int s, int &m, int &e) {
    const uint8_t *B = p.b;
    const tknow &x = *p.enemy;
    const int f = file_of(s);
    const int r = row_of(s);
    const int T = total_material;
    const int flags = pawn_info[p.black][hsquare_table.v[s]].flags;
    const uint8_t ahead = B[s + 10];
    const bool own_left = flags & pawn_own_left, own_right = flags & pawn_own_right;
    const bool own_behind = flags & pawn_own_behind;

    // 1. Passed pawn: no enemy pawn ahead on its own or a neighbouring file.
    if (flags & pawn_passed) {
        const int b = passed_rank[r];
        int v = b;
        if (ahead == EMPTY) {
            if (r == 8) {
                if (see(s, s + 10, p.b) >= 0)
                    v += 80;
            } else if (r == 7) {
                if (B[s + 20] == EMPTY && see(s, s + 10, p.b) >= 0 && see(s, s + 20, p.b) >= 0)
                    v += 50;
            }
        } else if ((ahead & 3) == BLACK) {
            v = b - b / 2;
        }
        if ((B[s + 20] & 3) == BLACK)
            v -= b / 4;
        if (own_behind || own_left || own_right)
            v += 2 * b;
        // Rooks behind the pawn: an own rook pushes it, an enemy rook holds it.
        for (int y = s - 10;; y -= 10) {
            const uint8_t c = B[y];
            if (c == EMPTY || (c & 0x7c) == QUEEN)
                continue;
            if (c == own_rook)
                v += 4 + b / 2;
            else if (c == enemy_rook)
                v += -9 - b / 2;
            else
                break;
        }
        if (T < 3000) {
            const int k = r - 9 + 2 * dist[p.K2][s + 10].max;
            if (k >= 0)
                v += 8 + 4 * k;
            if (dist[p.K][s + 10].max < 2)
                v += b;
        }
        e += v;
        m += v / 2;
        if (v && showing())
            printf(" %s passed pawn = %i ... %i\n", p.tag, v / 2, v);
    }

    // 2. Backward pawn: held back on rank 2 or 3, its advance square attacked.
    if (flags & pawn_backward) {
        const int w = isolated_file[f];
        int k = 0;
        if (!p.enemy_pf[f] && x.rooks) {
            k += (w / 2 - 2) * enemy_rooks_on_file(p, f);
            k += x.rooks * w;
        }
        m += w + k / 2;
        e += k - 15;
        if (k && showing())
            printf(" %s backward pawn = %i ... %i\n", p.tag, w + k / 2, k - 15);
    }
}

// The term of one own pawn on square s of the pass's board.  The sums are
// kept in locals and added to the pass at the end.  What depends only on
// the pawns comes from the pawn table.
[[gnu::always_inline]] inline void pawn_term(tpass &p, int s) {
    const uint8_t *B = p.b;
    const tknow &o = *p.own;
    const int f = file_of(s);
    const int r = row_of(s);
    const int T = total_material;
    const tpawn_info &pi = pawn_info[p.black][hsquare_table.v[s]];
    const int flags = pi.flags;
    int m = 0, e = 0;
    const uint8_t ahead = B[s + 10];

    // 1, 2. Passed and backward pawns.
    if (flags & (pawn_passed | pawn_backward))
        pawn_rare_terms(p, s, m, e);

    // 3. The square in front.
    bool supported_only = false;
    if (ahead == EMPTY) {
        const int u = pi.u;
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
        if ((o.wing_q && f >= 6) || (o.wing_k && f <= 3))
            m -= 12;
        if (flags & pawn_blocked_alone) {
            m += 5;
            e += 8;
        }
    }

    // 4. Blocked pawns in the ending, pawns on the colour of own bishops.
    if (!supported_only) {
        const int k = (flags & pawn_blocked) ? 2 : 1;
        if (T < 1500)
            e -= 6 * k;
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
    m += pi.m5;
    e += pi.e5;

    // 6. Middlegame: outpost support, storm, placement, wing advances.
    if (T >= 3000) {
        m += pi.m6;
        const int op = outpost_table[s] + (s == D4);
        if (op > 0)
            m += 5 * op * (own_attacks(p, s) >> 5);
        if (o.wing_k)
            m += storm_k_table[s];
        else if (o.wing_q)
            m += storm_q_table[s];
        if (r >= 5) {
            const int kf = file_of(p.K);
            if (o.castle_lost == 3) {
                if (f <= 2 && kf <= 3)
                    m -= 8;
                if (f >= 7 && kf >= 6)
                    m -= 10;
            } else {
                if (f <= 2)
                    m -= o.undeveloped;
                if (f >= 7)
                    m -= 4 + o.undeveloped;
            }
        }
    }
    p.m += m;
    p.e += e;
}

// The terms of all own pawns of the pass at once, from the sums kept in the
// pawn table: the same total as pawn_term over every pawn.
[[gnu::always_inline]] inline void pawn_terms_summed(tpass &p, const tpawn_sums &ps) {
    const tknow &o = *p.own;
    const int T = total_material;
    const int bc = o.bishop_colours;
    int m = ps.m, e = ps.e;

    // 3, 4. The front-square and blocked-pawn terms as kept, then the
    // pawns that find a piece in front.
    m -= 12 * (o.wing_q * ps.front_hi + o.wing_k * ps.front_lo);
    if (T < 1500)
        e -= 6 * ps.k_sum;
    if (bc & 1) {
        m -= ps.colour_m[1];
        e -= ps.colour_e[1];
    }
    if (bc & 2) {
        m -= ps.colour_m[2];
        e -= ps.colour_e[2];
    }
    // The pawns that find a piece in front: the squares in front against
    // the pieces' squares.
    for (uint64_t hits = ps.free_ahead_bits & piece_occupancy; hits; hits &= hits - 1) {
        const tpawn_free &q = ps.free[ps.free_at[__builtin_ctzll(hits)]];
        m += q.dm;
        e += q.de;
        if ((o.wing_q && q.hi) || (o.wing_k && q.lo))
            m -= 12;
        if (q.extra) {
            if (T < 1500)
                e -= 6;
            if (bc & q.colour) {
                m -= q.centre ? 5 : 4;
                e -= q.centre ? 7 : 5;
            }
        }
    }

    // 6. Middlegame.
    if (T >= 3000) {
        m += ps.m6;
        const int shift = p.black ? 8 : 0;
        for (int i = 0; i < ps.nop; i++)
            m += ps.op5[i] * (static_cast<uint8_t>(attack_map[ps.op_sq[i]] >> shift) >> 5);
        if (o.wing_k)
            m += ps.storm_k;
        else if (o.wing_q)
            m += ps.storm_q;
        if (ps.far_a | ps.far_h) {
            if (o.castle_lost == 3) {
                const int kf = file_of(p.K);
                if (kf <= 3)
                    m -= 8 * ps.far_a;
                if (kf >= 6)
                    m -= 10 * ps.far_h;
            } else {
                m -= o.undeveloped * ps.far_a + (4 + o.undeveloped) * ps.far_h;
            }
        }
    }

    // 1, 2. Passed and backward pawns.
    for (int i = 0; i < ps.nrare; i++)
        pawn_rare_terms(p, ps.rare[i], m, e);
    p.m += m;
    p.e += e;
}
