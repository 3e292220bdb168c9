// FEN reading and writing, and the board diagram of the console and the log.
#include <cstdio>
#include <cstring>

#include "board/position.h"

namespace {

constexpr char piece_letters[] = "PNBRQK";  // by type number 1..6

int type_of_letter(char ch) {
    switch (ch | 0x20) {
    case 'p': return PAWN;
    case 'n': return KNIGHT;
    case 'b': return BISHOP;
    case 'r': return ROOK;
    case 'q': return QUEEN;
    case 'k': return KING;
    default: return 0;
    }
}

// A refused text: the caller tells the user.
int refuse() {
    return 1;
}

inline bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Reads a decimal number; values beyond `cap` read as `cap`, so that no
// text can overflow the counter.
int read_number(const char *&p, int cap) {
    int v = 0;
    while (is_digit(*p)) {
        v = v * 10 + (*p - '0');
        if (v > cap)
            v = cap;
        p++;
    }
    return v;
}

// Whether the material of one colour can arise in a game: at most eight
// pawns, and no more promoted pieces than missing pawns.  This bounds the
// number of moves of a position (legal move lists hold 256 entries) and the
// lists of the exchange evaluation.
bool material_possible(const int *count) {
    int pawns = count[PAWN >> 4];
    if (pawns > 8)
        return false;
    int extra = 0;
    if (count[QUEEN >> 4] > 1)
        extra += count[QUEEN >> 4] - 1;
    if (count[ROOK >> 4] > 2)
        extra += count[ROOK >> 4] - 2;
    if (count[BISHOP >> 4] > 2)
        extra += count[BISHOP >> 4] - 2;
    if (count[KNIGHT >> 4] > 2)
        extra += count[KNIGHT >> 4] - 2;
    return extra <= 8 - pawns;
}

}  // namespace

