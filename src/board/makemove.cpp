// Making and unmaking moves, incrementally: the new game-stack node's key,
// material, fifty-move counter and castling rights come from the previous
// node and the move alone; the piece lists are relinked in constant time.
#include <cassert>

#include "board/position.h"

#include "board/bitboard.h"

namespace {

// Castling rights destroyed by a move from or to a square (OR-ed into
// `castle`): a king leaving home loses both rights of its colour, a rook
// leaving its corner, or a piece captured there, loses that corner's right.
struct tcastle_mask {
    uint8_t v[120];
};
constexpr tcastle_mask castle_mask = [] {
    tcastle_mask t{};
    t.v[A1] = 2;
    t.v[E1] = 3;
    t.v[H1] = 1;
    t.v[A8] = 8;
    t.v[E8] = 12;
    t.v[H8] = 4;
    return t;
}();

// The mover's list node goes from square f to square t, keeping its place.
inline void relink(int f, int t) {
    tplistnode n = plist[f];
    plist[t] = n;
    plist[n.prev].next = static_cast<uint8_t>(t);
    if (n.next)
        plist[n.next].prev = static_cast<uint8_t>(t);
}

// Takes the node of square s out of its list.
inline void unlink(int s) {
    tplistnode n = plist[s];
    plist[n.prev].next = n.next;
    if (n.next)
        plist[n.next].prev = n.prev;
}

// Puts the node of square s back into colour c's list, directly after its king.
inline void link_after_king(int s, int c) {
    int k = plist[c].next;
    int nx = plist[k].next;
    plist[s].prev = static_cast<uint8_t>(k);
    plist[s].next = static_cast<uint8_t>(nx);
    if (nx)
        plist[nx].prev = static_cast<uint8_t>(s);
    plist[k].next = static_cast<uint8_t>(s);
}

// Rook squares of castling by colour: [colour][0 king side, 1 queen side].
// The king goes e1 -> g1 / c1 (e8 -> g8 / c8), the rook h1 -> f1 / a1 -> d1.
constexpr uint8_t king_home[3] = {0, E1, E8};
constexpr uint8_t king_dest[3][2] = {{0, 0}, {G1, C1}, {G8, C8}};
constexpr uint8_t rook_home[3][2] = {{0, 0}, {H1, A1}, {H8, A8}};
constexpr uint8_t rook_dest[3][2] = {{0, 0}, {F1, D1}, {F8, D8}};

// The bitboards' part of a move.  Each bit flip undoes itself, so making
// and taking back the move flip the same bits.
inline void toggle_sets(const tmove &m) {
    const uint64_t f = square_bit.v[m.from], t = square_bit.v[m.to];
    occupied_by[m.piece & 3] ^= f | t;
    pieces_of(m.piece) ^= f;
    pieces_of(m.newpiece) ^= t;
    if (m.captured) {
        occupied_by[m.captured & 3] ^= t;
        pieces_of(m.captured) ^= t;
    }
}
inline void toggle_castling_sets(int c, int w) {
    bb_toggle(KING | c, king_home[c]);
    bb_toggle(KING | c, king_dest[c][w]);
    bb_toggle(ROOK | c, rook_home[c][w]);
    bb_toggle(ROOK | c, rook_dest[c][w]);
}
// En passant by colour c: its pawn moves, the enemy pawn beside it goes.
inline void toggle_en_passant_sets(const tmove &m, int c) {
    bb_toggle(PAWN | c, m.from);
    bb_toggle(PAWN | c, m.to);
    bb_toggle(PAWN | (c ^ 3), m.special);
}

}  // namespace

