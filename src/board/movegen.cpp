// Move generation: every legal move (generate), the captures and queen
// promotions of the quiescence search (generate_captures), and captures,
// promotions and direct checks for its first plies (generate_checks).
//
// One pass over the piece list of the side to move, king first; the order
// of the moves is fixed (piece list order, then the step and direction
// tables, near squares before far ones) because the search breaks ties of
// its ordering scores by list order.  Only moves whose legality is in doubt
// are tested: moves of the king, of pinned pieces, en passant, and every
// move while in check.
#include <cassert>
#include <cstring>
#include <initializer_list>

#include "board/position.h"

#include "board/bitboard.h"

namespace {

// Legality marks per origin square, rebuilt by every generation:
//   0           no test needed
//   1, 9, 10, 11  a piece pinned along a line with that step (absolute value):
//               its move is legal exactly when it goes along the same line
//   PIN_KING    the own king: legal when the destination is not attacked
//               with the king lifted off its square
//   PIN_CHECK   in check by one piece: legal exactly when the move takes the
//               checker or steps onto the line between it and the king
//   PIN_NEVER   in check: a pinned piece, or any piece but the king in a
//               double check; no move is legal
//   PIN_FULL    make the move, test the own king, unmake (en passant always)
// Every non-zero mark gives the same verdict as making the move and testing
// the king; the shortcuts only avoid the work.
constexpr uint8_t PIN_NEVER = 0x10;
constexpr uint8_t PIN_CHECK = 0x20;
constexpr uint8_t PIN_KING = 0x40;
constexpr uint8_t PIN_FULL = 0x80;
// The marks are the position's gen.pinned.  In check by one piece,
// gen.block marks the checker's square and, for a slider, the squares
// between it and the king.

inline void fill(tmove &m, int from, int to, int special, int piece, int captured, int newpiece) {
    m.from = static_cast<uint8_t>(from);
    m.to = static_cast<uint8_t>(to);
    m.special = static_cast<uint8_t>(special);
    m.piece = static_cast<uint8_t>(piece);
    m.captured = static_cast<uint8_t>(captured);
    m.newpiece = static_cast<uint8_t>(newpiece);
    m.value = 0;
    m.cost = 100;
}

// Geometry by square difference (to - from + 119): whether a knight, a rook
// line or a bishop line joins two squares, and the line's step.
struct tgeometry {
    uint8_t kind[239];
    int8_t step[239];
    uint8_t line[239];  // index of the step in line_steps
};
constexpr uint8_t GEO_KNIGHT = 1, GEO_ORTH = 2, GEO_DIAG = 4;
constexpr tgeometry geometry = [] {
    tgeometry g{};
    for (int st : knight_steps)
        g.kind[119 + st] = GEO_KNIGHT;
    for (int i = 0; i < 8; i++) {
        const int d = line_steps[i];
        for (int n = 1; n <= 7; n++) {
            g.kind[119 + n * d] = i < 4 ? GEO_ORTH : GEO_DIAG;
            g.step[119 + n * d] = static_cast<int8_t>(d);
            g.line[119 + n * d] = static_cast<uint8_t>(i);
        }
    }
    return g;
}();

// Attack reach by square difference (target - attacker + 119) and by the
// attacker's square code: a bit for each kind of piece that could attack
// across that difference.  Pawns, knights and kings attack by contact; for a
// rook, bishop or queen the line between must still be found empty (the
// difference alone may also fit a line that wraps round the frame, which
// the walk then stops at).
constexpr uint8_t REACH_WPAWN = 1, REACH_BPAWN = 2, REACH_KNIGHT = 4, REACH_KING = 8, REACH_ORTH = 16, REACH_DIAG = 32;
struct treach {
    uint8_t by_diff[239];
    uint8_t by_code[128];
};
constexpr treach reach = [] {
    treach r{};
    for (int i = 0; i < 239; i++) {
        if (geometry.kind[i] == GEO_KNIGHT)
            r.by_diff[i] |= REACH_KNIGHT;
        if (geometry.kind[i] == GEO_ORTH)
            r.by_diff[i] |= REACH_ORTH;
        if (geometry.kind[i] == GEO_DIAG)
            r.by_diff[i] |= REACH_DIAG;
    }
    for (int d : line_steps)
        r.by_diff[119 + d] |= REACH_KING;
    r.by_diff[119 + 9] |= REACH_WPAWN;
    r.by_diff[119 + 11] |= REACH_WPAWN;
    r.by_diff[119 - 9] |= REACH_BPAWN;
    r.by_diff[119 - 11] |= REACH_BPAWN;
    for (int c = WHITE; c <= BLACK; c++) {
        r.by_code[PAWN | c] = c == WHITE ? REACH_WPAWN : REACH_BPAWN;
        r.by_code[KNIGHT | c] = REACH_KNIGHT;
        r.by_code[KING | c] = REACH_KING;
        r.by_code[ROOK | c] = REACH_ORTH;
        r.by_code[BISHOP | c] = REACH_DIAG;
        r.by_code[QUEEN | c] = REACH_ORTH | REACH_DIAG;
    }
    return r;
}();

// The same answer as attacked(sq, c) != 0, found by going through the
// pieces of c instead of looking along every line from sq: one table test
// per piece, a walk only for a slider on a line with sq.  Reads the piece
// list of c, so only for positions whose lists are complete (inside the
// generators).  Debug builds check the king's step test against it.
[[maybe_unused]] bool attacked_from_list(tposition &pos, int sq, int c) {
    for (int p = pos.plist[c].next; p; p = pos.plist[p].next) {
        const int hit = reach.by_diff[119 + sq - p] & reach.by_code[pos.board[p]];
        if (!hit)
            continue;
        if (hit < REACH_ORTH)
            return true;
        const int d = geometry.step[119 + sq - p];
        int t = p + d;
        while (t != sq && pos.board[t] == EMPTY)
            t += d;
        if (t == sq)
            return true;
    }
    return false;
}

// see(from, to, board) for a move of the side whose piece stands on from,
// answered at once when none of the opponent's pieces would take part in
// the exchange: then it is the value of what stands on to.  A piece of the
// opponent takes part when it attacks to by contact (pawn, knight, king) or
// is a slider that the exchange evaluation finds on its line from to: over
// empty squares and the lifted mover, through a pawn on the first square of
// a diagonal that attacks to, and behind sliders of either colour that move
// along the line.  Only when such a piece exists is the full evaluation run.
//
// Does the slider on p, on a line of its kind with `to`, take part?
bool slider_takes_part(tposition &pos, int from, int to, int p) {
    const int g = 119 + p - to;
    const int d = geometry.step[g];
    const int fits = geometry.kind[g] == GEO_ORTH ? ROOK : BISHOP;
    int s = to + d;
    while (pos.board[s] == EMPTY || s == from)
        s += d;
    if (s == p)
        return true;
    if (s == to + d) {
        const int code = pos.board[s], type = code & 0x7c;
        if (type == KING)
            return false;
        if (type == PAWN && fits == BISHOP && (code & 3) == (d < 0 ? WHITE : BLACK)) {
            s += d;
            while (pos.board[s] == EMPTY || s == from)
                s += d;
            if (s == p)
                return true;
        }
    }
    for (;;) {
        const int type = pos.board[s] & 0x7c;
        if (type != QUEEN && type != fits)
            return false;
        s += d;
        while (pos.board[s] == EMPTY || s == from)
            s += d;
        if (s == p)
            return true;
    }
}
}  // namespace

