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

#include "../tests/common/perft_epd.h"
#include "board/position.h"
#include "core/settings.h"

namespace {

// The six standard perft positions with their published counts, the lines
// of tests/board/perft_standard.epd.
const char *const standard_lines[] = {
#include "perft_standard.inc"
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
    for (const char *line : standard_lines) {
        tperft_position p;
        if (!parse_perft_line(line, p))
            continue;
        set_fen(p.fen.c_str());
        const int d = p.base_depth() + extra;
        auto t0 = std::chrono::steady_clock::now();
        const uint64_t n = perft(d);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const bool ok = d <= p.max_depth && n == p.counts[d];
        bad += !ok;
        total_nodes += n;
        total_seconds += s;
        printf("depth %d  %12llu nodes  %7.3f s  %6.1f Mnps  %s  %s\n", d, static_cast<unsigned long long>(n), s,
               s > 0 ? n / s / 1e6 : 0.0, ok ? "ok" : "WRONG", p.fen.c_str());
    }
    printf("total %llu nodes  %.3f s  %.1f Mnps\n", static_cast<unsigned long long>(total_nodes), total_seconds,
           total_seconds > 0 ? total_nodes / total_seconds / 1e6 : 0.0);
    return bad ? 1 : 0;
}