void make_move(const tmove &m) {
    assert(gamecnt >= 0 && gamecnt < game_stack_size - 1);  // callers keep to game_stack_limit
    const int n = gamecnt, N = n + 1;
    G[n].m = m;
    gamecnt = N;
    const tgamenode &p = G[n];
    tgamenode &q = G[N];
    uint32_t key = p.hash ^ side_key;
    int32_t mtrl = p.xmtrl, xmtrl = p.mtrl;
    uint16_t rule50 = static_cast<uint16_t>(p.rule50 + 1);
    uint8_t castle = p.castle;
    ply++;

    const int from = m.from, to = m.to;
    if (m.special == 0) {
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to);
        if (m.captured) {
            key ^= hterm(m.captured, to);
            mtrl -= piece_value[m.captured >> 4];
            rule50 = 0;
            unlink(to);
        } else if ((m.piece & 0x7c) == PAWN) {
            rule50 = 0;
        }
        relink(from, to);
        if (m.newpiece != m.piece)
            xmtrl += piece_value[m.newpiece >> 4] - 100;
        board[from] = EMPTY;
        board[to] = m.newpiece;
        toggle_sets(m);
        castle |= castle_mask.v[from] | castle_mask.v[to];
    } else if (m.special <= 2) {
        const int c = side, w = m.special - 1;
        const int kf = king_home[c], kt = king_dest[c][w], rf = rook_home[c][w], rt = rook_dest[c][w];
        const int king = KING | c, rook = ROOK | c;
        castle |= c == WHITE ? 3 : 12;
        key ^= hterm(king, kf) ^ hterm(king, kt) ^ hterm(rook, rf) ^ hterm(rook, rt);
        board[kf] = EMPTY;
        board[rf] = EMPTY;
        board[kt] = static_cast<uint8_t>(king);
        board[rt] = static_cast<uint8_t>(rook);
        relink(kf, kt);
        relink(rf, rt);
        toggle_castling_sets(c, w);
    } else {
        const int sp = m.special;
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to) ^ hterm(board[sp], sp);
        board[from] = EMPTY;
        board[to] = m.newpiece;
        board[sp] = EMPTY;
        relink(from, to);
        unlink(sp);
        toggle_en_passant_sets(m, side);
        mtrl -= 100;
        rule50 = 0;
    }

    q.hash = key;
    q.mtrl = static_cast<int16_t>(mtrl);
    q.xmtrl = static_cast<int16_t>(xmtrl);
    q.rule50 = rule50;
    q.castle = castle;
    side ^= 3;
    depth -= m.cost;
    assert(board_ok());
}

namespace {

// The board and the piece lists as they were before m, with side already
// the mover again: the part of taking a move back that unmake_move and
// perft_unmake share.
[[gnu::always_inline]] inline void restore_board(const tmove &m) {
    const int from = m.from, to = m.to;
    if (m.special == 0) {
        board[from] = m.piece;
        board[to] = m.captured;
        relink(to, from);
        if (m.captured)
            link_after_king(to, side ^ 3);
        toggle_sets(m);
    } else if (m.special <= 2) {
        const int c = side, w = m.special - 1;
        const int kf = king_home[c], kt = king_dest[c][w], rf = rook_home[c][w], rt = rook_dest[c][w];
        board[kt] = EMPTY;
        board[rt] = EMPTY;
        board[kf] = static_cast<uint8_t>(KING | c);
        board[rf] = static_cast<uint8_t>(ROOK | c);
        relink(kt, kf);
        relink(rt, rf);
        toggle_castling_sets(c, w);
    } else {
        const int sp = m.special;
        board[to] = EMPTY;
        relink(to, from);
        board[from] = static_cast<uint8_t>(PAWN | side);
        board[sp] = static_cast<uint8_t>(PAWN | (side ^ 3));
        link_after_king(sp, side ^ 3);
        toggle_en_passant_sets(m, side);
    }
}

}  // namespace

void unmake_move(const tmove &m) {
    depth += m.cost;
    side ^= 3;
    ply--;
    gamecnt--;

    restore_board(m);
    assert(board_ok());
}

void make_null_move() {
    assert(gamecnt >= 0 && gamecnt < game_stack_size - 1);
    tgamenode &n = G[gamecnt];
    n.m = null_move_record;
    tgamenode &c = G[gamecnt + 1];
    c.castle = n.castle;
    c.rule50 = static_cast<uint16_t>(n.rule50 + 1);
    c.hash = n.hash ^ side_key;
    c.mtrl = n.xmtrl;
    c.xmtrl = n.mtrl;
    c.incheck = 0;
    gamecnt++;
    ply++;
    side ^= 3;
}

