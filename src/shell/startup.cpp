// The command line: the engine's options and trailing arguments, the usage
// text, and the interrupt signal.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "book/book.h"
#include "core/options.h"
#include "core/settings.h"
#include "search/search.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/uci.h"
#include "vantrel_build.h"

int hash_size_given = 0;

void show_usage() {
    printf("\n"
           "Usage:    vantrel [options] [<moves> <minutes> [<increment in seconds>]]\n"
           "          vantrel [options] [<seconds per move>]\n"
           "          vantrel bench\n"
           "          vantrel bcreate [options]\n"
           "Options:  -t <transposition table size in kilobytes>\n"
           "          -f <fixed search time in seconds>\n"
           "          -x <+/->  xboard mode on/off        default: on\n"
           "          -p <+/->  permanent brain on/off    default: off\n"
           "          -s <+/->  show thinking on/off      default: off\n"
           "           -c <+/->  cpu time                  default: off\n"
           "          -o <+/->  polling input             default: on\n"
           "          -b <+/->  opening book              default: on\n"
           "          -r <resign value in centipawns>     default: 0 (no resigning)\n"
           "          -e <easy level 0...100>             default: 0 (best play)\n"
           "          -l <+/->  learning on/off           default: on\n"
           "          -a <classic/strong> search          default: classic\n"
           "          -w <+/->  tuned weights (strong)    default: on\n"
           "          -y <strength in Elo, 1350...2170>   default: 0 (no limit)\n"
           "          -j <threads of the search>          default: 1\n"
           "          -v        print version and exit\n"
           "          -P <primary book directory>\n"
           "          -S <secondary book directory>\n"
           "          -L <learning file directory>\n"
           "          -E <ECO file directory>\n"
           "          -g <log file name>\n"
           "Examples: vantrel -c+ -s+ -o - -x- -f 60 -t4000\n"
           "          xboard -fcp \"vantrel -l+ -r800\"\n");
}

[[noreturn]] static void usage_exit() {
    show_usage();
    exit(0);
}

namespace {

// A numeric argument read like the C conversion %i: optional blanks and
// sign, then decimal, 0x hexadecimal or leading-0 octal digits; whatever
// follows the number is ignored.  Values beyond 32 bits are clamped.
// Returns 0 when the text holds no number.
int read_number(const char *text, long long &value) {
    char *end = nullptr;
    long long v = strtoll(text, &end, 0);
    if (end == text)
        return 0;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    value = v;
    return 1;
}

long long number_or_usage(const char *text) {
    long long v;
    if (!read_number(text, v))
        usage_exit();
    return v;
}

// A switch argument is judged by its first character: + on, - off.
int switch_or_usage(const char *text) {
    if (text[0] == '+')
        return 1;
    if (text[0] == '-')
        return 0;
    usage_exit();
}

}  // namespace