// The opponent's pieces that could take part are found on the bitboards:
// those attacking `to` by contact, and the sliders standing on a line of
// their kind through it (only those are walked).
int see_move(tposition &pos, int from, int to) {
    const int x = (pos.board[from] & 3) ^ 3;
    const int ts = hsquare_table.v[to];
    const int behind = x == WHITE ? -10 : 10;  // an enemy pawn attacks to from the squares beside to + behind
    if (pos.board[to + behind - 1] == (PAWN | x) || pos.board[to + behind + 1] == (PAWN | x) ||
        (step_reach.knight[ts] & pieces_of(pos, KNIGHT | x)) || (step_reach.king[ts] & pieces_of(pos, KING | x)))
        return see(pos, from, to, pos.board);
    const uint64_t queens = pieces_of(pos, QUEEN | x);
    uint64_t sliders = ((pieces_of(pos, ROOK | x) | queens) & line_sets.rook[ts]) |
                       ((pieces_of(pos, BISHOP | x) | queens) & line_sets.bishop[ts]);
    for (; sliders; sliders &= sliders - 1)
        if (slider_takes_part(pos, from, to, line_sets.square[__builtin_ctzll(sliders)]))
            return see(pos, from, to, pos.board);
    assert(see(pos, from, to, pos.board) == piece_value[pos.board[to] >> 4]);
    return piece_value[pos.board[to] >> 4];
}

