// Move notation: finding the legal move a text names.  parse_move reads
// coordinate notation (e2e4, e7e8q), the algebraic forms people type (Nf3,
// exd5, Nbd7, R1e2, e8=Q, O-O) and the pawn-capture shorthand "ed";
// text_names_move tells whether a coordinate-style text names one move.
#include <cstring>

#include "board/position.h"

namespace {

inline bool is_file(char ch) {
    return ch >= 'a' && ch <= 'h';
}
inline bool is_rank(char ch) {
    return ch >= '1' && ch <= '8';
}
inline int square_of(char f, char r) {
    return (f - 'a' + 1) + 10 * (r - '0' + 1);
}
inline bool begins(const char *s, const char *prefix) {
    return strncmp(s, prefix, strlen(prefix)) == 0;
}
inline bool is_castling(const tmove &m) {
    return m.special == 1 || m.special == 2;
}

int type_of_upper(char ch) {
    switch (ch) {
    case 'P': return PAWN;
    case 'N': return KNIGHT;
    case 'B': return BISHOP;
    case 'R': return ROOK;
    case 'Q': return QUEEN;
    case 'K': return KING;
    default: return 0;
    }
}

inline char upper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
}

}  // namespace

const tmove *parse_move(tposition &pos, const char *text, int count, const tmove *list) {
    return parse_move_of(pos.side, text, count, list);
}

const tmove *parse_move_of(int S, const char *text, int count, const tmove *list) {
    // Only the first 30 characters count; the copy is zero-padded so that
    // looking a few characters ahead never leaves it.
    char s[34] = {};
    for (int i = 0; i < 30 && text[i]; i++)
        s[i] = text[i];
    const int len = static_cast<int>(strlen(s));

    // 1. Castling.
    if (count > 0) {
        const tmove *qs = nullptr, *ks = nullptr;
        for (int i = 0; i < count; i++) {
            if (list[i].special == 2)
                qs = &list[i];
            else if (list[i].special == 1)
                ks = &list[i];
        }
        if (qs && (begins(s, "o-o-o") || begins(s, "O-O-O") || begins(s, "0-0-0") ||
                   (S == WHITE && begins(s, "e1c1")) || (S == BLACK && begins(s, "e8c8"))))
            return qs;
        if (ks && s[3] != '-' &&
            (begins(s, "o-o") || begins(s, "O-O") || begins(s, "0-0") || (S == WHITE && begins(s, "e1g1")) ||
             (S == BLACK && begins(s, "e8g8"))))
            return ks;
    }

    // 2. First character.
    char first = s[0];
    if (!first || !std::strchr("PNBRQKabcdefghpnrqk", first))
        return nullptr;
    if (first == 'p' || first == 'n' || first == 'r' || first == 'q' || first == 'k')
        first = upper(first);

    // 3. Destination: the last rank digit from the second character on.
    int di = -1;
    for (int i = 1; i < len; i++)
        if (is_rank(s[i]))
            di = i - 1;
    if (di < 0) {
        // "ed": the one pawn move from the first file to the second.
        if ((s[2] == 0 || s[2] == '\n') && is_file(s[0]) && is_file(s[1]) && count > 0) {
            const tmove *found = nullptr;
            int n = 0;
            for (int i = 0; i < count; i++) {
                const tmove &m = list[i];
                if (is_castling(m) || (m.piece & 0x7c) != PAWN)
                    continue;
                if (m.from % 10 == s[0] - 'a' + 1 && m.to % 10 == s[1] - 'a' + 1) {
                    found = &m;
                    n++;
                }
            }
            return n == 1 ? found : nullptr;
        }
        return nullptr;
    }
    if (!is_file(s[di]))
        return nullptr;
    const int dest = square_of(s[di], s[di + 1]);

    // 4. An origin square written out in the text.
    int wanted = -1, ofile = 0, orank = 0;
    for (int j = di - 1; j >= 1; j--) {
        if (is_rank(s[j]) && is_file(s[j - 1])) {
            const int from = square_of(s[j - 1], s[j]);
            ofile = from % 10;
            orank = from / 10 - 1;
            wanted = 0;
            for (int i = 0; i < count; i++) {
                if (!is_castling(list[i]) && list[i].from == from) {
                    wanted = list[i].piece;
                    break;
                }
            }
            break;
        }
    }

    // 5. Otherwise the piece letter and one disambiguation character.
    if (wanted < 0) {
        int type = type_of_upper(first);
        int dpos;
        if (type && type != PAWN) {
            dpos = 1;
        } else {
            type = PAWN;
            dpos = 0;
        }
        wanted = type | S;
        const char dc = s[dpos];
        if (dc != 'x' && dpos < di) {
            if (is_file(dc))
                ofile = dc - 'a' + 1;
            else if (is_rank(dc))
                orank = dc - '0';
        }
    }
    if (wanted == 0)
        return nullptr;  // no legal move from the written origin

    // 6. Promotion piece after the destination, or after one '='.
    int pp = di + 2;
    if (s[pp] == '=')
        pp++;
    const int ptype = type_of_upper(upper(s[pp]));
    const int wanted_new = ptype && ptype != PAWN ? (ptype | S) : wanted;

    // 7. Exactly one entry must match.
    const tmove *found = nullptr;
    int n = 0;
    for (int i = 0; i < count; i++) {
        const tmove &m = list[i];
        if (is_castling(m) || m.to != dest || m.piece != wanted || m.newpiece != wanted_new)
            continue;
        if (ofile && m.from % 10 != ofile)
            continue;
        if (orank && m.from / 10 - 1 != orank)
            continue;
        found = &m;
        n++;
    }
    return n == 1 ? found : nullptr;
}

int text_names_move(tposition &pos, const char *text, const tmove &m) {
    const int S = pos.side;
    if (m.special == 2)
        return begins(text, "o-o-o") || begins(text, "O-O-O") || begins(text, "0-0-0") ||
               (S == WHITE && begins(text, "e1c1")) || (S == BLACK && begins(text, "e8c8"));
    if (m.special == 1)
        return (begins(text, "o-o") && !begins(text, "o-o-o")) || (begins(text, "O-O") && !begins(text, "O-O-O")) ||
               (begins(text, "0-0") && !begins(text, "0-0-0")) || (S == WHITE && begins(text, "e1g1")) ||
               (S == BLACK && begins(text, "e8g8"));

    const char *p = text;
    while (*p && !(*p >= 'a' && *p <= 'z'))
        p++;
    if (!*p)
        return 0;
    if (p[0] != 'a' + m.from % 10 - 1 || p[1] != '0' + m.from / 10 - 1)
        return 0;
    p++;  // on the rank digit
    while (*p && !(*p >= 'a' && *p <= 'z' && *p != 'x'))
        p++;
    if (!*p)
        return 0;
    if (p[0] != 'a' + m.to % 10 - 1 || p[1] != '0' + m.to / 10 - 1)
        return 0;
    if (m.newpiece == m.piece)
        return 1;
    p += 2;
    if (*p == '=' || *p == ':')
        p++;
    const char want = "PNBRQK"[(m.newpiece >> 4) - 1];
    return upper(*p) == want;
}
