// Move texts for the console, the front end and the log.
//
// Each function builds its text in a local buffer and copies it into the
// caller's; printing it is the caller's business.
#include <cstring>

#include "board/position.h"

namespace {

// Indexed by type number 1 to 6; the blank at index 0 stands for an empty code.
constexpr char piece_letters[] = " PNBRQK";
constexpr char piece_lower[] = " pnbrqk";

void emit(const char *text, char *dest) {
    std::strcpy(dest, text);
}

// Column 1 is file a, so 54 gives 'd'; frame columns 0 and 9 give '?'.
char file_letter(int sq) {
    int f = sq % 10;
    return sq < 120 && f >= 1 && f <= 8 ? static_cast<char>('a' + f - 1) : '?';
}

// Rank 1 starts at row 2: 54 / 10 = 5 gives '4'.
char rank_digit(int sq) {
    int r = sq / 10;
    return sq < 120 && r >= 2 && r <= 9 ? static_cast<char>('1' + r - 2) : '?';
}

// Three bits can hold 7, which would fetch the table's terminating zero and cut the text short, so
// it becomes '?'.
char letter(const char *table, int code) {
    int t = (code >> 4) & 7;
    return t <= 6 ? table[t] : '?';
}

void text_of_move(const tmove &m, char *out) {
    // Castling must leave first: its from and to are both 21, and the generator doesn't set its
    // piece fields.
    if (m.special == 1) {
        std::strcpy(out, "O-O  ");
        return;
    }
    if (m.special == 2) {
        std::strcpy(out, "O-O-O  ");
        return;
    }
    int k = 0;
    out[k++] = letter(piece_letters, m.piece);
    out[k++] = file_letter(m.from);
    out[k++] = rank_digit(m.from);
    // En passant has captured 0 but a nonzero special, so both are tested.
    out[k++] = m.captured != 0 || m.special != 0 ? 'x' : '-';
    out[k++] = file_letter(m.to);
    out[k++] = rank_digit(m.to);
    if (m.newpiece != m.piece)
        out[k++] = letter(piece_letters, m.newpiece);
    out[k++] = ' ';
    out[k++] = ' ';
    out[k] = 0;
}

}  // namespace

void move_text(const tmove &m, char *dest) {
    char text[move_buffer_size];
    text_of_move(m, text);
    emit(text, dest);
}

void move_coord(const tmove &m, char *dest) {
    char text[move_buffer_size];
    if (m.special == 1) {
        std::strcpy(text, "o-o");
    } else if (m.special == 2) {
        std::strcpy(text, "o-o-o");
    } else {
        text[0] = file_letter(m.from);
        text[1] = rank_digit(m.from);
        text[2] = file_letter(m.to);
        text[3] = rank_digit(m.to);
        // The blank keeps ordinary moves at five characters, as in "e2e4 ".
        text[4] = m.newpiece != m.piece ? letter(piece_lower, m.newpiece) : ' ';
        text[5] = 0;
    }
    emit(text, dest);
}