namespace {

// The king's steps by square difference (to - from + 11): the bit of the
// step in the king's attack mask below.
struct tking_step_bit {
    uint32_t v[23];
};
constexpr tking_step_bit king_step_bit = [] {
    tking_step_bit t{};
    for (int j = 0; j < 8; j++)
        t.v[11 + line_steps[j]] = 1u << j;
    return t;
}();

// The king's steps (bits j of line_steps) to squares the other side
// attacks with the king lifted off its square, found at the first king
// move a generation tests and then kept for its other king moves: the
// board does not change during one generation.  Only the steps to squares
// not held by an own piece are looked at (no other step is ever tested).
// Each answer is the one attacked_from_list gives for that square.  (The
// position's gen.king_steps_known and gen.king_steps_attacked.)

unsigned find_king_steps_attacked(tposition &pos, int k) {
    const int c = pos.board[k] & 3, x = c ^ 3;
    // The board without the king, and every square the enemy pawns, king
    // and knights attack.
    const uint64_t occupied = (pos.occupied_by[WHITE] | pos.occupied_by[BLACK]) ^ square_bit.v[k];
    const uint64_t pawns = pieces_of(pos, PAWN | x);
    uint64_t contact = x == WHITE ? ((pawns & ~FILE_A_BB) << 7) | ((pawns & ~FILE_H_BB) << 9)
                                  : ((pawns & ~FILE_A_BB) >> 9) | ((pawns & ~FILE_H_BB) >> 7);
    contact |= step_reach.king[hsquare_table.v[pos.plist[x].next]];
    for (uint64_t b = pieces_of(pos, KNIGHT | x); b; b &= b - 1)
        contact |= step_reach.knight[__builtin_ctzll(b)];
    const uint64_t queens = pieces_of(pos, QUEEN | x);
    const uint64_t rooks = pieces_of(pos, ROOK | x) | queens, bishops = pieces_of(pos, BISHOP | x) | queens;
    unsigned hit = 0;
    for (int j = 0; j < 8; j++) {
        const int t = k + line_steps[j];
        if (pos.board[t] & c)
            continue;  // an own piece or the frame
        const int ts = hsquare_table.v[t];
        // A slider is looked for only when one of its kind stands on a line
        // through the square at all.
        if ((contact & square_bit.v[t]) || ((rooks & line_sets.rook[ts]) && (rook_reach(occupied, ts) & rooks)) ||
            ((bishops & line_sets.bishop[ts]) && (bishop_reach(occupied, ts) & bishops)))
            hit |= 1u << j;
    }
    return hit;
}

// Is the square the own king steps to (from its square `from`) attacked by
// the other side, with the king lifted off its square?
inline bool king_square_attacked(tposition &pos, int from, int to) {
    if (!pos.gen.king_steps_known) {
        pos.gen.king_steps_attacked = find_king_steps_attacked(pos, from);
        pos.gen.king_steps_known = true;
    }
    const bool hit = (pos.gen.king_steps_attacked & king_step_bit.v[11 + to - from]) != 0;
#ifndef NDEBUG
    const uint8_t king = pos.board[from];
    pos.board[from] = EMPTY;
    assert(hit == attacked_from_list(pos, to, pos.side ^ 3));
    pos.board[from] = king;
#endif
    return hit;
}

// The full test: make, is the own king attacked, unmake.
inline bool legal_by_making(tposition &pos, const tmove &m) {
    make_move(pos, m);
    bool ok = attacked(pos, pos.plist[pos.side ^ 3].next, pos.side) == 0;
    unmake_move(pos, m);
    return ok;
}

// Decides a move from a marked square (list[count], already filled) whose
// line has step `dir` (absolute value; 0 for knight moves).  Making and
// unmaking a capture links the captured piece in again right after its
// king, legal or not; the shortcuts do the same so that the lists, and with
// them the order of later generations, come out as if the move had been
// made and taken back.
__attribute__((noinline)) bool check_legal(tposition &pos, tmove &m, int mark, int dir) {
    bool ok;
    if (mark == PIN_FULL || m.special) {
        ok = legal_by_making(pos, m);
    } else {
        if (mark == PIN_KING) {
            ok = !king_square_attacked(pos, m.from, m.to);
        } else if (mark == PIN_CHECK) {
            ok = pos.gen.block[m.to] != 0;
        } else {
            ok = mark == dir;  // PIN_NEVER matches no step
        }
        if (m.captured) {
            // unlink the captured piece and put it back directly after its king
            int s = m.to, c = m.captured & 3;
            tplistnode n = pos.plist[s];
            pos.plist[n.prev].next = n.next;
            if (n.next)
                pos.plist[n.next].prev = n.prev;
            int k = pos.plist[c].next, nx = pos.plist[k].next;
            pos.plist[s].prev = static_cast<uint8_t>(k);
            pos.plist[s].next = static_cast<uint8_t>(nx);
            if (nx)
                pos.plist[nx].prev = static_cast<uint8_t>(s);
            pos.plist[k].next = static_cast<uint8_t>(s);
        }
    }
    return ok;
}

// Adds an ordinary move (special 0) with line step `dir` for the pin test;
// `mark` is pinned[from], read once per piece by the callers.
// The count is a local of the generator (kept in a register), so that the
// byte stores of the move records do not force it through memory.
[[gnu::always_inline]] inline void put(tposition &pos, tmove *list, int &count, int from, int to, int piece,
                                       int captured, int newpiece, int dir, int mark) {
    fill(list[count], from, to, 0, piece, captured, newpiece);
    if (!mark) {
        count++;
    } else if (!captured && mark != PIN_FULL) {
        // check_legal's verdicts for a move that takes nothing, without the
        // call: nothing to link back into a list.
        if (mark == PIN_KING)
            count += !king_square_attacked(pos, from, to);
        else if (mark == PIN_CHECK)
            count += pos.gen.block[to] != 0;
        else
            count += mark == dir;  // PIN_NEVER matches no step
    } else {
        count += check_legal(pos, list[count], mark, dir);
    }
}

// Pin scan for the side to move: the king's square gets PIN_KING, and each
// own piece that alone stands between the king and an enemy slider moving
// along that line gets the line's step.
void pin_scan(tposition &pos) {
    memset(pos.gen.pinned + 20, 0, 80);
    const int c = pos.side, x = pos.side ^ 3;
    const int k = pos.plist[c].next;
    pos.gen.pinned[k] = PIN_KING;
    pos.gen.king_steps_known = false;
    // A pin needs an enemy slider on a line of its kind through the king
    // with exactly one piece between them, an own one.
    const int ks = hsquare_table.v[k];
    const uint64_t queens = pieces_of(pos, QUEEN | x);
    uint64_t pinners = ((pieces_of(pos, ROOK | x) | queens) & line_sets.rook[ks]) |
                       ((pieces_of(pos, BISHOP | x) | queens) & line_sets.bishop[ks]);
    if (!pinners)
        return;
    const uint64_t occupied = pos.occupied_by[WHITE] | pos.occupied_by[BLACK], own = pos.occupied_by[c];
    for (; pinners; pinners &= pinners - 1) {
        const int q = __builtin_ctzll(pinners);
        const int g = 119 + line_sets.square[q] - k;
        const uint64_t between = between_on_line(ks, q, geometry.line[g] >> 1) & occupied;
        if (between && !(between & (between - 1)) && (between & own)) {
            const int d = geometry.step[g];
            pos.gen.pinned[line_sets.square[__builtin_ctzll(between)]] = static_cast<uint8_t>(d < 0 ? -d : d);
        }
    }
}

// The own piece pinned on ray i from the king k of colour c: an own piece
// first, then an enemy slider that moves along that line.  Returns the
// pinned piece's square, 0 for none.
inline int pin_of_ray(tposition &pos, int k, int i, int c, int x) {
    const int d = line_steps[i];
    int s = k + d;
    while (pos.board[s] == EMPTY)
        s += d;
    if ((pos.board[s] & 3) != c)
        return 0;
    const int p = s;
    s += d;
    while (pos.board[s] == EMPTY)
        s += d;
    const int code = pos.board[s];
    if ((code & 3) != x)
        return 0;
    const int type = code & 0x7c;
    return type == QUEEN || (type == ROOK && i < 4) || (type == BISHOP && i >= 4) ? p : 0;
}

// The marks of the side not to move, kept by the perft's last-but-one ply
// for all its children (pins_before_children): the pinned square of each
// ray from that side's king (the position's gen.child_pin_of_ray).

// In check: find the checkers.  A pinned piece cannot help against a check
// (the pin line and the checking line meet only at the king), in a double
// check only the king can move, and against a single check a move must take
// the checker or block its line.
void mark_in_check(tposition &pos) {
    pin_scan(pos);
    const int c = pos.side, x = pos.side ^ 3, k = pos.plist[c].next;
    memset(pos.gen.block + 20, 0, 80);
    int checkers = 0;
    const int pawn_a = c == WHITE ? k + 9 : k - 9, pawn_b = c == WHITE ? k + 11 : k - 11;
    for (int p : {pawn_a, pawn_b}) {
        if (pos.board[p] == (PAWN | x)) {
            pos.gen.block[p] = 1;
            checkers++;
        }
    }
    for (int st : knight_steps) {
        if (pos.board[k + st] == (KNIGHT | x)) {
            pos.gen.block[k + st] = 1;
            checkers++;
        }
    }
    for (int i = 0; i < 8; i++) {
        const int d = line_steps[i];
        int t = k + d;
        while (pos.board[t] == EMPTY)
            t += d;
        const int code = pos.board[t];
        if ((code & 3) != x)
            continue;
        const int type = code & 0x7c;
        if (type == QUEEN || (type == ROOK && i < 4) || (type == BISHOP && i >= 4)) {
            for (int u = k + d; u != t; u += d)
                pos.gen.block[u] = 1;
            pos.gen.block[t] = 1;
            checkers++;
        }
    }
    for (int s = pos.plist[k].next; s; s = pos.plist[s].next) {
        if (checkers == 0)
            pos.gen.pinned[s] = PIN_FULL;  // not a check we can see: test by making
        else if (pos.gen.pinned[s] || checkers > 1)
            pos.gen.pinned[s] = PIN_NEVER;
        else
            pos.gen.pinned[s] = PIN_CHECK;
    }
}

inline int absdir(int d) {
    return d < 0 ? -d : d;
}

// The four promotions, queen first.
[[gnu::always_inline]] inline void promotions(tposition &pos, tmove *list, int &count, int from, int to, int captured,
                                              int c, int dir, int mark) {
    const int pawn = PAWN | c;
    put(pos, list, count, from, to, pawn, captured, QUEEN | c, dir, mark);
    put(pos, list, count, from, to, pawn, captured, ROOK | c, dir, mark);
    put(pos, list, count, from, to, pawn, captured, BISHOP | c, dir, mark);
    put(pos, list, count, from, to, pawn, captured, KNIGHT | c, dir, mark);
}

// add_move for the generators: the same, inlined so that their count stays
// in a register.
[[gnu::always_inline]] inline void add_special(tposition &pos, tmove *list, int &count, int from, int to, int special,
                                               int newpiece) {
    tmove &m = list[count];
    fill(m, from, to, special, pos.board[from], pos.board[to], newpiece);
    const uint8_t mark = pos.gen.pinned[from];
    if (special == 0 && !mark) {
        count++;
        return;
    }
    // The line of the move decides a pin; promotions go straight (10) or
    // diagonally (9, 11), en passant is always made and taken back.
    int d = to - from;
    d = d < 0 ? -d : d;
    count += check_legal(pos, m, mark ? mark : PIN_FULL, d);
}

template <int C>
int generate_side(tposition &pos, tmove *list, int incheck) {
    int count = 0;
    constexpr int X = C ^ 3;
    constexpr int up = C == WHITE ? 10 : -10;
    constexpr int cap1 = C == WHITE ? 9 : -9;  // first capture, then the second
    constexpr int cap2 = C == WHITE ? 11 : -11;

    for (int s = pos.plist[C].next; s; s = pos.plist[s].next) {
        const int piece = pos.board[s], mark = pos.gen.pinned[s];
        switch (piece & 0x7c) {
        case PAWN: {
            const int t = s + up;
            const bool last = C == WHITE ? t >= A8 : t <= H1;
            if (pos.board[t] == EMPTY) {
                if (last) {
                    promotions(pos, list, count, s, t, 0, C, 10, mark);
                } else {
                    put(pos, list, count, s, t, piece, 0, piece, 10, mark);
                    if ((C == WHITE ? s < A3 : s > H6) && pos.board[t + up] == EMPTY)
                        put(pos, list, count, s, t + up, piece, 0, piece, 10, mark);
                }
            }
            for (int cd : {cap1, cap2}) {
                const int u = s + cd, v = pos.board[u];
                if ((v & 3) != X)
                    continue;
                if (last)
                    promotions(pos, list, count, s, u, v, C, absdir(cd), mark);
                else
                    put(pos, list, count, s, u, piece, v, piece, absdir(cd), mark);
            }
            break;
        }
        case KNIGHT:
            for (int st : knight_steps) {
                const int t = s + st, v = pos.board[t];
                if (!(v & C))
                    put(pos, list, count, s, t, piece, v, piece, 0, mark);
            }
            break;
        case KING:
            for (int st : line_steps) {
                const int t = s + st, v = pos.board[t];
                if (!(v & C))
                    put(pos, list, count, s, t, piece, v, piece, 0, mark);
            }
            break;
        default: {
            // Sliders: bishop the diagonal steps, rook the orthogonal ones,
            // queen all eight in table order.
            const int type = piece & 0x7c;
            const int first = type == BISHOP ? 4 : 0, end = type == ROOK ? 4 : 8;
            for (int i = first; i < end; i++) {
                const int d = line_steps[i], ad = absdir(d);
                int t = s + d;
                while (pos.board[t] == EMPTY) {
                    put(pos, list, count, s, t, piece, 0, piece, ad, mark);
                    t += d;
                }
                if ((pos.board[t] & 3) == X)
                    put(pos, list, count, s, t, piece, pos.board[t], piece, ad, mark);
            }
            break;
        }
        }
    }

    // En passant after an enemy double step: the own pawn left of it first.
    if (pos.gamecnt > 0) {
        const tmove &prev = pos.G[pos.gamecnt - 1].m;
        if ((prev.piece & 0x7c) == PAWN && (prev.from - prev.to == 20 || prev.to - prev.from == 20)) {
            const int passed = prev.to + up;
            for (int p : {prev.to - 1, prev.to + 1})
                if (pos.board[p] == (PAWN | C))
                    add_special(pos, list, count, p, passed, prev.to, PAWN | C);
        }
    }

    // Castling, king side first; the rights are trusted for the king and
    // rook squares, the squares between must be empty and those the king
    // crosses or reaches unattacked.
    if (!incheck) {
        const int castle = pos.G[pos.gamecnt].castle;
        if (C == WHITE) {
            if (!(castle & 1) && pos.board[F1] == EMPTY && pos.board[G1] == EMPTY && !attacked(pos, F1, BLACK) &&
                !attacked(pos, G1, BLACK))
                fill(list[count++], 21, 21, 1, 0, 0, 0);
            if (!(castle & 2) && pos.board[B1] == EMPTY && pos.board[C1] == EMPTY && pos.board[D1] == EMPTY &&
                !attacked(pos, C1, BLACK) && !attacked(pos, D1, BLACK))
                fill(list[count++], 21, 21, 2, 0, 0, 0);
        } else {
            if (!(castle & 4) && pos.board[F8] == EMPTY && pos.board[G8] == EMPTY && !attacked(pos, F8, WHITE) &&
                !attacked(pos, G8, WHITE))
                fill(list[count++], 21, 21, 1, 0, 0, 0);
            if (!(castle & 8) && pos.board[B8] == EMPTY && pos.board[C8] == EMPTY && pos.board[D8] == EMPTY &&
                !attacked(pos, C8, WHITE) && !attacked(pos, D8, WHITE))
                fill(list[count++], 21, 21, 2, 0, 0, 0);
        }
    }
    return count;
}

// The exchange test of the quiescence generators: true when a capture (or,
// with victim value 0, a move to an empty square) by a dearer piece loses
// material.  Down to depth -200 the exchange evaluation decides; deeper the
// evaluation's attack map of the opponent's half.  `qdepth` is the remaining
// depth of the quiescence node that asks.
//
// A square an enemy pawn attacks needs no exchange evaluation when the mover
// is worth more than a pawn above the victim: the pawn takes the mover, and
// whatever follows, the side that moved wins back at most that pawn, so the
// exchange comes out below zero.
template <int C>
inline bool bad_exchange(tposition &pos, int from, int to, int mover_value, int victim_value, int qdepth) {
    if (mover_value <= victim_value)
        return false;
    if (qdepth >= -200) {
        const bool pawn_guard = C == WHITE
                                    ? (pos.board[to + 9] == (PAWN | BLACK) || pos.board[to + 11] == (PAWN | BLACK))
                                    : (pos.board[to - 9] == (PAWN | WHITE) || pos.board[to - 11] == (PAWN | WHITE));
        if (pawn_guard && mover_value > victim_value + 100) {
            assert(see_move(pos, from, to) < 0);
            return true;
        }
        return see_move(pos, from, to) < 0;
    }
    return C == WHITE ? (pos.attack_map[to] >> 8) != 0 : (pos.attack_map[to] & 0xff) != 0;
}

// The squares a knight, bishop, rook, queen or king (type) on bit b reaches
// with the squares of `occupied` blocking.
inline uint64_t piece_reach(int type, int b, uint64_t occupied) {
    switch (type) {
    case KNIGHT: return step_reach.knight[b];
    case BISHOP: return bishop_reach(occupied, b);
    case ROOK: return rook_reach(occupied, b);
    case QUEEN: return rook_reach(occupied, b) | bishop_reach(occupied, b);
    default: return step_reach.king[b];
    }
}

// The pawns of colour C that may have a capture or a promotion: those with
// an enemy piece diagonally in front and those one step from the last rank.
// The others give the quiescence generators nothing.
template <int C>
inline uint64_t pawns_with_work(tposition &pos, uint64_t enemy) {
    const uint64_t pawns = pieces_of(pos, PAWN | C);
    if (C == WHITE)
        return pawns & (((enemy >> 7) & ~FILE_A_BB) | ((enemy >> 9) & ~FILE_H_BB) | (RANK_8_BB >> 8));
    return pawns & (((enemy << 9) & ~FILE_A_BB) | ((enemy << 7) & ~FILE_H_BB) | (RANK_1_BB << 8));
}

template <int C>
int captures_side(tposition &pos, tmove *list, int threshold, int qdepth) {
    int count = 0;
    constexpr int X = C ^ 3;
    constexpr int up = C == WHITE ? 10 : -10;
    constexpr int cap1 = C == WHITE ? 9 : -9;
    constexpr int cap2 = C == WHITE ? 11 : -11;
    const uint64_t enemy = pos.occupied_by[X], occupied = enemy | pos.occupied_by[C];
    const uint64_t busy_pawns = pawns_with_work<C>(pos, enemy);

    for (int s = pos.plist[C].next; s; s = pos.plist[s].next) {
        const int piece = pos.board[s], type = piece & 0x7c, mark = pos.gen.pinned[s];
        if (type == PAWN) {
            if (!(busy_pawns & square_bit.v[s]))
                continue;
            const int t = s + up;
            const bool last = C == WHITE ? t >= A8 : t <= H1;
            if (last && pos.board[t] == EMPTY)
                add_special(pos, list, count, s, t, 0, QUEEN | C);
            for (int cd : {cap1, cap2}) {
                const int u = s + cd, v = pos.board[u];
                if ((v & 3) != X)
                    continue;
                if (last)
                    add_special(pos, list, count, s, u, 0, QUEEN | C);
                else if (piece_value[v >> 4] >= threshold)
                    put(pos, list, count, s, u, piece, v, piece, absdir(cd), mark);
            }
            continue;
        }
        // A piece that reaches no enemy piece has no capture: its steps and
        // lines are not looked at.
        const int b = hsquare_table.v[s];
        const uint64_t targets = piece_reach(type, b, occupied) & enemy;
        if (!targets)
            continue;
        const int mv = piece_value[type >> 4];
        if (type == KNIGHT || type == KING) {
            const int *steps = type == KNIGHT ? knight_steps : line_steps;
            for (int i = 0; i < 8; i++) {
                const int t = s + steps[i], v = pos.board[t];
                if ((v & 3) != X)
                    continue;
                const int vv = piece_value[v >> 4];
                if (vv < threshold || bad_exchange<C>(pos, s, t, mv, vv, qdepth))
                    continue;
                put(pos, list, count, s, t, piece, v, piece, 0, mark);
            }
            continue;
        }
        // A slider's lines in table order; on each the piece it reaches last
        // is the only one it can take.
        const int first = type == BISHOP ? 4 : 0, end = type == ROOK ? 4 : 8;
        for (int i = first; i < end; i++) {
            const uint64_t on_ray = targets & ray_bits(b, i);
            if (!on_ray)
                continue;
            const int t = line_sets.square[__builtin_ctzll(on_ray)], v = pos.board[t];
            const int vv = piece_value[v >> 4];
            if (vv < threshold || bad_exchange<C>(pos, s, t, mv, vv, qdepth))
                continue;
            put(pos, list, count, s, t, piece, v, piece, absdir(line_steps[i]), mark);
        }
    }
    return count;
}

template <int C>
int checks_side(tposition &pos, tmove *list, int qdepth) {
    int count = 0;
    constexpr int X = C ^ 3;
    constexpr int up = C == WHITE ? 10 : -10;
    constexpr int cap1 = C == WHITE ? 9 : -9;
    constexpr int cap2 = C == WHITE ? 11 : -11;

    // Empty squares from which a piece would check the enemy king: on its
    // orthogonal lines for rooks and queens, on its diagonals for bishops and
    // queens, a knight's jump away for knights (check_squares, by type).
    const uint64_t enemy = pos.occupied_by[X], occupied = enemy | pos.occupied_by[C];
    const int kb = hsquare_table.v[pos.plist[X].next];
    const uint64_t orth = rook_reach(occupied, kb) & ~occupied, diag = bishop_reach(occupied, kb) & ~occupied;
    const uint64_t check_squares[8] = {0, 0, step_reach.knight[kb] & ~occupied, diag, orth, orth | diag, 0, 0};
    const uint64_t busy_pawns = pawns_with_work<C>(pos, enemy);

    for (int s = pos.plist[C].next; s; s = pos.plist[s].next) {
        const int piece = pos.board[s], type = piece & 0x7c, mark = pos.gen.pinned[s];
        if (type == PAWN) {
            if (!(busy_pawns & square_bit.v[s]))
                continue;
            const int t = s + up;
            const bool last = C == WHITE ? t >= A8 : t <= H1;
            if (last && pos.board[t] == EMPTY) {
                add_special(pos, list, count, s, t, 0, QUEEN | C);
                add_special(pos, list, count, s, t, 0, KNIGHT | C);
            }
            for (int cd : {cap1, cap2}) {
                const int u = s + cd, v = pos.board[u];
                if ((v & 3) != X)
                    continue;
                if (last) {
                    add_special(pos, list, count, s, u, 0, QUEEN | C);
                    add_special(pos, list, count, s, u, 0, KNIGHT | C);
                } else {
                    put(pos, list, count, s, u, piece, v, piece, absdir(cd), mark);
                }
            }
            continue;
        }
        // A piece that reaches neither an enemy piece nor a square from which
        // it would give check has nothing to add.
        const uint64_t gives = check_squares[type >> 4];
        const int b = hsquare_table.v[s];
        const uint64_t reached = piece_reach(type, b, occupied);
        if (!(reached & (enemy | gives)))
            continue;
        const int mv = piece_value[type >> 4];
        if (type == KNIGHT || type == KING) {
            const int *steps = type == KNIGHT ? knight_steps : line_steps;
            for (int i = 0; i < 8; i++) {
                const int t = s + steps[i], v = pos.board[t];
                int vv;
                if ((v & 3) == X)
                    vv = piece_value[v >> 4];
                else if (gives & square_bit.v[t])  // empty (the check squares are)
                    vv = 0;
                else
                    continue;
                if (bad_exchange<C>(pos, s, t, mv, vv, qdepth))
                    continue;
                put(pos, list, count, s, t, piece, v, piece, 0, mark);
            }
            continue;
        }
        // A slider's lines in table order, near squares first: the checks
        // from the empty squares it reaches, then the capture of the piece
        // that ends the line.  Going up the bit numbers is going away from
        // the piece on the steps 1, 10, 11 and 9 (even i), down on the others.
        const int first = type == BISHOP ? 4 : 0, end = type == ROOK ? 4 : 8;
        for (int i = first; i < end; i++) {
            const uint64_t on_ray = reached & ray_bits(b, i);
            const int ad = absdir(line_steps[i]);
            uint64_t quiet = on_ray & gives;
            while (quiet) {
                const int q = i & 1 ? 63 - __builtin_clzll(quiet) : __builtin_ctzll(quiet);
                quiet ^= 1ull << q;
                const int t = line_sets.square[q];
                if (!bad_exchange<C>(pos, s, t, mv, 0, qdepth))
                    put(pos, list, count, s, t, piece, 0, piece, ad, mark);
            }
            const uint64_t victim = on_ray & enemy;
            if (!victim)
                continue;
            const int t = line_sets.square[__builtin_ctzll(victim)], v = pos.board[t];
            if (bad_exchange<C>(pos, s, t, mv, piece_value[v >> 4], qdepth))
                continue;
            put(pos, list, count, s, t, piece, v, piece, ad, mark);
        }
    }
    return count;
}

// The number of legal moves generate() would list, without writing them:
// the last ply of a perft, counted on the bitboards.  Out of check a piece
// that is not pinned may go to every square it reaches that no own piece
// holds, so its moves are the bits of that set; a pinned piece moves only
// along its pin line.  The king's steps, en passant and castling take the
// generator's own tests.  In check the generator itself counts.
//
// pin_square[i]: the own piece pinned on ray i from the king (line_steps
// order), 0 for none.
template <int C, bool HW>
[[gnu::always_inline]] inline int count_side_body(tposition &pos, const uint8_t *pin_square) {
    constexpr int X = C ^ 3;
    constexpr int up = C == WHITE ? 10 : -10;
    constexpr int cap1 = C == WHITE ? 9 : -9;
    constexpr int cap2 = C == WHITE ? 11 : -11;
    const uint64_t own = pos.occupied_by[C], enemy = pos.occupied_by[X], occupied = own | enemy;
    uint64_t pinned_set = 0;
    for (int i = 0; i < 8; i++)
        pinned_set |= square_bit.v[pin_square[i]];  // square 0 adds no bit
    const uint64_t free_set = ~pinned_set;

    // Pawns not pinned, all at once: pushes onto empty squares, double steps
    // from the third rank on, captures to the left (towards the a-file) and
    // to the right; a pawn reaching the last rank makes four moves.
    int count;
    {
        const uint64_t pawns = pieces_of(pos, PAWN | C) & free_set;
        uint64_t push, left, right, dbl;
        if (C == WHITE) {
            push = (pawns << 8) & ~occupied;
            dbl = ((push & RANK_3_BB) << 8) & ~occupied;
            left = ((pawns & ~FILE_A_BB) << 7) & enemy;
            right = ((pawns & ~FILE_H_BB) << 9) & enemy;
        } else {
            push = (pawns >> 8) & ~occupied;
            dbl = ((push & RANK_6_BB) >> 8) & ~occupied;
            left = ((pawns & ~FILE_A_BB) >> 9) & enemy;
            right = ((pawns & ~FILE_H_BB) >> 7) & enemy;
        }
        count = bit_count<HW>(push | dbl) + bit_count<HW>(left) + bit_count<HW>(right);
        constexpr uint64_t last = C == WHITE ? RANK_8_BB : RANK_1_BB;
        if ((push | left | right) & last)
            count += 3 * (bit_count<HW>(push & last) + bit_count<HW>(left & last) + bit_count<HW>(right & last));
    }

    // Knights, bishops, rooks and queens not pinned: the bits of their reach.
    const uint64_t not_own = ~own;
    for (uint64_t b = pieces_of(pos, KNIGHT | C) & free_set; b; b &= b - 1)
        count += bit_count<HW>(step_reach.knight[__builtin_ctzll(b)] & not_own);
    const uint64_t queens = pieces_of(pos, QUEEN | C);
    for (uint64_t b = (pieces_of(pos, BISHOP | C) | queens) & free_set; b; b &= b - 1)
        count += bit_count<HW>(bishop_reach(occupied, __builtin_ctzll(b)) & not_own);
    for (uint64_t b = (pieces_of(pos, ROOK | C) | queens) & free_set; b; b &= b - 1)
        count += bit_count<HW>(rook_reach(occupied, __builtin_ctzll(b)) & not_own);

    // Pinned pieces, along the pin line only: a knight never moves, a pawn
    // pushes on a file pin and takes along a diagonal one, a slider that
    // moves along the line goes anywhere on it between king and pinner, the
    // pinner included.
    if (pinned_set) {
        constexpr uint8_t line_of_ray[8] = {0, 0, 1, 1, 2, 2, 3, 3};  // rank, file, a1-h8, h1-a8
        for (int i = 0; i < 8; i++) {
            const int s = pin_square[i];
            if (!s)
                continue;
            const int type = pos.board[s] & 0x7c, d = absdir(line_steps[i]);
            if (type == PAWN) {
                const int t = s + up;
                const int n = (C == WHITE ? t >= A8 : t <= H1) ? 4 : 1;
                if (d == 10 && pos.board[t] == EMPTY)
                    count += n + ((C == WHITE ? s < A3 : s > H6) && pos.board[t + up] == EMPTY);
                if (d == absdir(cap1) && (pos.board[s + cap1] & 3) == X)
                    count += n;
                if (d == absdir(cap2) && (pos.board[s + cap2] & 3) == X)
                    count += n;
            } else if (type == QUEEN || (type == ROOK && i < 4) || (type == BISHOP && i >= 4)) {
                count += bit_count<HW>(line_reach(occupied, hsquare_table.v[s], line_of_ray[i]) & not_own);
            }
        }
    }

    // The king: each step to a square not held by an own piece, with the
    // king lifted off its square for the attack test.  The answers for the
    // squares beside the king serve castling too: out of check, a line that
    // reaches such a square only with the king lifted would pass the king's
    // square and give check.  The test looks along the lines from the
    // square (attacked): its loads do not wait on each other, where the
    // walk of the piece list does, and in the perft's positions that wins.
    const int k = pos.plist[C].next;
    pos.board[k] = EMPTY;
    bool east_free = false, west_free = false;  // empty and not attacked
    for (int st : line_steps) {
        const int t = k + st;
        if (!(pos.board[t] & C) && !attacked(pos, t, X)) {
            count++;
            if (st == 1)
                east_free = pos.board[t] == EMPTY;
            else if (st == -1)
                west_free = pos.board[t] == EMPTY;
        }
    }
    pos.board[k] = static_cast<uint8_t>(KING | C);

    if (pos.gamecnt > 0) {
        const tmove &prev = pos.G[pos.gamecnt - 1].m;
        if ((prev.piece & 0x7c) == PAWN && (prev.from - prev.to == 20 || prev.to - prev.from == 20)) {
            const int passed = prev.to + up;
            tmove m;
            for (int p : {prev.to - 1, prev.to + 1}) {
                if (pos.board[p] != (PAWN | C))
                    continue;
                fill(m, p, passed, prev.to, PAWN | C, pos.board[passed], PAWN | C);
                count += legal_by_making(pos, m);
            }
        }
    }

    // Castling rights are trusted for the king and rook squares, so with a
    // right left the king stands on e1 (e8) and f1 (f8), d1 (d8) are the
    // squares beside it.
    const int castle = pos.G[pos.gamecnt].castle;
    if (C == WHITE) {
        if (!(castle & 1) && east_free && pos.board[G1] == EMPTY && !attacked(pos, G1, BLACK))
            count++;
        if (!(castle & 2) && west_free && pos.board[B1] == EMPTY && pos.board[C1] == EMPTY && !attacked(pos, C1, BLACK))
            count++;
    } else {
        if (!(castle & 4) && east_free && pos.board[G8] == EMPTY && !attacked(pos, G8, WHITE))
            count++;
        if (!(castle & 8) && west_free && pos.board[B8] == EMPTY && pos.board[C8] == EMPTY && !attacked(pos, C8, WHITE))
            count++;
    }
    return count;
}

// count_side_body compiled twice: for the plain instruction set, and (on
// x86-64) for processors with the bit-count instruction, chosen once by
// asking the processor.
#if defined(__x86_64__) && !defined(__POPCNT__) && defined(__GNUC__)
template <int C>
__attribute__((target("popcnt"))) int count_side_popcount(tposition &pos, const uint8_t *pin_square) {
    return count_side_body<C, true>(pos, pin_square);
}
template <int C>
int count_side_plain(tposition &pos, const uint8_t *pin_square) {
    return count_side_body<C, false>(pos, pin_square);
}
// Debug builds take the plain count, so that the tests run it too (the
// optimised builds take the instruction wherever the processor has it).
#ifdef NDEBUG
const bool has_popcount = (__builtin_cpu_init(), __builtin_cpu_supports("popcnt"));
#else
const bool has_popcount = false;
#endif
template <int C>
inline int count_side(tposition &pos, const uint8_t *pin_square) {
    return has_popcount ? count_side_popcount<C>(pos, pin_square) : count_side_plain<C>(pos, pin_square);
}
#else
template <int C>
int count_side(tposition &pos, const uint8_t *pin_square) {
    return count_side_body<C, true>(pos, pin_square);
}
#endif

// The pinned piece of each ray from the king of the side to move.
void pins_of_rays(tposition &pos, uint8_t *pin_square) {
    const int c = pos.side, x = pos.side ^ 3, k = pos.plist[c].next;
    for (int i = 0; i < 8; i++)
        pin_square[i] = static_cast<uint8_t>(pin_of_ray(pos, k, i, c, x));
}

// The number generate() gives, for the Debug builds' check of the counts.
[[maybe_unused]] int generated_count(tposition &pos, int incheck) {
    tmove list[max_moves];
    int count;
    generate(pos, list, count, incheck);
    return count;
}

}  // namespace

