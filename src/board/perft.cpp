// Perft: the number of leaf nodes of the legal move tree, the standard check
// of move generation together with make and unmake.
#include <cassert>

#include "board/position.h"

namespace {

uint64_t perft_node(int d, int incheck) {
    if (d <= 1)
        return static_cast<uint64_t>(count_moves(incheck));
    tmove list[max_moves];
    int count;
    generate(list, count, incheck);
    uint64_t total = 0;
    if (d == 2) {
        pins_before_children();
        for (int i = 0; i < count; i++) {
            perft_make(list[i]);
            const int check = check_after(list[i]);
            assert(check == attacked(plist[side].next, side ^ 3));
            total += static_cast<uint64_t>(count_child(list[i], check));
            perft_unmake(list[i]);
        }
        return total;
    }
    for (int i = 0; i < count; i++) {
        perft_make(list[i]);
        const int check = check_after(list[i]);
        assert(check == attacked(plist[side].next, side ^ 3));
        total += perft_node(d - 1, check);
        perft_unmake(list[i]);
    }
    return total;
}

}  // namespace

uint64_t perft(int d) {
    return perft_node(d, attacked(plist[side].next, side ^ 3));
}
