// The frame of the static evaluation as a template over the record policy
// (policy.h): endgame hand-overs, the scan that builds the attack map, the
// mirrored board and the square lists, pins, hung pieces, king danger, the
// two per-side passes and the whole-board terms.
//
// Included by static_eval.cpp, which compiles it for the default record,
// and by with_record.cpp, which compiles it for a record given at run time
// and for the trace.  Its helpers are file-local on purpose: each file gets
// its own copies, so that the default record's code is compiled (and
// inlined) exactly as if it were the only one.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "board/bitboard.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "eval/policy.h"
#include "eval/tables.h"
#include "eval/terms.h"

namespace {

// The empty mirrored board: the frame holds EDGE, the playable squares EMPTY.
constexpr tsquaremap make_empty_board() {
    tsquaremap t{};
    for (int sq = 0; sq < 120; sq++) {
        int f = sq % 10, r = sq / 10;
        t.v[sq] = (f >= 1 && f <= 8 && r >= 2 && r <= 9) ? EMPTY : EDGE;
    }
    return t;
}
constexpr tsquaremap empty_board = make_empty_board();

// Mark one attack in the map: kind bit plus one in the count (saturating).
// The count is the top three bits of the side's byte, so it is full (7)
// exactly when the byte is 0xe0 or more.  Where no count can fill (see
// scan_piece) the marks skip the test (mode unsaturated).
//
// The first piece of its kind that a side scans finds the kind bit clear on
// every square (no other piece sets it; two bishops on squares of different
// colours never reach the same square, the frame included), so where no
// count can fill, its marks are plain additions (mode add_only).
enum : int { saturating = 0, unsaturated = 1, add_only = 2 };

template <int mode>
inline void mark(tposition &pos, int sq, uint16_t kind, int shift) {
    if (mode == add_only) {
        pos.attack_map[sq] = static_cast<uint16_t>(pos.attack_map[sq] + ((kind | att_count) << shift));
        return;
    }
    uint16_t w = pos.attack_map[sq];
    w |= static_cast<uint16_t>(kind << shift);
    const bool full = mode == saturating && (shift ? w >= 0xe000 : static_cast<uint8_t>(w) >= 0xe0);
    if (!full)
        w = static_cast<uint16_t>(w + (att_count << shift));
    pos.attack_map[sq] = w;
}

// The pin list: squares of enemy pieces with the king or queen behind them.
inline void add_pin(teval_scratch &sc, int sq) {
    if (sc.pin_count < eval_max_pins)
        sc.pins[sc.pin_count++] = static_cast<uint8_t>(sq);
}

// ---- pawn table ----------------------------------------------------------------
//
// The entries (pawn_table.h) are kept per pawn formation in two tables of
// the evaluation's state: one for the default record, one for the record
// of evaluate_with, since the entries hold sums of weights and a
// formation's entry must not answer for the other record.  The second is
// emptied whenever that record changes.

int pawn_slot(uint64_t wmask, uint64_t bmask) {
    const uint64_t h = wmask * 0x9e3779b97f4a7c15ull ^ (bmask + 0x632be59bd9b4e019ull) * 0xc2b2ae3d27d4eb4full;
    return static_cast<int>(h >> (64 - pawn_cache_bits));
}

inline void pawn_mark(uint16_t *map, int sq, int shift) {
    map[sq] = static_cast<uint16_t>((map[sq] | (att_pawn << shift)) + (att_count << shift));
}

// The pawns of one pass as masks of its board (bit 8 * rank + file, the
// own side moving up; Black's pass sees the real board with the ranks
// flipped, which reverses the bytes of a mask), and the neighbour tests of
// a pawn as masks: bit i of each is the test for a pawn on square i.  A
// shift that would carry a file over the edge of the board is cut off by
// the file mask (the square beside a pawn on an edge file is the frame).
constexpr uint64_t file_a_bits = 0x0101010101010101ull, file_h_bits = file_a_bits << 7;
struct tpass_pawns {
    uint64_t own_left, own_right;      // own pawn on s - 1, on s + 1
    uint64_t own_behind;               // own pawn on s - 9 or s - 11: defended by a pawn
    uint64_t enemy_left, enemy_right;  // enemy pawn on s + 9, on s + 11: attacked by it
    uint64_t blocked;                  // enemy pawn on s + 10
    uint64_t enemy_far;                // enemy pawn on s + 19 or s + 21
    uint64_t ahead;                    // a pawn of either colour on s + 10
};
tpass_pawns pass_pawn_masks(uint64_t own, uint64_t enemy) {
    tpass_pawns m;
    m.own_left = (own << 1) & ~file_a_bits;
    m.own_right = (own >> 1) & ~file_h_bits;
    m.own_behind = ((own << 7) & ~file_h_bits) | ((own << 9) & ~file_a_bits);
    m.enemy_left = (enemy >> 7) & ~file_a_bits;
    m.enemy_right = (enemy >> 9) & ~file_h_bits;
    m.blocked = enemy >> 8;
    m.enemy_far = ((enemy >> 15) & ~file_a_bits) | ((enemy >> 17) & ~file_h_bits);
    m.ahead = (own | enemy) >> 8;
    return m;
}

inline bool bit_at(uint64_t m, int i) {
    return (m >> i) & 1;
}

// What the square alone decides about an own pawn on it, by the square
// (bit 8 * rank + file) of the pass's board: its part of the pawn terms
// (see pawn_term) looked up once instead of worked out pawn by pawn.
struct tpawn_square {
    uint64_t span;  // the squares ahead on its own and the neighbouring files
    int16_t m6;     // placement (pawn_table)
    int16_t op;     // outpost weight, d4 counting one more
    int16_t storm_k, storm_q;
    int16_t m3, e3;  // front-square terms with something in front
    int8_t m5, e5;   // support from a neighbour or from behind
    uint8_t s;       // the square on the pass's board
    uint8_t f, r;    // file and row
    uint8_t colour, centre, hi, lo, far_a, far_h;
    uint8_t back_row;  // on rank 2 or 3, where a pawn can be backward
};
struct tpawn_squares {
    tpawn_square v[64];
};
template <class R>
constexpr tpawn_squares make_pawn_squares() {
    tpawn_squares t{};
    for (int i = 0; i < 64; i++) {
        tpawn_square &q = t.v[i];
        const int s = 21 + (i & 7) + 10 * (i >> 3);
        const int f = s % 10, r = s / 10;
        for (int j = i + 8; j < 64; j += 8) {
            q.span |= 1ull << j;
            if (f > 1)
                q.span |= 1ull << (j - 1);
            if (f < 8)
                q.span |= 1ull << (j + 1);
        }
        const bool d2e2 = s == D2 || s == E2;
        q.m6 = static_cast<int16_t>(wtab<R, ew_pawn_pst>(s));
        q.op = static_cast<int16_t>(outpost_table[s] + (s == D4));
        q.storm_k = static_cast<int16_t>(wtab<R, ew_storm_k_pst>(s));
        q.storm_q = static_cast<int16_t>(wtab<R, ew_storm_q_pst>(s));
        q.m3 = static_cast<int16_t>(r + R::w(ew_pawn_blocked_m) + (d2e2 ? R::w(ew_pawn_blocked_centre_m) : 0));
        q.e3 = static_cast<int16_t>(r + R::w(ew_pawn_blocked_e) + (d2e2 ? R::w(ew_pawn_blocked_centre_e) : 0));
        q.m5 = static_cast<int8_t>(r <= 4 ? R::w(ew_pawn_support_m) : R::w(ew_pawn_support_far_m));
        q.e5 = static_cast<int8_t>(r <= 4 ? R::w(ew_pawn_support_e) : R::w(ew_pawn_support_far_e));
        q.s = static_cast<uint8_t>(s);
        q.f = static_cast<uint8_t>(f);
        q.r = static_cast<uint8_t>(r);
        q.colour = square_colour[s];
        q.centre = s == D3 || s == E3 || s == D4 || s == E4;
        q.hi = f >= 6;
        q.lo = f <= 3;
        q.far_a = r >= 5 && f <= 2;
        q.far_h = r >= 5 && f >= 7;
        q.back_row = r == 3 || r == 4;
    }
    return t;
}
constexpr tpawn_squares pawn_squares = make_pawn_squares<tfixed_record>();
// The same for the record of evaluate_with, made when it changes: a part
// of that record's copy, shared by every thread like the copy itself and
// written with it under its lock (policy.h, cache.cpp).
tpawn_squares runtime_pawn_squares;

template <class R>
inline const tpawn_squares &pawn_squares_of() {
    if constexpr (R::fixed)
        return pawn_squares;
    else
        return runtime_pawn_squares;
}

// The files (bit 0 = file a) that hold a pawn of a mask.
inline uint32_t mask_files(uint64_t m) {
    m |= m >> 32;
    m |= m >> 16;
    m |= m >> 8;
    return static_cast<uint32_t>(m & 0xff);
}

// The square (real board) of the lowest bit of a pawn mask.
inline int mask_square(uint64_t m) {
    const int i = __builtin_ctzll(m);
    return 21 + (i & 7) + 10 * (i >> 3);
}

// The pawn information and the pass's sums for the own pawns of one pass
// (own, enemy: the pawns on the pass's board; mask: the own pawns' real
// squares), each pawn as pawn_term adds it as far as the pawns alone decide
// it.  The pawns are taken in the order of their real squares.  The sums
// are kept in locals while the pawns are added (the stores into the entry
// would alias every byte of it otherwise); a side with a list full before
// one of its pawns is no longer usable, and its sums stop there.
template <class R>
void fill_pawn_pass(tpawn_entry &t, uint64_t own, uint64_t enemy, bool black, uint64_t mask) {
    const tpass_pawns pm = pass_pawn_masks(own, enemy);
    // Own pawns on the neighbouring files, file by file (bit f - 1 of file f).
    const uint32_t files = mask_files(own);
    const uint32_t beside = (files << 1) | (files >> 1);
    tpawn_sums &ps = t.sums[black];
    // With no more pawns than a list holds, no list can be full before a pawn.
    const bool check_full = std::popcount(mask) > pawn_sums_max;
    bool usable = true;
    int nfree = 0, nrare = 0, nop = 0;
    uint64_t free_ahead_bits = 0;
    int sm = 0, se = 0, m6sum = 0, storm_k = 0, storm_q = 0;
    int far_a = 0, far_h = 0, front_hi = 0, front_lo = 0, k_sum = 0;
    int colour_m[3] = {0, 0, 0}, colour_e[3] = {0, 0, 0};
    for (uint64_t m = mask; m; m &= m - 1) {
        const int sq = mask_square(m);
        const int i = black ? __builtin_ctzll(m) ^ 56 : __builtin_ctzll(m);
        const tpawn_square &q = pawn_squares_of<R>().v[i];
        const int s = q.s;

        // The pawn's own information (flags, u, support, placement).
        const int own_left = bit_at(pm.own_left, i), own_right = bit_at(pm.own_right, i);
        const int own_behind = bit_at(pm.own_behind, i);
        const int enemy_left = bit_at(pm.enemy_left, i), enemy_right = bit_at(pm.enemy_right, i);
        const int enemy_front = enemy_left | enemy_right;
        const int blocked = bit_at(pm.blocked, i);
        int flags = own_left * pawn_own_left | own_right * pawn_own_right | own_behind * pawn_own_behind |
                    enemy_front * pawn_enemy_front | blocked * pawn_blocked;
        if (!(enemy & q.span))
            flags |= pawn_passed;
        if (q.back_row && bit_at(pm.enemy_far, i) && !(blocked | own_left | own_right | own_behind))
            flags |= pawn_backward;
        if (blocked && !((beside >> (q.f - 1)) & 1))
            flags |= pawn_blocked_alone;
        tpawn_info &pi = t.info[black][i];
        pi.flags = static_cast<uint8_t>(flags);
        pi.u = static_cast<int8_t>(own_left + own_right - enemy_left - enemy_right);
        const bool support = own_left | own_behind;
        pi.m5 = support ? q.m5 : 0;
        pi.e5 = support ? q.e5 : 0;
        int m6 = q.m6;
        if (q.op > 0)
            m6 += q.op * (R::w(ew_pawn_outpost_beside) * (own_left + own_right) +
                          R::w(ew_pawn_outpost_behind) * own_behind + R::w(ew_pawn_outpost_attacked) * enemy_front);
        pi.m6 = static_cast<int16_t>(m6);

        // The pass's sums.
        if (!usable)
            continue;
        if (check_full && (nfree == pawn_sums_max || nrare == pawn_sums_max || nop == pawn_sums_max)) {
            usable = false;
            continue;
        }
        const int colour = q.colour;
        if (bit_at(pm.ahead, i)) {
            // A pawn in front: the front square is never empty.
            const bool alone = flags & pawn_blocked_alone;
            sm += q.m3 + (alone ? R::w(ew_pawn_blocked_alone_m) : 0);
            se += q.e3 + (alone ? R::w(ew_pawn_blocked_alone_e) : 0);
            front_hi += q.hi;
            front_lo += q.lo;
            const int k = 1 + blocked;
            k_sum += k;
            colour_m[colour] -= (q.centre ? R::w(ew_pawn_bishop_colour_centre_m) : R::w(ew_pawn_bishop_colour_m)) * k;
            colour_e[colour] -= (q.centre ? R::w(ew_pawn_bishop_colour_centre_e) : R::w(ew_pawn_bishop_colour_e)) * k;
        } else {
            // Counted with an empty square in front: supported (u > 0) it adds
            // nothing there, otherwise its front-square and blocked-pawn terms.
            const int u = pi.u;
            // The square in front is on the board (no pawn stands on the
            // last rank; the test keeps a broken board inside the arrays).
            const int front = black ? __builtin_ctzll(m) - 8 : __builtin_ctzll(m) + 8;
            if (static_cast<unsigned>(front) < 64) {
                free_ahead_bits |= 1ull << front;
                ps.free_at[front] = static_cast<uint8_t>(nfree);
            }
            tpawn_free &fr = ps.free[nfree++];
            fr.colour = static_cast<uint8_t>(colour);
            fr.centre = q.centre;
            fr.hi = q.hi;
            fr.lo = q.lo;
            fr.extra = u > 0;
            fr.dm = static_cast<int8_t>(q.m3);
            fr.de = static_cast<int8_t>(q.e3);
            if (u <= 0) {
                const int fm = u + R::w(ew_pawn_free_m), fe = 2 * u + R::w(ew_pawn_free_e);
                sm += fm;
                se += fe;
                fr.dm = static_cast<int8_t>(q.m3 - fm);
                fr.de = static_cast<int8_t>(q.e3 - fe);
                k_sum++;
                colour_m[colour] -= q.centre ? R::w(ew_pawn_bishop_colour_centre_m) : R::w(ew_pawn_bishop_colour_m);
                colour_e[colour] -= q.centre ? R::w(ew_pawn_bishop_colour_centre_e) : R::w(ew_pawn_bishop_colour_e);
            }
        }
        if (flags & (pawn_passed | pawn_backward))
            ps.rare[nrare++] = static_cast<uint8_t>(s);
        sm += pi.m5;
        se += pi.e5;
        m6sum += m6;
        if (q.op > 0) {
            ps.op_sq[nop] = static_cast<uint8_t>(sq);
            ps.op5[nop++] = static_cast<uint8_t>(R::w(ew_pawn_outpost_support) * q.op);
        }
        storm_k += q.storm_k;
        storm_q += q.storm_q;
        far_a += q.far_a;
        far_h += q.far_h;
    }
    // The fields are as narrow as the entry keeps them (the sums wrap as
    // they did when added one by one).
    ps.usable = usable;
    ps.free_ahead_bits = free_ahead_bits;
    ps.nfree = static_cast<uint8_t>(nfree);
    ps.nrare = static_cast<uint8_t>(nrare);
    ps.nop = static_cast<uint8_t>(nop);
    ps.m = static_cast<int16_t>(sm);
    ps.e = static_cast<int16_t>(se);
    ps.m6 = static_cast<int16_t>(m6sum);
    ps.storm_k = static_cast<int16_t>(storm_k);
    ps.storm_q = static_cast<int16_t>(storm_q);
    ps.far_a = static_cast<uint8_t>(far_a);
    ps.far_h = static_cast<uint8_t>(far_h);
    ps.front_hi = static_cast<uint8_t>(front_hi);
    ps.front_lo = static_cast<uint8_t>(front_lo);
    ps.k_sum = static_cast<uint8_t>(k_sum);
    for (int c = 0; c < 3; c++) {
        ps.colour_m[c] = static_cast<int16_t>(colour_m[c]);
        ps.colour_e[c] = static_cast<int16_t>(colour_e[c]);
    }
}

// Fill an entry for the pawns of the current board.  The pawns are taken
// in the order of their squares, so that the lists of an entry do not
// depend on the order of the piece lists.
template <class R>
[[gnu::noinline]] void fill_pawn_entry(tpawn_entry &t, uint64_t wmask, uint64_t bmask) {
#ifndef NDEBUG
    // Debug builds compare a kept entry with a fresh one byte for byte.
    memset(&t, 0, sizeof t);
#endif
    memset(t.map, 0, offsetof(tpawn_entry, sums) - offsetof(tpawn_entry, map));
    memcpy(t.mirror, empty_board.v, sizeof t.mirror);
    t.wmask = wmask;
    t.bmask = bmask;
    t.wmin = t.bmin = 9;
    for (int c = WHITE; c <= BLACK; c++) {
        const bool white = c == WHITE;
        const uint8_t code = static_cast<uint8_t>(PAWN | c);
        const int fwd = white ? 10 : -10;
        const int shift = white ? 0 : 8;
        uint8_t *pf = white ? t.wpf : t.bpf;
        uint8_t *rears = white ? t.wrear : t.brear;
        uint8_t &n = white ? t.wpawns : t.bpawns;
        uint8_t &lo = white ? t.wmin : t.bmin;
        uint8_t &hi = white ? t.wmax : t.bmax;
        for (uint64_t m = white ? wmask : bmask; m; m &= m - 1) {
            const int sq = mask_square(m);
            n++;
            const int f = square_file[sq];
            const int row = square_row[sq];
            assert(row >= 3 && row <= 8);  // no pawn on the first or last rank
            pf[f]++;
            t.mirror[flip_rank[sq]] = static_cast<uint8_t>(code ^ 3);
            if ((white ? row : 11 - row) >= 7)
                t.advanced[c - 1][t.nadvanced[c - 1]++] = static_cast<uint8_t>(sq);
            lo = static_cast<uint8_t>(f < lo ? f : lo);
            hi = static_cast<uint8_t>(f > hi ? f : hi);
            // The rearmost pawn of the file, by its row on the other side's board.
            const int rear_row = white ? 11 - row : row;
            rears[f] = static_cast<uint8_t>(rear_row > rears[f] ? rear_row : rears[f]);
            // Both targets are marked, a frame cell beside an edge file too.
            pawn_mark(t.map, sq + fwd - 1, shift);
            pawn_mark(t.map, sq + fwd + 1, shift);
        }
    }
    for (int c = WHITE; c <= BLACK; c++) {
        const bool black = c == BLACK;
        if (black)
            fill_pawn_pass<R>(t, __builtin_bswap64(bmask), __builtin_bswap64(wmask), true, bmask);
        else
            fill_pawn_pass<R>(t, wmask, bmask, false, wmask);
        const uint8_t *pf = black ? t.bpf : t.wpf;
        tpawn_files &pfs = t.files[black];
        for (int f = 1; f <= 8; f++) {
            if (!pf[f])
                continue;
            if (pf[f] > 1)
                pfs.doubled++;
            if (!pf[f - 1] && !pf[f + 1])
                pfs.file[pfs.isolated++] = static_cast<uint8_t>(f);
        }
    }
}

// The entry for the pawns of the current board, found or made, in the
// table of the record.
template <class R>
const tpawn_entry &pawn_entry(teval_state &es, tposition &pos) {
    tpawn_entry *cache = R::fixed ? es.caches.pawns : es.caches.runtime_pawns;
    bool &ready = R::fixed ? es.caches.pawns_ready : es.caches.runtime_pawns_ready;
    if (!ready) {
        for (int i = 0; i < pawn_cache_entries; i++)
            cache[i].wmask = cache[i].bmask = no_pawn_mask;
        ready = true;
    }
    // The pawns of each colour and the squares of the other pieces come
    // straight from the board's sets, kept by make and unmake.
    assert(bitboards_match(pos));
    const uint64_t wmask = pieces_of(pos, PAWN | WHITE), bmask = pieces_of(pos, PAWN | BLACK);
    es.scratch.piece_occupancy = (pos.occupied_by[WHITE] | pos.occupied_by[BLACK]) & ~(wmask | bmask);
    tpawn_entry &t = cache[pawn_slot(wmask, bmask)];
    if (t.wmask != wmask || t.bmask != bmask)
        fill_pawn_entry<R>(t, wmask, bmask);
#ifndef NDEBUG
    // Debug builds: a kept entry is what the pawns give now.
    tpawn_entry &fresh = es.caches.check_entry;
    fill_pawn_entry<R>(fresh, wmask, bmask);
    assert(memcmp(&fresh, &t, sizeof t) == 0);
#endif
    return t;
}

// Walk past an enemy piece on x along dir and report what stands next.
inline uint8_t behind(const tposition &pos, int x, int dir) {
    int y = x + dir;
    while (pos.board[y] == EMPTY)
        y += dir;
    return pos.board[y];
}

// The walks of one piece of colour c on square sq (the real board): attack
// marks, mobility and pins.  Adds to F.
template <int c, int mode>
void knight_walks(tposition &pos, int sq) {
    constexpr int shift = c == WHITE ? 0 : 8;
    // All eight squares, frame cells included: the king-danger count
    // reads the knight squares around a king, which may lie on the frame.
    for (int step : knight_steps)
        mark<mode>(pos, sq + step, att_knight, shift);
}

// One ray of a bishop of colour c on square sq along dir.
template <int c, int mode, int dir>
[[gnu::always_inline]] inline void bishop_ray(tposition &pos, teval_scratch &sc, int sq, int &mob) {
    constexpr int enemy = c ^ 3;
    constexpr int shift = c == WHITE ? 0 : 8;
    constexpr int fwd = c == WHITE ? 10 : -10;
    constexpr uint8_t enemy_king = static_cast<uint8_t>(KING | enemy);
    constexpr uint8_t enemy_queen = static_cast<uint8_t>(QUEEN | enemy);
    int x = sq + dir;
    while (pos.board[x] == EMPTY) {
        mark<mode>(pos, x, att_bishop, shift);
        mob++;
        x += dir;
    }
    // The walk ends on the first occupied square, the frame included,
    // and marks it.
    mark<mode>(pos, x, att_bishop, shift);
    const uint8_t hit = pos.board[x];
    if (hit == EDGE) {
        mob--;
        return;
    }
    if ((hit & 3) == c) {
        // An own piece gives no square; a blocked own pawn one less.
        if ((hit & 0x7c) == PAWN && pos.board[x + fwd] != EMPTY)
            mob--;
    } else {
        mob++;
        const int t = hit & 0x7c;
        if (t == KNIGHT || t == ROOK || t == QUEEN) {
            uint8_t next = behind(pos, x, dir);
            if (next == enemy_king || next == enemy_queen)
                add_pin(sc, x);
        }
    }
}

template <class R, int c, int mode>
void bishop_walks(tposition &pos, teval_state &es, int sq, typename R::value &F) {
    constexpr int sign = c == WHITE ? 1 : -1;
    tknow &own = c == WHITE ? es.Wknow : es.Bknow;
    int mob = 4;
    bishop_ray<c, mode, 11>(pos, es.scratch, sq, mob);
    bishop_ray<c, mode, -11>(pos, es.scratch, sq, mob);
    bishop_ray<c, mode, 9>(pos, es.scratch, sq, mob);
    bishop_ray<c, mode, -9>(pos, es.scratch, sq, mob);
    F += sign * wtab<R, ew_bishop_mobility>((mob > 13 ? 13 : mob));
    if (mob < own.min_bishop_mobility)
        own.min_bishop_mobility = static_cast<uint8_t>(mob);
}

// One ray of a rook of colour c on square sq along dir.
template <int c, int mode, int dir>
[[gnu::always_inline]] inline void rook_ray(tposition &pos, teval_scratch &sc, int sq, int &count) {
    constexpr int enemy = c ^ 3;
    constexpr int shift = c == WHITE ? 0 : 8;
    constexpr uint8_t enemy_king = static_cast<uint8_t>(KING | enemy);
    constexpr uint8_t enemy_queen = static_cast<uint8_t>(QUEEN | enemy);
    int x = sq + dir;
    while (pos.board[x] == EMPTY) {
        mark<mode>(pos, x, att_rook, shift);
        count++;
        x += dir;
    }
    const uint8_t hit = pos.board[x];
    if (hit == EDGE)
        return;
    mark<mode>(pos, x, att_rook, shift);
    if ((hit & 3) == enemy) {
        count++;
        const int t = hit & 0x7c;
        if (t == KNIGHT || t == BISHOP || t == QUEEN) {
            uint8_t next = behind(pos, x, dir);
            if (next == enemy_king || next == enemy_queen)
                add_pin(sc, x);
        }
    }
}

template <class R, int c, int mode>
void rook_walks(tposition &pos, teval_scratch &sc, int sq, typename R::value &F) {
    constexpr int sign = c == WHITE ? 1 : -1;
    int count = 0;
    rook_ray<c, mode, 1>(pos, sc, sq, count);
    rook_ray<c, mode, -1>(pos, sc, sq, count);
    rook_ray<c, mode, 10>(pos, sc, sq, count);
    rook_ray<c, mode, -10>(pos, sc, sq, count);
    F += sign * wtab<R, ew_rook_mobility>((count > 13 ? 13 : count));
}

// One ray of a queen of colour c on square sq along dir.
template <int c, int mode, int dir>
[[gnu::always_inline]] inline void queen_ray(tposition &pos, teval_scratch &sc, int sq) {
    constexpr int enemy = c ^ 3;
    constexpr int shift = c == WHITE ? 0 : 8;
    constexpr uint8_t enemy_king = static_cast<uint8_t>(KING | enemy);
    constexpr bool straight = dir == 1 || dir == -1 || dir == 10 || dir == -10;
    int x = sq + dir;
    while (pos.board[x] == EMPTY) {
        mark<mode>(pos, x, att_queen, shift);
        x += dir;
    }
    mark<mode>(pos, x, att_queen, shift);  // the end of the walk, the frame included
    const uint8_t hit = pos.board[x];
    if (hit == EDGE)
        return;
    if ((hit & 3) == enemy) {
        const int t = hit & 0x7c;
        if (t == KNIGHT || (t == BISHOP && straight) || (t == ROOK && !straight)) {
            if (behind(pos, x, dir) == enemy_king)
                add_pin(sc, x);
        }
    }
}

template <int c, int mode>
void queen_walks(tposition &pos, teval_scratch &sc, int sq) {
    queen_ray<c, mode, 1>(pos, sc, sq);
    queen_ray<c, mode, -1>(pos, sc, sq);
    queen_ray<c, mode, 10>(pos, sc, sq);
    queen_ray<c, mode, -10>(pos, sc, sq);
    queen_ray<c, mode, 11>(pos, sc, sq);
    queen_ray<c, mode, -11>(pos, sc, sq);
    queen_ray<c, mode, 9>(pos, sc, sq);
    queen_ray<c, mode, -9>(pos, sc, sq);
}

// Scan one piece of colour c on square sq (the real board): mirrored board,
// piece lists by type, counts, attack map, mobility and pins.  Adds to F.
//
// The mode of the marks: at most two pawns attack a square and each piece
// marks a square at most once, so while the side's pieces scanned so far,
// this one included, are no more than free (7 - min(2, pawns)), no count
// can pass 7 and the marks skip the full-count test; the first piece of its
// kind then marks by plain additions.
template <class R, int c>
void scan_piece(tposition &pos, teval_state &es, int sq, typename R::value &F, int &free) {
    const uint8_t code = pos.board[sq];
    const int type = code & 0x7c;
    // Pawns: their place on the mirrored board, files, spans, counts and
    // attack marks come from the pawn table.
    if (type == PAWN)
        return;
    tknow &own = c == WHITE ? es.Wknow : es.Bknow;
    const int msq = flip_rank[sq];
    const int msq_own = c == WHITE ? sq : msq;  // the square on the side's pass board
    es.scratch.mboard[msq] = static_cast<uint8_t>(code ^ 3);
    const bool saturate = free <= 0;
    free -= type != KING;  // a set-up position may hold a second king: it marks nothing

    switch (type) {
    case KNIGHT:
        own.knights++;
        es.scratch.piece_squares[c - 1][0][es.scratch.piece_counts[c - 1][0]++] = static_cast<uint8_t>(msq_own);
        if (saturate)
            knight_walks<c, saturating>(pos, sq);
        else if (own.knights == 1)
            knight_walks<c, add_only>(pos, sq);
        else
            knight_walks<c, unsaturated>(pos, sq);
        break;
    case BISHOP: {
        own.bishops++;
        es.scratch.piece_squares[c - 1][1][es.scratch.piece_counts[c - 1][1]++] = static_cast<uint8_t>(msq_own);
        const int colour = square_colour[sq];
        const uint8_t own_colour = static_cast<uint8_t>(c == WHITE ? colour : 3 - colour);
        const bool first = !(own.bishop_colours & own_colour);
        if (c == WHITE) {
            es.Wknow.bishop_colours |= static_cast<uint8_t>(colour);
            es.Bknow.opp_bishop_colours |= static_cast<uint8_t>(3 - colour);
        } else {
            es.Bknow.bishop_colours |= static_cast<uint8_t>(3 - colour);
            es.Wknow.opp_bishop_colours |= static_cast<uint8_t>(colour);
        }
        if (saturate)
            bishop_walks<R, c, saturating>(pos, es, sq, F);
        else if (first)
            bishop_walks<R, c, add_only>(pos, es, sq, F);
        else
            bishop_walks<R, c, unsaturated>(pos, es, sq, F);
        break;
    }
    case ROOK:
        own.rooks++;
        es.scratch.piece_squares[c - 1][2][es.scratch.piece_counts[c - 1][2]++] = static_cast<uint8_t>(msq_own);
        if ((c == WHITE ? square_row[sq] : 11 - square_row[sq]) == 8)
            own.seventh += 2;
        if (saturate)
            rook_walks<R, c, saturating>(pos, es.scratch, sq, F);
        else if (own.rooks == 1)
            rook_walks<R, c, add_only>(pos, es.scratch, sq, F);
        else
            rook_walks<R, c, unsaturated>(pos, es.scratch, sq, F);
        break;
    case QUEEN:
        own.queens++;
        es.scratch.piece_squares[c - 1][3][es.scratch.piece_counts[c - 1][3]++] = static_cast<uint8_t>(msq_own);
        if ((c == WHITE ? square_row[sq] : 11 - square_row[sq]) >= 7)
            own.seventh += 1;
        if (saturate)
            queen_walks<c, saturating>(pos, es.scratch, sq);
        else if (own.queens == 1)
            queen_walks<c, add_only>(pos, es.scratch, sq);
        else
            queen_walks<c, unsaturated>(pos, es.scratch, sq);
        break;
    default: break;
    }
}

// Cheaper-attacker mask by the type number of the attacked piece, in the
// positions of the kind bits of one side's byte.
constexpr uint8_t cheaper_mask[8] = {
    0, 0, att_pawn, att_pawn, att_pawn | att_knight | att_bishop, att_pawn | att_knight | att_bishop | att_rook, 0, 0};
constexpr int16_t hung_weight[8] = {0, 8, 12, 12, 14, 16, 0, 0};

// Hung pieces: pieces of one colour attacked by the other, on the real board.
template <class R, int c>
void hung_pieces(tposition &pos, teval_state &es, typename R::value &F) {
    tknow &own = c == WHITE ? es.Wknow : es.Bknow;
    const int own_shift = c == WHITE ? 0 : 8;
    const int enemy_shift = 8 - own_shift;
    const int sign = c == WHITE ? 1 : -1;
    int hung = 0;
    for (int sq = pos.plist[pos.plist[c].next].next; sq; sq = pos.plist[sq].next) {
        const uint16_t a = pos.attack_map[sq];
        const uint8_t enemy = static_cast<uint8_t>(a >> enemy_shift);
        if (!enemy)
            continue;
        const uint8_t mine = static_cast<uint8_t>(a >> own_shift);
        const int type = pos.board[sq] >> 4;
        if (!mine || (cheaper_mask[type] & enemy)) {
            own.hung = static_cast<int16_t>(own.hung + hung_weight[type]);
            if (type != 1)
                hung++;
        } else if (!(mine & att_pawn)) {
            if (type == 1)
                F += sign * R::w(ew_pawn_attacked) * (enemy >> 5);
            else
                own.hung = static_cast<int16_t>(own.hung + 6);
        }
    }
    if (hung > 1)
        own.hung = static_cast<int16_t>(own.hung + 8 * hung);
}

// Pins: the pieces found pinned against their king or queen.
template <class R>
void pinned_pieces(tposition &pos, teval_state &es, typename R::value &F) {
    for (int i = 0; i < es.scratch.pin_count; i++) {
        const int sq = es.scratch.pins[i];
        const uint16_t a = pos.attack_map[sq];
        const uint8_t code = pos.board[sq];
        const int t = code & 0x7c;
        const bool white = (code & 3) == WHITE;
        tknow &own = white ? es.Wknow : es.Bknow;
        const int sign = white ? -1 : 1;  // a pinned white piece costs White
        const uint8_t mine = white ? static_cast<uint8_t>(a) : static_cast<uint8_t>(a >> 8);
        const uint8_t enemy = white ? static_cast<uint8_t>(a >> 8) : static_cast<uint8_t>(a);
        if (t == KNIGHT || t == BISHOP || t == ROOK) {
            if (!(mine & att_pawn)) {
                own.hung = static_cast<int16_t>(own.hung + 6);
                F += sign * R::w(ew_pin_undefended) * (enemy >> 5);
            } else {
                F += sign * R::w(ew_pin_defended) * (enemy >> 5);
            }
            if (enemy & att_pawn) {
                own.hung = static_cast<int16_t>(own.hung + 5);
                F += sign * R::w(ew_pin_pawn_attacked);
            }
        } else if (t == QUEEN) {
            F += sign * R::w(ew_pin_queen);
            own.hung = static_cast<int16_t>(own.hung + 20);
        }
    }
}

// One direction of the king-danger count: the neighbour K + dir and the
// knight square K + kstep of the same index.
template <int c, int dir, int kstep>
[[gnu::always_inline]] inline void king_danger_dir(const tposition &pos, int K, bool sliders, bool knights, int &kh) {
    constexpr int enemy = c ^ 3;
    constexpr int own_shift = c == WHITE ? 0 : 8;
    constexpr int enemy_shift = 8 - own_shift;
    constexpr bool straight = dir == 1 || dir == -1 || dir == 10 || dir == -10;
    const int s = K + dir;
    if (pos.board[s] == EDGE)
        return;
    const uint16_t a = pos.attack_map[s];
    const uint8_t theirs = static_cast<uint8_t>(a >> enemy_shift);
    const uint8_t mine = static_cast<uint8_t>(a >> own_shift);
    const int n = theirs >> 5;
    kh += n;
    if (!mine)
        kh += (n >= 2 && (theirs & att_queen)) ? 3 : 1;
    if (pos.board[s] == EMPTY && sliders) {
        // Beyond the neighbour, over empty squares up to the first own
        // piece (an enemy piece or the frame ends the line untested): the
        // first square an enemy slider of the line's kind attacks and no
        // own piece defends.
        constexpr uint8_t slider = straight ? (att_rook | att_queen) : (att_bishop | att_queen);
        auto open = [&pos](int x) {
            const uint16_t ax = pos.attack_map[x];
            return !static_cast<uint8_t>(ax >> own_shift) && (static_cast<uint8_t>(ax >> enemy_shift) & slider);
        };
        int x = s + dir;
        while (pos.board[x] == EMPTY && !open(x))
            x += dir;
        if (pos.board[x] == EMPTY || ((pos.board[x] & 3) == c && open(x)))
            kh += 2;
    }
    if (!knights)
        return;
    const int k = K + kstep;
    const uint16_t ak = pos.attack_map[k];
    if ((static_cast<uint8_t>(ak >> enemy_shift) & att_knight) && (pos.board[k] & 3) != enemy &&
        !static_cast<uint8_t>(ak >> own_shift))
        kh += 2;
}

// King danger: attacks on the squares around a king of colour c.  Each of the
// eight directions is paired with the knight step of the same index; a
// direction off the board is skipped together with its knight step.
template <int c>
[[gnu::always_inline]] inline int king_danger(const tposition &pos, const teval_state &es) {
    const int K = c == WHITE ? es.Wknow.king : es.Bknow.king;
    // The walks beyond the king's neighbours look for enemy sliders; along
    // lines that the enemy has no piece for they can find nothing.  The four
    // diagonals of a king hold squares of the king's colour only, which a
    // bishop on the other colour never reaches; the knight squares hold
    // knight marks only where the enemy has a knight.
    const tknow &opp = c == WHITE ? es.Bknow : es.Wknow;
    const int enemy_bishop_colours =
        c == WHITE ? es.Wknow.opp_bishop_colours : es.Wknow.bishop_colours;  // real colours
    const bool straight_sliders = opp.rooks || opp.queens;
    const bool diagonal_sliders = opp.queens || (enemy_bishop_colours & square_colour[K]);
    const bool knights = opp.knights;
    static_assert(line_steps[4] == 11 && line_steps[5] == -11 && line_steps[6] == 9 && line_steps[7] == -9,
                  "directions 4 to 7 are the diagonals");
    int kh = 0;
    king_danger_dir<c, line_steps[0], knight_steps[0]>(pos, K, straight_sliders, knights, kh);
    king_danger_dir<c, line_steps[1], knight_steps[1]>(pos, K, straight_sliders, knights, kh);
    king_danger_dir<c, line_steps[2], knight_steps[2]>(pos, K, straight_sliders, knights, kh);
    king_danger_dir<c, line_steps[3], knight_steps[3]>(pos, K, straight_sliders, knights, kh);
    king_danger_dir<c, line_steps[4], knight_steps[4]>(pos, K, diagonal_sliders, knights, kh);
    king_danger_dir<c, line_steps[5], knight_steps[5]>(pos, K, diagonal_sliders, knights, kh);
    king_danger_dir<c, line_steps[6], knight_steps[6]>(pos, K, diagonal_sliders, knights, kh);
    king_danger_dir<c, line_steps[7], knight_steps[7]>(pos, K, diagonal_sliders, knights, kh);
    return kh;
}

#ifndef NDEBUG
// Debug builds: the mirrored board is the real board with the ranks flipped
// and the colours exchanged.
bool mirror_ok(const tposition &pos, const teval_scratch &sc) {
    for (int sq = 21; sq <= 98; sq++) {
        const uint8_t c = pos.board[sq];
        const uint8_t want = (c == EMPTY || c == EDGE) ? c : static_cast<uint8_t>(c ^ 3);
        if (sc.mboard[flip_rank[sq]] != want)
            return false;
    }
    return true;
}
#endif

int count_type(const tposition &pos, int c, int type) {
    int n = 0;
    for (int sq = pos.plist[pos.plist[c].next].next; sq; sq = pos.plist[sq].next)
        if ((pos.board[sq] & 0x7c) == type)
            n++;
    return n;
}

int count_pieces(const tposition &pos, int c) {
    int n = 0;
    for (int sq = pos.plist[pos.plist[c].next].next; sq; sq = pos.plist[sq].next)
        n++;
    return n;
}

void reset_know(tknow &k, int king) {
    memset(&k, 0, sizeof k);
    k.min_bishop_mobility = 100;
    k.min_pawn_file = 9;
    k.max_pawn_file = 0;
    k.king = static_cast<uint8_t>(king);
}

// An evaluation handed over to endgame knowledge: its score is not the
// terms' (evaluate_with then adds the board's material, which that
// knowledge is written against).  Only evaluations with a given record
// note it.
template <class R>
inline typename R::value handed_over(teval_state &es, int32_t v) {
    if constexpr (!R::fixed)
        es.scratch.handed_over = true;
    return v;
}

}  // namespace

