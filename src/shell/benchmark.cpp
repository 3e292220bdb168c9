// The benchmark (`vantrel bench`) and test positions (FEN lines typed to
// the interpreter).
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "search/search.h"
#include "shell/output.h"
#include "shell/shell.h"

int32_t test_count = 0;
int32_t test_solved = 0;

int run_benchmark() {
    settings.cpu_time = 1;
    settings.time_mode = 2;
    settings.time_budget = 3000;
    settings.polling = 0;
    settings.ponder = 0;
    settings.learn = 0;
    settings.book = 0;
    settings.post = 0;
    printf("Running benchmark, this will take 5 minutes of CPU time.\n");
    printf("----------\b\b\b\b\b\b\b\b\b\b");
    int32_t start = clock_now();
    int64_t total = 0;
    for (int i = 0; i < 10; i++) {
        set_position(bench_positions[i]);
        if (i > 0)
            printf("+");
        fflush(stdout);
        searching = 1;
        root_search();
        searching = 0;
        total += (int64_t)nodes;
    }
    int32_t t = clock_now() - start;
    if (t <= 0)
        t = 1;      // no measurable time: count it as one centisecond
    printf("+\n%10i nodes per second\n", (int)(total * 100 / t));
    return 0;
}

void test_position(char *line) {
    if (set_position(line) != 0)
        return;     // refused (the reader said why); the initial position is set
    printf("\n%s", line);
    const uint8_t mover = side;
    searching = 1;
    tmove found = root_search();
    searching = 0;
    settings.machine = 0;
    if (search_cancelled) {
        // The front end left the test (new, setboard, ...): no verdict.
        search_cancelled = 0;
        return;
    }
    if (!settings.post)
        show_thinking(0);
    test_count++;

    // The move was made on the board; the coordinate forms of castling are
    // judged for the side that played it.
    const uint8_t after = side;
    side = mover;
    int solved = 0;
    if (found.from != 0)
        for (const char *p = line; *p && !solved; p++)
            solved = text_names_move(p, found);
    side = after;

    if (solved) {
        test_solved++;
        printf("[ Solution correct    ");
    } else {
        FILE *f = fopen("notfound.fin", test_count - test_solved == 1 ? "w" : "a");
        if (f) {
            fputs(line, f);
            fclose(f);
        }
        printf("[ Solution incorrect  ");
    }
    printf(" %i.%02i%%, %i/%i ]\n", test_solved * 100 / test_count, (test_solved * 10000 / test_count) % 100,
           test_solved, test_count);
    quiet_prompt = 1;
}
