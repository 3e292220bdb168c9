// Bitboards beside the mailbox: one 64-bit set per colour and per piece
// code, kept by make and unmake, and the tables that answer "which squares
// does this piece reach" for a whole set at once.  The mailbox stays the
// board every other part reads, and the order of the moves is still the
// mailbox's; the sets answer the questions where a walk costs more: how
// many moves a piece has (the perft's last ply counts bits), whether an
// enemy slider stands on a line through the king at all (pins, the king's
// steps), whether a piece reaches anything to take or a square that gives
// check (the quiescence generators), and where the next piece of a line is
// (the exchange evaluation).
//
// Bit numbering is hsquare's: bit 8 * rank + file, a1 = bit 0, h1 = bit 7,
// h8 = bit 63.  So one rank up is a shift left by 8, one file towards h a
// shift left by 1.
#pragma once

#include <cstdint>

#include "board/position.h"

// ---- single squares ------------------------------------------------------------

// The bit of a mailbox square; 0 for the frame (and for square 0, so that
// "no square" adds nothing to a set).
struct tsquare_bit {
    uint64_t v[120];
};
inline constexpr tsquare_bit square_bit = [] {
    tsquare_bit t{};
    for (int r = 0; r < 8; r++)
        for (int f = 0; f < 8; f++)
            t.v[21 + f + 10 * r] = 1ull << (8 * r + f);
    return t;
}();

inline constexpr uint64_t FILE_A_BB = 0x0101010101010101ull;
inline constexpr uint64_t FILE_H_BB = FILE_A_BB << 7;
inline constexpr uint64_t RANK_1_BB = 0xffull;
inline constexpr uint64_t RANK_3_BB = RANK_1_BB << 16;
inline constexpr uint64_t RANK_6_BB = RANK_1_BB << 40;
inline constexpr uint64_t RANK_8_BB = RANK_1_BB << 56;

// The number of squares in a set.  The program is built for the plain
// x86-64 instruction set, where the compiler's own count is a library call;
// bit_count<false> is the same count in a handful of register operations,
// bit_count<true> the processor's instruction, for code compiled for it
// (see has_popcount).
template <bool HW>
inline int bit_count(uint64_t b) {
#if defined(__POPCNT__) || !defined(__x86_64__)
    return __builtin_popcountll(b);
#else
    if (HW)
        return __builtin_popcountll(b);
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((b * 0x0101010101010101ull) >> 56);
#endif
}

// ---- reach tables --------------------------------------------------------------

// Knight jumps and king steps from each square (bit numbering).
struct tstep_reach {
    uint64_t knight[64];
    uint64_t king[64];
};
inline constexpr tstep_reach step_reach = [] {
    tstep_reach t{};
    constexpr int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int s = 0; s < 64; s++) {
        const int r = s / 8, f = s % 8;
        for (const auto &j : jumps) {
            const int rr = r + j[0], ff = f + j[1];
            if (rr >= 0 && rr < 8 && ff >= 0 && ff < 8)
                t.knight[s] |= 1ull << (8 * rr + ff);
        }
        for (int dr = -1; dr <= 1; dr++)
            for (int df = -1; df <= 1; df++) {
                const int rr = r + dr, ff = f + df;
                if ((dr || df) && rr >= 0 && rr < 8 && ff >= 0 && ff < 8)
                    t.king[s] |= 1ull << (8 * rr + ff);
            }
    }
    return t;
}();

// The four lines through each square (0 rank, 1 file, 2 diagonal a1-h8,
// 3 diagonal h1-a8), each split at the square into the part below it
// (lower bit numbers) and the part above it; the square itself is in
// neither.
struct tline_halves {
    uint64_t below[64][4];
    uint64_t above[64][4];
};
inline constexpr tline_halves line_halves = [] {
    tline_halves t{};
    // Steps (rank, file) of the upward half of each line.
    constexpr int up[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (int s = 0; s < 64; s++)
        for (int l = 0; l < 4; l++)
            for (int dir = 1; dir >= -1; dir -= 2) {
                int r = s / 8 + dir * up[l][0], f = s % 8 + dir * up[l][1];
                for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += dir * up[l][0], f += dir * up[l][1]) {
                    if (dir > 0)
                        t.above[s][l] |= 1ull << (8 * r + f);
                    else
                        t.below[s][l] |= 1ull << (8 * r + f);
                }
            }
    return t;
}();