// Score the current position for the side to move (positional part only,
// the material balance is added by evaluate), with 4 in White's favour.
template <class R>
typename R::value static_eval_t(teval_state &es, tposition &pos) {
    using V = typename R::value;
    const tgamenode &node = pos.G[pos.gamecnt];
    const int32_t T = es.search.total_material;
    const int32_t draw_value = (pos.ply & 1) ? -draw_score : draw_score;
    const bool show = showing_for<R>(es);
    if constexpr (!R::fixed)
        es.scratch.handed_over = false;
    const int wk = pos.plist[WHITE].next, bk = pos.plist[BLACK].next;

    // The knowledge records and the attack map are cleared first, so that an
    // evaluation that ends in a hand-over below leaves nothing of an earlier
    // position for the search and the capture generator to read.  All 120
    // words are cleared: pawns, knights, bishops and queens mark frame cells
    // as well (the king-danger count reads knight squares on the frame).
    // Above T = 1200 no hand-over can come, and the map is overwritten by the
    // pawn marks below.
    reset_know(es.Wknow, wk);
    reset_know(es.Bknow, bk);

    // 1. Endgames with knowledge of their own.
    if (T <= 1200) {
        memset(pos.attack_map, 0, sizeof pos.attack_map);
        if (T == 450) {
            int32_t v = minor_pawn_score(pos);
            if (v)
                return handed_over<R>(es, v + draw_value);
        } else if (T == 700) {
            // A set position has no move below it: count it as no capture.
            const int captured = pos.gamecnt > 0 ? pos.G[pos.gamecnt - 1].m.captured : 0;
            if (node.mtrl == 350 && captured == 0)
                return handed_over<R>(es, draw_value);
            const int wn = count_type(pos, WHITE, KNIGHT);
            if (wn == 1)
                return handed_over<R>(es, kbnk_score(pos, WHITE));
            if (wn == 2)
                return handed_over<R>(es, pos.side == WHITE ? draw_value - 700 : draw_value + 700);
            if (wn == 0) {
                const int bn = count_type(pos, BLACK, KNIGHT);
                if (bn == 1)
                    return handed_over<R>(es, kbnk_score(pos, BLACK));
                if (bn == 2)
                    return handed_over<R>(es, pos.side == BLACK ? draw_value - 700 : draw_value + 700);
            }
        } else if (T == 1200 && abs(node.mtrl - node.xmtrl) == 100 &&
                   count_pieces(pos, WHITE) + count_pieces(pos, BLACK) == 3) {
            return handed_over<R>(es, krpkr_score(pos));
        }
    }

    // 2. Reset.  The attack map starts with the pawns' marks; the pawn files
    // and spans come with them from the pawn table.
    const tpawn_entry &pe = pawn_entry<typename R::pawn_policy>(es, pos);
    es.scratch.pawn_info[0] = pe.info[0];
    es.scratch.pawn_info[1] = pe.info[1];
    es.scratch.pawn_files[0] = &pe.files[0];
    es.scratch.pawn_files[1] = &pe.files[1];
    es.scratch.pawn_sums[0] = &pe.sums[0];
    es.scratch.pawn_sums[1] = &pe.sums[1];
    memcpy(pos.attack_map, pe.map, sizeof pos.attack_map);
    memcpy(es.scratch.wpf, pe.wpf, sizeof es.scratch.wpf);
    memcpy(es.scratch.bpf, pe.bpf, sizeof es.scratch.bpf);
    memcpy(es.scratch.wpawn_rear, pe.wrear, sizeof es.scratch.wpawn_rear);
    memcpy(es.scratch.bpawn_rear, pe.brear, sizeof es.scratch.bpawn_rear);
    es.Wknow.pawns = pe.wpawns;
    es.Bknow.pawns = pe.bpawns;
    es.Wknow.min_pawn_file = pe.wmin;
    es.Wknow.max_pawn_file = pe.wmax;
    es.Bknow.min_pawn_file = pe.bmin;
    es.Bknow.max_pawn_file = pe.bmax;
    memcpy(es.scratch.mboard, pe.mirror, sizeof es.scratch.mboard);
    es.scratch.mboard[flip_rank[wk]] = static_cast<uint8_t>(pos.board[wk] ^ 3);
    es.scratch.mboard[flip_rank[bk]] = static_cast<uint8_t>(pos.board[bk] ^ 3);
    es.scratch.pin_count = 0;
    memset(es.scratch.piece_counts, 0, sizeof es.scratch.piece_counts);
    V F = 0, M = 0, E = 0;

    // 3. Scan White's pieces, then Black's, in piece-list order.
    // At most two pawns attack a square, and each piece marks a square at
    // most once: with no more than 7 - min(2, pawns) pieces besides the
    // pawns and the king, no count of the side can pass 7.
    int wfree = 7 - (pe.wpawns < 2 ? pe.wpawns : 2), bfree = 7 - (pe.bpawns < 2 ? pe.bpawns : 2);
    for (int sq = pos.plist[wk].next; sq; sq = pos.plist[sq].next)
        scan_piece<R, WHITE>(pos, es, sq, F, wfree);
    for (int sq = pos.plist[bk].next; sq; sq = pos.plist[sq].next)
        scan_piece<R, BLACK>(pos, es, sq, F, bfree);
    assert(mirror_ok(pos, es.scratch));

    // An advanced pawn (rank 6 or 7 seen from its side) with a free path
    // threatens to run: a danger for the other side's pieces.
    for (int c = WHITE; c <= BLACK; c++) {
        const int fwd = c == WHITE ? 10 : -10;
        tknow &opp = c == WHITE ? es.Bknow : es.Wknow;
        for (int i = 0; i < pe.nadvanced[c - 1]; i++) {
            const int sq = pe.advanced[c - 1][i];
            if (pos.board[sq + fwd] != EMPTY)
                continue;
            const uint8_t two = pos.board[sq + 2 * fwd];
            opp.hung = static_cast<int16_t>(opp.hung + ((two == EMPTY || two == EDGE) ? 20 : 4));
        }
    }

    // 4. Kings and pawns only.
    const int pawns = es.Wknow.pawns + es.Bknow.pawns;
    if (T == 100 * pawns)
        return handed_over<R>(es, pawn_endgame(es, pos));
    if (show)
        show_line(es, " (w/b) mobility = %i\n", ival(F));

    // 5. Pins; 6. hung pieces.
    pinned_pieces<R>(pos, es, F);
    hung_pieces<R, WHITE>(pos, es, F);
    hung_pieces<R, BLACK>(pos, es, F);
    if (show && (es.Wknow.hung || es.Bknow.hung))
        show_line(es, " (w/b) hung pieces = %i\n", es.Bknow.hung - es.Wknow.hung);

    // 7. King danger.
    es.Wknow.khung = clamp_khung(king_danger<WHITE>(pos, es));
    es.Bknow.khung = clamp_khung(king_danger<BLACK>(pos, es));

    // 8. Kings on opposite wings.
    if (T >= wing_threshold) {
        const int wf = wk % 10, bf = bk % 10;
        if (wf <= 4 && bf >= 6)
            es.Wknow.wing_q = es.Bknow.wing_k = 1;
        if (wf >= 6 && bf <= 4)
            es.Wknow.wing_k = es.Bknow.wing_q = 1;
    }

    // 9. Danger to the pieces starts both phase scores.
    if (es.Wknow.hung || es.Bknow.hung)
        M = E = scaled<R>(es.Bknow.hung - es.Wknow.hung, ew_hung_scale, 1);

    // 10. Castling status: lost rights, or the king's path attacked.
    es.Wknow.castle_lost = node.castle & 3;
    es.Bknow.castle_lost = (node.castle >> 2) & 3;
    if ((pos.attack_map[F1] | pos.attack_map[G1]) >> 8)
        es.Wknow.castle_lost |= 1;
    if ((pos.attack_map[D1] | pos.attack_map[C1]) >> 8)
        es.Wknow.castle_lost |= 2;
    if ((pos.attack_map[F8] | pos.attack_map[G8]) & 0xff)
        es.Bknow.castle_lost |= 1;
    if ((pos.attack_map[D8] | pos.attack_map[C8]) & 0xff)
        es.Bknow.castle_lost |= 2;

    // 11. The per-side passes: White on the real board, Black on the mirror.
    tpass_t<V> white{es, pos, pos.board, es.scratch.wpf, es.scratch.bpf, &es.Wknow, &es.Bknow,
                     wk, bk,  dist[bk],  false,          "(whi)",        0,         0};
    side_pass_t<R>(white);
    M += white.m;
    E += white.e;
    const int mk = flip_rank[bk], mwk = flip_rank[wk];
    tpass_t<V> black{es, pos, es.scratch.mboard, es.scratch.bpf, es.scratch.wpf, &es.Bknow, &es.Wknow,
                     mk, mwk, dist[mwk],         true,           "(bla)",        0,         0};
    side_pass_t<R>(black);
    M -= black.m;
    E -= black.e;

    // 12. Pawn spread in the endgame, development otherwise.
    if (T < 3000) {
        E += outside_pawns_t<R>(es) * spread_scale / (T - 100 * pawns + spread_scale);
    } else {
        if (pos.side == WHITE && es.Wknow.hung < 10 && es.Wknow.undeveloped > 1)
            es.Wknow.undeveloped -= 2;
        if (pos.side == BLACK && es.Bknow.hung < 10 && es.Bknow.undeveloped > 1)
            es.Bknow.undeveloped -= 2;
        const int w = es.Wknow.undeveloped, b = es.Bknow.undeveloped;
        const int x = w > b ? w : b;
        const V dev = scaled<R>(x * (b - w), ew_development_scale, 8) + R::w(ew_development) * (b - w);
        M += dev;
        if (show) {
            show_line(es, " (   ) %i %i\n", b, w);
            if (ival(dev))
                show_line(es, " (w/b) development = %i\n", ival(dev));
        }
    }

    // 13. King safety, softened by the shelter.
    M += R::w(ew_king_attack) * (es.Bknow.khung - es.Wknow.khung);
    es.Wknow.khung = clamp_khung(es.Wknow.khung - es.Wknow.shelter / 3);
    es.Bknow.khung = clamp_khung(es.Bknow.khung - es.Bknow.shelter / 3);
    if (es.Wknow.khung > 1) {
        M -= scaled<R>(es.Wknow.khung * es.Wknow.khung, ew_king_safety_scale, 1);
        if (show)
            show_line(es, " (whi) king safety = %i\n", -es.Wknow.khung * es.Wknow.khung);
    }
    if (es.Bknow.khung > 1) {
        M += scaled<R>(es.Bknow.khung * es.Bknow.khung, ew_king_safety_scale, 1);
        if (show)
            show_line(es, " (bla) king safety = %i\n", -es.Bknow.khung * es.Bknow.khung);
    }

    // 14. Quiet flags for the search.
    es.Wknow.quiet = es.Wknow.hung < 10 && es.Wknow.khung < 2;
    es.Bknow.quiet = es.Bknow.hung < 10 && es.Bknow.khung < 2;

    // 15. Traded pieces: the side ahead likes trading pieces, not pawns;
    // a small lead without pawns is worth only half.
    const int wmat = pos.side == WHITE ? node.mtrl : node.xmtrl;
    const int bmat = pos.side == WHITE ? node.xmtrl : node.mtrl;
    const int d = wmat - bmat;
    if (d) {
        V t;
        if (d > 0)
            t = (es.Wknow.pawns == 0 && d < pawnless_lead)
                    ? V(-(d / 2))
                    : scaled<R>(d * (es.Wknow.pawns - 2 * es.Bknow.queens - es.Bknow.rooks - es.Bknow.bishops -
                                     es.Bknow.knights),
                                ew_trade_scale, 30);
        else
            t = (es.Bknow.pawns == 0 && d > -pawnless_lead)
                    ? V(-(d / 2))
                    : scaled<R>(d * (es.Bknow.pawns - 2 * es.Wknow.queens - es.Wknow.rooks - es.Wknow.bishops -
                                     es.Wknow.knights),
                                ew_trade_scale, 30);
        E += t;
        M += t / 2;
        if (show)
            show_line(es, " (w/b) traded pieces/pawns = %i\n", ival(t));
    }

    // 16. Blend middlegame and endgame by the material on the board.
    if (T < 3000)
        F += E;
    else if (T <= 6000)
        F += (6000 - T) * E / 3000 + (T - 3000) * M / 3000;
    else
        F += M;

    // 17. Bishops of opposite colours and nothing else: towards a draw.
    if (T < 3000 && es.Wknow.bishops && es.Bknow.bishops &&
        (es.Wknow.bishop_colours == 1 || es.Wknow.bishop_colours == 2) &&
        (es.Wknow.bishop_colours ^ es.Wknow.opp_bishop_colours) == 3 && !es.Wknow.knights && !es.Wknow.rooks &&
        !es.Wknow.queens && !es.Bknow.knights && !es.Bknow.rooks && !es.Bknow.queens) {
        F /= 2;
        const int q = (node.mtrl - node.xmtrl) / 4;
        if (q > 0)
            F += pos.side == WHITE ? -50 - q : 50 + q;
        if (q < 0)
            F += pos.side == WHITE ? 50 - q : -50 + q;
    }

    // 18. For the side to move; the 4 always counts for White.
    return pos.side == WHITE ? F + 4 : -4 - F;
}
