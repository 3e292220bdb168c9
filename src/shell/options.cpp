// The xboard protocol's run-time additions (second feature line, ping,
// memory, option) and the setters shared with the UCI mode.
#include "shell/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "shell/shell.h"

namespace {

// 64 table slots of 16 bytes make a kilobyte, 65536 a megabyte.
constexpr int32_t slots_per_mb = 65536;
// The size asked for by memory or Hash, kept for when an easy level (which
// plays without a table) is left again; -1 while none was asked for.
int32_t wanted_entries = -1;
// The xboard options "Limit strength" and "Elo": the rating is kept while
// the limit is off.
int32_t limit_on = 0;
// Starts at the top rating, so turning the limit on before an Elo has been sent plays at 2170.
int32_t wanted_elo = max_strength_elo;

}  // namespace

// Returns 1 only when nothing but blanks and a line end follows the number: "12 \r\n" gives 12,
// "12x" is refused. `value` is written on success alone, so a caller's default survives a refusal.
// strtoll clamps a number too large for long long instead of failing, so callers must check their
// own range before narrowing the result.
int parse_whole_int(const char *text, long long &value) {
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    char *end = nullptr;
    long long v = strtoll(p, &end, 10);
    if (end == p)
        return 0;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        end++;
    if (*end != 0)
        return 0;
    value = v;
    return 1;
}

// Rounds to the nearest megabyte: 98304 slots are one and a half, and (98304 + 32768) / 65536
// gives 2. The sum is taken in 64 bits because adding the half to a count near the int32_t limit
// would overflow. No table at all still reports 1.
int32_t hash_mb() {
    int32_t mb = static_cast<int32_t>((static_cast<int64_t>(settings.hash_entries) + slots_per_mb / 2) / slots_per_mb);
    return mb < 1 ? 1 : mb;
}

int set_hash_mb(long long mb) {
    if (mb < 1 || mb > max_hash_mb)
        return 1;
    // The range check above keeps this within int32_t: 32767 * 65536 is 2147418112, just under the
    // limit. A refused size returns earlier and leaves the remembered one alone.
    wanted_entries = static_cast<int32_t>(mb * slots_per_mb);
    // During an easy level the size is only remembered; set_easy_level(0) makes the table later.
    // An unchanged size returns here too, so the table is not allocated again.
    if (settings.easy != 0 || wanted_entries == settings.hash_entries)
        return 0;
    settings.hash_entries = wanted_entries;
    if (!alloc_hash_table()) {
        printf("cannot alloc hashtable\n");
        // A count of 0 stands for "no table". wanted_entries keeps the request, so asking for the
        // same size again differs from 0 and tries the allocation once more.
        settings.hash_entries = 0;
    }
    return 0;
}

void set_easy_level(int level) {
    settings.easy = static_cast<uint8_t>(level);
    if (level != 0) {
        // An easy level plays without pondering, learning or a table.
        settings.ponder = 0;
        settings.learn = 0;
        settings.hash_entries = 0;
        alloc_hash_table();
    } else if (settings.hash_entries == 0 && wanted_entries > 0) {
        // Reached when the level goes back to 0 without a table in place. The count is set before
        // alloc_hash_table(), which takes no size argument, and goes back to 0 if the allocation
        // fails.
        settings.hash_entries = wanted_entries;
        if (!alloc_hash_table()) {
            printf("cannot alloc hashtable\n");
            settings.hash_entries = 0;
        }
    }
}

int set_search(const char *name) {
    const int32_t kind = search_kind_named(name);
    if (kind < 0)
        return 1;
    // Under a strength limit the choice waits until the limit is lifted.
    chosen_search = kind;
    // Must follow the assignment above, since the choice decides which search is wanted when no
    // strength is set.
    play_wanted_search();
    return 0;
}

int32_t analysis_lines = 1;

void show_more_features() {
    // A strength set by other means than these options is copied into their state first, so that
    // the line below shows the limit as on with its actual rating. In the combo option the "*"
    // marks the current choice.
    if (strength_elo != 0) {
        limit_on = 1;
        wanted_elo = strength_elo;
    }
    printf("feature ping=1 memory=1 smp=1 colors=0 option=\"Book -check %i\" option=\"Learning -check %i\""
           " option=\"Resign threshold -spin %i 0 30000\" option=\"Easy level -spin %i 0 100\""
           " option=\"Search -combo %sclassic /// %sstrong\" option=\"Tuned weights -check %i\""
           " option=\"Limit strength -check %i\" option=\"Elo -spin %i %i %i\""
           " option=\"Move Overhead -spin %lli 0 %lli\" option=\"MultiPV -spin %i 1 %i\" done=1\n",
           settings.book ? 1 : 0, settings.learn ? 1 : 0, settings.resign, settings.easy,
           chosen_search == search_classic ? "*" : "", chosen_search == search_strong ? "*" : "",
           strong_tuned_weights ? 1 : 0, limit_on, wanted_elo, min_strength_elo, max_strength_elo,
           static_cast<long long>(move_overhead_ms), static_cast<long long>(max_move_overhead_ms), analysis_lines,
           max_search_lines);
}