// Sets the position from a FEN text.  Everything is read and checked before
// the position is touched, so a refused text leaves the previous position
// as it was.  Refused besides the malformed texts: a side without exactly
// one king, a pawn on the first or last rank, impossible material, the side
// not to move in check, and a move number that would put the game stack
// past its limit (game_stack_limit).  Castling rights whose king or rook is
// not on its home square are dropped.
int set_fen(tposition &pos, const char *text) {
    if (!text)
        return refuse();

    // Piece placement, into a scratch board.
    uint8_t b[120];
    memset(b, EDGE, sizeof b);
    for (int r = 0; r < 8; r++)
        for (int f = 0; f < 8; f++)
            b[21 + f + 10 * r] = EMPTY;
    int king_sq[3] = {0, 0, 0};
    int count[3][8] = {};

    const char *p = text;
    int sq = A8;
    while (sq != 29) {
        const char ch = *p;
        if (ch >= '1' && ch <= '8') {
            if (sq % 10 + (ch - '0') > 9)
                return refuse();  // past the square after h
            sq += ch - '0';
        } else if (ch == '/') {
            if (sq % 10 != 9)
                return refuse();
            sq -= 18;
        } else if (int type = type_of_letter(ch)) {
            if (sq % 10 == 9)
                return refuse();  // a ninth square on the rank
            const int c = (ch & 0x20) ? BLACK : WHITE;
            b[sq] = static_cast<uint8_t>(type | c);
            count[c][type >> 4]++;
            if (type == KING)
                king_sq[c] = sq;
            sq++;
        } else {
            return refuse();  // end of text, space, anything else
        }
        p++;
    }

    // Side to move.
    while (*p == ' ')
        p++;
    int s;
    if (*p == 'w')
        s = WHITE;
    else if (*p == 'b')
        s = BLACK;
    else
        return refuse();
    p++;
    // The side is one letter: "b-", "w0" or "wx" are no side to move.
    if (*p != 0 && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
        return refuse();
    while (*p == ' ')
        p++;

    // Castling rights: all lost unless named in this field.
    int castle = 15;
    for (; *p && *p != ' '; p++) {
        if (*p == 'K')
            castle &= ~1;
        else if (*p == 'Q')
            castle &= ~2;
        else if (*p == 'k')
            castle &= ~4;
        else if (*p == 'q')
            castle &= ~8;
    }
    while (*p == ' ')
        p++;

    // En passant: the square passed over by a pawn of the side not to move
    // that has just made its double step.  Recorded only when that pawn is
    // there and the squares it crossed are empty; anything else is ignored.
    int ep = 0;
    if (*p >= 'a' && *p <= 'h' && p[1] == (s == WHITE ? '6' : '3')) {
        const int t = (*p - 'a' + 1) + 10 * (p[1] - '0' + 1);
        const int pawn_sq = s == WHITE ? t - 10 : t + 10;
        const int origin = s == WHITE ? t + 10 : t - 10;
        if (b[pawn_sq] == (PAWN | (s ^ 3)) && b[t] == EMPTY && b[origin] == EMPTY)
            ep = t;
    }
    while (*p && *p != ' ')
        p++;
    while (*p == ' ')
        p++;

    // Half-move clock and move number.  The clock is kept as read up to 100,
    // where the fifty-move rule lets either side claim the draw: a position
    // set with 99 half-moves behind it is one reversible move from that
    // draw, and both the search and the claims must know it.
    int clock = 0;
    if (is_digit(*p)) {
        clock = read_number(p, 100);
        while (*p == ' ')
            p++;
    }
    int cnt = ep ? (s == BLACK ? 1 : 2) : 0;
    if (is_digit(*p)) {
        int number = read_number(p, game_stack_size);
        if (number >= 1)
            cnt = 2 * (number - 1) + (s == BLACK ? 1 : 0);
    }
    // The double step needs a node below the current one.  White to move at
    // move 1 has none, and the capture it allows would be lost, so such a
    // text is read as move 2.
    if (ep && cnt == 0)
        cnt = 2;

    // What the rest of the engine cannot handle.
    if (count[WHITE][KING >> 4] != 1 || count[BLACK][KING >> 4] != 1)
        return refuse();
    for (int f = 0; f < 8; f++) {
        if ((b[A1 + f] & 0x7c) == PAWN || (b[A8 + f] & 0x7c) == PAWN)
            return refuse();
    }
    if (!material_possible(count[WHITE]) || !material_possible(count[BLACK]))
        return refuse();
    if (cnt > game_stack_limit)
        return refuse();

    // Castling rights need the king and the rook on their home squares.
    if (b[E1] != (KING | WHITE))
        castle |= 3;
    if (b[H1] != (ROOK | WHITE))
        castle |= 1;
    if (b[A1] != (ROOK | WHITE))
        castle |= 2;
    if (b[E8] != (KING | BLACK))
        castle |= 12;
    if (b[H8] != (ROOK | BLACK))
        castle |= 4;
    if (b[A8] != (ROOK | BLACK))
        castle |= 8;

    // The side not to move must not be in check.  The attack test reads the
    // board and the list heads, so try the new board and put the old back
    // if the test fails.
    uint8_t old_board[120];
    memcpy(old_board, pos.board, sizeof pos.board);
    const uint8_t old_wk = pos.plist[WHITE].next, old_bk = pos.plist[BLACK].next;
    memcpy(pos.board, b, sizeof pos.board);
    pos.plist[WHITE].next = static_cast<uint8_t>(king_sq[WHITE]);
    pos.plist[BLACK].next = static_cast<uint8_t>(king_sq[BLACK]);
    if (attacked(pos, king_sq[s ^ 3], s)) {
        memcpy(pos.board, old_board, sizeof pos.board);
        pos.plist[WHITE].next = old_wk;
        pos.plist[BLACK].next = old_bk;
        return refuse();
    }

    // Commit: a fresh game stack with the one node of this position, and
    // below it, after a double step, a made-up node holding that step.
    memset(pos.G, 0, sizeof pos.G);
    pos.side = static_cast<uint8_t>(s);
    init_position(pos);
    const uint32_t key = pos.G[0].hash;
    const int16_t mtrl = pos.G[0].mtrl, xmtrl = pos.G[0].xmtrl;
    pos.G[0].hash = 0;
    pos.G[0].mtrl = 0;
    pos.G[0].xmtrl = 0;

    pos.gamecnt = cnt;
    tgamenode &n = pos.G[pos.gamecnt];
    memset(&n.m, 0, sizeof n.m);
    n.hash = key;
    n.rule50 = static_cast<uint16_t>(clock);
    n.castle = static_cast<uint8_t>(castle);
    n.incheck = 0;
    n.mtrl = mtrl;
    n.xmtrl = xmtrl;
    if (ep && pos.gamecnt > 0) {
        tgamenode &e = pos.G[pos.gamecnt - 1];
        memset(&e, 0, sizeof e);
        const int pawn = PAWN | (s ^ 3);
        e.m.from = static_cast<uint8_t>(s == WHITE ? ep + 10 : ep - 10);
        e.m.to = static_cast<uint8_t>(s == WHITE ? ep - 10 : ep + 10);
        e.m.piece = e.m.newpiece = static_cast<uint8_t>(pawn);
        e.m.special = static_cast<uint8_t>(ep);
        e.rule50 = static_cast<uint16_t>(clock > 0 ? clock - 1 : 0);
        e.mtrl = xmtrl;
        e.xmtrl = mtrl;
    }
    return 0;
}

int fen_text(tposition &pos, char *text) {
    char out[100];
    int n = 0;
    for (int r = 7; r >= 0; r--) {
        int empty = 0;
        for (int f = 0; f < 8; f++) {
            const int code = pos.board[21 + f + 10 * r];
            if (code == EMPTY) {
                empty++;
                continue;
            }
            if (empty)
                out[n++] = static_cast<char>('0' + empty);
            empty = 0;
            char ch = piece_letters[(code >> 4) - 1];
            out[n++] = (code & 3) == BLACK ? static_cast<char>(ch | 0x20) : ch;
        }
        if (empty)
            out[n++] = static_cast<char>('0' + empty);
        out[n++] = r ? '/' : ' ';
    }
    out[n++] = pos.side == WHITE ? 'w' : 'b';
    out[n++] = ' ';
    const int castle = pos.G[pos.gamecnt].castle;
    const int before = n;
    if (!(castle & 1))
        out[n++] = 'K';
    if (!(castle & 2))
        out[n++] = 'Q';
    if (!(castle & 4))
        out[n++] = 'k';
    if (!(castle & 8))
        out[n++] = 'q';
    if (n == before)
        out[n++] = '-';
    out[n++] = ' ';
    if (pos.gamecnt > 0) {
        const tmove &m = pos.G[pos.gamecnt - 1].m;
        if ((m.piece & 0x7c) == PAWN && (m.from - m.to == 20 || m.to - m.from == 20)) {
            const int t = pos.side == WHITE ? m.to + 10 : m.to - 10;
            out[n++] = static_cast<char>('a' + t % 10 - 1);
            out[n++] = static_cast<char>('0' + t / 10 - 1);
        } else {
            out[n++] = '-';
        }
    } else {
        out[n++] = '-';
    }
    out[n++] = ' ';
    out[n] = 0;
    return snprintf(text, fen_text_size, "%s%d %d", out, static_cast<int>(pos.G[pos.gamecnt].rule50),
                    (pos.gamecnt / 2 + 1));
}

// The diagram: 628 characters, white pieces as " X ", black ones as "*X".
void show_board(tposition &pos, char *buffer) {
    static const char border[] = "  +---+---+---+---+---+---+---+---+";
    char out[640];
    int n = 0;
    auto put = [&](const char *s) {
        while (*s)
            out[n++] = *s++;
    };
    put(border);
    put("\n");
    for (int r = 7; r >= 0; r--) {
        put("  ");
        for (int f = 0; f < 8; f++) {
            const int code = pos.board[21 + f + 10 * r];
            if (code == EMPTY || code == EDGE) {
                put("|   ");
                continue;
            }
            const char ch = piece_letters[(code >> 4) - 1];
            const bool black = (code & 3) == BLACK;
            out[n++] = '|';
            out[n++] = ' ';
            out[n++] = black ? '*' : ch;
            out[n++] = black ? ch : ' ';
        }
        put("|\n");
        put(border);
        if (r)
            put("\n");
    }
    put(pos.side == WHITE ? "   White to move\n" : "   Black to move\n");
    out[n] = 0;
    memcpy(buffer, out, static_cast<size_t>(n) + 1);
}
