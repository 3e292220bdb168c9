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
inline void relink(tposition &pos, int f, int t) {
    tplistnode n = pos.plist[f];
    pos.plist[t] = n;
    pos.plist[n.prev].next = static_cast<uint8_t>(t);
    if (n.next)
        pos.plist[n.next].prev = static_cast<uint8_t>(t);
}

// Takes the node of square s out of its list.
inline void unlink(tposition &pos, int s) {
    tplistnode n = pos.plist[s];
    pos.plist[n.prev].next = n.next;
    if (n.next)
        pos.plist[n.next].prev = n.prev;
}

// Puts the node of square s back into colour c's list, directly after its king.
inline void link_after_king(tposition &pos, int s, int c) {
    int k = pos.plist[c].next;
    int nx = pos.plist[k].next;
    pos.plist[s].prev = static_cast<uint8_t>(k);
    pos.plist[s].next = static_cast<uint8_t>(nx);
    if (nx)
        pos.plist[nx].prev = static_cast<uint8_t>(s);
    pos.plist[k].next = static_cast<uint8_t>(s);
}

// Rook squares of castling by colour: [colour][0 king side, 1 queen side].
// The king goes e1 -> g1 / c1 (e8 -> g8 / c8), the rook h1 -> f1 / a1 -> d1.
constexpr uint8_t king_home[3] = {0, E1, E8};
constexpr uint8_t king_dest[3][2] = {{0, 0}, {G1, C1}, {G8, C8}};
constexpr uint8_t rook_home[3][2] = {{0, 0}, {H1, A1}, {H8, A8}};
constexpr uint8_t rook_dest[3][2] = {{0, 0}, {F1, D1}, {F8, D8}};

// The bitboards' part of a move.  Each bit flip undoes itself, so making
// and taking back the move flip the same bits.
inline void toggle_sets(tposition &pos, const tmove &m) {
    const uint64_t f = square_bit.v[m.from], t = square_bit.v[m.to];
    pos.occupied_by[m.piece & 3] ^= f | t;
    pieces_of(pos, m.piece) ^= f;
    pieces_of(pos, m.newpiece) ^= t;
    if (m.captured) {
        pos.occupied_by[m.captured & 3] ^= t;
        pieces_of(pos, m.captured) ^= t;
    }
}
// Castling moves the king of colour c from kf to kt and its rook from rf to
// rt; taking it back is the same with the squares swapped.
inline void shift_castling_pieces(tposition &pos, int c, int kf, int rf, int kt, int rt) {
    pos.board[kf] = EMPTY;
    pos.board[rf] = EMPTY;
    pos.board[kt] = static_cast<uint8_t>(KING | c);
    pos.board[rt] = static_cast<uint8_t>(ROOK | c);
    relink(pos, kf, kt);
    relink(pos, rf, rt);
}

inline void toggle_castling_sets(tposition &pos, int c, int w) {
    bb_toggle(pos, KING | c, king_home[c]);
    bb_toggle(pos, KING | c, king_dest[c][w]);
    bb_toggle(pos, ROOK | c, rook_home[c][w]);
    bb_toggle(pos, ROOK | c, rook_dest[c][w]);
}
// En passant by colour c: its pawn moves, the enemy pawn beside it goes.
inline void toggle_en_passant_sets(tposition &pos, const tmove &m, int c) {
    bb_toggle(pos, PAWN | c, m.from);
    bb_toggle(pos, PAWN | c, m.to);
    bb_toggle(pos, PAWN | (c ^ 3), m.special);
}

}  // namespace