void unmake_null_move() {
    side ^= 3;
    gamecnt--;
    ply--;
}

// make_move and unmake_move for the perft, which asks only for the board,
// the piece lists, the side to move and the game stack's moves and castling
// rights (en passant and castling read them): the key, material, fifty-move
// counter, ply and depth are left alone.  Between a perft_make and its
// perft_unmake the node above the stack's old top holds no valid key.
void perft_make(const tmove &m) {
#ifndef NDEBUG
    // Debug builds check the whole position after every make and unmake,
    // which needs the key and material; they make the move in full.
    make_move(m);
    return;
#endif
    assert(gamecnt >= 0 && gamecnt < game_stack_size - 1);
    const int n = gamecnt;
    G[n].m = m;
    gamecnt = n + 1;
    uint8_t castle = G[n].castle;
    const int from = m.from, to = m.to;
    if (m.special == 0) {
        if (m.captured)
            unlink(to);
        relink(from, to);
        board[from] = EMPTY;
        board[to] = m.newpiece;
        toggle_sets(m);
        castle |= castle_mask.v[from] | castle_mask.v[to];
    } else if (m.special <= 2) {
        const int c = side, w = m.special - 1;
        const int kf = king_home[c], kt = king_dest[c][w], rf = rook_home[c][w], rt = rook_dest[c][w];
        castle |= c == WHITE ? 3 : 12;
        board[kf] = EMPTY;
        board[rf] = EMPTY;
        board[kt] = static_cast<uint8_t>(KING | c);
        board[rt] = static_cast<uint8_t>(ROOK | c);
        relink(kf, kt);
        relink(rf, rt);
        toggle_castling_sets(c, w);
    } else {
        const int sp = m.special;
        board[from] = EMPTY;
        board[to] = m.newpiece;
        board[sp] = EMPTY;
        relink(from, to);
        unlink(sp);
        toggle_en_passant_sets(m, side);
    }
    G[n + 1].castle = castle;
    side ^= 3;
}

void perft_unmake(const tmove &m) {
#ifndef NDEBUG
    unmake_move(m);
    return;
#endif
    side ^= 3;
    gamecnt--;
    restore_board(m);
}

// The key make_move would give, left in G[gamecnt + 1].hash; only gamecnt
// (raised by one) and depth (lowered by the cost) change.  The caller reads
// the key and then takes both back.
void child_hash(const tmove &m) {
    const int n = gamecnt;
    gamecnt = n + 1;
    uint32_t key = G[n].hash ^ side_key;
    const int from = m.from, to = m.to;
    if (m.special == 0) {
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to);
        if (m.captured)
            key ^= hterm(m.captured, to);
    } else if (m.special <= 2) {
        const int c = side, w = m.special - 1;
        const int king = KING | c, rook = ROOK | c;
        key ^= hterm(king, king_home[c]) ^ hterm(king, king_dest[c][w]) ^ hterm(rook, rook_home[c][w]) ^
               hterm(rook, rook_dest[c][w]);
    } else {
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to) ^ hterm(board[m.special], m.special);
    }
    G[n + 1].hash = key;
    depth -= m.cost;
}

// child_key() for castling and en passant.
uint32_t special_child_key(const tmove &m) {
    uint32_t key = G[gamecnt].hash ^ side_key;
    if (m.special <= 2) {
        const int c = side, w = m.special - 1;
        const int king = KING | c, rook = ROOK | c;
        return key ^ hterm(king, king_home[c]) ^ hterm(king, king_dest[c][w]) ^ hterm(rook, rook_home[c][w]) ^
               hterm(rook, rook_dest[c][w]);
    }
    return key ^ hterm(m.piece, m.from) ^ hterm(m.newpiece, m.to) ^ hterm(board[m.special], m.special);
}
