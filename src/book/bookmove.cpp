// Choosing a book move: the primary book first, the secondary book when the
// primary has no usable move; one of the found moves at random in
// proportion to the weights.
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"

int book_choose(const int *weights, int n, int r) {
    int sum = 0;
    for (int j = 0; j < n; j++) {
        sum += weights[j];
        if (sum >= r)
            return j;
    }
    return n - 1;
}

int book_move(const tmove *moves, int count) {
    int indices[book_max_found];
    int weights[book_max_found];
    int which = 1;
    int n = pbook_lookup(moves, count, indices, weights);
    if (n < 1) {
        which = 2;
        n = sbook_lookup(moves, count, indices, weights);
    }
    if (n < 1)
        return -1;
    int total = 0;
    for (int j = 0; j < n; j++)
        total += weights[j];
    int chosen = book_choose(weights, n, rand() % total);

    // The candidates, for the user and for the log.
    int want_log = settings.log && settings.ponder < 2;
    if (settings.post || want_log) {
        char text[32 + book_max_found * move_buffer_size];
        int len = snprintf(text, sizeof text, "%s", settings.xboard ? "   0      0       0      0" : "Book moves ");
        for (int j = 0; j < n; j++) {
            char m[move_buffer_size];
            move_text(moves[indices[j]], m);
            len += snprintf(text + len, sizeof text - len, "%s", m);
        }
        snprintf(text + len, sizeof text - len, ", book%d", which);
        if (settings.post)
            printf("%s\n", text);
        if (want_log) {
            char m[move_buffer_size];
            move_text(moves[indices[chosen]], m);
            fprintf(settings.log, "%s  selected move %s\n", settings.xboard ? text + 26 : text, m);
        }
    }
    return indices[chosen];
}
