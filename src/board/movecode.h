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

uint16_t move_code(const tmove &m);
