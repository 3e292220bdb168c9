// Endgame knowledge: scores for a few endings that the general terms judge
// badly.  Each is a positional value; evaluate adds the material balance,
// so several of them cancel the material to bring the total near a draw.
#include <cstdlib>

#include "eval/eval.h"
#include "eval/tables.h"
#include "eval/terms.h"

namespace {

inline int king_dist(int a, int b) {
    return dist[a][b].max;
}

// Minor piece and pawn against king with a bishop, squares seen from the
// pawn's side (the pawn moves up): the defending king in front of a rook
// pawn whose promotion square the bishop does not cover is a draw.  An
// h-pawn is looked at as an a-pawn (files mirrored).
bool wrong_bishop_draw(int p, int m, int k) {
    if (p % 10 == 8) {
        p = flip_file[p];
        m = flip_file[m];
        k = flip_file[k];
    } else if (p % 10 != 1) {
        return false;
    }
    return square_colour[m] == 2 && k > p && k % 10 <= 2 && k / 10 >= 8;
}

}  // namespace

// Bishop and knight against king: drive the weak king towards a corner of
// the bishop's colour, keep the strong king and the knight close to it.
int32_t kbnk_score(const tposition &pos, int strong) {
    const int weak = strong ^ 3;
    const int w = pos.plist[weak].next;
    const int d = 8 * king_dist(pos.plist[strong].next, w);
    int e = 0;
    int corner = A1;
    for (int sq = pos.plist[pos.plist[strong].next].next; sq; sq = pos.plist[sq].next) {
        const int t = pos.board[sq] & 0x7c;
        if (t == KNIGHT)
            e = 2 * dist[sq][w].sum;
        if (t == BISHOP)
            corner = square_colour[sq] == 2 ? w : flip_rank[w];
    }
    return pos.side == strong ? kbnk_corner[corner] - e - d : e + d - kbnk_corner[corner];
}

// T = 450: a minor piece against a pawn, or minor piece and pawn against a
// bare king (the rook-pawn and wrong-bishop draws).
int32_t minor_pawn_score(const tposition &pos) {
    const tgamenode &node = pos.G[pos.gamecnt];
    const int a = node.mtrl, b = node.xmtrl;

    // 1. Minor piece against pawn: the pawn side keeps a little for its pawn's rank.
    if (a && b) {
        int p = 0;
        for (int c = WHITE; c <= BLACK && !p; c++)
            for (int sq = pos.plist[pos.plist[c].next].next; sq; sq = pos.plist[sq].next)
                if ((pos.board[sq] & 0x7c) == PAWN) {
                    p = sq;
                    break;
                }
        if (!p)
            return 0;
        const int row = p / 10;
        if (a == 100)  // the side to move has the pawn
            return pos.side == WHITE ? 3 * row + b - a : 3 * (11 - row) + b - a;
        return pos.side == WHITE ? 3 * (row - 11) + b - a : -3 * row + b - a;
    }

    // 2. Minor piece and pawn against king.
    const int strong = a ? pos.side : pos.side ^ 3;
    const int k = pos.plist[strong ^ 3].next;  // the defending king
    int p = 0, m = 0;
    for (int sq = pos.plist[pos.plist[strong].next].next; sq; sq = pos.plist[sq].next) {
        const int t = pos.board[sq] & 0x7c;
        if (t == PAWN)
            p = sq;
        else if (t == KNIGHT || t == BISHOP)
            m = sq;
    }
    if (!p || !m)
        return 0;
    const bool knight = (pos.board[m] & 0x7c) == KNIGHT;
    if (strong == WHITE) {
        if (knight)
            return ((p == A7 && (k == A8 || k == B7)) || (p == H7 && (k == H8 || k == G7))) ? b - a : 0;
    } else {
        if (knight)
            return ((p == A2 && (k == A1 || k == B2)) || (p == H2 && (k == H1 || k == G2))) ? b - a : 0;
        // Black's pawn: look at it from Black's side.
        return wrong_bishop_draw(flip_rank[p], flip_rank[m], flip_rank[k]) ? b - a : 0;
    }
    return wrong_bishop_draw(p, m, k) ? b - a : 0;
}

