// Static exchange evaluation: the material outcome of a capture on one
// square when both sides recapture with their cheapest piece and either may
// stop at any time, worked out on paper from one scan of the board.
#include <cassert>

#include "board/position.h"

#include "board/bitboard.h"
#include "core/config.h"
#include "core/score.h"

namespace {

// The knight as a recapturer is worth a little less in the tuning build.
constexpr int see_knight = tuning_build ? 300 : 350;
constexpr int see_king = 30000;  // also the list terminator

// One side's attackers of the target in the order they capture.  Entry 0
// is the piece already involved.  A colour has at most 63 other pieces on
// the board, so 72 entries hold any list a FEN can produce (even one with
// many promoted pieces) plus the king entry and the terminator.
struct tsee_list {
    int v[72];
    int n;  // entries before the terminator
};

// Inserts value x at the first entry at or after `at` whose value is
// greater (at the latest before the king entry or the terminator); returns
// the slot after the inserted entry, the next insertion point on this line.
inline int insert_line_piece(tsee_list &l, int at, int x) {
    int i = at;
    while (i < l.n && l.v[i] <= x)
        i++;
    for (int j = l.n; j > i; j--)
        l.v[j] = l.v[j - 1];  // the terminator moves up too
    l.v[i] = x;
    l.n++;
    l.v[l.n] = see_king;
    return i + 1;
}

// The knights of one colour among the eight squares a knight's jump from
// the target: the eight square codes side by side in one 64-bit word,
// compared with the knight's code all at once (a byte of the word is zero
// exactly where it held that code).
inline int knights_around(uint64_t around, int code) {
    constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7full;
    const uint64_t x = around ^ (0x0101010101010101ull * static_cast<uint64_t>(code));
    const uint64_t zero = ~(((x & low7) + low7) | x | low7);  // high bit of each zero byte
    return static_cast<int>(((zero >> 7) * 0x0101010101010101ull) >> 56);
}

// The pieces along one line from the target, nearest first: over the
// board array, or (when it is the program's board) over the bitboards,
// which find each next piece without a walk.  `next()` gives the square of
// the next piece, or 0 (a frame square) when the line holds no more.
template <int D, bool BITS>
struct tline_cursor;

template <int D>
struct tline_cursor<D, false> {
    const uint8_t *b;
    int x;
    tline_cursor(const uint8_t *board_array, int t, uint64_t, int) : b(board_array), x(t) {}
    int next() {
        x += D;
        while (b[x] == EMPTY)
            x += D;
        return x;
    }
};

template <int D>
struct tline_cursor<D, true> {
    // Index of D in line_steps: 1, -1, 10, -10, 11, -11, 9, -9.
    static constexpr int ray = D == 1     ? 0
                               : D == -1  ? 1
                               : D == 10  ? 2
                               : D == -10 ? 3
                               : D == 11  ? 4
                               : D == -11 ? 5
                               : D == 9   ? 6
                                          : 7;
    uint64_t left;  // the occupied squares of the ray not yet passed
    tline_cursor(const uint8_t *, int, uint64_t occupied, int tb) : left(ray_bits(tb, ray) & occupied) {}
    int next() {
        if (!left)
            return 0;
        // Away from the target is up the bit numbers for the steps 1, 10, 11, 9.
        const int q = ray & 1 ? 63 - __builtin_clzll(left) : __builtin_ctzll(left);
        left ^= 1ull << q;
        return line_sets.square[q];
    }
};

// One line from the target, step D: rook lines (D = +-1, +-10) take rooks
// and queens, bishop lines (D = +-9, +-11) bishops and queens.  The line's
// sliders are sorted in by value, except that one standing behind another
// comes after it (the insertion point moves past each inserted piece).
// Only the first piece of a line can be a king next to the target or, on a
// diagonal, a pawn attacking it (counted with the pawns, seen through); any
// later king or pawn blocks the line.
template <int D, bool BITS>
[[gnu::always_inline]] inline void see_line(const uint8_t *b, int t, tsee_list &W, tsee_list &B, int w_first_line,
                                            int b_first_line, uint64_t occupied, int tb) {
    constexpr bool rook_line = D == 1 || D == -1 || D == 10 || D == -10;
    constexpr int fits = rook_line ? ROOK : BISHOP;
    // A pawn attacks the target from this diagonal's first square when it
    // is white below the target (D < 0) or black above it.
    constexpr int pawn_colour = D < 0 ? WHITE : BLACK;
    tline_cursor<D, BITS> line(b, t, occupied, tb);
    int x = line.next();
    int code = b[x];
    int type = code & 0x7c;
    if (type != QUEEN && type != fits) {
        if (x != t + D)
            return;
        if (type == KING) {
            tsee_list &l = (code & 3) == WHITE ? W : B;
            l.v[l.n++] = see_king;
            l.v[l.n] = see_king;
            return;
        }
        if (rook_line || type != PAWN || (code & 3) != pawn_colour)
            return;
        x = line.next();
        code = b[x];
        type = code & 0x7c;
        if (type != QUEEN && type != fits)
            return;
    }
    int w_at = w_first_line, b_at = b_first_line;
    // The line's sliders one behind the other, up to the first piece that
    // cannot move along it.
    for (;;) {
        const int v = piece_value[type >> 4];
        if ((code & 3) == WHITE)
            w_at = insert_line_piece(W, w_at, v);
        else
            b_at = insert_line_piece(B, b_at, v);
        x = line.next();
        code = b[x];
        type = code & 0x7c;
        if (type != QUEEN && type != fits)
            return;
    }
}

// All eight lines: rook lines first, then bishop lines, in the order of
// line_steps.
template <bool BITS>
void see_lines(const uint8_t *b, int t, tsee_list &W, tsee_list &B, int w_first_line, int b_first_line,
               uint64_t occupied) {
    const int tb = hsquare_table.v[t];
    see_line<1, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
    see_line<-1, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
    see_line<10, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
    see_line<-10, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
    see_line<11, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
    see_line<-11, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
    see_line<9, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
    see_line<-9, BITS>(b, t, W, B, w_first_line, b_first_line, occupied, tb);
}

}  // namespace

