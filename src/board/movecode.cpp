// The 16-bit move code (see movecode.h).
#include "board/movecode.h"

// Packs a move into two bytes from the move's own fields alone, never reading the board.
uint16_t move_code(const tmove &m) {
    uint32_t low;
    if (m.special != 0) {
        low = m.special;
    } else if (m.newpiece != m.piece) {
        // Queen gives 10, rook 20, bishop 30, knight 40.
        int shift = (QUEEN - (m.newpiece & 0x7c)) / 16 * 10 + 10;
        low = (m.newpiece & 3) == WHITE ? m.to - shift : m.to + shift;
    } else {
        low = m.to;
    }
    return static_cast<uint16_t>(m.from * 256u + (low & 0xff));
}
