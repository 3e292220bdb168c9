// The primary book: a text file of lines "<position string> <moves>", sorted
// by position string in byte order.  Moves are coordinate moves (e2e4,
// e7e8q) or castling texts (O-O, o-o-o, 0-0, e1g1, ...); each '!' after a
// move's first character adds 100 to its weight of 100.
//
// The file is searched in place: a binary search by byte offset narrows the
// range to 512 bytes, a linear scan finishes.  The first line of the file is
// never matched (every scan drops the partial line it lands in), so it can
// hold a header.
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"

namespace {

constexpr int drop_size = 80;   // rest of a line dropped after a seek (79 + NUL)
constexpr int line_size = 100;  // a book line (99 + NUL)
constexpr int compare_limit = 80;

// Piece letters by type / 16, White's in lower case.
constexpr char piece_letter[8] = {' ', 'p', 'n', 'b', 'r', 'q', 'k', ' '};

// Compare a book line with the position string `target`: a NUL counts as a
// space, the first differing character decides, a space reached in both
// means equal.  The target always ends in a space well within the limit
// (a position string is at most 67 characters), so a line of any length
// compares before the limit is reached; a line that somehow did not would
// count as greater.
int compare_position(const char *line, const char *target) {
    for (int i = 0; i < compare_limit; i++) {
        int ca = line[i] ? static_cast<unsigned char>(line[i]) : ' ';
        int cb = target[i] ? static_cast<unsigned char>(target[i]) : ' ';
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == ' ')
            return 0;
    }
    return 1;
}

// Read one line of at most size - 1 characters; 0 at the end of the file.
int read_line(FILE *f, char *buffer, int size) {
    if (!fgets(buffer, size, f)) {
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

int square_of(const char *t) {
    if (t[0] < 'a' || t[0] > 'h' || t[1] < '1' || t[1] > '8')
        return 0;
    return 21 + (t[0] - 'a') + 10 * (t[1] - '1');
}

int begins(const char *t, const char *prefix) {
    return strncmp(t, prefix, strlen(prefix)) == 0;
}

// The legal move a book token names, or -1.
int parse_token(const char *t, const tmove *moves, int count) {
    int castle = 0;
    if (begins(t, "o-o-o") || begins(t, "0-0-0") || begins(t, "O-O-O") ||
        (begins(t, "e1c1") && board[E1] == (KING | WHITE)) || (begins(t, "e8c8") && board[E8] == (KING | BLACK)))
        castle = 2;
    else if (begins(t, "o-o") || begins(t, "0-0") || begins(t, "O-O") ||
             (begins(t, "e1g1") && board[E1] == (KING | WHITE)) || (begins(t, "e8g8") && board[E8] == (KING | BLACK)))
        castle = 1;
    if (castle) {
        for (int i = 0; i < count; i++)
            if (moves[i].special == castle)
                return i;
        return -1;
    }
    int from = square_of(t);
    int to = from ? square_of(t + 2) : 0;
    if (!to)
        return -1;
    int piece;
    switch (t[4]) {
    case 'B':
    case 'b': piece = BISHOP | side; break;
    case 'N':
    case 'n': piece = KNIGHT | side; break;
    case 'Q':
    case 'q': piece = QUEEN | side; break;
    case 'R':
    case 'r': piece = ROOK | side; break;
    default: piece = board[from]; break;
    }
    for (int i = 0; i < count; i++) {
        if (moves[i].special == 1 || moves[i].special == 2)
            continue;  // castling moves are named only by castling texts
        if (moves[i].from == from && moves[i].to == to && moves[i].newpiece == piece)
            return i;
    }
    return -1;
}

// Walk the moves of a found line.
int collect_moves(const char *line, const tmove *moves, int count, int *indices, int *weights) {
    const char *p = strchr(line, ' ');
    int n = 0;
    while (p && *p) {
        while (*p == ' ')
            p++;
        if (!*p || *p == '\n' || *p == '\r')
            break;
        const char *token = p;
        int found = parse_token(token, moves, count);
        int appended = 0;
        if (found >= 0 && n < book_max_found) {
            indices[n] = found;
            weights[n] = 100;
            n++;
            appended = 1;
        }
        // The rest of the token: every '!' raises the weight of its move.
        p++;
        while (*p && *p != ' ' && *p != '\n' && *p != '\r') {
            if (*p == '!' && appended)
                weights[n - 1] += 100;
            p++;
        }
    }
    return n;
}

}  // namespace

int position_string(char *buffer) {
    int n = snprintf(buffer, position_string_size, "%1X%1X", side == BLACK ? 1 : 0, G[gamecnt].castle & 15);
    int run = 0;
    for (int rank = 0; rank < 8; rank++)
        for (int file = 0; file < 8; file++) {
            uint8_t code = board[21 + file + 10 * rank];
            if (code == EMPTY || code == EDGE) {
                run++;
                continue;
            }
            if (run)
                n += snprintf(buffer + n, position_string_size - n, "%d", run);
            run = 0;
            char c = piece_letter[(code >> 4) & 7];
            buffer[n++] = (code & 3) == BLACK ? static_cast<char>(c - 'a' + 'A') : c;
        }
    if (run)
        n += snprintf(buffer + n, position_string_size - n, "%d", run);
    buffer[n++] = ' ';
    buffer[n] = 0;
    return n;
}

int pbook_lookup(const tmove *moves, int count, int *indices, int *weights) {
    if (!pbook_file)
        return -1;
    char target[position_string_size];
    position_string(target);
    char drop[drop_size];
    char line[line_size];
    FILE *f = pbook_file;
    clearerr(f);

    // Binary search by byte offset.
    long low = 0, high = pbook_size;
    int found = 0;
    while (high - low > 511) {
        long mid = (low + high) / 2;
        if (fseek(f, mid, SEEK_SET) != 0)
            return -1;
        read_line(f, drop, drop_size);
        if (!read_line(f, line, line_size)) {
            high = mid;
            continue;
        }
        int c = compare_position(line, target);
        if (c == 0) {
            found = 1;
            break;
        }
        if (c < 0)
            low = mid;
        else
            high = mid;
    }

    // Linear scan of what is left.
    if (!found) {
        if (fseek(f, low, SEEK_SET) != 0)
            return -1;
        read_line(f, drop, drop_size);
        while (ftell(f) <= high && read_line(f, line, line_size)) {
            if (compare_position(line, target) == 0) {
                found = 1;
                break;
            }
        }
    }
    if (!found)
        return -1;
    return collect_moves(line, moves, count, indices, weights);
}
