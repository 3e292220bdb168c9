// Easy levels: the engine plays weaker by not looking at some moves.
//
// Before a node searches its list, each move, from the end of the list
// towards the front, is dropped when a random number 0..127 falls below its
// drop value, as long as more than four moves are left.  The drop value
// starts from the level, grows with the material on the board and with the
// distance from the root and shrinks with the remaining depth, so the top of
// the tree stays more complete.  Moves to the square the opponent has just
// moved to (recaptures) and short king-distance moves are kept more often;
// long moves, knight moves, under-promotions and moves towards the enemy are
// dropped more often.
#include <cstdlib>

#include "core/settings.h"
#include "search/search.h"

void easy_prune(tposition &pos, tmove *moves, int &count) {
    if (pos.gamecnt <= 1)
        return;
    const tgamenode &n = pos.G[pos.gamecnt];
    const int base = (n.mtrl + n.xmtrl) / 200 + 2 * pos.ply - pos.depth / 10 + settings.easy;
    const tmove &last = pos.G[pos.gamecnt - 1].m;
    const int last_to = last.special == 1 || last.special == 2 ? 0 : last.to;  // castling names a1
    for (int i = count - 1; i >= 0 && count > 4; i--) {
        const tmove &m = moves[i];
        int x = base;
        if (m.to == last_to)
            x -= 30;
        const tdist &d = dist[m.from][m.to];
        if (d.max <= 1)
            x -= 80;
        else if (d.max == 2)
            x -= 50;
        else if (d.max == 3)
            x -= 10;
        // Castling carries no piece fields; it counts as a king move.
        const bool castle = m.special == 1 || m.special == 2;
        if (castle || m.newpiece == m.piece || (m.newpiece & 0x7c) == QUEEN)
            x -= 10;
        else
            x += 10;
        x += 2 * d.sum;
        if (!castle && (m.piece & 0x7c) == KNIGHT)
            x += 10;
        int gained = m.to / 10 - m.from / 10;
        x += 3 * (pos.side == WHITE ? gained : -gained);
        int r = std::rand() % 128;
        if (r < x) {
            moves[i] = moves[count - 1];
            count--;
        }
    }
}
