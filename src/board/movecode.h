// The 16-bit code of a move, shared by the transposition table, the
// secondary book and the book generator's work file.
//
//   high byte  from square
//   low byte   the special code for castling (1, 2) and en passant (the
//              square of the pawn taken); else the destination square,
//              moved by 10 per step from queen down to knight for a
//              promotion: below the promotion square for White, above it
//              for Black, squares no pawn move of the position can reach.
#pragma once

#include <cstdint>

#include "board/position.h"

// Inline: the search codes moves at every node to compare them with the
// moves its tables keep.
inline uint16_t move_code(const tmove &m) {
    uint32_t low;
    if (m.special != 0) {
        low = m.special;
    } else if (m.newpiece != m.piece) {
        int shift = (QUEEN - (m.newpiece & 0x7c)) / 16 * 10 + 10;
        low = (m.newpiece & 3) == WHITE ? m.to - shift : m.to + shift;
    } else {
        low = m.to;
    }
    return static_cast<uint16_t>(m.from * 256u + (low & 0xff));
}