void make_move(tposition &pos, const tmove &m) {
    assert(pos.gamecnt >= 0 && pos.gamecnt < game_stack_size - 1);  // callers keep to game_stack_limit
    const int n = pos.gamecnt, N = n + 1;
    pos.G[n].m = m;
    pos.gamecnt = N;
    const tgamenode &p = pos.G[n];
    tgamenode &q = pos.G[N];
    uint32_t key = p.hash ^ side_key;
    int32_t mtrl = p.xmtrl, xmtrl = p.mtrl;
    uint16_t rule50 = static_cast<uint16_t>(p.rule50 + 1);
    uint8_t castle = p.castle;
    pos.ply++;

    const int from = m.from, to = m.to;
    if (m.special == 0) {
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to);
        if (m.captured) {
            key ^= hterm(m.captured, to);
            mtrl -= piece_value[m.captured >> 4];
            rule50 = 0;
            unlink(pos, to);
        } else if ((m.piece & 0x7c) == PAWN) {
            rule50 = 0;
        }
        relink(pos, from, to);
        if (m.newpiece != m.piece)
            xmtrl += piece_value[m.newpiece >> 4] - 100;
        pos.board[from] = EMPTY;
        pos.board[to] = m.newpiece;
        toggle_sets(pos, m);
        castle |= castle_mask.v[from] | castle_mask.v[to];
    } else if (m.special <= 2) {
        const int c = pos.side, w = m.special - 1;
        const int kf = king_home[c], kt = king_dest[c][w], rf = rook_home[c][w], rt = rook_dest[c][w];
        const int king = KING | c, rook = ROOK | c;
        castle |= c == WHITE ? 3 : 12;
        key ^= hterm(king, kf) ^ hterm(king, kt) ^ hterm(rook, rf) ^ hterm(rook, rt);
        pos.board[kf] = EMPTY;
        pos.board[rf] = EMPTY;
        pos.board[kt] = static_cast<uint8_t>(king);
        pos.board[rt] = static_cast<uint8_t>(rook);
        relink(pos, kf, kt);
        relink(pos, rf, rt);
        toggle_castling_sets(pos, c, w);
    } else {
        const int sp = m.special;
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to) ^ hterm(pos.board[sp], sp);
        pos.board[from] = EMPTY;
        pos.board[to] = m.newpiece;
        pos.board[sp] = EMPTY;
        relink(pos, from, to);
        unlink(pos, sp);
        toggle_en_passant_sets(pos, m, pos.side);
        mtrl -= 100;
        rule50 = 0;
    }

    q.hash = key;
    q.mtrl = static_cast<int16_t>(mtrl);
    q.xmtrl = static_cast<int16_t>(xmtrl);
    q.rule50 = rule50;
    q.castle = castle;
    pos.side ^= 3;
    pos.depth -= m.cost;
    assert(board_ok(pos));
}

namespace {

// The board and the piece lists as they were before m, with side already
// the mover again: the part of taking a move back that unmake_move and
// perft_unmake share.
[[gnu::always_inline]] inline void restore_board(tposition &pos, const tmove &m) {
    const int from = m.from, to = m.to;
    if (m.special == 0) {
        pos.board[from] = m.piece;
        pos.board[to] = m.captured;
        relink(pos, to, from);
        if (m.captured)
            link_after_king(pos, to, pos.side ^ 3);
        toggle_sets(pos, m);
    } else if (m.special <= 2) {
        const int c = pos.side, w = m.special - 1;
        const int kf = king_home[c], kt = king_dest[c][w], rf = rook_home[c][w], rt = rook_dest[c][w];
        shift_castling_pieces(pos, c, kt, rt, kf, rf);
        toggle_castling_sets(pos, c, w);
    } else {
        const int sp = m.special;
        pos.board[to] = EMPTY;
        relink(pos, to, from);
        pos.board[from] = static_cast<uint8_t>(PAWN | pos.side);
        pos.board[sp] = static_cast<uint8_t>(PAWN | (pos.side ^ 3));
        link_after_king(pos, sp, pos.side ^ 3);
        toggle_en_passant_sets(pos, m, pos.side);
    }
}

}  // namespace

void unmake_move(tposition &pos, const tmove &m) {
    pos.depth += m.cost;
    pos.side ^= 3;
    pos.ply--;
    pos.gamecnt--;

    restore_board(pos, m);
    assert(board_ok(pos));
}

void make_null_move(tposition &pos) {
    assert(pos.gamecnt >= 0 && pos.gamecnt < game_stack_size - 1);
    tgamenode &n = pos.G[pos.gamecnt];
    n.m = null_move_record;
    tgamenode &c = pos.G[pos.gamecnt + 1];
    c.castle = n.castle;
    c.rule50 = static_cast<uint16_t>(n.rule50 + 1);
    c.hash = n.hash ^ side_key;
    c.mtrl = n.xmtrl;
    c.xmtrl = n.mtrl;
    c.incheck = 0;
    pos.gamecnt++;
    pos.ply++;
    pos.side ^= 3;
}

