// Perft: the number of leaf nodes of the legal move tree, the standard check
// of move generation together with make and unmake.
#include "board/position.h"

uint64_t perft(int d) {
    const int incheck = attacked(plist[side].next, side ^ 3);
    if (d <= 1) return uint64_t(count_moves(incheck));
    tmove list[max_moves];
    int count;
    generate(list, count, incheck);
    uint64_t total = 0;
    for (int i = 0; i < count; i++) {
        make_move(list[i]);
        total += perft(d - 1);
        unmake_move(list[i]);
    }
    return total;
}
