// Search benchmark: fixed-depth searches of the ten benchmark positions.
//
// For each of the depths 8, 10 and 12 (or those given on the command line)
// every position is searched from a fresh state (table, evaluation cache,
// ordering tables, principal variation, root score: the node counts at
// depth 8 are the deeper signature of the tests); the program prints the wall time to reach the depth, the nodes and
// the node rate, per position and in total.
//
//   bench-search [-s strong] [-t threads] [-p 1,8,10] [depth ...]
//
// -s chooses the search (classic, the default, or strong); -t runs it on
// that many threads (the time is the main thread's to the depth, the nodes
// those of every thread); -p limits the run to the listed positions
// (numbered from 1).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/position.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

double wall_seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int depths[8] = {8, 10, 12};
    int depth_count = 3;
    bool wanted[10] = {true, true, true, true, true, true, true, true, true, true};
    bool depths_given = false;
    int32_t kind = search_classic;
    int32_t threads = 1;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-t") == 0 && i + 1 < argc) {
            threads = atoi(argv[++i]);
            continue;
        }
        if (strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
            kind = search_kind_named(argv[++i]);
            if (kind < 0) {
                printf("unknown search %s (classic or strong)\n", argv[i]);
                return 1;
            }
            continue;
        }
        if (strcmp(argv[i], "-p") == 0 && i + 1 < argc) {
            for (bool &w : wanted)
                w = false;
            for (const char *t = argv[++i]; *t != 0;) {
                const int n = atoi(t);
                if (n >= 1 && n <= 10)
                    wanted[n - 1] = true;
                while (*t != 0 && *t != ',')
                    t++;
                if (*t == ',')
                    t++;
            }
            continue;
        }
        if (!depths_given) {
            depths_given = true;
            depth_count = 0;
        }
        const int d = atoi(argv[i]);
        if (d >= 3 && d <= 39 && depth_count < 8)
            depths[depth_count++] = d;
    }

    settings_defaults();
    init_distances();
    if (!alloc_eval_cache(thread_eval_state())) {
        printf("cannot alloc static eval cache!\n");
        return 0;
    }
    settings.polling = 0;
    settings.post = 0;
    settings.book = 0;
    settings.learn = 0;
    settings.ponder = 0;
    settings.time_mode = 3;
    search_kind = kind;
    if (!alloc_hash_table()) {
        printf("cannot alloc hashtable\n");
        return 0;
    }
    if (!set_search_threads(threads)) {
        printf("cannot search on %d threads (1 to %d)\n", threads, processor_count());
        return 1;
    }

    for (int k = 0; k < depth_count; k++) {
        const int d = depths[k];
        printf("depth %d\n", d);
        uint64_t total_nodes = 0;
        double total_time = 0;
        for (int p = 0; p < 10; p++) {
            if (!wanted[p])
                continue;
            clear_search_state();
            set_fen(bench_positions[p]);
            settings.depth_limit = 100 * d;
            const double start = wall_seconds();
            tmove m = root_search();
            const double t = wall_seconds() - start;
            unmake_move(m);
            const uint64_t n = main_search_thread().nodes + (threads > 1 ? helper_nodes() : 0);
            total_nodes += n;
            total_time += t;
            printf("  %2d  %8.3f s  %12llu nodes  %9.0f N/s  score %6d\n", p + 1, t, static_cast<unsigned long long>(n),
                   t > 0 ? static_cast<double>(n) / t : 0.0, m.value);
        }
        printf("  all %8.3f s  %12llu nodes  %9.0f N/s\n\n", total_time, static_cast<unsigned long long>(total_nodes),
               total_time > 0 ? static_cast<double>(total_nodes) / total_time : 0.0);
    }
    return 0;
}