void unmake_null_move(tposition &pos) {
    pos.side ^= 3;
    pos.gamecnt--;
    pos.ply--;
}

// make_move and unmake_move for the perft, which asks only for the board,
// the piece lists, the side to move and the game stack's moves and castling
// rights (en passant and castling read them): the key, material, fifty-move
// counter, ply and depth are left alone.  Between a perft_make and its
// perft_unmake the node above the stack's old top holds no valid key.
void perft_make(tposition &pos, const tmove &m) {
#ifndef NDEBUG
    // Debug builds check the whole position after every make and unmake,
    // which needs the key and material; they make the move in full.
    make_move(pos, m);
    return;
#endif
    assert(pos.gamecnt >= 0 && pos.gamecnt < game_stack_size - 1);
    const int n = pos.gamecnt;
    pos.G[n].m = m;
    pos.gamecnt = n + 1;
    uint8_t castle = pos.G[n].castle;
    const int from = m.from, to = m.to;
    if (m.special == 0) {
        if (m.captured)
            unlink(pos, to);
        relink(pos, from, to);
        pos.board[from] = EMPTY;
        pos.board[to] = m.newpiece;
        toggle_sets(pos, m);
        castle |= castle_mask.v[from] | castle_mask.v[to];
    } else if (m.special <= 2) {
        const int c = pos.side, w = m.special - 1;
        const int kf = king_home[c], kt = king_dest[c][w], rf = rook_home[c][w], rt = rook_dest[c][w];
        castle |= c == WHITE ? 3 : 12;
        shift_castling_pieces(pos, c, kf, rf, kt, rt);
        toggle_castling_sets(pos, c, w);
    } else {
        const int sp = m.special;
        pos.board[from] = EMPTY;
        pos.board[to] = m.newpiece;
        pos.board[sp] = EMPTY;
        relink(pos, from, to);
        unlink(pos, sp);
        toggle_en_passant_sets(pos, m, pos.side);
    }
    pos.G[n + 1].castle = castle;
    pos.side ^= 3;
}

void perft_unmake(tposition &pos, const tmove &m) {
#ifndef NDEBUG
    unmake_move(pos, m);
    return;
#endif
    pos.side ^= 3;
    pos.gamecnt--;
    restore_board(pos, m);
}

// The key make_move would give, left in G[gamecnt + 1].hash; only gamecnt
// (raised by one) and depth (lowered by the cost) change.  The caller reads
// the key and then takes both back.
void child_hash(tposition &pos, const tmove &m) {
    const int n = pos.gamecnt;
    pos.gamecnt = n + 1;
    uint32_t key = pos.G[n].hash ^ side_key;
    const int from = m.from, to = m.to;
    if (m.special == 0) {
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to);
        if (m.captured)
            key ^= hterm(m.captured, to);
    } else if (m.special <= 2) {
        const int c = pos.side, w = m.special - 1;
        const int king = KING | c, rook = ROOK | c;
        key ^= hterm(king, king_home[c]) ^ hterm(king, king_dest[c][w]) ^ hterm(rook, rook_home[c][w]) ^
               hterm(rook, rook_dest[c][w]);
    } else {
        key ^= hterm(m.piece, from) ^ hterm(m.newpiece, to) ^ hterm(pos.board[m.special], m.special);
    }
    pos.G[n + 1].hash = key;
    pos.depth -= m.cost;
}

// child_key() for castling and en passant.
uint32_t special_child_key(tposition &pos, const tmove &m) {
    uint32_t key = pos.G[pos.gamecnt].hash ^ side_key;
    if (m.special <= 2) {
        const int c = pos.side, w = m.special - 1;
        const int king = KING | c, rook = ROOK | c;
        return key ^ hterm(king, king_home[c]) ^ hterm(king, king_dest[c][w]) ^ hterm(rook, rook_home[c][w]) ^
               hterm(rook, rook_dest[c][w]);
    }
    return key ^ hterm(m.piece, m.from) ^ hterm(m.newpiece, m.to) ^ hterm(pos.board[m.special], m.special);
}
