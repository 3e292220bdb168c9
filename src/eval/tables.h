// Constant tables of the evaluation.
//
// Square tables are written as the board looks from White's side: eight
// values a row, rank 8 on top, files a to h from left to right.  board_table
// turns such a layout into a 120-entry table indexed by mailbox square (the
// frame reads 0), so a term looks a value up with the square itself.
#pragma once

#include <cstdint>

struct tsqtable {
    int16_t v[120];
    constexpr int16_t operator[](int sq) const { return v[sq]; }
};

constexpr tsqtable board_table(const int16_t (&rows)[64]) {
    tsqtable t{};
    for (int i = 0; i < 64; i++) {
        int rank = 7 - i / 8, file = i % 8;
        t.v[21 + file + 10 * rank] = rows[i];
    }
    return t;
}

// clang-format off
// ---- mobility (scan) -----------------------------------------------------------------
// index:                             0    1    2    3   4   5  6  7  8  9 10 11 12 13+
inline constexpr int16_t bishop_mobility[14] = {-36, -28, -20, -14, -6, -2, 1, 2, 3, 4, 5, 6, 7, 8};
inline constexpr int16_t rook_mobility[14]   = { -9,  -5,  -2,   0,  2,  4, 5, 6, 6, 6, 6, 6, 6, 6};

// ---- bishop and knight against king: mating corners for a dark-squared bishop -------
inline constexpr int16_t kbnk_corner_rows[64] = {
     30,  40,  50,  60,  70,  80,  90, 100,
     40,  20,  32,  45,  57,  70,  80,  90,
     50,  32,  10,  23,  37,  50,  70,  80,
     60,  45,  23,   0,  10,  37,  57,  70,
     70,  57,  37,  10,   0,  23,  45,  60,
     80,  70,  50,  37,  23,  10,  32,  50,
     90,  80,  70,  57,  45,  32,  20,  40,
    100,  90,  80,  70,  60,  50,  40,  30,
};
inline constexpr tsqtable kbnk_corner = board_table(kbnk_corner_rows);

// ---- piece-square tables -------------------------------------------------------------
inline constexpr int16_t knight_rows[64] = {
    -16, -10,  -8,  -8,  -8,  -8, -10, -16,
    -10,   0,   3,   4,   4,   3,   0, -10,
     -8,   4,   7,   8,   8,   7,   4,  -8,
     -8,   4,   6,  10,  10,   6,   4,  -8,
     -8,   2,   5,   8,   8,   5,   2,  -8,
     -8,   1,   5,   5,   5,   5,   1,  -8,
    -10,  -3,   1,   3,   3,   1,  -3, -10,
    -16, -10,  -8,  -8,  -8,  -8, -10, -16,
};
inline constexpr tsqtable knight_table = board_table(knight_rows);

inline constexpr int16_t knight_end_rows[64] = {
     -9,  -6,  -3,   0,   0,  -3,  -6,  -9,
     -6,  -1,   2,   5,   5,   2,  -1,  -6,
     -2,   2,   6,   9,   9,   6,   2,  -2,
      1,   5,   9,  13,  13,   9,   5,   1,
      0,   4,   8,  12,  12,   8,   4,   0,
     -4,   1,   5,   8,   8,   5,   1,  -4,
     -9,  -3,   1,   4,   4,   1,  -3,  -9,
    -16, -10,  -6,  -2,  -2,  -6, -10, -16,
};
inline constexpr tsqtable knight_end_table = board_table(knight_end_rows);

inline constexpr int16_t bishop_rows[64] = {
     13,  10,  10,  10,  10,  10,  10,  13,
     11,  14,  12,  12,  12,  12,  14,  11,
     13,  14,  16,  16,  16,  16,  14,  13,
     12,  13,  15,  17,  17,  15,  14,  12,
     11,  12,  13,  14,  14,  13,  12,  11,
     10,  10,  11,  11,  11,  11,  10,  10,
      8,  12,   8,   9,   9,   8,  12,   8,
     10,   8,   6,   4,   4,   6,   8,  10,
};
inline constexpr tsqtable bishop_table = board_table(bishop_rows);

