// Fuzz target: the FEN reader and the move-text recogniser.  The input is
// split at its first line feed: the first part is read as a position, the
// rest as move texts, one per line, looked up among the legal moves.  A
// position the reader accepts is exercised further: every legal move is made
// and unmade, and the position is written back and drawn.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "core/settings.h"

namespace {

int setup() {
    if (!freopen("/dev/null", "w", stdout))
        abort();
    settings_defaults();
    init_distances();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int ready = setup();
    (void)ready;
    char text[1024];
    if (size >= sizeof text)
        size = sizeof text - 1;
    memcpy(text, data, size);
    text[size] = 0;
    char *moves = strchr(text, '\n');
    if (moves)
        *moves++ = 0;

    if (set_fen(text) != 0) {
        set_fen(start_fen);
        return 0;
    }
    // The reader checks the text, not the chess: positions without a king
    // or with several are outside what the rest of the engine handles.
    int kings[3] = {0, 0, 0};
    for (int sq = A1; sq <= H8; sq++)
        if ((board[sq] & 0x7c) == KING)
            kings[board[sq] & 3]++;
    if (kings[WHITE] != 1 || kings[BLACK] != 1)
        return 0;

    char diagram[700];
    show_board(diagram);
    char fen[fen_text_size];
    fen_text(fen);

    tmove list[max_moves];
    int count = 0;
    int chk = attacked(plist[side].next, side ^ 3);
    generate(list, count, chk);
    for (int i = 0; i < count; i++) {
        make_move(list[i]);
        unmake_move(list[i]);
    }
    while (moves && *moves) {
        char *next = strchr(moves, '\n');
        if (next)
            *next++ = 0;
        parse_move(moves, count, list);
        if (count > 0)
            text_names_move(moves, list[0]);
        moves = next;
    }
    return 0;
}
