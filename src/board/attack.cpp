// Attack detection: is a square attacked by a colour?  The basis of check
// detection, of the legality test of the generators and of the game status.
#include <initializer_list>

#include "board/position.h"

// Two squares of the mailbox are a king step apart exactly when their
// numbers differ by 1, 9, 10 or 11 (the frame keeps files from wrapping), so
// the king test is one lookup by difference; it gives the same answer as
// dist[sq][k].max == 1 without touching the 230 KB distance table.
namespace {
struct tking_near {
    uint8_t v[23];
};
constexpr tking_near king_near = [] {
    tking_near t{};
    for (int d : {1, 9, 10, 11}) {
        t.v[11 + d] = 1;
        t.v[11 - d] = 1;
    }
    return t;
}();
}  // namespace

// 2 when a pawn, knight, bishop, rook or queen of colour c attacks sq, else 1
// when the king of c stands next to sq, else 0.  The square itself is not
// looked at; pieces of either colour block lines.
int attacked(tposition &pos, int sq, int c) {
    // Pawns attack diagonally forward: a white pawn on sq - 11 or sq - 9.
    if (c == WHITE) {
        if (pos.board[sq - 11] == (PAWN | WHITE) || pos.board[sq - 9] == (PAWN | WHITE))
            return 2;
    } else {
        if (pos.board[sq + 11] == (PAWN | BLACK) || pos.board[sq + 9] == (PAWN | BLACK))
            return 2;
    }

    const int knight = KNIGHT | c;
    for (int s : knight_steps)
        if (pos.board[sq + s] == knight)
            return 2;

    // Orthogonal lines: the first piece met must be a rook or queen of c.
    const int rook = ROOK | c, bishop = BISHOP | c, queen = QUEEN | c;
    for (int i = 0; i < 4; i++) {
        int d = line_steps[i], t = sq + d;
        while (pos.board[t] == EMPTY)
            t += d;
        if (pos.board[t] == rook || pos.board[t] == queen)
            return 2;
    }
    for (int i = 4; i < 8; i++) {
        int d = line_steps[i], t = sq + d;
        while (pos.board[t] == EMPTY)
            t += d;
        if (pos.board[t] == bishop || pos.board[t] == queen)
            return 2;
    }

    int diff = sq - pos.plist[c].next;
    if (diff >= -11 && diff <= 11 && king_near.v[diff + 11])
        return 1;
    return 0;
}
