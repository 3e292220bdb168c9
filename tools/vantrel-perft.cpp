// vantrel-perft: counts the leaf nodes of the legal move tree of a position.
//
//   vantrel-perft [--divide] DEPTH [FEN]
//
// Without a FEN the start position is used; the FEN may be given as one
// argument or as several (its fields).  The last line printed is the count;
// with --divide one line per root move comes first: the move in coordinate
// notation and the count below it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "core/settings.h"

namespace {

void usage() {
    printf("usage: vantrel-perft [--divide] DEPTH [FEN]\n");
}

// Coordinate text of a move: e2e4, e7e8q, and the king's move for castling.
void coordinate(const tmove &m, char *out) {
    int from = m.from, to = m.to;
    if (m.special == 1 || m.special == 2) {
        from = side == WHITE ? E1 : E8;
        to = from + (m.special == 1 ? 2 : -2);
    }
    int n = 0;
    out[n++] = static_cast<char>('a' + from % 10 - 1);
    out[n++] = static_cast<char>('0' + from / 10 - 1);
    out[n++] = static_cast<char>('a' + to % 10 - 1);
    out[n++] = static_cast<char>('0' + to / 10 - 1);
    if (m.special == 0 && m.newpiece != m.piece)
        out[n++] = "pnbrqk"[(m.newpiece >> 4) - 1];
    out[n] = 0;
}

}  // namespace

int main(int argc, char **argv) {
    settings_defaults();
    settings.xboard = 0;
    init_distances();

    bool divide = false;
    int depth_arg = -1;
    char fen[1024] = "";
    size_t fen_len = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--divide") == 0) {
            divide = true;
        } else if (depth_arg < 0) {
            char *end;
            long v = strtol(argv[i], &end, 10);
            if (*end || end == argv[i] || v < 0 || v > 20) {
                usage();
                return 1;
            }
            depth_arg = static_cast<int>(v);
        } else {
            size_t n = strlen(argv[i]);
            if (fen_len + n + 2 > sizeof fen) {
                printf("FEN too long\n");
                return 1;
            }
            if (fen_len)
                fen[fen_len++] = ' ';
            memcpy(fen + fen_len, argv[i], n + 1);
            fen_len += n;
        }
    }
    if (depth_arg < 0) {
        usage();
        return 1;
    }
    if (set_fen(fen_len ? fen : start_fen)) {
        printf("Illegal position\n");
        return 1;
    }

    if (depth_arg == 0) {
        printf("1\n");  // the root alone
        return 0;
    }
    if (!divide) {
        printf("%llu\n", static_cast<unsigned long long>(perft(depth_arg)));
        return 0;
    }
    tmove list[max_moves];
    int count = legal_moves(list);
    uint64_t total = 0;
    for (int i = 0; i < count; i++) {
        char text[8];
        coordinate(list[i], text);
        uint64_t n = 1;
        if (depth_arg > 1) {
            make_move(list[i]);
            n = perft(depth_arg - 1);
            unmake_move(list[i]);
        }
        total += n;
        printf("%s %llu\n", text, static_cast<unsigned long long>(n));
    }
    printf("%llu\n", static_cast<unsigned long long>(total));
    return 0;
}
