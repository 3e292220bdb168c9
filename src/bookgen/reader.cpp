// Stage 1 of book creation: reading the games.
//
// The reader works on single characters of the input, as PGN is simple
// enough for it: a game is found by its Result tag, its movetext starts
// after the first blank line, and the moves are the tokens after the move
// numbers.  A carriage return before a line feed is dropped, so files with
// CR LF line ends read like the rest.
#include <cstring>

#include "board/movecode.h"
#include "book/book.h"
#include "bookgen/bookgen.h"
#include "core/settings.h"

FILE *bc_input = nullptr;
uint32_t bc_white_value = 0;
uint32_t bc_black_value = 0;

namespace {

constexpr int in_size = 1 << 16;
uint8_t in_buf[in_size];
int in_pos = 0;
int in_len = 0;
int last = 0;           // last character read (EOF at the end)

int raw_char() {
    if (in_pos == in_len) {
        if (!bc_input)
            return EOF;
        in_len = static_cast<int>(fread(in_buf, 1, in_size, bc_input));
        in_pos = 0;
        if (in_len <= 0) {
            in_len = 0;
            return EOF;
        }
    }
    return in_buf[in_pos++];
}

// The next character, with CR LF read as LF.
int next_char() {
    int c = raw_char();
    if (c == '\r') {
        int d = raw_char();
        if (d == '\n')
            c = '\n';
        else if (d != EOF)
            in_pos--;   // raw_char just filled or advanced the buffer: d is in it
    }
    last = c;
    return c;
}

int is_blank(int c) {
    return c == ' ' || c == '\t';
}

// Skip a brace comment whose '{' has been read: up to '}' or the end of the
// input, but at most max_comment + 1 characters.
void skip_comment() {
    for (int i = 0; i <= bc_options.max_comment; i++) {
        int c = next_char();
        if (c == '}' || c == EOF)
            return;
    }
}

// Read a move token whose first character is c; 1 when it fits the token
// size, 0 for an over-long token (read to its end and refused).
int read_token(int c, char *token) {
    int len = 0, fits = 1;
    while (c != EOF && !is_blank(c) && c != '\n') {
        if (len < bc_token_max)
            token[len++] = static_cast<char>(c);
        else
            fits = 0;
        c = next_char();
    }
    token[len] = 0;
    return fits;
}

}  // namespace

void bc_set_input(FILE *f) {
    bc_input = f;
    in_pos = in_len = 0;
    last = 0;
}

int bc_read_header() {
    bc_white_value = bc_black_value = 0;
    for (;;) {
        // Find "Result".
        int c = next_char();
        if (c == EOF)
            return 0;
        if (c != 'R')
            continue;
        static constexpr char rest[] = "esult";
        int i = 0;
        for (; i < 5; i++) {
            c = next_char();
            if (c == EOF)
                return 0;
            if (c != rest[i])
                break;
        }
        if (i < 5) {
            // Stop early after a line feed; the other characters read so
            // far are passed over.
            continue;
        }
        // The value after the blanks and the opening quote.
        do
            c = next_char();
        while (is_blank(c));
        if (c == EOF)
            return 0;
        char r[3];
        for (int j = 0; j < 3; j++) {
            c = next_char();
            if (c == EOF)
                return 0;
            r[j] = static_cast<char>(c);
        }
        if (memcmp(r, "1-0", 3) == 0) {
            bc_white_value = bc_options.win_value;
            bc_black_value = bc_options.loss_value;
        } else if (memcmp(r, "0-1", 3) == 0) {
            bc_white_value = bc_options.loss_value;
            bc_black_value = bc_options.win_value;
        } else if (memcmp(r, "1/2", 3) == 0) {
            bc_white_value = bc_black_value = bc_options.draw_value;
        } else {
            bc_white_value = bc_black_value = bc_options.unknown_value;
        }
        // Up to the blank line before the movetext, and its first character.
        int feeds = 0;
        while (feeds < 2) {
            c = next_char();
            if (c == EOF)
                return 0;
            feeds = c == '\n' ? feeds + 1 : 0;
        }
        next_char();
        return 1;
    }
}

int bc_add_move(const char *text) {
    tmove list[max_moves];
    int count = legal_moves(list);
    const tmove *m = parse_move(text, count, list);
    if (!m)
        return 0;
    uint32_t value = side == WHITE ? bc_white_value : bc_black_value;
    if (value != 0) {
        tcell &cell = bc_buffer[bc_fill++];
        cell.key = G[gamecnt].hash;
        cell.value = value;
        cell.move = move_code(*m);
        cell.reserved = 0;
        bc_positions++;
        if (bc_fill >= bc_options.buffer_size)
            bc_flush();
    }
    make_move(*m);
    return 1;
}

void bc_read_moves() {
    char token[bc_token_max + 1];
    set_fen(start_fen);
    while (last != EOF) {
        // The game stack bounds a game as well as maxply does.
        if (gamecnt >= bc_options.maxply || gamecnt >= game_stack_size - 2)
            return;
        // White's move, after its move number.
        int c;
        do {
            c = next_char();
            if (c == '{')
                skip_comment();
        } while (c != '.' && c != EOF);
        do
            c = next_char();
        while (c == '\n' || is_blank(c));
        if (!read_token(c, token) || !bc_add_move(token))
            return;
        // Black's move.
        for (;;) {
            c = next_char();
            if (c == '{')
                skip_comment();
            else if (!(c == '\n' || is_blank(c) || c == '.' || (c >= '0' && c <= '9')))
                break;
        }
        if (c == '[' || c == EOF)
            return;
        if (!read_token(c, token) || !bc_add_move(token))
            return;
    }
}