void add_move(tposition &pos, tmove *list, int &count, int from, int to, int special, int newpiece) {
    add_special(pos, list, count, from, to, special, newpiece);
}

void generate(tposition &pos, tmove *list, int &count, int incheck) {
    if (incheck)
        mark_in_check(pos);
    else
        pin_scan(pos);
    count = pos.side == WHITE ? generate_side<WHITE>(pos, list, incheck) : generate_side<BLACK>(pos, list, incheck);
}

// attacked(own king, opponent) for the side to move right after move m was
// made: before it that side could not stand in check, so only the piece that
// arrived on m.to or a line opened through m.from can give it.  Castling and
// en passant take the full test.  Legal play never puts the kings next to
// each other, so the answer is 0 or 2.
int check_after(tposition &pos, const tmove &m) {
    const int k = pos.plist[pos.side].next;
    if (m.special)
        return attacked(pos, k, pos.side ^ 3);
    const int to = m.to;
    const int hit = reach.by_diff[119 + k - to] & reach.by_code[pos.board[to]];
    if (hit) {
        if (hit < REACH_ORTH)
            return 2;
        const int d = geometry.step[119 + k - to];
        int t = to + d;
        while (pos.board[t] == EMPTY)
            t += d;
        if (t == k)
            return 2;
    }
    const int g = 119 + m.from - k;
    const int kind = geometry.kind[g];
    if (kind >= GEO_ORTH) {
        const int d = geometry.step[g];
        int t = k + d;
        while (pos.board[t] == EMPTY)
            t += d;
        const int code = pos.board[t], type = code & 0x7c;
        if ((code & 3) == (pos.side ^ 3) && (type == QUEEN || type == (kind == GEO_ORTH ? ROOK : BISHOP)))
            return 2;
    }
    return 0;
}