// The rook lines and the bishop lines through each square on an empty
// board (the square itself not included), and the mailbox square of each
// bit.
struct tline_sets {
    uint64_t rook[64];
    uint64_t bishop[64];
    uint8_t square[64];
};
inline constexpr tline_sets line_sets = [] {
    tline_sets t{};
    for (int s = 0; s < 64; s++) {
        t.rook[s] =
            line_halves.below[s][0] | line_halves.above[s][0] | line_halves.below[s][1] | line_halves.above[s][1];
        t.bishop[s] =
            line_halves.below[s][2] | line_halves.above[s][2] | line_halves.below[s][3] | line_halves.above[s][3];
        t.square[s] = static_cast<uint8_t>(21 + s % 8 + 10 * (s / 8));
    }
    return t;
}();

// The squares of ray i from bit b (i indexes line_steps: the steps 1, 10,
// 11, 9 at even i raise the bit number, their opposites lower it).
inline uint64_t ray_bits(int b, int i) {
    return i & 1 ? line_halves.below[b][i >> 1] : line_halves.above[b][i >> 1];
}

// The squares strictly between bits a and b on line l (they share it).
inline uint64_t between_on_line(int a, int b, int l) {
    return a < b ? line_halves.above[a][l] & line_halves.below[b][l]
                 : line_halves.below[a][l] & line_halves.above[b][l];
}

// The squares a slider on bit s reaches along line l with the squares of
// `occupied` blocking: every square up to and including the first occupied
// one each way.  The upper half: subtracting the nearest blocker below
// (or bit 0 when there is none) from the occupied part above flips exactly
// the bits from that blocker up to the first blocker above; the XOR keeps
// those, and the mask keeps the ones on the line.  No loop, no branch.
inline uint64_t line_reach(uint64_t occupied, int s, int l) {
    const uint64_t below = line_halves.below[s][l], above = line_halves.above[s][l];
    const uint64_t lo = below & occupied, hi = above & occupied;
    const uint64_t nearest_below = 0x8000000000000000ull >> __builtin_clzll(lo | 1);
    return (below | above) & (hi ^ (hi - nearest_below));
}

inline uint64_t rook_reach(uint64_t occupied, int s) {
    return line_reach(occupied, s, 0) | line_reach(occupied, s, 1);
}
inline uint64_t bishop_reach(uint64_t occupied, int s) {
    return line_reach(occupied, s, 2) | line_reach(occupied, s, 3);
}

// ---- the sets of the position ---------------------------------------------------

// occupied_by[c]: the squares of colour c's pieces (c = WHITE, BLACK).
// piece_bb[code >> 1]: the squares holding that piece code (the shift keeps
// type and colour apart: white codes are odd, black ones even, so halving
// gives 8 * type for white and 8 * type + 1 for black).
// init_position() builds them from board[]; make and unmake keep them, so
// anything else that fills board[] wholesale calls sync_bitboards().
inline uint64_t &pieces_of(tposition &pos, int code) {
    return pos.piece_bb[code >> 1];
}

// Do the sets hold exactly the pieces of board[]?  For Debug assertions
// where a function trusts them.
bool bitboards_match(tposition &pos);

// A piece code appears on or leaves a square.
inline void bb_toggle(tposition &pos, int code, int sq) {
    const uint64_t b = square_bit.v[sq];
    pos.occupied_by[code & 3] ^= b;
    pieces_of(pos, code) ^= b;
}

#ifndef VT_BOARD_INTERNAL
// Transitional: the sets of the program's one position (board/game.h).
inline bool bitboards_match() {
    return bitboards_match(game);
}
inline void bb_toggle(int code, int sq) {
    bb_toggle(game, code, sq);
}
#endif