namespace {

// The text up to the line end, for echoes and error lines.
void copy_line(char *dest, int size, const char *text) {
    // Needs a size of at least 1. At most size - 1 characters are copied, so the closing NUL has
    // room even when the text is cut.
    int n = 0;
    while (n < size - 1 && text[n] != 0 && text[n] != '\n' && text[n] != '\r') {
        dest[n] = text[n];
        n++;
    }
    dest[n] = 0;
}

}  // namespace

void answer_ping(const char *text) {
    char arg[input_line_size];
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    copy_line(arg, sizeof arg, p);
    printf("pong %s\n", arg);
}

void set_memory(const char *text) {
    long long mb = 0;
    // The order matters: set_hash_mb() runs only when the text was a number. A failed allocation
    // still counts as accepted, so it prints its own message and not this error line.
    if (!parse_whole_int(text, mb) || set_hash_mb(mb) != 0) {
        char arg[input_line_size];
        copy_line(arg, sizeof arg, text);
        printf("Error (bad value): memory %s\n", arg);
    }
}

void set_cores(const char *text) {
    long long n = 0;
    if (!parse_whole_int(text, n) || set_threads(n) != 0) {
        char arg[input_line_size];
        copy_line(arg, sizeof arg, text);
        printf("Error (bad value): cores %s\n", arg);
    }
}

int set_threads(long long n) {
    // Compared as long long, before the cast below could turn a huge number into a small one that
    // passes.
    if (n < 1 || n > processor_count())
        return 1;
    return set_search_threads(static_cast<int32_t>(n)) ? 0 : 1;
}

namespace {

// One option: 0 set, 1 bad value.
int apply_option(const char *name, const char *value) {
    // Handled ahead of the number parsing because its value is a word, "classic" or "strong". The
    // options below take integers. A name that matches none of them returns -1.
    if (strcmp(name, "Search") == 0)
        return set_search(value);
    long long v = 0;
    if (!parse_whole_int(value, v))
        return 1;
    if (strcmp(name, "Book") == 0 || strcmp(name, "Learning") == 0) {
        if (v != 0 && v != 1)
            return 1;
        // Only "Book" and "Learning" get here, so the first letter tells them apart.
        if (name[0] == 'B') {
            settings.book = static_cast<int32_t>(v);
        } else {
            // Learning needs the learning file opened at start-up, and easy
            // levels do not learn.
            if (v == 1 && (learn_file == nullptr || settings.easy != 0))
                return 1;
            settings.learn = static_cast<int32_t>(v);
        }
        return 0;
    }
    if (strcmp(name, "Resign threshold") == 0) {
        if (v < 0 || v > 30000)
            return 1;
        // Hundredths, as the settings report prints them: 150 shows as 1.50, and 0 as off.
        settings.resign = static_cast<int32_t>(v);
        return 0;
    }
    if (strcmp(name, "Easy level") == 0) {
        if (v < 0 || v > 100)
            return 1;
        set_easy_level(static_cast<int>(v));
        return 0;
    }
    if (strcmp(name, "Tuned weights") == 0) {
        if (v != 0 && v != 1)
            return 1;
        set_strong_tuned_weights(static_cast<int32_t>(v));
        return 0;
    }
    if (strcmp(name, "Limit strength") == 0) {
        if (v != 0 && v != 1)
            return 1;
        limit_on = static_cast<int32_t>(v);
        // Turning the limit off passes 0, which means no limit, while wanted_elo keeps the rating
        // for the next time. The strength has to be recorded before play_wanted_search(), which
        // picks the search from it.
        set_strength_elo(limit_on ? wanted_elo : 0);
        play_wanted_search();
        return 0;
    }
    if (strcmp(name, "Elo") == 0) {
        if (v < min_strength_elo || v > max_strength_elo)
            return 1;
        wanted_elo = static_cast<int32_t>(v);
        // With the limit off the rating is only stored: Elo=1600 changes nothing in play until
        // "Limit strength" becomes 1, which then applies 1600.
        if (limit_on) {
            set_strength_elo(wanted_elo);
            play_wanted_search();
        }
        return 0;
    }
    if (strcmp(name, "Move Overhead") == 0) {
        if (v < 0 || v > max_move_overhead_ms)
            return 1;
        move_overhead_ms = v;
        return 0;
    }
    if (strcmp(name, "MultiPV") == 0) {
        if (v < 1 || v > max_search_lines)
            return 1;
        analysis_lines = static_cast<int32_t>(v);
        return 0;
    }
    return -1;
}

}  // namespace

void set_option(const char *text) {
    char line[input_line_size];
    // Works on a copy without the line end, so that the error lines below can echo the option on a
    // single line.
    copy_line(line, sizeof line, text);
    // Splits at the first '='. Names are compared exactly, blanks included: "Easy level=5" gives
    // "Easy level" and "5", but a blank before the '=' would make the name unknown.
    char *eq = strchr(line, '=');
    char name[input_line_size];
    const char *value = "";
    if (eq != nullptr) {
        // The name is shorter than the line it came from, so it fits a buffer of the same size
        // with its NUL. `line` itself stays whole for the error messages.
        memcpy(name, line, static_cast<size_t>(eq - line));
        name[eq - line] = 0;
        value = eq + 1;
    } else {
        strcpy(name, line);
    }
    int r = apply_option(name, value);
    if (r > 0)
        printf("Error (bad value): option %s\n", line);
    else if (r < 0)
        printf("Error (unknown option): option %s\n", line);
}
