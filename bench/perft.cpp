// bench-perft: perft speed of the board code (generation, make, unmake) on
// the six standard perft positions.
//
//   bench-perft [EXTRA]
//
// Each position is counted to its base depth plus EXTRA (default 0, at
// most 2); the program prints nodes, time and nodes per second for each, and
// the total.  A count that differs from the published one is flagged.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/position.h"
#include "core/settings.h"

namespace {

struct tbench_position {
    const char *fen;
    int depth;
    uint64_t counts[3];  // published counts at depth, depth + 1, depth + 2
};

// The six standard perft positions with their published counts.
const tbench_position positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, {4865609, 119060324, 3195901860ull}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, {4085603, 193690690, 8031647685ull}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, {674624, 11030083, 178633661}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, {422333, 15833292, 706045033}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, {2103487, 89941194, 3048196529ull}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     4,
     {3894594, 164075551, 6923051137ull}},
};

}  // namespace

int main(int argc, char **argv) {
    settings_defaults();
    settings.xboard = 0;
    init_distances();
    int extra = argc > 1 ? atoi(argv[1]) : 0;
    if (extra < 0)
        extra = 0;
    if (extra > 2)
        extra = 2;

    uint64_t total_nodes = 0;
    double total_seconds = 0;
    int bad = 0;
    for (const tbench_position &p : positions) {
        set_fen(p.fen);
        const int d = p.depth + extra;
        auto t0 = std::chrono::steady_clock::now();
        const uint64_t n = perft(d);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const bool ok = n == p.counts[extra];
        bad += !ok;
        total_nodes += n;
        total_seconds += s;
        printf("depth %d  %12llu nodes  %7.3f s  %6.1f Mnps  %s  %s\n", d, static_cast<unsigned long long>(n), s,
               s > 0 ? n / s / 1e6 : 0.0, ok ? "ok" : "WRONG", p.fen);
    }
    printf("total %llu nodes  %.3f s  %.1f Mnps\n", static_cast<unsigned long long>(total_nodes), total_seconds,
           total_seconds > 0 ? total_nodes / total_seconds / 1e6 : 0.0);
    return bad ? 1 : 0;
}