// King and pawn against king, the pawn moving up the board.  K is the pawn
// side's king, P the pawn, k the defending king; to_move 1 when the pawn
// side moves.  Winning scores lie near 400-500, lost-for-the-pawn ones
// (drawn) at -99 or a little below.
int32_t kpk_score(int K, int P, int k, int to_move) {
    const int f = P % 10;
    const int z = 90 + f;  // promotion square
    const int ahead = (K % 10 == f && K > P) ? 1 : 0;
    const int n = 9 - P / 10 - (P / 10 == 3 ? 1 : 0) + ahead;  // moves to promote

    // 1. The defending king is outside the square of the pawn.
    if (king_dist(z, k) > n - to_move + 1)
        return 500 + kpk_bonus - n;

    // 2. The defending king catches the pawn first.
    const int diag = ((k - P) % 9 == 0 || (k - P) % 11 == 0) ? 1 : 0;
    const int edge = (f == 1 || f == 8) ? 1 : 0;
    if (king_dist(P, k) + diag + to_move + 1 <= king_dist(P, K) + edge)
        return -99;

    // 3. Rook pawn: only the attacker's king beside the file keeps the defender out.
    if (f == 1 || f == 8) {
        if (king_dist(z, k) + to_move - 1 <= king_dist(z, K))
            return -99;
        if (abs(K % 10 - f) == 1)
            return 400 + kpk_bonus - 2 * n;
        return -99;
    }

    // 4. The attacking king in front of its pawn.
    const int x = K - P;
    if (x == 19 || x == 20 || x == 21)
        return 500 + kpk_bonus - 4 * n;
    if (x == 9 || x == 10 || x == 11) {
        if (P / 10 >= 6 || to_move != (k - K == 20 ? 1 : 0))
            return 500 + kpk_bonus - 8 * n;
    }

    // 5. The defending king blocks the pawn.
    const int y = k - P;
    if (P / 10 < 8 && y == 10)
        return -99;
    if (P / 10 < 7) {
        if (y == 20)
            return -99;
        if ((y == 19 || y == 21) && k - K == 20)
            return -99;
    }

    // 6. The race for the key squares: w > 0 when the attacking king reaches
    // its key square first.
    int s1, s2;
    if (P / 10 >= 6) {
        s1 = P + 9;
        s2 = P + 11;
    } else {
        s1 = P + 19;
        s2 = P + 21;
    }
    const int D1 = king_dist(K, s1), D2 = king_dist(K, s2);
    int w;
    if (D1 < D2)
        w = king_dist(s1, k) - D1 + to_move;
    else if (D1 > D2)
        w = king_dist(s2, k) - D2 + to_move;
    else {
        const int a = king_dist(s1, k), b = king_dist(s2, k);
        w = (a > b ? a : b) - D1 + to_move;
    }

    // 7. The race decides; an even race is scored by how near the kings stand.
    if (w > 0)
        return 400 + kpk_bonus + 4 * (w - n);
    if (w < 0)
        return 2 * w - 79;
    return 32 * (dist[P + 10][k].sum - dist[P + 20][K].sum);
}

// Rook and pawn against rook: squares turned so that the strong side moves
// up and the pawn stands on files a-d.
int32_t krpkr_score(const tposition &pos) {
    const tgamenode &node = pos.G[pos.gamecnt];
    const int strong = node.mtrl > node.xmtrl ? pos.side : pos.side ^ 3;
    const int weak = strong ^ 3;
    int S = pos.plist[strong].next, k = pos.plist[weak].next;
    int P = 0, R = 0;
    for (int sq = pos.plist[S].next; sq; sq = pos.plist[sq].next)
        if ((pos.board[sq] & 0x7c) != ROOK)
            P = sq;
    for (int sq = pos.plist[k].next; sq; sq = pos.plist[sq].next)
        if ((pos.board[sq] & 0x7c) == ROOK)
            R = sq;
    if (!P || !R)
        return 0;

    if (weak == WHITE) {
        S = flip_rank[S];
        P = flip_rank[P];
        k = flip_rank[k];
        R = flip_rank[R];
    }
    if (P % 10 >= 5) {
        S = flip_file[S];
        P = flip_file[P];
        k = flip_file[k];
        R = flip_file[R];
    }

    const int r = P / 10, f = P % 10;
    int v = r - 5;
    if (f == 1)
        v -= 15;
    const int g = R % 10 - f;
    v -= 3 * abs(g) + 2 * king_dist(R, P);
    if (k > P) {
        const int x = f - k % 10;
        switch (x) {
        case -2: break;
        case -1: v -= 20; break;
        case 0: v -= 50; break;
        case 1: v -= 40; break;
        case 2: v -= g > 3 ? 35 : 3 * abs(g); break;
        default: v += 10 * abs(x); break;
        }
    } else {
        v += 5 * (r - k / 10);
    }
    if (S < P)
        v += 5 * (S / 10 - r);
    if (R < P && (R - P) % 10 == 0)
        v -= 20;
    return pos.side == strong ? v : -v;
}
