// The benchmark (`vantrel bench`) and test positions (FEN lines typed to
// the interpreter).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "search/search.h"
#include "shell/output.h"
#include "shell/shell.h"

int32_t test_count = 0;
int32_t test_solved = 0;

namespace {

inline bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The moves of an EPD operation of the line, "bm Rd8 Qxg7+;" (best moves)
// or "am e2e4;" (moves to avoid), read in any notation the move parser
// knows (standard algebraic as published suites write it, or coordinates)
// against the legal moves of the test position.  The opcode counts as a
// whole word outside quoted strings (an "id" or comment may hold anything);
// its operands run to the next ';' or the end of the line.  Returns 1 when
// the operation is in the line; `named` receives the moves it names.
int epd_moves(const char *line, const char *opcode, const tmove *list, int count, tmove *named, int &n) {
    n = 0;
    int present = 0;
    bool quoted = false;
    for (const char *p = line; *p; p++) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || (p > line && !blank(p[-1]) && p[-1] != ';') || p[0] != opcode[0] || p[1] != opcode[1] ||
            !blank(p[2]))
            continue;
        present = 1;
        p += 2;
        while (*p && *p != ';') {
            while (blank(*p))
                p++;
            char token[32];
            int len = 0;
            while (*p && *p != ';' && !blank(*p)) {
                if (len < 31)
                    token[len++] = *p;
                p++;
            }
            token[len] = 0;
            const tmove *m = len ? parse_move(token, count, list) : nullptr;
            if (m && n < max_moves)
                named[n++] = *m;
        }
        if (!*p)
            break;
    }
    return present;
}

int among(const tmove &m, const tmove *list, int n) {
    for (int i = 0; i < n; i++)
        if (same_move(m, list[i], 0))
            return 1;
    return 0;
}

// Processor time per benchmark position in centiseconds: 30 seconds, or
// what the environment variable VANTRELBENCHTIME gives (1 to 360000) for a
// short run, as continuous integration makes.  A value out of range or not
// a number is refused with a message and the full time is used.
constexpr int32_t bench_time_full = 3000;
constexpr long bench_time_most = 360000;

int32_t bench_time() {
    const char *text = getenv("VANTRELBENCHTIME");
    if (!text)
        return bench_time_full;
    char *end = nullptr;
    const long v = strtol(text, &end, 10);
    if (end == text || *end != 0 || v < 1 || v > bench_time_most) {
        printf("VANTRELBENCHTIME is not a number of centiseconds from 1 to %li; the benchmark takes 30 seconds "
               "a position\n",
               bench_time_most);
        return bench_time_full;
    }
    return static_cast<int32_t>(v);
}

}  // namespace

int run_benchmark() {
    const int32_t per_position = bench_time();
    settings.cpu_time = 1;
    settings.time_mode = 2;
    settings.time_budget = per_position;
    settings.polling = 0;
    settings.ponder = 0;
    settings.learn = 0;
    settings.book = 0;
    settings.post = 0;
    if (per_position == bench_time_full)
        printf("Running benchmark, this will take 5 minutes of CPU time.\n");
    else
        printf("Running benchmark, this will take %i.%02i seconds of CPU time.\n", per_position / 10,
               per_position % 10 * 10);
    printf("----------\b\b\b\b\b\b\b\b\b\b");
    int32_t start = clock_now();
    int64_t total = 0;
    for (int i = 0; i < 10; i++) {
        set_position(bench_positions[i]);
        if (i > 0)
            printf("+");
        fflush(stdout);
        searching = 2;  // a batch: the end of input does not cut it short
        root_search();
        searching = 0;
        total += static_cast<int64_t>(main_search_thread().nodes);
    }
    int32_t t = clock_now() - start;
    if (t <= 0)
        t = 1;  // no measurable time: count it as one centisecond
    printf("+\n%10i nodes per second\n", static_cast<int>(total * 100 / t));
    return 0;
}

void test_position(char *line) {
    if (set_position(line) != 0)
        return;  // refused (the reader said why); the initial position is set
    printf("\n%s", line);
    const uint8_t mover = side;
    // The EPD fields are read before the search plays its move on the board.
    tmove legal[max_moves], best[max_moves], avoid[max_moves];
    int legal_count = 0, best_count, avoid_count;
    generate(legal, legal_count, attacked(plist[side].next, side ^ 3));
    const int has_bm = epd_moves(line, "bm", legal, legal_count, best, best_count);
    const int has_am = epd_moves(line, "am", legal, legal_count, avoid, avoid_count);
    searching = 2;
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

    // With an "am" field the position is solved by any move it does not
    // name (and, with a "bm" field as well, that one names).  Otherwise any
    // text in the line that names the found move in coordinates counts, and
    // so does a move of the "bm" field in any notation.  The move was made
    // on the board; the coordinate forms of castling are judged for the side
    // that played it.
    const uint8_t after = side;
    side = mover;
    int solved = 0;
    if (found.from != 0) {
        if (has_am) {
            solved = !among(found, avoid, avoid_count) && (!has_bm || among(found, best, best_count));
        } else {
            solved = has_bm && among(found, best, best_count);
            for (const char *p = line; *p && !solved; p++)
                solved = text_names_move(p, found);
        }
    }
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
