// The piece terms of one per-side pass: the whole-side terms at the start
// (bishop pair, seventh rank, centre formations, development, pawn centre,
// castling) and the terms of each knight, bishop, rook, queen and king.
//
// Written for White on the board being used (see terms.h): own pieces carry
// WHITE, enemy pieces BLACK, and the own side moves up the board.
#include <cstdio>

#include "eval/eval.h"
#include "eval/pawn_term.h"
#include "eval/tables.h"
#include "eval/terms.h"

namespace {

inline bool wing(const tpass &p) {
    return p.own->wing_q || p.own->wing_k;
}

// Start of the pass while much material is on the board (T >= 3000): centre
// formations, the development measure, the pawn centre and castling.
void opening_terms(tpass &p) {
    const uint8_t *B = p.b;
    tknow &o = *p.own;
    int m = 0;

    // 1. Centre formations against an enemy pawn on d5.
    if (B[D5] == enemy_pawn) {
        if (B[C4] == own_pawn) {
            m += 10;
            if (B[E6] == enemy_pawn && B[D4] == own_pawn)
                m += 10;
            if (B[F5] == enemy_pawn)
                m += 15;
        }
        if (B[C2] == own_pawn) {
            m -= B[C3] == EMPTY ? 3 : 7;
            if (B[E2] == own_pawn || B[E3] == own_pawn)
                m -= 5;
            if (B[E6] == enemy_pawn || B[C6] == enemy_pawn)
                m -= 4;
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
        int v = (B[D5] == enemy_pawn || B[E5] == enemy_pawn) ? 6 : 12;
        if (B[C4] == own_pawn || B[F4] == own_pawn)
            v += 4;
        m += v;
        if (showing())
            printf(" %s pawn center = %i\n", p.tag, v);
    }

    // 4. Castling.
    const int f = file_of(p.K);
    int q = 0;
    if (f == 4 || f == 5) {
        q = p.own_pf[5] ? 4 : 7;
        if (!p.enemy_pf[5])
            q += 5;
    }
    int c = 0;
    switch (o.castle_lost) {
    case 3:
        if (f <= 3) {
            c = (B[B2] != own_pawn && B[B3] != own_pawn) ? -25 : -15;
            if (B[A2] != own_pawn && B[A3] != own_pawn)
                c -= 8;
        } else if (f <= 5) {
            c = -5 * q;
        } else {
            c = (B[G2] != own_pawn && B[G3] != own_pawn) ? -10 : 0;
            if (B[H2] != own_pawn && B[H3] != own_pawn)
                c -= 8;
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
        c = -20;
        if (B[B1] != EMPTY)
            c -= q;
        if (B[C1] != EMPTY)
            c -= q;
        if (B[D1] != EMPTY)
            c -= q;
        break;
    default:
        c = B[F1] == EMPTY ? -8 : -2 * (4 + q);
        if (B[G1] != EMPTY)
            c -= 2 * q;
        break;
    }
    if (total_material < 5000)
        c /= 2;
    m += c;
    if (c && showing())
        printf(" %s castling = %i\n", p.tag, c);
    p.m += m;
}

// Outpost test shared by knights and bishops: the square in front holds an
// enemy pawn, or the square is an outpost and an own pawn defends it; and no
// enemy pawn on the neighbouring files can ever come to attack it.
bool outpost_holds(const tpass &p, int s, int o) {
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

[[gnu::always_inline]] inline void knight_term(tpass &p, int s) {
    const uint8_t *B = p.b;
    int m = 0, e = 0;
    const int f = file_of(s);
    const int o = outpost_table[s];

    // 1. Outpost.
    if (outpost_holds(p, s, o)) {
        int v = B[s + 10] == enemy_pawn ? 15 * p.enemy_pf[f] : 0;
        if (o > 0)
            v += 5 * o + 8;
        const int defenders = own_pawn_defenders(B, s);
        v += 10 * defenders;
        if (row_of(s) >= 5 && f >= 2 && f <= 7 && !p.enemy->knights &&
            !(p.own->opp_bishop_colours & square_colour[s]) && defenders) {
            m += 8 + 2 * o;
            e += 15 + 4 * o;
        }
        m += v;
        e += v / 2;
        if (showing())
            printf(" %s strong knight = %i\n", p.tag, v);
    }

    // 2. Trapped in a corner.
    if ((s == A8 && B[A7] == enemy_pawn && see(A8, C7, p.b) < -200) ||
        (s == H8 && B[H7] == enemy_pawn && see(H8, F7, p.b) < -200)) {
        m -= 140;
        e -= 140;
    }
    if ((s == A7 && B[B7] == enemy_pawn && (B[A6] == enemy_pawn || B[C6] == enemy_pawn)) ||
        (s == H7 && B[G7] == enemy_pawn && (B[H6] == enemy_pawn || B[F6] == enemy_pawn))) {
        m -= 45;
        e -= 45;
    }

    // 3. Placement and closeness to the enemy king.
    m += knight_table[s];
    if (wing(p))
        m += knight_tropism[p.kd[s].max];

    // 4. A knight is poor against pawns on both wings.
    e += knight_end_table[s];
    const int T = total_material;
    if (T < 3000) {
        const int hi = Wknow.max_pawn_file > Bknow.max_pawn_file ? Wknow.max_pawn_file : Bknow.max_pawn_file;
        const int lo = Wknow.min_pawn_file < Bknow.min_pawn_file ? Wknow.min_pawn_file : Bknow.min_pawn_file;
        const int w = hi - lo;
        if (w > 3)
            e -= (T - 100 * (Wknow.pawns + Bknow.pawns) <= knight_span_limit) ? 5 * w : 3 * w;
    }
    p.m += m;
    p.e += e;
}

[[gnu::always_inline]] inline void bishop_term(tpass &p, int s) {
    const uint8_t *B = p.b;
    int m = 0, e = 0;
    const int o = outpost_table[s];

    // 1. Outpost.
    if (outpost_holds(p, s, o)) {
        int v = B[s + 10] == enemy_pawn ? 12 * p.enemy_pf[file_of(s)] : 0;
        if (B[s + 20] == enemy_pawn)
            v += 8;
        if (o > 0)
            v += 10 + 4 * o;
        v += 10 * own_pawn_defenders(B, s);
        m += v;
        e += v / 2;
        if (showing())
            printf(" %s strong bishop = %i\n", p.tag, v);
    }

    // 2. Trapped behind an enemy pawn.
    if ((s == A7 && B[B6] == enemy_pawn && see(A7, B6, p.b) < -200) ||
        (s == H7 && B[G6] == enemy_pawn && see(H7, G6, p.b) < -200)) {
        m -= 140;
        e -= 140;
    }

    // 3. Placement.
    m += bishop_table[s];
    if (wing(p))
        m += bishop_tropism[p.kd[s].mix];
    e += bishop_end_table[s];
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

[[gnu::always_inline]] inline void rook_term(tpass &p, int s) {
    const uint8_t *B = p.b;
    const int f = file_of(s);

    // 1. Walk up the file over empty squares and heavy pieces of either colour.
    int x = s + 10;
    while (rook_passes[B[x]])
        x += 10;
    int r = row_of(x);
    if (B[x] == own_pawn && B[x + 1] != EMPTY)
        r--;
    const int base = rook_file_table[r];

    // 2. Pawns on the file; a rook shut in by its own king.
    int mr = base, er = base;
    if (p.enemy_pf[f])
        mr -= 5;
    if (p.own_pf[f]) {
        mr -= 5;
        if (B[x] == own_pawn && (s == H1 || s == G1 || s == H2) && (p.K == F1 || p.K == G1)) {
            mr -= 33;
            er -= 33;
        }
    }

    // 3. Closeness to the enemy king along the shorter line.
    int t = rook_tropism[p.kd[s].min];
    if (t > 0) {
        t += r;
        if (wing(p))
            mr += t;
        if (t > 5)
            p.enemy->khung = clamp_khung(p.enemy->khung + (t > 8 ? 2 : 1));
    }

    // 4. Placement.
    mr += rook_table[s];
    p.m += mr;
    p.e += er;
    if (showing())
        printf(" %s rook = %i,%i\n", p.tag, mr, er);
}

[[gnu::always_inline]] inline void queen_term(tpass &p, int s) {
    const int u = p.own->undeveloped;
    int m = 0, e = 0;
    // 1. Out early while the minor pieces are at home.
    if (u >= 8 && row_of(s) >= 4)
        m -= 2 + u;
    // 2. Closeness to the enemy king, unless the queen is attacked.
    const int q = enemy_attacks(p, s) ? -8 : queen_tropism[p.kd[s].sum];
    m += wing(p) ? 2 * q : q;
    e += 3 * q;
    // 3. Placement.
    m += queen_table[s];
    p.m += m;
    p.e += e;
}

[[gnu::always_inline]] inline void king_term(tpass &p, int s) {
    const uint8_t *B = p.b;
    tknow &o = *p.own;
    // 1. Endgame placement.
    p.e += king_end_table[s];
    if (total_material < 3000)
        return;
    // 2. Middlegame placement.
    int m = king_table[s];

    // 3. Shelter of pawns and bishops.
    int sh = 0;
    if (B[s - 1] == own_pawn) {
        m += 3;
        sh += 1;
    } else if (B[s - 1] == own_bishop) {
        sh += 1;
        m += 2;
        if (B[s + 9] == own_pawn)
            m += 2;
    }
    if (B[s + 1] == own_pawn) {
        m += 3;
        sh += 1;
    } else if (B[s + 1] == own_bishop) {
        sh += 1;
        m += 2;
        if (B[s + 11] == own_pawn)
            m += 2;
    }
    const bool beside_front = B[s + 9] == own_pawn || B[s + 11] == own_pawn;
    if (B[s + 10] == own_pawn) {
        sh += 2;
        m += 6;
        if (beside_front) {
            sh += 2;
            m += 3;
        }
    } else if (B[s + 10] == own_bishop) {
        // A bishop in front of the king: a pawn beside it and a pawn ahead of
        // it each add to the cover, the one ahead whether or not the other stands.
        sh += 1;
        m += 2;
        if (beside_front)
            sh += 1;
        if (B[s + 20] == own_pawn) {
            sh += 1;
            m += 2;
        }
    }
    if (B[s + 20] == own_pawn) {
        sh += 1;
        if (B[s + 19] == own_pawn || B[s + 21] == own_pawn)
            sh += 1;
    }
    if (B[s + 9] == own_pawn) {
        sh += 1;
        m += 4;
    }
    if (B[s + 11] == own_pawn) {
        sh += 1;
        m += 4;
    }
    o.shelter = static_cast<uint8_t>(sh);

    // 4. Open lines towards the king while the enemy has heavy pieces.
    if (p.enemy->queens || p.enemy->rooks >= 2) {
        const int f = file_of(s);
        if (!p.own_pf[f])
            m -= 6;
        if (f > 1 && !p.own_pf[f - 1])
            m -= 3;
        if (f < 8 && !p.own_pf[f + 1])
            m -= 3;
        if ((f == 4 || f == 5) && !p.enemy_pf[f])
            m -= p.own_pf[f] ? 5 : 8;
    }
    p.m += m;
}

// The terms of every piece of the pass in the order of the piece list,
// king first (squares of the pass's board).
void list_terms(tpass &p) {
    const int king = p.black ? flip_rank[p.K] : p.K;
    for (int sq = king; sq; sq = plist[sq].next) {
        const int s = p.black ? flip_rank[sq] : sq;
        switch (p.b[s] & 0x7c) {
        case PAWN: pawn_term(p, s); break;
        case KNIGHT: knight_term(p, s); break;
        case BISHOP: bishop_term(p, s); break;
        case ROOK: rook_term(p, s); break;
        case QUEEN: queen_term(p, s); break;
        case KING: king_term(p, s); break;
        default: break;
        }
    }
}

}  // namespace

// One per-side pass: whole-side terms, file terms, then
// every piece.
void side_pass(tpass &p) {
    tknow &o = *p.own;
    p.m = p.e = 0;

    // 1. Bishop pair, worth more the freer the worse bishop is.
    if (o.bishop_colours == 3) {
        const int x = 2 * o.min_bishop_mobility + 18;
        p.m = x;
        p.e = 2 * x;
        if (showing())
            printf(" %s bishop pair bonus = %i\n", p.tag, x);
    }

    // 2. Rooks on the seventh rank, queen in the enemy camp.
    const int s7 = o.seventh;
    if (s7 > 1) {
        if (row_of(p.K2) == 9) {
            p.e += 12 * s7;
            p.m += 5 * s7;
        }
        p.m += 10 * s7;
        p.e += 4 * s7;
        if (s7 > 2)
            p.m += 4 + s7 * s7;
    }

    // 3. Opening and middlegame structure.
    if (total_material >= 3000)
        opening_terms(p);

    // 4. Isolated and doubled pawns.
    pawn_file_terms_inline(p);

    // Every piece.  The breakdown prints them in the order of the piece
    // list, king first, and so does a side with more pawns than the pawn
    // table's lists hold; otherwise the pawns come summed from the pawn
    // table and the pieces by type (the terms of one piece do not read
    // those of another, so the order does not change the sums).
    const tpawn_sums &ps = *pawn_sums[p.black];
    if (showing() || !ps.usable) {
        list_terms(p);
        return;
    }
    pawn_terms_summed(p, ps);
    king_term(p, p.K);
    const uint8_t *counts = piece_counts[p.black];
    const uint8_t(*squares)[64] = piece_squares[p.black];
    for (int i = 0; i < counts[0]; i++)
        knight_term(p, squares[0][i]);
    for (int i = 0; i < counts[1]; i++)
        bishop_term(p, squares[1][i]);
    for (int i = 0; i < counts[2]; i++)
        rook_term(p, squares[2][i]);
    for (int i = 0; i < counts[3]; i++)
        queen_term(p, squares[3][i]);
}
