// Choosing a book move: the primary book first, the secondary book when the
// primary has no usable move; one of the found moves at random in
// proportion to the weights.  The choice is handed back with its
// candidates, so that the caller can show and log them.
#include <cstdlib>
#include <cstring>

#include "book/book.h"

int book_choose(const int *weights, int n, int r) {
    int sum = 0;
    for (int j = 0; j < n; j++) {
        sum += weights[j];
        if (sum >= r)
            return j;
    }
    return n - 1;
}

int book_move(const tmove *moves, int count, tbook_choice *choice) {
    int indices[book_max_found];
    int weights[book_max_found];
    int which = 1;
    int n = pbook_lookup(moves, count, indices, weights);
    if (n < 1) {
        which = 2;
        n = sbook_lookup(moves, count, indices, weights);
    }
    if (choice != nullptr)
        choice->found = 0;
    if (n < 1)
        return -1;
    int total = 0;
    for (int j = 0; j < n; j++)
        total += weights[j];
    int chosen = book_choose(weights, n, rand() % total);
    if (choice != nullptr) {
        choice->found = n;
        choice->book = which;
        choice->chosen = indices[chosen];
        memcpy(choice->indices, indices, static_cast<size_t>(n) * sizeof *indices);
    }
    return indices[chosen];
}

void book_choice_texts(const tbook_choice &choice, const tmove *moves, int xboard, char *shown, char *logged) {
    // The candidates, then the book they came from.
    char list[book_text_size];
    int len = 0;
    list[0] = 0;
    for (int j = 0; j < choice.found && j < book_max_found; j++) {
        move_text(moves[choice.indices[j]], list + len);
        len += static_cast<int>(strlen(list + len));
    }
    snprintf(list + len, static_cast<size_t>(book_text_size - len), ", book%d", choice.book);
    // The front end reads the line as a thinking line of depth 0; the
    // console user reads words.
    snprintf(shown, book_text_size, "%s%s", xboard ? "   0      0       0      0" : "Book moves ", list);
    char played[move_buffer_size];
    move_text(moves[choice.chosen], played);
    snprintf(logged, book_text_size, "%s%s  selected move %s", xboard ? "" : "Book moves ", list, played);
}