int see(tposition &pos, int f, int t, uint8_t *b) {
    const int c = b[f];
    const bool white_first = (c & 3) == WHITE;
    tsee_list W, B;
    W.v[0] = piece_value[(white_first ? c : b[t]) >> 4];
    B.v[0] = piece_value[(white_first ? b[t] : c) >> 4];
    W.n = B.n = 1;

    // The bitboards below must describe this board: a cheap check of the
    // two squares (make and unmake check the whole sets in Debug builds).
    assert(b != pos.board || ((pos.occupied_by[WHITE] | pos.occupied_by[BLACK]) & square_bit.v[f]) != 0);
    assert(b != pos.board ||
           (((pos.occupied_by[WHITE] | pos.occupied_by[BLACK]) & square_bit.v[t]) != 0) == (b[t] != EMPTY));
    b[f] = EMPTY;  // lift the capturer so that pieces behind it are seen

    // Pawns, then knights.
    if (b[t - 9] == (PAWN | WHITE))
        W.v[W.n++] = 100;
    if (b[t - 11] == (PAWN | WHITE))
        W.v[W.n++] = 100;
    if (b[t + 9] == (PAWN | BLACK))
        B.v[B.n++] = 100;
    if (b[t + 11] == (PAWN | BLACK))
        B.v[B.n++] = 100;
    uint64_t around = 0;
    for (int i = 0; i < 8; i++)
        around |= static_cast<uint64_t>(b[t + knight_steps[i]]) << (8 * i);
    for (int n = knights_around(around, KNIGHT | WHITE); n > 0; n--)
        W.v[W.n++] = see_knight;
    for (int n = knights_around(around, KNIGHT | BLACK); n > 0; n--)
        B.v[B.n++] = see_knight;
    W.v[W.n] = see_king;
    B.v[B.n] = see_king;
    const int w_first_line = W.n, b_first_line = B.n;

    // The program's board has its bitboards; another board array (the
    // evaluation's mirrored one) is walked.  The capturer is lifted in both.
    if (b == pos.board) {
        see_lines<true>(b, t, W, B, w_first_line, b_first_line,
                        (pos.occupied_by[WHITE] | pos.occupied_by[BLACK]) & ~square_bit.v[f]);
    } else {
        see_lines<false>(b, t, W, B, w_first_line, b_first_line, 0);
    }

    b[f] = static_cast<uint8_t>(c);

    // Play the exchange out from white's side: alpha is what white keeps by
    // stopping, beta what black keeps by stopping.
    int g, alpha, beta, i, j;
    int result;
    if (white_first) {
        g = 0;
        alpha = -score_infinite;
        beta = score_infinite;
        i = 0;
        j = 0;
    } else {
        g = -W.v[0];
        alpha = g;
        beta = score_infinite;
        i = 1;
        j = 0;
        if (W.n == 1)
            return -alpha;
    }
    for (;;) {
        g += B.v[j++];
        if (g < beta) {
            if (g < alpha) {
                result = alpha;
                break;
            }
            beta = g;
        }
        if (j == B.n) {
            result = beta;
            break;
        }
        g -= W.v[i++];
        if (g > alpha) {
            if (g > beta) {
                result = beta;
                break;
            }
            alpha = g;
        }
        if (i == W.n) {
            result = alpha;
            break;
        }
    }
    return white_first ? result : -result;
}
