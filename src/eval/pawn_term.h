// The term of one own pawn, kept in a header so that the per-side pass,
// which calls it for every pawn, has it inlined; so are the isolated and
// doubled pawns by file.  Each is a template over the record policy R
// (policy.h); V is the type of a score.
#pragma once

#include "board/bitboard.h"
#include "eval/eval.h"
#include "eval/tables.h"
#include "eval/terms.h"

// Enemy rooks anywhere on file f (1 to 8) of the pass's board.  A file is
// the same file on the real board and on the mirrored one, so the count
// comes from the board's set of the enemy's rooks: White's rooks for
// Black's pass.
template <class V>
inline int enemy_rooks_on_file(const tpass_t<V> &p, int f) {
    int n = 0;
    for (uint64_t b = pieces_of(p.pos, ROOK | (p.black ? WHITE : BLACK)) & (FILE_A_BB << (f - 1)); b; b &= b - 1)
        n++;
    return n;
}

// Isolated and doubled pawns, file by file (per-side pass, board of the
// pass); which files they are comes from the pawn table.
template <class R>
[[gnu::always_inline]] inline void pawn_file_terms_inline(tpass_t<typename R::value> &p) {
    using V = typename R::value;
    const tknow &x = *p.enemy;
    const uint8_t *pf = p.own_pf;
    const tpawn_files &files = *p.es.scratch.pawn_files[p.black];
    V m = R::w(ew_doubled_m) * files.doubled, e = R::w(ew_doubled_e) * files.doubled;
    for (int j = 0; j < files.isolated; j++) {
        const int f = files.file[j];
        const int n = pf[f];
        const V i = wtab<R, ew_isolated>(f);
        V v = i + x.knights * (i + R::w(ew_isolated_knight)) + R::w(ew_isolated_bishop) * p.own->bishops;
        if (!p.enemy_pf[f] && x.rooks) {
            // An isolated pawn on a file without enemy pawns is a target for rooks.
            const V r = wtab<R, ew_rook_pressure>(f);
            v += r * enemy_rooks_on_file(p, f);
            v += (r + R::w(ew_isolated_rooks)) * x.rooks;
        }
        if (n > 1)
            v = n * v + 2 * i;
        m += v;
        e += v;
        if (showing_for<R>(p.es))
            show_line(p.es, " %s isolated pawn = %i\n", p.tag, ival(v));
    }
    p.m += m;
    p.e += e;
}