void parse_command_line(int argc, char **argv) {
    int c;
    for (;;) {
        // "--version" among the options prints the version number, for
        // packagers and scripts (-v only ends the run after the banner).
        if (vt_optpos == 1 && vt_optind < argc && strcmp(argv[vt_optind], "--version") == 0) {
            printf("vantrel %s\n", VANTREL_VERSION);
            exit(0);
        }
        c = vt_getopt(argc, argv, "vf:T:t:p:s:x:c:o:r:b:e:l:a:w:y:j:S:P:L:E:g:");
        if (c == -1)
            break;
        switch (c) {
        case 't':
            hash_size_given = 1;
            settings.hash_entries = static_cast<int32_t>(static_cast<uint32_t>(number_or_usage(vt_optarg)) * 64u);
            break;
        case 'T':
            hash_size_given = 1;
            settings.hash_entries = static_cast<int32_t>(number_or_usage(vt_optarg));
            break;
        case 'y': {
            // Playing strength in Elo, which also chooses the search; 0 for
            // no limit.
            if (set_strength_elo(number_or_usage(vt_optarg)) != 0)
                usage_exit();
            search_kind = playing_search_kind();
            break;
        }
        case 'f': {
            long long s = number_or_usage(vt_optarg);
            settings.time_mode = 2;
            settings.time_budget = static_cast<int32_t>(s * 100 > INT_MAX   ? INT_MAX
                                                        : s * 100 < INT_MIN ? INT_MIN
                                                                            : s * 100);
            break;
        }
        case 'x': settings.xboard = switch_or_usage(vt_optarg); break;
        case 'p': settings.ponder = switch_or_usage(vt_optarg); break;
        case 's': settings.post = switch_or_usage(vt_optarg); break;
        case 'c': settings.cpu_time = switch_or_usage(vt_optarg); break;
        case 'o': settings.polling = switch_or_usage(vt_optarg); break;
        case 'b': settings.book = switch_or_usage(vt_optarg); break;
        case 'l': settings.learn = switch_or_usage(vt_optarg); break;
        case 'r': {
            long long r = number_or_usage(vt_optarg);
            settings.resign = static_cast<int32_t>(r < 0 ? (r == INT_MIN ? INT_MAX : -r) : r);
            break;
        }
        case 'e': {
            // Levels run from 0 to 100; a negative level is refused as well
            // (stored as its low 8 bits it would be an unusable level above 100).
            long long e = number_or_usage(vt_optarg);
            if (e > 100 || e < 0)
                usage_exit();
            settings.easy = static_cast<uint8_t>(e);
            break;
        }
        case 'a': {
            // The table is allocated after the command line, for this search.
            const int32_t kind = search_kind_named(vt_optarg);
            if (kind < 0)
                usage_exit();
            chosen_search = kind;
            search_kind = playing_search_kind();
            break;
        }
        case 'w': strong_tuned_weights = switch_or_usage(vt_optarg); break;
        case 'j': {
            const long long n = number_or_usage(vt_optarg);
            if (n < 1 || n > processor_count() || !set_search_threads(static_cast<int32_t>(n)))
                usage_exit();
            break;
        }
        case 'v': exit(0);
        case 'P': pbook_dir = vt_optarg; break;
        case 'S': sbook_dir = vt_optarg; break;
        case 'L': learn_dir = vt_optarg; break;
        case 'E': eco_dir = vt_optarg; break;
        case 'g':
            if (settings.log)
                fclose(settings.log);
            settings.log = fopen(vt_optarg, "a");
            printf("log file %s\n", vt_optarg);
            if (settings.log)
                setvbuf(settings.log, nullptr, _IONBF, 0);
            else
                printf("telluser Vantrel: cannot open log file\n");
            break;
        default: usage_exit();
        }
    }

    int rest = argc - vt_optind;
    char **arg = argv + vt_optind;
    if (rest == 0)
        return;
    if (rest == 1) {
        if (argc == 2 && strcmp(argv[1], "bench") == 0) {
            settings.bench = 1;
            return;
        }
        long long s = number_or_usage(arg[0]);
        settings.time_budget = static_cast<int32_t>(s * 100 > INT_MAX   ? INT_MAX
                                                    : s * 100 < INT_MIN ? INT_MIN
                                                                        : s * 100);
        settings.time_mode = 1;
        return;
    }
    if (rest > 3)
        usage_exit();
    long long moves = number_or_usage(arg[0]);
    long long minutes = number_or_usage(arg[1]);
    long long inc = rest == 3 ? number_or_usage(arg[2]) : 0;
    long long budget = minutes * 6000;
    settings.moves_per_control = static_cast<int32_t>(moves);
    settings.time_budget = static_cast<int32_t>(budget > INT_MAX ? INT_MAX : budget < INT_MIN ? INT_MIN : budget);
    settings.time_mode = 0;
    if (rest == 3)
        settings.increment = static_cast<int32_t>(inc);
    level_base_time = settings.time_budget;
}

// ---- start-up output held back ------------------------------------------------------

namespace {

// Where the start-up lines wait (a temporary file standing in for standard
// output), and the real standard output meanwhile; nullptr and -1 when
// nothing is held.  One hold per run, before the first line is read.
FILE *held_output = nullptr;
int real_stdout = -1;

// The lines a front end reads are xboard's: in UCI mode their prefixes go.
const char *without_xboard_prefix(const char *line) {
    static const char *const prefixes[] = {"tellusererror ", "telluser ", "tellics set 1 "};
    for (const char *p : prefixes)
        if (strncmp(line, p, strlen(p)) == 0)
            return line + strlen(p);
    return line;
}

void release_at_exit() {
    release_startup_output(uci_mode);
}

}  // namespace

void hold_startup_output() {
    if (held_output != nullptr || isatty(0))
        return;  // a person at a terminal sees the banner at once
    FILE *f = tmpfile();
    if (f == nullptr)
        return;
    fflush(stdout);
    const int saved = dup(1);
    if (saved < 0 || dup2(fileno(f), 1) < 0) {
        if (saved >= 0)
            close(saved);
        fclose(f);
        return;
    }
    held_output = f;
    real_stdout = saved;
    atexit(release_at_exit);
}

int startup_output_held() {
    return held_output != nullptr;
}

void stop_holding_output() {
    if (real_stdout < 0)
        return;
    fflush(stdout);
    dup2(real_stdout, 1);
    close(real_stdout);
    real_stdout = -1;
}

void release_startup_output(int as_info) {
    if (held_output == nullptr)
        return;
    stop_holding_output();
    FILE *f = held_output;
    held_output = nullptr;
    rewind(f);
    char line[1024];
    while (fgets(line, sizeof line, f) != nullptr) {
        if (!as_info) {
            fputs(line, stdout);
            continue;
        }
        // The configuration line names the table's size, which a UCI GUI's
        // mode has changed since (Hash is 16 MB there): it is made afresh.
        if (strncmp(line, "tellics set 1 ", 14) == 0) {
            show_configuration("info string ");
            continue;
        }
        size_t n = strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = 0;
        if (n > 0)
            printf("info string %s\n", without_xboard_prefix(line));
    }
    fclose(f);
}

// The handler only ends the process: no other state is touched, and
// _exit is safe to call from a signal handler (the standard streams are
// unbuffered, so nothing waits to be written).
void on_interrupt(int) {
    _exit(0);
}

void ignore_interrupt() {
    signal(SIGINT, SIG_IGN);
}

void catch_interrupt() {
    signal(SIGINT, on_interrupt);
}