inline constexpr int16_t bishop_end_rows[64] = {
     24,  21,  18,  15,  15,  18,  21,  24,
     21,  24,  21,  18,  18,  21,  24,  21,
     18,  21,  24,  24,  24,  24,  21,  18,
     15,  18,  24,  30,  30,  24,  18,  15,
     15,  18,  24,  30,  30,  24,  18,  15,
     18,  21,  24,  24,  24,  24,  21,  18,
     21,  24,  21,  18,  18,  21,  24,  21,
     24,  21,  18,  15,  15,  18,  21,  24,
};
inline constexpr tsqtable bishop_end_table = board_table(bishop_end_rows);

inline constexpr int16_t rook_rows[64] = {
     10,  11,  12,  13,  13,  12,  11,  10,
     10,  11,  12,  13,  13,  12,  11,  10,
      7,   8,   9,  10,  10,   9,   8,   7,
      0,   1,   2,   3,   3,   2,   1,   0,
      0,   1,   2,   3,   3,   2,   1,   0,
      0,   1,   2,   3,   3,   2,   1,   0,
      0,   1,   2,   3,   3,   2,   1,   0,
      0,   1,   2,   3,   3,   2,   1,   0,
};
inline constexpr tsqtable rook_table = board_table(rook_rows);

inline constexpr int16_t queen_rows[64] = {
      5,   6,   7,   8,   8,   7,   6,   5,
      8,  10,  11,  12,  12,  11,  10,   8,
     10,  11,  12,  13,  13,  12,  11,  10,
      8,   9,  10,  11,  11,  10,   9,   8,
      6,   7,   8,   9,   9,   8,   7,   6,
      5,   6,   7,   8,   8,   7,   6,   5,
      4,   5,   6,   7,   7,   6,   5,   4,
      0,   1,   2,   3,   3,   2,   1,   0,
};
inline constexpr tsqtable queen_table = board_table(queen_rows);

inline constexpr int16_t king_rows[64] = {
    -20, -30, -40, -50, -50, -40, -30, -20,
    -30, -40, -50, -60, -60, -50, -40, -30,
    -35, -45, -55, -65, -65, -55, -45, -35,
    -30, -40, -50, -60, -60, -50, -40, -30,
    -15, -20, -30, -40, -40, -30, -20, -15,
     -6, -12, -20, -25, -25, -20, -12,  -6,
     -2,  -4,  -8, -12, -12,  -8,  -4,  -2,
      0,   0,  -3,  -6,  -6,  -3,   0,   0,
};
inline constexpr tsqtable king_table = board_table(king_rows);

// Not symmetric on rank 4: f4 is 28 where c4 is 30.
inline constexpr int16_t king_end_rows[64] = {
      3,  10,  17,  24,  24,  17,  10,   3,
      9,  20,  28,  35,  35,  28,  20,   9,
     16,  25,  34,  40,  40,  34,  25,  16,
     20,  27,  33,  48,  48,  33,  27,  20,
     18,  24,  30,  34,  34,  28,  24,  18,
     12,  17,  22,  27,  27,  22,  17,  12,
      6,  11,  16,  21,  21,  16,  11,   6,
     -5,   5,  10,  15,  15,  10,   5,  -5,
};
inline constexpr tsqtable king_end_table = board_table(king_end_rows);

// Squares where a minor piece (or a pawn supporting one) is strong.
inline constexpr int16_t outpost_rows[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   1,   1,   0,   0,   0,
      0,   1,   2,   3,   3,   2,   1,   0,
      0,   0,   1,   2,   2,   1,   0,   0,
      0,   0,   0,   1,   1,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};
inline constexpr tsqtable outpost_table = board_table(outpost_rows);