// Sections 1 and 2 of the term of one own pawn on square s of the pass's
// board, for a passed or a backward pawn: added to m and e.
template <class R>
[[gnu::always_inline]] inline void pawn_rare_terms(tpass_t<typename R::value> &p, int s, typename R::value &m,
                                                   typename R::value &e) {
    using V = typename R::value;
    const uint8_t *B = p.b;
    const tknow &x = *p.enemy;
    const int f = file_of(s);
    const int r = row_of(s);
    const int T = p.es.search.total_material;
    const int flags = p.es.scratch.pawn_info[p.black][hsquare_table.v[s]].flags;
    const uint8_t ahead = B[s + 10];
    const bool own_left = flags & pawn_own_left, own_right = flags & pawn_own_right;
    const bool own_behind = flags & pawn_own_behind;

    // 1. Passed pawn: no enemy pawn ahead on its own or a neighbouring file.
    if (flags & pawn_passed) {
        const V b = wtab<R, ew_passed_rank>(r);
        V v = b;
        if (ahead == EMPTY) {
            if (r == 8) {
                if (see(p.pos, s, s + 10, p.b) >= 0)
                    v += R::w(ew_passed_free_rank7);
            } else if (r == 7) {
                if (B[s + 20] == EMPTY && see(p.pos, s, s + 10, p.b) >= 0 && see(p.pos, s, s + 20, p.b) >= 0)
                    v += R::w(ew_passed_free_rank6);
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
                v += R::w(ew_passed_own_rook) + b / 2;
            else if (c == enemy_rook)
                v += R::w(ew_passed_enemy_rook) - b / 2;
            else
                break;
        }
        if (T < 3000) {
            const int k = r - 9 + 2 * dist[p.K2][s + 10].max;
            if (k >= 0)
                v += R::w(ew_passed_king_race) + R::w(ew_passed_king_race_step) * k;
            if (dist[p.K][s + 10].max < 2)
                v += b;
        }
        e += v;
        m += v / 2;
        if (showing_for<R>(p.es) && ival(v))
            show_line(p.es, " %s passed pawn = %i ... %i\n", p.tag, ival(v) / 2, ival(v));
    }

    // 2. Backward pawn: held back on rank 2 or 3, its advance square attacked.
    if (flags & pawn_backward) {
        const V w = wtab<R, ew_isolated>(f);
        V k = 0;
        if (!p.enemy_pf[f] && x.rooks) {
            k += (w / 2 + R::w(ew_backward_rook)) * enemy_rooks_on_file(p, f);
            k += x.rooks * w;
        }
        m += w + k / 2;
        e += k + R::w(ew_backward_e);
        if (showing_for<R>(p.es) && ival(k))
            show_line(p.es, " %s backward pawn = %i ... %i\n", p.tag, ival(w) + ival(k) / 2,
                      ival(k) + ival(R::w(ew_backward_e)));
    }
}

// The term of one own pawn on square s of the pass's board.  The sums are
// kept in locals and added to the pass at the end.  What depends only on
// the pawns comes from the pawn table; the traced evaluation works out the
// weighted parts of it here, where it can follow the weights.
template <class R>
[[gnu::always_inline]] inline void pawn_term(tpass_t<typename R::value> &p, int s) {
    using V = typename R::value;
    const uint8_t *B = p.b;
    const tknow &o = *p.own;
    const int f = file_of(s);
    const int r = row_of(s);
    const int T = p.es.search.total_material;
    const tpawn_info &pi = p.es.scratch.pawn_info[p.black][hsquare_table.v[s]];
    const int flags = pi.flags;
    V m = 0, e = 0;
    const uint8_t ahead = B[s + 10];

    // 1, 2. Passed and backward pawns.
    if (flags & (pawn_passed | pawn_backward))
        pawn_rare_terms<R>(p, s, m, e);

    // 3. The square in front.
    bool supported_only = false;
    if (ahead == EMPTY) {
        const int u = pi.u;
        if (u > 0) {
            supported_only = true;
        } else {
            m += u + R::w(ew_pawn_free_m);
            e += 2 * u + R::w(ew_pawn_free_e);
        }
    } else {
        m += r + R::w(ew_pawn_blocked_m);
        e += r + R::w(ew_pawn_blocked_e);
        if (s == D2 || s == E2) {
            m += R::w(ew_pawn_blocked_centre_m);
            e += R::w(ew_pawn_blocked_centre_e);
        }
        if ((o.wing_q && f >= 6) || (o.wing_k && f <= 3))
            m += R::w(ew_pawn_blocked_wing);
        if (flags & pawn_blocked_alone) {
            m += R::w(ew_pawn_blocked_alone_m);
            e += R::w(ew_pawn_blocked_alone_e);
        }
    }

    // 4. Blocked pawns in the ending, pawns on the colour of own bishops.
    if (!supported_only) {
        const int k = (flags & pawn_blocked) ? 2 : 1;
        if (T < 1500)
            e += R::w(ew_pawn_ending) * k;
        if (o.bishop_colours & square_colour[s]) {
            if (s == D3 || s == E3 || s == D4 || s == E4) {
                e += R::w(ew_pawn_bishop_colour_centre_e) * k;
                m += R::w(ew_pawn_bishop_colour_centre_m) * k;
            } else {
                e += R::w(ew_pawn_bishop_colour_e) * k;
                m += R::w(ew_pawn_bishop_colour_m) * k;
            }
        }
    }

    // 5. Support from a neighbour or from behind.
    if constexpr (R::traced) {
        if (flags & (pawn_own_left | pawn_own_behind)) {
            m += R::w(r <= 4 ? ew_pawn_support_m : ew_pawn_support_far_m);
            e += R::w(r <= 4 ? ew_pawn_support_e : ew_pawn_support_far_e);
        }
    } else {
        m += pi.m5;
        e += pi.e5;
    }

    // 6. Middlegame: outpost support, storm, placement, wing advances.
    if (T >= 3000) {
        const int op = outpost_table[s] + (s == D4);
        if constexpr (R::traced) {
            m += wtab<R, ew_pawn_pst>(s);
            if (op > 0) {
                const int beside = ((flags & pawn_own_left) != 0) + ((flags & pawn_own_right) != 0);
                m += op * (R::w(ew_pawn_outpost_beside) * beside +
                           R::w(ew_pawn_outpost_behind) * ((flags & pawn_own_behind) != 0) +
                           R::w(ew_pawn_outpost_attacked) * ((flags & pawn_enemy_front) != 0));
            }
        } else {
            m += pi.m6;
        }
        if (op > 0)
            m += R::w(ew_pawn_outpost_support) * op * (own_attacks(p, s) >> 5);
        if (o.wing_k)
            m += wtab<R, ew_storm_k_pst>(s);
        else if (o.wing_q)
            m += wtab<R, ew_storm_q_pst>(s);
        if (r >= 5) {
            const int kf = file_of(p.K);
            if (o.castle_lost == 3) {
                if (f <= 2 && kf <= 3)
                    m += R::w(ew_pawn_far_a_castled);
                if (f >= 7 && kf >= 6)
                    m += R::w(ew_pawn_far_h_castled);
            } else {
                if (f <= 2)
                    m -= o.undeveloped;
                if (f >= 7)
                    m += R::w(ew_pawn_far_h) - o.undeveloped;
            }
        }
    }
    p.m += m;
    p.e += e;
}

// The terms of all own pawns of the pass at once, from the sums kept in the
// pawn table: the same total as pawn_term over every pawn.  (Not for the
// traced evaluation, whose sums must follow every weight.)
template <class R>
[[gnu::always_inline]] inline void pawn_terms_summed(tpass_t<typename R::value> &p, const tpawn_sums &ps) {
    static_assert(!R::traced, "the pawn table's sums carry no trace");
    const tknow &o = *p.own;
    const int T = p.es.search.total_material;
    const int bc = o.bishop_colours;
    int m = ps.m, e = ps.e;

    // 3, 4. The front-square and blocked-pawn terms as kept, then the
    // pawns that find a piece in front.
    m += R::w(ew_pawn_blocked_wing) * (o.wing_q * ps.front_hi + o.wing_k * ps.front_lo);
    if (T < 1500)
        e += R::w(ew_pawn_ending) * ps.k_sum;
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
    for (uint64_t hits = ps.free_ahead_bits & p.es.scratch.piece_occupancy; hits; hits &= hits - 1) {
        const tpawn_free &q = ps.free[ps.free_at[__builtin_ctzll(hits)]];
        m += q.dm;
        e += q.de;
        if ((o.wing_q && q.hi) || (o.wing_k && q.lo))
            m += R::w(ew_pawn_blocked_wing);
        if (q.extra) {
            if (T < 1500)
                e += R::w(ew_pawn_ending);
            if (bc & q.colour) {
                m += q.centre ? R::w(ew_pawn_bishop_colour_centre_m) : R::w(ew_pawn_bishop_colour_m);
                e += q.centre ? R::w(ew_pawn_bishop_colour_centre_e) : R::w(ew_pawn_bishop_colour_e);
            }
        }
    }

    // 6. Middlegame.
    if (T >= 3000) {
        m += ps.m6;
        const int shift = p.black ? 8 : 0;
        for (int i = 0; i < ps.nop; i++)
            m += ps.op5[i] * (static_cast<uint8_t>(p.pos.attack_map[ps.op_sq[i]] >> shift) >> 5);
        if (o.wing_k)
            m += ps.storm_k;
        else if (o.wing_q)
            m += ps.storm_q;
        if (ps.far_a | ps.far_h) {
            if (o.castle_lost == 3) {
                const int kf = file_of(p.K);
                if (kf <= 3)
                    m += R::w(ew_pawn_far_a_castled) * ps.far_a;
                if (kf >= 6)
                    m += R::w(ew_pawn_far_h_castled) * ps.far_h;
            } else {
                m -= o.undeveloped * ps.far_a + (o.undeveloped - R::w(ew_pawn_far_h)) * ps.far_h;
            }
        }
    }

    // 1, 2. Passed and backward pawns.
    for (int i = 0; i < ps.nrare; i++)
        pawn_rare_terms<R>(p, ps.rare[i], m, e);
    p.m += m;
    p.e += e;
}
