// The texts of the board and the books, printed for the user: move texts,
// the FEN line and the diagram, the bk listing (the opening's name, the
// moves of both books, the primary book's key of the position) and the
// candidates of a book choice.  The board and the book code write their
// texts into buffers and answer with records; what is printed, and in which
// form, is decided here.
#include <cstdio>

#include "book/book.h"
#include "core/settings.h"
#include "shell/shell.h"

void print_move(const tmove &m) {
    char text[move_buffer_size];
    move_text(m, text);
    fputs(text, stdout);
}

void print_move_coord(const tmove &m) {
    char text[move_buffer_size];
    move_coord(m, text);
    fputs(text, stdout);
}

void print_fen() {
    char text[fen_text_size];
    fen_text(text);
    printf("%s\n", text);
}

void print_board() {
    char text[board_text_size];
    show_board(text);
    fputs(text, stdout);
}

namespace {

// The moves one book holds for the position, with the primary book's
// shares.  A move the book names twice is listed once.
void book_listing(int primary, const tmove *moves, int count) {
    int indices[book_max_found];
    int weights[book_max_found];
    printf(primary ? " primary book moves\n" : " secondary book moves\n");
    int n = primary ? pbook_lookup(moves, count, indices, weights) : sbook_lookup(moves, count, indices, weights);
    if (n < 1) {
        printf("   no move found\n");
        return;
    }
    int total = 0;
    for (int j = 0; j < n; j++)
        total += weights[j];
    for (int j = 0; j < n; j++) {
        if (j > 0 && indices[j] == indices[j - 1])
            continue;
        char text[move_buffer_size];
        move_text(moves[indices[j]], text);
        if (primary)
            printf("   %s%3d%%\n", text, weights[j] * 100 / total);
        else
            printf("   %s\n", text);
    }
}

}  // namespace

void bk(const tmove *moves, int count) {
    // 1. The opening's name; the index is built by the first bk.
    if (eco_index_pending()) {
        // The message goes out before the replay, which takes a moment.
        printf("telluser creating ECO index, please wait\n");
        printf(" parsed %i ECO records\n", eco_build_index());
    }
    char name[eco_opening_size];
    const int named = eco_opening_name(name);
    if (named > 0)
        printf("%s\n", name);
    else if (named == 0)
        printf(" no eco found\n");

    // 2. The books.
    book_listing(1, moves, count);
    book_listing(0, moves, count);

    // 3. The position string, after a blank line for the front end.
    if (settings.xboard == 2)
        printf("\n");
    char text[position_string_size];
    position_string(text);
    printf("%s\n", text);
}

void report_book_choice(const tbook_choice &choice, const tmove *moves) {
    if (choice.found < 1)
        return;
    char shown[book_text_size];
    char logged[book_text_size];
    book_choice_texts(choice, moves, settings.xboard, shown, logged);
    if (settings.post)
        printf("%s\n", shown);
    if (settings.log && settings.ponder < 2)
        fprintf(settings.log, "%s\n", logged);
}