inline constexpr int16_t pawn_rows[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      5,   5,   5,   6,   6,   5,   5,   5,
      5,   8,  10,  16,  12,  10,   8,   5,
      1,   5,   7,  16,  12,   7,   5,   1,
      0,   1,   6,  16,  12,   6,   1,   0,
      0,   1,   5,   8,   8,   5,   1,   0,
      2,   3,   4,   6,   6,   4,   3,   2,
      0,   0,   0,   0,   0,   0,   0,   0,
};
inline constexpr tsqtable pawn_table = board_table(pawn_rows);

// Pawn storm with the own king on the king side and the enemy king on the
// queen side; the queen-side table is the same with the files reversed.
inline constexpr int16_t storm_k_rows[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   5,   0,   0,   0,   0,   0,
     -3,  -3,  -3,  10,   4,   0,   0,   0,
     -6,  -6,  -6,   6,  10,   4,   4,   4,
     -9, -10,  -9,   0,   6,   8,   8,   8,
    -12, -12, -12,   0,   0,  10,  10,  10,
      0,   0,   0,   0,   0,   0,   0,   0,
};
inline constexpr tsqtable storm_k_table = board_table(storm_k_rows);

constexpr tsqtable files_reversed(const tsqtable &t) {
    tsqtable r{};
    for (int sq = 21; sq <= 98; sq++) {
        int f = sq % 10;
        if (f >= 1 && f <= 8) r.v[sq] = t.v[sq - f + 9 - f];
    }
    return r;
}
inline constexpr tsqtable storm_q_table = files_reversed(storm_k_table);

// King placement in pawn endings.
inline constexpr int16_t pawn_king_rows[64] = {
     42,  45,  47,  48,  48,  47,  45,  42,
     50,  51,  52,  53,  53,  52,  51,  50,
     50,  51,  52,  53,  53,  52,  51,  50,
     40,  41,  42,  43,  43,  42,  41,  40,
     30,  31,  32,  33,  33,  32,  31,  30,
     20,  21,  22,  23,  23,  22,  21,  20,
     10,  11,  12,  13,  13,  12,  11,  10,
      0,   1,   2,   3,   3,   2,   1,   0,
};
inline constexpr tsqtable pawn_king_table = board_table(pawn_king_rows);

// ---- tropism: closeness to the enemy king, by a distance measure ----------------------
inline constexpr int16_t knight_tropism[8] = {8, 8, 8, 5, 2, -1, -4, -7};                       // king distance
inline constexpr int16_t bishop_tropism[15] = {8, 8, 8, 7, 5, 3, 1, 0, -1, -2, -3, -4, -5, -6, -7};  // long distance
inline constexpr int16_t rook_tropism[8] = {5, 3, 1, -2, -2, -2, -2, -2};                      // short distance
inline constexpr int16_t queen_tropism[15] = {10, 10, 10, 9, 7, 5, 3, 0, -2, -4, -8, -8, -8, -8, -8};  // sum distance

// Rook file value by the row (square / 10) where the walk up the file stops;
// row 10 is the frame above rank 8 (an open file).
//                                            0  1   2   3   4  5  6  7  8   9  10
inline constexpr int16_t rook_file_table[11] = {0, 0, -5, -5, -2, 0, 2, 4, 8, 10, 10};

// ---- pawn tables by file (index 1 = a ... 8 = h) and by rank ---------------------------
//                                           -   a   b   c    d    e   f   g   h
inline constexpr int16_t isolated_file[10] = {0, -4, -6, -8, -10, -10, -8, -6, -4, 0};
inline constexpr int16_t rook_file_pressure[10] = {0, -2, -3, -4, -5, -5, -4, -3, -2, 0};
// Passed pawn by board row (square / 10): row 3 is rank 2 ... row 8 rank 7.
inline constexpr int16_t passed_rank[10] = {0, 0, 0, 10, 15, 25, 40, 60, 95, 0};
// Outside-pawn span, index clamped at 6; race by moves to promote, 0 from 7 on.
inline constexpr int16_t span_table[7] = {0, 0, 40, 50, 58, 64, 68};
inline constexpr int16_t race_table[7] = {0, 100, 75, 50, 30, 10, 5};
// clang-format on
