// The piece terms of one per-side pass: the whole-side terms at the start
// (bishop pair, seventh rank, centre formations, development, pawn centre,
// castling) and the terms of each knight, bishop, rook, queen and king.
//
// Written for White on the board being used (see terms.h): own pieces carry
// WHITE, enemy pieces BLACK, and the own side moves up the board.
//
// A template over the record policy (policy.h), included by static_eval.cpp
// for the default record and by with_record.cpp for the others; the helpers
// are file-local so that each file compiles its own (see frame.h).
#pragma once

#include "eval/eval.h"
#include "eval/pawn_term.h"
#include "eval/tables.h"
#include "eval/terms.h"

namespace {

template <class V>
inline bool wing(const tpass_t<V> &p) {
    return p.own->wing_q || p.own->wing_k;
}

// Start of the pass while much material is on the board (T >= 3000): centre
// formations, the development measure, the pawn centre and castling.
template <class R>
void opening_terms(tpass_t<typename R::value> &p) {
    using V = typename R::value;
    const uint8_t *B = p.b;
    tknow &o = *p.own;
    V m = 0;

    // 1. Centre formations against an enemy pawn on d5.
    if (B[D5] == enemy_pawn) {
        if (B[C4] == own_pawn) {
            m += R::w(ew_centre_c4);
            if (B[E6] == enemy_pawn && B[D4] == own_pawn)
                m += R::w(ew_centre_c4_d4_e6);
            if (B[F5] == enemy_pawn)
                m += R::w(ew_centre_c4_f5);
        }
        if (B[C2] == own_pawn) {
            m += B[C3] == EMPTY ? R::w(ew_centre_c2) : R::w(ew_centre_c2_c3);
            if (B[E2] == own_pawn || B[E3] == own_pawn)
                m += R::w(ew_centre_c2_e);
            if (B[E6] == enemy_pawn || B[C6] == enemy_pawn)
                m += R::w(ew_centre_c2_c6_e6);
        }
    }

    // 2. Development: pieces still at home.
    int u = 0;
    if (B[A1] == own_rook && p.own_pf[1])
        u += 2;
    if (B[B1] == own_knight)
        u += 5;
    if (B[C1] == own_bishop)
        u += (B[B2] != EMPTY && B[D2] != EMPTY) ? 7 : 3;
    if (B[D1] == own_queen)
        u += 1;
    if (B[F1] == own_bishop)
        u += (B[E2] != EMPTY && B[G2] != EMPTY) ? 7 : 3;
    if (B[G1] == own_knight)
        u += 5;
    if (B[H1] == own_rook && p.own_pf[8])
        u += 2;
    o.undeveloped = static_cast<uint8_t>(u);

    // 3. Pawn centre.
    if (B[D4] == own_pawn && B[E4] == own_pawn) {
        V v = (B[D5] == enemy_pawn || B[E5] == enemy_pawn) ? R::w(ew_pawn_centre_challenged) : R::w(ew_pawn_centre);
        if (B[C4] == own_pawn || B[F4] == own_pawn)
            v += R::w(ew_pawn_centre_wide);
        m += v;
        if (showing_for<R>(p.es))
            show_line(p.es, " %s pawn center = %i\n", p.tag, ival(v));
    }

    // 4. Castling.
    const int f = file_of(p.K);
    V q = 0;
    if (f == 4 || f == 5) {
        q = p.own_pf[5] ? R::w(ew_king_centre) : R::w(ew_king_centre_open);
        if (!p.enemy_pf[5])
            q += R::w(ew_king_centre_enemy_open);
    }
    V c = 0;
    switch (o.castle_lost) {
    case 3:
        if (f <= 3) {
            c = (B[B2] != own_pawn && B[B3] != own_pawn) ? R::w(ew_uncastled_queen_side)
                                                         : R::w(ew_uncastled_queen_side_b);
            if (B[A2] != own_pawn && B[A3] != own_pawn)
                c += R::w(ew_uncastled_queen_side_a);
        } else if (f <= 5) {
            c = -5 * q;
        } else {
            if (B[G2] != own_pawn && B[G3] != own_pawn)
                c = R::w(ew_uncastled_king_side);
            if (B[H2] != own_pawn && B[H3] != own_pawn)
                c += R::w(ew_uncastled_king_side_h);
        }
        break;
    case 0:
        if (B[F1] != EMPTY)
            c -= 2 * q;
        if (B[G1] != EMPTY)
            c -= 2 * q;
        if (B[B1] != EMPTY)
            c -= q;
        if (B[C1] != EMPTY)
            c -= q;
        if (B[D1] != EMPTY)
            c -= q;
        break;
    case 1:
        c = R::w(ew_castle_queen_side_only);
        if (B[B1] != EMPTY)
            c -= q;
        if (B[C1] != EMPTY)
            c -= q;
        if (B[D1] != EMPTY)
            c -= q;
        break;
    default:
        c = B[F1] == EMPTY ? R::w(ew_castle_king_side_only_f1) : R::w(ew_castle_king_side_only) - 2 * q;
        if (B[G1] != EMPTY)
            c -= 2 * q;
        break;
    }
    if (p.es.search.total_material < 5000)
        c /= 2;
    m += c;
    if (showing_for<R>(p.es) && ival(c))
        show_line(p.es, " %s castling = %i\n", p.tag, ival(c));
    p.m += m;
}

// Outpost test shared by knights and bishops: the square in front holds an
// enemy pawn, or the square is an outpost and an own pawn defends it; and no
// enemy pawn on the neighbouring files can ever come to attack it.
template <class V>
bool outpost_holds(const tpass_t<V> &p, int s, int o) {
    const uint8_t *B = p.b;
    if (!(B[s + 10] == enemy_pawn || (o && (B[s - 9] == own_pawn || B[s - 11] == own_pawn))))
        return false;
    // An enemy pawn ahead on a neighbouring file could still come.
    const int f = file_of(s), r = row_of(s);
    const uint8_t *rear = enemy_rear(p);
    return rear[f - 1] <= r && rear[f + 1] <= r;
}

inline int own_pawn_defenders(const uint8_t *B, int s) {
    return (B[s - 9] == own_pawn) + (B[s - 11] == own_pawn);
}

template <class R>
[[gnu::always_inline]] inline void knight_term(tpass_t<typename R::value> &p, int s) {
    using V = typename R::value;
    const uint8_t *B = p.b;
    V m = 0, e = 0;
    const int f = file_of(s);
    const int o = outpost_table[s];

    // 1. Outpost.
    if (outpost_holds(p, s, o)) {
        V v = B[s + 10] == enemy_pawn ? R::w(ew_knight_outpost_blocker) * p.enemy_pf[f] : V(0);
        if (o > 0)
            v += R::w(ew_knight_outpost_square) * o + R::w(ew_knight_outpost);
        const int defenders = own_pawn_defenders(B, s);
        v += R::w(ew_knight_outpost_defender) * defenders;
        if (row_of(s) >= 5 && f >= 2 && f <= 7 && !p.enemy->knights &&
            !(p.own->opp_bishop_colours & square_colour[s]) && defenders) {
            m += R::w(ew_knight_outpost_safe_m) + R::w(ew_knight_outpost_safe_m_square) * o;
            e += R::w(ew_knight_outpost_safe_e) + R::w(ew_knight_outpost_safe_e_square) * o;
        }
        m += v;
        e += v / 2;
        if (showing_for<R>(p.es))
            show_line(p.es, " %s strong knight = %i\n", p.tag, ival(v));
    }

    // 2. Trapped in a corner.
    if ((s == A8 && B[A7] == enemy_pawn && see(p.pos, A8, C7, p.b) < -200) ||
        (s == H8 && B[H7] == enemy_pawn && see(p.pos, H8, F7, p.b) < -200)) {
        m += R::w(ew_knight_trapped);
        e += R::w(ew_knight_trapped);
    }
    if ((s == A7 && B[B7] == enemy_pawn && (B[A6] == enemy_pawn || B[C6] == enemy_pawn)) ||
        (s == H7 && B[G7] == enemy_pawn && (B[H6] == enemy_pawn || B[F6] == enemy_pawn))) {
        m += R::w(ew_knight_trapped_seventh);
        e += R::w(ew_knight_trapped_seventh);
    }

    // 3. Placement and closeness to the enemy king.
    m += wtab<R, ew_knight_pst>(s);
    if (wing(p))
        m += wtab<R, ew_knight_tropism>(p.kd[s].max);

    // 4. A knight is poor against pawns on both wings.
    e += wtab<R, ew_knight_end_pst>(s);
    const int T = p.es.search.total_material;
    if (T < 3000) {
        const int hi =
            p.es.Wknow.max_pawn_file > p.es.Bknow.max_pawn_file ? p.es.Wknow.max_pawn_file : p.es.Bknow.max_pawn_file;
        const int lo =
            p.es.Wknow.min_pawn_file < p.es.Bknow.min_pawn_file ? p.es.Wknow.min_pawn_file : p.es.Bknow.min_pawn_file;
        const int w = hi - lo;
        if (w > 3)
            e += (T - 100 * (p.es.Wknow.pawns + p.es.Bknow.pawns) <= knight_span_limit) ? R::w(ew_knight_span_few) * w
                                                                                        : R::w(ew_knight_span) * w;
    }
    p.m += m;
    p.e += e;
}

template <class R>
[[gnu::always_inline]] inline void bishop_term(tpass_t<typename R::value> &p, int s) {
    using V = typename R::value;
    const uint8_t *B = p.b;
    V m = 0, e = 0;
    const int o = outpost_table[s];

    // 1. Outpost.
    if (outpost_holds(p, s, o)) {
        V v = B[s + 10] == enemy_pawn ? R::w(ew_bishop_outpost_blocker) * p.enemy_pf[file_of(s)] : V(0);
        if (B[s + 20] == enemy_pawn)
            v += R::w(ew_bishop_outpost_pawn_two);
        if (o > 0)
            v += R::w(ew_bishop_outpost) + R::w(ew_bishop_outpost_square) * o;
        v += R::w(ew_bishop_outpost_defender) * own_pawn_defenders(B, s);
        m += v;
        e += v / 2;
        if (showing_for<R>(p.es))
            show_line(p.es, " %s strong bishop = %i\n", p.tag, ival(v));
    }

    // 2. Trapped behind an enemy pawn.
    if ((s == A7 && B[B6] == enemy_pawn && see(p.pos, A7, B6, p.b) < -200) ||
        (s == H7 && B[G6] == enemy_pawn && see(p.pos, H7, G6, p.b) < -200)) {
        m += R::w(ew_bishop_trapped);
        e += R::w(ew_bishop_trapped);
    }

    // 3. Placement.
    m += wtab<R, ew_bishop_pst>(s);
    if (wing(p))
        m += wtab<R, ew_bishop_tropism>(p.kd[s].mix);
    e += wtab<R, ew_bishop_end_pst>(s);
    p.m += m;
    p.e += e;
}

// The square codes a rook's walk up its file passes over: empty squares,
// rooks, queens and kings of either colour (not the frame).
constexpr bool passes_rook(int code) {
    const int t = code & 0x7c;
    return code == EMPTY || (code != EDGE && (t == ROOK || t == QUEEN || t == KING));
}
struct tcodemap {
    bool v[256];
    constexpr bool operator[](int code) const { return v[code]; }
};
constexpr tcodemap make_rook_passes() {
    tcodemap t{};
    for (int code = 0; code < 256; code++)
        t.v[code] = passes_rook(code);
    return t;
}
constexpr tcodemap rook_passes = make_rook_passes();

template <class R>
[[gnu::always_inline]] inline void rook_term(tpass_t<typename R::value> &p, int s) {
    using V = typename R::value;
    const uint8_t *B = p.b;
    const int f = file_of(s);

    // 1. Walk up the file over empty squares and heavy pieces of either colour.
    int x = s + 10;
    while (rook_passes[B[x]])
        x += 10;
    int r = row_of(x);
    if (B[x] == own_pawn && B[x + 1] != EMPTY)
        r--;
    const V base = wtab<R, ew_rook_file>(r);

    // 2. Pawns on the file; a rook shut in by its own king.
    V mr = base, er = base;
    if (p.enemy_pf[f])
        mr += R::w(ew_rook_enemy_pawn_file);
    if (p.own_pf[f]) {
        mr += R::w(ew_rook_own_pawn_file);
        if (B[x] == own_pawn && (s == H1 || s == G1 || s == H2) && (p.K == F1 || p.K == G1)) {
            mr += R::w(ew_rook_shut_in);
            er += R::w(ew_rook_shut_in);
        }
    }

    // 3. Closeness to the enemy king along the shorter line.  Whether the
    // rook counts as near, and how much it adds to the king's danger, is
    // the default table's measure; a record weighs only the score.
    const int near = rook_tropism[p.kd[s].min];
    if (near > 0) {
        const int t = near + r;
        if (wing(p)) {
            if constexpr (R::fixed)
                mr += t;
            else
                mr += wtab<R, ew_rook_tropism>(p.kd[s].min) + r;
        }
        if (t > 5)
            p.enemy->khung = clamp_khung(p.enemy->khung + (t > 8 ? 2 : 1));
    }

    // 4. Placement.
    mr += wtab<R, ew_rook_pst>(s);
    p.m += mr;
    p.e += er;
    if (showing_for<R>(p.es))
        show_line(p.es, " %s rook = %i,%i\n", p.tag, ival(mr), ival(er));
}

template <class R>
[[gnu::always_inline]] inline void queen_term(tpass_t<typename R::value> &p, int s) {
    using V = typename R::value;
    const int u = p.own->undeveloped;
    V m = 0, e = 0;
    // 1. Out early while the minor pieces are at home.
    if (u >= 8 && row_of(s) >= 4)
        m += R::w(ew_queen_early) - u;
    // 2. Closeness to the enemy king, unless the queen is attacked.
    const V q = enemy_attacks(p, s) ? R::w(ew_queen_attacked) : wtab<R, ew_queen_tropism>(p.kd[s].sum);
    m += wing(p) ? 2 * q : q;
    e += 3 * q;
    // 3. Placement.
    m += wtab<R, ew_queen_pst>(s);
    p.m += m;
    p.e += e;
}

template <class R>
[[gnu::always_inline]] inline void king_term(tpass_t<typename R::value> &p, int s) {
    using V = typename R::value;
    const uint8_t *B = p.b;
    tknow &o = *p.own;
    // 1. Endgame placement.
    p.e += wtab<R, ew_king_end_pst>(s);
    if (p.es.search.total_material < 3000)
        return;
    // 2. Middlegame placement.
    V m = wtab<R, ew_king_pst>(s);

    // 3. Shelter of pawns and bishops.
    int sh = 0;
    if (B[s - 1] == own_pawn) {
        m += R::w(ew_shelter_pawn_beside);
        sh += 1;
    } else if (B[s - 1] == own_bishop) {
        sh += 1;
        m += R::w(ew_shelter_bishop_beside);
        if (B[s + 9] == own_pawn)
            m += R::w(ew_shelter_bishop_beside_pawn);
    }
    if (B[s + 1] == own_pawn) {
        m += R::w(ew_shelter_pawn_beside);
        sh += 1;
    } else if (B[s + 1] == own_bishop) {
        sh += 1;
        m += R::w(ew_shelter_bishop_beside);
        if (B[s + 11] == own_pawn)
            m += R::w(ew_shelter_bishop_beside_pawn);
    }
    const bool beside_front = B[s + 9] == own_pawn || B[s + 11] == own_pawn;
    if (B[s + 10] == own_pawn) {
        sh += 2;
        m += R::w(ew_shelter_pawn_front);
        if (beside_front) {
            sh += 2;
            m += R::w(ew_shelter_pawn_front_beside);
        }
    } else if (B[s + 10] == own_bishop) {
        // A bishop in front of the king: a pawn beside it and a pawn ahead of
        // it each add to the cover, the one ahead whether or not the other stands.
        sh += 1;
        m += R::w(ew_shelter_bishop_front);
        if (beside_front)
            sh += 1;
        if (B[s + 20] == own_pawn) {
            sh += 1;
            m += R::w(ew_shelter_bishop_front_pawn);
        }
    }
    if (B[s + 20] == own_pawn) {
        sh += 1;
        if (B[s + 19] == own_pawn || B[s + 21] == own_pawn)
            sh += 1;
    }
    if (B[s + 9] == own_pawn) {
        sh += 1;
        m += R::w(ew_shelter_pawn_diagonal);
    }
    if (B[s + 11] == own_pawn) {
        sh += 1;
        m += R::w(ew_shelter_pawn_diagonal);
    }
    o.shelter = static_cast<uint8_t>(sh);

    // 4. Open lines towards the king while the enemy has heavy pieces.
    if (p.enemy->queens || p.enemy->rooks >= 2) {
        const int f = file_of(s);
        if (!p.own_pf[f])
            m += R::w(ew_king_open_file);
        if (f > 1 && !p.own_pf[f - 1])
            m += R::w(ew_king_open_file_beside);
        if (f < 8 && !p.own_pf[f + 1])
            m += R::w(ew_king_open_file_beside);
        if ((f == 4 || f == 5) && !p.enemy_pf[f])
            m += p.own_pf[f] ? R::w(ew_king_centre_file) : R::w(ew_king_centre_file_open);
    }
    p.m += m;
}

// The terms of every piece of the pass in the order of the piece list,
// king first (squares of the pass's board).
template <class R>
void list_terms(tpass_t<typename R::value> &p) {
    const int king = p.black ? flip_rank[p.K] : p.K;
    for (int sq = king; sq; sq = p.pos.plist[sq].next) {
        const int s = p.black ? flip_rank[sq] : sq;
        switch (p.b[s] & 0x7c) {
        case PAWN: pawn_term<R>(p, s); break;
        case KNIGHT: knight_term<R>(p, s); break;
        case BISHOP: bishop_term<R>(p, s); break;
        case ROOK: rook_term<R>(p, s); break;
        case QUEEN: queen_term<R>(p, s); break;
        case KING: king_term<R>(p, s); break;
        default: break;
        }
    }
}

}  // namespace

