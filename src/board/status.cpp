// Game status and the draw rules: the end of the game, repetitions and
// material too little to mate.
#include "board/position.h"

// 0 the game goes on, 1 drawn (fifty moves, threefold repetition, no mating
// material), 2 stalemate, 3 the side to move is mated.  Mate and stalemate
// come first: a mate given with the move that completes fifty moves ends the
// game before the fifty-move draw could be claimed.
int game_status(tposition &pos) {
    const int chk = attacked(pos, pos.plist[pos.side].next, pos.side ^ 3);
    tmove list[max_moves];
    int count;
    generate(pos, list, count, chk);
    if (count == 0)
        return chk ? 3 : 2;
    if (pos.G[pos.gamecnt].rule50 >= 100 || repetition(pos, 2) || no_material(pos))
        return 1;
    return 0;
}

namespace {

// Whether the side to move in the position of node i may take en passant:
// the move into it was a double pawn step that ended beside a pawn of the
// side to move.  (Whether that capture would be legal is not asked.)  The
// board must hold the pawns of node i, which is the case for every node the
// repetition test compares with the current one: no pawn has moved since.
bool en_passant_right(tposition &pos, int i) {
    if (i < 1)
        return false;
    const tmove &m = pos.G[i - 1].m;
    if ((m.piece & 0x7c) != PAWN || (m.from - m.to != 20 && m.to - m.from != 20))
        return false;
    const int pawn = PAWN | pos.side;
    return pos.board[m.to - 1] == pawn || pos.board[m.to + 1] == pawn;
}

}  // namespace

// 1 when the current position occurs at least k times among the earlier
// positions with the same side to move that can still equal it (back to the
// last capture or pawn move).  Positions are the same under the rules when
// the pieces stand on the same squares (the hash key, which also holds the
// side to move) and the castling and en-passant rights are the same: a king
// that has given up its castling brings about a new position even where
// the pieces stand as before, and so does the end of an en-passant chance.
int repetition(tposition &pos, int k) {
    if (pos.gamecnt < 2)
        return 0;
    const uint32_t key = pos.G[pos.gamecnt].hash;
    const uint8_t castle = pos.G[pos.gamecnt].castle;
    const bool en_passant = en_passant_right(pos, pos.gamecnt);
    int count = 0;
    for (int i = pos.gamecnt - 2; i >= 0; i -= 2) {
        if (pos.G[i].hash == key && pos.G[i].castle == castle && en_passant_right(pos, i) == en_passant && ++count == k)
            return 1;
        if (pos.G[i].rule50 <= 1)
            break;
    }
    return 0;
}

// 1 when no pawn, rook or queen is left and at most one knight or bishop:
// king against king, or king and one minor piece against a bare king.
int no_material(tposition &pos) {
    int minors = 2;
    for (int c = WHITE; c <= BLACK; c++) {
        for (int s = pos.plist[pos.plist[c].next].next; s; s = pos.plist[s].next) {
            const int type = pos.board[s] & 0x7c;
            if (type == PAWN || type == ROOK || type == QUEEN)
                return 0;
            if (--minors == 0)
                return 0;
        }
    }
    return 1;
}
