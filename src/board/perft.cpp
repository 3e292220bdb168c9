// Perft: the number of leaf nodes of the legal move tree, the standard check
// of move generation together with make and unmake.
#include <cassert>

#include "board/position.h"

namespace {

// incheck is the attacked() value for the king of the side to move. Depth 0 also returns the move
// count, not 1.
uint64_t perft_node(tposition &pos, int d, int incheck) {
    if (d <= 1)
        return static_cast<uint64_t>(count_moves(pos, incheck));
    // Each recursion level needs its own list, since the parent is still walking through its
    // moves.
    tmove list[max_moves];
    int count;
    generate(pos, list, count, incheck);
    uint64_t total = 0;
    if (d == 2) {
        // Must run before the first perft_make, because count_child reuses pins found in the
        // parent position.
        pins_before_children(pos);
        for (int i = 0; i < count; i++) {
            perft_make(pos, list[i]);
            const int check = check_after(pos, list[i]);
            assert(check == attacked(pos, pos.plist[pos.side].next, pos.side ^ 3));
            total += static_cast<uint64_t>(count_child(pos, list[i], check));
            perft_unmake(pos, list[i]);
        }
        return total;
    }
    for (int i = 0; i < count; i++) {
        perft_make(pos, list[i]);
        const int check = check_after(pos, list[i]);
        assert(check == attacked(pos, pos.plist[pos.side].next, pos.side ^ 3));
        total += perft_node(pos, d - 1, check);
        // The next list entry is only valid on the restored parent position.
        perft_unmake(pos, list[i]);
    }
    return total;
}

}  // namespace

uint64_t perft(tposition &pos, int d) {
    // The root has no preceding move for check_after to work from.
    return perft_node(pos, d, attacked(pos, pos.plist[pos.side].next, pos.side ^ 3));
}
