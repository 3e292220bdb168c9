// Perft: the number of leaf nodes of the legal move tree, the standard check
// of move generation together with make and unmake.
#include "board/position.h"

uint64_t perft(int d) {
    tmove list[max_moves];
    int count = legal_moves(list);
    if (d <= 1) return uint64_t(count);
    uint64_t total = 0;
    for (int i = 0; i < count; i++) {
        make_move(list[i]);
        total += perft(d - 1);
        unmake_move(list[i]);
    }
    return total;
}
