// Stage 1 of book creation: reading the games.
//
// The reader works on single characters of the input, as PGN is simple
// enough for it: a game is found by its Result tag, its movetext starts
// at the first line after it that is neither a tag nor empty, and the
// moves are the tokens after the move numbers.  Every line end (CR LF, LF
// or a lone CR) reads as a line feed.  Variations in parentheses are
// passed over, with what they hold (moves, comments, results), and so are
// the numeric annotations ($1) before a reply.  A result token (1-0, 0-1,
// 1/2-1/2, *) or a tag ('[') where a move number is due ends the game, so
// that the search for the next move number never runs on into the next
// game.
//
// The replay leaves the engine as it found it: the moves of a game are
// taken back when it ends, which also gives back the search's depth and ply
// counters that making a move changes.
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
int last = 0;  // last character read (EOF at the end)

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

// The next character, with CR LF and a lone CR read as LF.
int next_char() {
    int c = raw_char();
    if (c == '\r') {
        int d = raw_char();
        if (d != '\n' && d != EOF)
            in_pos--;  // raw_char just filled or advanced the buffer: d is in it
        c = '\n';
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

// Skip a variation whose '(' has been read, with the variations and brace
// comments inside it, up to its ')'.  0 when the input ends first, or a tag
// starts a line (the variation was never closed and the next game begins).
int skip_variation() {
    int open = 1, line_start = 0;
    for (;;) {
        const int c = next_char();
        if (c == EOF || (c == '[' && line_start))
            return 0;
        line_start = c == '\n' || (line_start && is_blank(c));
        if (c == '{')
            skip_comment();
        else if (c == '(')
            open++;
        else if (c == ')' && --open == 0)
            return 1;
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

// Whether a whole word of the movetext is a result token.
int ends_game(const char *word, int len) {
    static constexpr const char *results[] = {"1-0", "0-1", "1/2-1/2", "*"};
    for (const char *r : results)
        if (static_cast<int>(strlen(r)) == len && memcmp(word, r, len) == 0)
            return 1;
    return 0;
}

// Read up to the '.' of White's next move number; 0 when the input ends or
// a word before it ends the game.  `word` holds the characters of the word
// being read; the word may have begun before the call (its first character
// is `last`).
int find_move_number() {
    char word[8];
    int len = 0;
    if (last == '{') {
        skip_comment();
    } else if (last == '(') {
        if (!skip_variation())
            return 0;
    } else if (last != EOF && last != '\n' && !is_blank(last) && last != '.')
        word[len++] = static_cast<char>(last);
    for (;;) {
        int c = next_char();
        if (c == '.')
            return 1;
        if (c == '{') {
            skip_comment();
            len = 0;
            continue;
        }
        if (c == '(') {
            if (!skip_variation())
                return 0;
            len = 0;
            continue;
        }
        // A tag of the next game: stop on its '[' so that the tag
        // reader still sees its name.
        if (c == '[' && len == 0)
            return 0;
        if (c == EOF || c == '\n' || is_blank(c)) {
            if (ends_game(word, len))
                return 0;
            if (c == EOF)
                return 0;
            len = 0;
            continue;
        }
        if (len < static_cast<int>(sizeof word))
            word[len++] = static_cast<char>(c);
        else
            len = sizeof word;  // too long for a result token
    }
}

// Take back the moves of the game played since `start`.
void take_back(int start) {
    while (gamecnt > start)
        unmake_move(G[gamecnt - 1].m);
}

void replay_moves() {
    char token[bc_token_max + 1];
    while (last != EOF) {
        // The game stack bounds a game as well as maxply does.
        if (gamecnt >= bc_options.maxply || gamecnt >= game_stack_size - 2)
            return;
        // White's move, after its move number.
        if (!find_move_number())
            return;
        int c;
        do
            c = next_char();
        while (c == '\n' || is_blank(c));
        if (!read_token(c, token) || !bc_add_move(token))
            return;
        // Black's move, after any comments, variations, annotations and
        // a move number ("1...").
        c = next_char();
        for (;;) {
            if (c == '{') {
                skip_comment();
            } else if (c == '(') {
                if (!skip_variation())
                    return;
            } else if (c == '$') {
                do
                    c = next_char();
                while (c >= '0' && c <= '9');
                continue;  // c is the character after the annotation
            } else if (!(c == '\n' || is_blank(c) || c == '.' || (c >= '0' && c <= '9'))) {
                break;
            }
            c = next_char();
        }
        if (c == '[' || c == EOF)
            return;
        if (!read_token(c, token) || !bc_add_move(token))
            return;
    }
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
        // The rest of the tag section: the other tags and empty lines.  The
        // movetext starts with the first other character at the start of a
        // line (often after a blank line, but not always); it is read next.
        for (;;) {
            do
                c = next_char();
            while (c != '\n' && c != EOF);
            do
                c = next_char();
            while (c == '\n' || is_blank(c));
            if (c == EOF)
                return 0;
            if (c != '[' && c != '%')  // '%' starts an escaped line
                return 1;
        }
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
    const int32_t saved_depth = depth, saved_ply = ply;
    set_fen(start_fen);
    const int start = gamecnt;
    replay_moves();
    take_back(start);
    depth = saved_depth;
    ply = saved_ply;
}