// One per-side pass: whole-side terms, file terms, then
// every piece.
template <class R>
void side_pass_t(tpass_t<typename R::value> &p) {
    tknow &o = *p.own;
    p.m = p.e = 0;

    // 1. Bishop pair, worth more the freer the worse bishop is.
    if (o.bishop_colours == 3) {
        const typename R::value x = R::w(ew_bishop_pair_mobility) * o.min_bishop_mobility + R::w(ew_bishop_pair);
        p.m = x;
        p.e = 2 * x;
        if (showing_for<R>(p.es))
            show_line(p.es, " %s bishop pair bonus = %i\n", p.tag, ival(x));
    }

    // 2. Rooks on the seventh rank, queen in the enemy camp.
    const int s7 = o.seventh;
    if (s7 > 1) {
        if (row_of(p.K2) == 9) {
            p.e += R::w(ew_seventh_king_e) * s7;
            p.m += R::w(ew_seventh_king_m) * s7;
        }
        p.m += R::w(ew_seventh_m) * s7;
        p.e += R::w(ew_seventh_e) * s7;
        if (s7 > 2)
            p.m += R::w(ew_seventh_many) + scaled<R>(s7 * s7, ew_seventh_scale, 1);
    }

    // 3. Opening and middlegame structure.
    if (p.es.search.total_material >= 3000)
        opening_terms<R>(p);

    // 4. Isolated and doubled pawns.
    pawn_file_terms_inline<R>(p);

    // Every piece.  The breakdown prints them in the order of the piece
    // list, king first, and so does a side with more pawns than the pawn
    // table's lists hold; otherwise the pawns come summed from the pawn
    // table and the pieces by type (the terms of one piece do not read
    // those of another, so the order does not change the sums).  The
    // traced evaluation takes them one by one too: the pawn table's sums
    // keep no trace of their weights.
    if constexpr (R::traced) {
        list_terms<R>(p);
        return;
    } else {
        const tpawn_sums &ps = *p.es.scratch.pawn_sums[p.black];
        if (showing_for<R>(p.es) || !ps.usable) {
            list_terms<R>(p);
            return;
        }
        pawn_terms_summed<R>(p, ps);
        king_term<R>(p, p.K);
        const uint8_t *counts = p.es.scratch.piece_counts[p.black];
        const uint8_t(*squares)[64] = p.es.scratch.piece_squares[p.black];
        for (int i = 0; i < counts[0]; i++)
            knight_term<R>(p, squares[0][i]);
        for (int i = 0; i < counts[1]; i++)
            bishop_term<R>(p, squares[1][i]);
        for (int i = 0; i < counts[2]; i++)
            rook_term<R>(p, squares[2][i]);
        for (int i = 0; i < counts[3]; i++)
            queen_term<R>(p, squares[3][i]);
    }
}