void pins_before_children(tposition &pos) {
    const int c = pos.side ^ 3, x = pos.side;
    const int k = pos.plist[c].next;
    for (int i = 0; i < 8; i++)
        pos.gen.child_pin_of_ray[i] = static_cast<uint8_t>(pin_of_ray(pos, k, i, c, x));
}

// A move other than castling and en passant changes only its two squares,
// so out of check only the rays from the king through them can gain or
// lose a pin: those two are walked again, the other pins are the parent's.
// (A square difference that fits a ray only round the frame names a ray the
// move did not touch; walking it again gives the same pin.)
int count_child(tposition &pos, const tmove &m, int incheck) {
    if (incheck || m.special)
        return count_moves(pos, incheck);
    uint8_t pins[8];
    memcpy(pins, pos.gen.child_pin_of_ray, sizeof pins);
    const int c = pos.side, x = pos.side ^ 3, k = pos.plist[c].next;
    unsigned rays = 0;
    for (int sq : {static_cast<int>(m.from), static_cast<int>(m.to)}) {
        const int g = 119 + sq - k;
        if (geometry.kind[g] >= GEO_ORTH)
            rays |= 1u << geometry.line[g];
    }
    while (rays) {
        const int i = __builtin_ctz(rays);
        rays &= rays - 1;
        pins[i] = static_cast<uint8_t>(pin_of_ray(pos, k, i, c, x));
    }
#ifndef NDEBUG
    uint8_t fresh[8];
    pins_of_rays(pos, fresh);
    assert(std::memcmp(fresh, pins, sizeof pins) == 0);
#endif
    const int count = pos.side == WHITE ? count_side<WHITE>(pos, pins) : count_side<BLACK>(pos, pins);
    assert(count == generated_count(pos, 0));
    return count;
}

int count_moves(tposition &pos, int incheck) {
    if (incheck) {
        tmove list[max_moves];
        int count;
        generate(pos, list, count, incheck);
        return count;
    }
    uint8_t pins[8];
    pins_of_rays(pos, pins);
    const int count = pos.side == WHITE ? count_side<WHITE>(pos, pins) : count_side<BLACK>(pos, pins);
    assert(count == generated_count(pos, 0));
    return count;
}

void generate_captures(tposition &pos, tmove *list, int &count, int threshold, int qdepth) {
    pin_scan(pos);
    count = pos.side == WHITE ? captures_side<WHITE>(pos, list, threshold, qdepth)
                              : captures_side<BLACK>(pos, list, threshold, qdepth);
}

void generate_checks(tposition &pos, tmove *list, int &count, int qdepth) {
    pin_scan(pos);
    count = pos.side == WHITE ? checks_side<WHITE>(pos, list, qdepth) : checks_side<BLACK>(pos, list, qdepth);
}
