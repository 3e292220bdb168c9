// The UCI mode.  The GUI leads: it sets the position (the start or a FEN and
// the moves since), starts a search with `go` and its limits, and reads the
// `info` lines and the `bestmove`.  Nothing of the xboard or console dialogue
// is printed here, and nothing of this dialogue there.
//
// A `go` is mapped onto the engine's own time modes: a clock (wtime/btime,
// winc/binc, movestogo) is the conventional control, movetime the fixed
// time per move, depth (and mate) the fixed depth; nodes sets a node budget;
// infinite and ponder search as an analysis does, until `stop` (or, after
// `ponderhit`, under the clock of the `go`).
#include "shell/uci.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "book/book.h"
#include "core/settings.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "shell/options.h"
#include "shell/output.h"
#include "shell/shell.h"

int uci_mode = 0;

namespace {

// A command line; `position ... moves` of a long game needs room.
constexpr int line_size = 16384;
// Lines that arrive during a search and wait for its end.
constexpr int kept_max = 8;
char kept[kept_max][line_size];
int kept_first = 0;
int kept_count = 0;

int searching_now = 0;           // a go search runs
int waiting_release = 0;         // ponder or infinite: bestmove waits for stop or ponderhit
int pondering = 0;               // a go ponder that has had no ponderhit yet
int endless_after_hit = 0;       // go ponder without limits: still no end after the hit
int ponder_wanted = 0;           // the Ponder option
int learn_wanted = 1;            // the Learning option
uint8_t root_side = WHITE;       // side to move at the root of the running search
int64_t go_start_ms = 0;         // wall clock at the last go, for the info lines' time
int multi_pv = 1;                // the MultiPV option: lines searched and reported
int analyse_mode = 0;            // UCI_AnalyseMode: no book, no learning
int limit_strength = 0;          // UCI_LimitStrength
int uci_elo = max_strength_elo;  // UCI_Elo
int mate_target = 0;             // go mate N: stop once a mate in N moves is proven

// The wall clock in milliseconds.  The info lines report real time: the
// search's own clock counts nodes at an easy level (and processor time with
// -c), which a GUI would take for milliseconds.
int64_t wall_ms() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Read one line into buf without its line end; a line longer than the buffer
// is cut and the rest skipped.  0 at the end of input.
int read_command(char *buf, int size) {
    int n = read_line(buf, size);
    if (n == 0)
        return 0;
    if (buf[n - 1] != '\n' && n == size - 1) {
        // Skip the rest of an over-long line.
        char rest[256];
        for (;;) {
            const int r = read_line(rest, sizeof rest);
            if (r == 0 || rest[r - 1] == '\n')
                break;
        }
    }
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
        buf[--n] = 0;
    return 1;
}

// The next command: a kept one first, else one read.
int next_command(char *buf, int size) {
    if (kept_count > 0) {
        strcpy(buf, kept[kept_first]);
        kept_first = (kept_first + 1) % kept_max;
        kept_count--;
        return 1;
    }
    return read_command(buf, size);
}

void keep_command(const char *line) {
    if (kept_count == kept_max) {
        printf("info string too many commands during the search, ignored: %.200s\n", line);
        return;
    }
    strcpy(kept[(kept_first + kept_count) % kept_max], line);
    kept_count++;
}

// The next blank-separated word of *p into word (cut to size), advancing *p;
// 0 when none is left.
int next_word(const char *&p, char *word, int size) {
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p == 0)
        return 0;
    int n = 0;
    while (*p != 0 && *p != ' ' && *p != '\t') {
        if (n < size - 1)
            word[n++] = *p;
        p++;
    }
    word[n] = 0;
    return 1;
}

int is_word(const char *line, const char *word) {
    size_t n = strlen(word);
    return strncmp(line, word, n) == 0 && (line[n] == 0 || line[n] == ' ' || line[n] == '\t');
}

// Run something that prints in the xboard or console style with standard
// output sent nowhere (the UCI dialogue must not see it).
template <typename F>
void silently(F f) {
    fflush(stdout);
    int saved = dup(1);
    int null_fd = open("/dev/null", O_WRONLY);
    if (saved < 0 || null_fd < 0) {
        if (saved >= 0)
            close(saved);
        if (null_fd >= 0)
            close(null_fd);
        f();
        return;
    }
    dup2(null_fd, 1);
    close(null_fd);
    f();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

// ---- moves in UCI form --------------------------------------------------------------

char file_of(int sq) {
    return static_cast<char>('a' + sq % 10 - 1);
}
char rank_of(int sq) {
    return static_cast<char>('1' + sq / 10 - 2);
}

// "e2e4", "e7e8q", castling as the king's move; `mover` is the colour moving
// (castling records carry no piece).
void move_uci(const tmove &m, int mover, char *out) {
    if (m.special == 1 || m.special == 2) {
        const char *k = mover == WHITE ? (m.special == 1 ? "e1g1" : "e1c1") : (m.special == 1 ? "e8g8" : "e8c8");
        strcpy(out, k);
        return;
    }
    if (m.from < A1 || m.from > H8 || m.to < A1 || m.to > H8) {
        strcpy(out, "0000");
        return;
    }
    out[0] = file_of(m.from);
    out[1] = rank_of(m.from);
    out[2] = file_of(m.to);
    out[3] = rank_of(m.to);
    int n = 4;
    if (m.newpiece != m.piece) {
        const int type = (m.newpiece >> 4) & 7;
        out[n++] = type >= 2 && type <= 5 ? " pnbrqk"[type] : 'q';
    }
    out[n] = 0;
}

// ---- the handshake and the options ---------------------------------------------------

const char *or_empty(const char *text) {
    return text != nullptr && text[0] != 0 ? text : "<empty>";
}

void identify() {
    printf("id name Vantrel REZUZ QX\n");
    printf("id author the Vantrel authors\n");
    printf("option name Hash type spin default %i min 1 max %i\n", hash_mb(), max_hash_mb);
    printf("option name Clear Hash type button\n");
    printf("option name MultiPV type spin default 1 min 1 max %i\n", max_search_lines);
    printf("option name Move Overhead type spin default %lli min 0 max %lli\n",
           static_cast<long long>(default_move_overhead_ms), static_cast<long long>(max_move_overhead_ms));
    printf("option name UCI_AnalyseMode type check default false\n");
    printf("option name UCI_LimitStrength type check default %s\n", limit_strength ? "true" : "false");
    printf("option name UCI_Elo type spin default %i min %i max %i\n", uci_elo, min_strength_elo, max_strength_elo);
    printf("option name Threads type spin default %i min 1 max %i\n", search_threads(), processor_count());
    printf("option name Ponder type check default %s\n", ponder_wanted ? "true" : "false");
    printf("option name OwnBook type check default %s\n", settings.book ? "true" : "false");
    printf("option name Book folder type string default %s\n", or_empty(pbook_dir));
    printf("option name Learning folder type string default %s\n", or_empty(learn_dir));
    printf("option name Learning type check default %s\n", settings.learn ? "true" : "false");
    printf("option name Easy level type spin default %i min 0 max 100\n", settings.easy);
    printf("option name Search type combo default %s var classic var strong\n", search_kind_name(chosen_search));
    printf("option name Tuned weights type check default %s\n", strong_tuned_weights ? "true" : "false");
    printf("uciok\n");
}

// The folders the options named last, copies that outlive the command
// line; a new value frees the copy it replaces (a folder named on the
// command line is no copy and is left alone).
char *book_folder_copy = nullptr;
char *learn_folder_copy = nullptr;

// A copy of a folder name that outlives the command line.
char *keep_text(const char *text) {
    if (strcmp(text, "<empty>") == 0 || text[0] == 0)
        return nullptr;
    char *copy = static_cast<char *>(malloc(strlen(text) + 1));
    if (copy != nullptr)
        strcpy(copy, text);
    return copy;
}

// Open the books and the learning file again after a folder changed.
void reopen_data_files() {
    FILE **files[] = {&pbook_file, &sbook_file, &eco_file, &learn_file};
    for (FILE **f : files)
        if (*f != nullptr) {
            fclose(*f);
            *f = nullptr;
        }
    pbook_size = sbook_size = eco_size = learn_size = 0;
    sbook_entries = 0;
    settings.learn = learn_wanted && settings.easy == 0;
    silently([] { open_data_files(); });
    printf("info string primary book %s, secondary book %s, learning file %s\n",
           pbook_file && pbook_path ? pbook_path : "not found", sbook_file && sbook_path ? sbook_path : "not found",
           learn_file && learn_path ? learn_path
           : settings.learn         ? "not found"
                                    : "off");
}

int check_value(const char *value, int &on) {
    if (strcasecmp(value, "true") == 0)
        on = 1;
    else if (strcasecmp(value, "false") == 0)
        on = 0;
    else
        return 0;
    return 1;
}

void set_uci_option(const char *args) {
    // setoption name NAME [value VALUE]; names may hold blanks.
    const char *p = args;
    char word[line_size];
    if (!next_word(p, word, sizeof word) || strcmp(word, "name") != 0)
        return;
    char name[256] = "";
    const char *value = "";
    while (*p == ' ' || *p == '\t')
        p++;
    const char *v = strstr(p, " value");
    while (v != nullptr && v[6] != 0 && v[6] != ' ')
        v = strstr(v + 1, " value");
    size_t len = v ? static_cast<size_t>(v - p) : strlen(p);
    if (len >= sizeof name)
        len = sizeof name - 1;
    memcpy(name, p, len);
    name[len] = 0;
    while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == '\t'))
        name[--len] = 0;
    if (v != nullptr) {
        value = v + 6;
        while (*value == ' ' || *value == '\t')
            value++;
    }
    long long n = 0;
    int on = 0;
    int bad = 0;
    if (strcasecmp(name, "Hash") == 0) {
        bad = !parse_whole_int(value, n) || set_hash_mb(n) != 0;
    } else if (strcasecmp(name, "Threads") == 0) {
        bad = !parse_whole_int(value, n) || set_threads(n) != 0;
    } else if (strcasecmp(name, "Ponder") == 0) {
        bad = !check_value(value, on);
        if (!bad)
            ponder_wanted = on;
    } else if (strcasecmp(name, "OwnBook") == 0) {
        bad = !check_value(value, on);
        if (!bad)
            settings.book = on;
    } else if (strcasecmp(name, "Learning") == 0) {
        bad = !check_value(value, on);
        if (!bad) {
            learn_wanted = on;
            settings.learn = on && learn_file != nullptr && settings.easy == 0;
            if (on && !settings.learn)
                printf("info string learning stays off: %s\n",
                       settings.easy ? "easy levels do not learn" : "no learning file is open");
        }
    } else if (strcasecmp(name, "Easy level") == 0) {
        bad = !parse_whole_int(value, n) || n < 0 || n > 100;
        if (!bad)
            set_easy_level(static_cast<int>(n));
    } else if (strcasecmp(name, "Search") == 0) {
        bad = set_search(value) != 0;
    } else if (strcasecmp(name, "Tuned weights") == 0) {
        bad = !check_value(value, on);
        if (!bad)
            set_strong_tuned_weights(on);
    } else if (strcasecmp(name, "Clear Hash") == 0) {
        clear_search_state();
    } else if (strcasecmp(name, "MultiPV") == 0) {
        bad = !parse_whole_int(value, n) || n < 1 || n > max_search_lines;
        if (!bad)
            multi_pv = static_cast<int>(n);
    } else if (strcasecmp(name, "Move Overhead") == 0) {
        bad = !parse_whole_int(value, n) || n < 0 || n > max_move_overhead_ms;
        if (!bad)
            move_overhead_ms = n;
    } else if (strcasecmp(name, "UCI_AnalyseMode") == 0) {
        bad = !check_value(value, on);
        if (!bad)
            analyse_mode = on;
    } else if (strcasecmp(name, "UCI_LimitStrength") == 0) {
        bad = !check_value(value, on);
        if (!bad) {
            limit_strength = on;
            set_strength_elo(on ? uci_elo : 0);
            play_wanted_search();
        }
    } else if (strcasecmp(name, "UCI_Elo") == 0) {
        bad = !parse_whole_int(value, n) || n < min_strength_elo || n > max_strength_elo;
        if (!bad) {
            uci_elo = static_cast<int>(n);
            if (limit_strength) {
                set_strength_elo(uci_elo);
                play_wanted_search();
            }
        }
    } else if (strcasecmp(name, "Book folder") == 0) {
        free(book_folder_copy);
        pbook_dir = sbook_dir = book_folder_copy = keep_text(value);
        reopen_data_files();
    } else if (strcasecmp(name, "Learning folder") == 0) {
        free(learn_folder_copy);
        learn_dir = learn_folder_copy = keep_text(value);
        reopen_data_files();
    } else {
        printf("info string unknown option %s\n", name);
        return;
    }
    if (bad)
        printf("info string bad value for %s: %s\n", name, value);
}

// ---- position ----------------------------------------------------------------------------

void set_uci_position(const char *args) {
    const char *p = args;
    char word[line_size];
    if (!next_word(p, word, sizeof word))
        return;
    char fen[line_size] = "";
    if (strcmp(word, "startpos") == 0) {
        strcpy(fen, start_fen);
        if (!next_word(p, word, sizeof word))
            word[0] = 0;
    } else if (strcmp(word, "fen") == 0) {
        // The FEN runs up to "moves" or the end of the line.
        int n = 0;
        while (next_word(p, word, sizeof word) && strcmp(word, "moves") != 0) {
            int w = static_cast<int>(strlen(word));
            if (n + w + 2 < static_cast<int>(sizeof fen)) {
                if (n > 0)
                    fen[n++] = ' ';
                memcpy(fen + n, word, static_cast<size_t>(w));
                n += w;
                fen[n] = 0;
            }
            word[0] = 0;
        }
    } else {
        return;
    }
    int refused = 0;
    silently([&] { refused = set_position(fen); });
    if (refused)
        printf("info string illegal position, the initial position is set\n");
    if (strcmp(word, "moves") != 0)
        return;
    while (next_word(p, word, sizeof word)) {
        tmove list[max_moves];
        int count = legal_moves(list);
        const tmove *m = parse_move(word, count, list);
        if (m == nullptr || game_status() >= 2) {
            printf("info string illegal move %.20s, the moves after it are ignored\n", word);
            return;
        }
        if (game_stack_full()) {
            printf("info string game too long, the moves from %.20s on are ignored\n", word);
            return;
        }
        make_move(*m);
    }
}

// ---- go -------------------------------------------------------------------------------------

int32_t cs_of_ms(long long ms) {
    long long cs = ms / 10;
    return static_cast<int32_t>(cs > INT32_MAX ? INT32_MAX : cs < 1 ? 1 : cs);
}

struct go_limits {
    long long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0;
    long long movetime = -1, depth = -1, nodes = 0, mate = 0;
    int infinite = 0, ponder = 0;
    int bad = 0;  // a limit without a number: the go is answered at once
    tsearch_request request;
};

// The words of a go; a limit's number must be a whole number, not
// negative.  searchmoves takes the moves after it (legal ones; anything
// else ends the list).
void read_go(const char *args, go_limits &g) {
    static const char *const numbers[] = {"wtime",    "btime", "winc",  "binc", "movestogo",
                                          "movetime", "depth", "nodes", "mate"};
    long long *fields[] = {&g.wtime,    &g.btime, &g.winc,  &g.binc, &g.movestogo,
                           &g.movetime, &g.depth, &g.nodes, &g.mate};
    const char *p = args;
    char word[64];
    tmove list[max_moves];
    const int count = legal_moves(list);
    while (next_word(p, word, sizeof word)) {
        if (strcmp(word, "infinite") == 0) {
            g.infinite = 1;
            continue;
        }
        if (strcmp(word, "ponder") == 0) {
            g.ponder = 1;
            continue;
        }
        if (strcmp(word, "searchmoves") == 0) {
            const char *q = p;
            char move[64];
            while (next_word(q, move, sizeof move)) {
                const tmove *m = parse_move(move, count, list);
                if (m == nullptr)
                    break;
                if (g.request.only_count < max_moves)
                    g.request.only[g.request.only_count++] = *m;
                p = q;
            }
            continue;
        }
        for (int i = 0; i < 9; i++)
            if (strcmp(word, numbers[i]) == 0) {
                const char *q = p;
                char num[64] = "";
                long long v = 0;
                const int got = next_word(q, num, sizeof num);
                if (got && parse_whole_int(num, v) && v >= 0) {
                    *fields[i] = v;
                } else {
                    printf("info string bad value for %s: %s, the go is answered at once\n", word, got ? num : "none");
                    g.bad = 1;
                }
                if (got)
                    p = q;
                break;
            }
        // Anything else is passed over, as the protocol asks.
    }
}

// Set the time mode for a go; returns 1 when no limit was given at all.
int apply_limits(const go_limits &g) {
    const long long mine = side == WHITE ? g.wtime : g.btime;
    const long long theirs = side == WHITE ? g.btime : g.wtime;
    const long long inc = side == WHITE ? g.winc : g.binc;
    node_limit = g.nodes > 0 ? static_cast<uint64_t>(g.nodes) : 0;
    mate_target = 0;
    if (g.bad) {
        // A limit that could not be read: no search without a bound; the
        // GUI still gets its bestmove, from the shallowest search.
        node_limit = 0;
        settings.time_mode = 3;
        settings.depth_limit = 100;
    } else if (g.movetime >= 0) {
        // The time given, less the move overhead for the GUI's side of
        // the move.
        set_move_time_ms(g.movetime);
    } else if (g.depth >= 0) {
        const long long plies = g.depth < 1 ? 1 : g.depth;
        settings.time_mode = 3;
        settings.depth_limit = static_cast<int32_t>(plies > 40 ? 4000 : plies * 100);
    } else if (g.mate > 0) {
        // Deepening until the mate is proven (the thinking reports watch
        // for it), or to the deepest depth.
        mate_target = static_cast<int>(g.mate > 1000 ? 1000 : g.mate);
        settings.time_mode = 3;
        settings.depth_limit = 4000;
    } else if (mine >= 0) {
        settings.time_mode = 0;
        // The clocks in milliseconds: the last seconds of a game need them.
        set_engine_clock_ms(mine, inc > 3600000 ? 3600000 : inc);
        opponent_clock = theirs >= 0 ? cs_of_ms(theirs) : cs_of_ms(mine);
        // The allocation counts the moves to the control from the moves
        // the side to move has played since the position was set, p, and
        // the control's length: with m moves to go, a control of m + p
        // moves leaves exactly them.
        if (g.movestogo > 0) {
            // (movestogo is clamped first: any number the line holds must not overflow.)
            const long long togo = g.movestogo > 100000 ? 100000 : g.movestogo;
            const long long played = gamecnt > base_gamecnt ? (gamecnt - base_gamecnt) / 2 : 0;
            long long m = togo + played;
            settings.moves_per_control = static_cast<int32_t>(m > 200000 ? 200000 : m);
        } else {
            settings.moves_per_control = 0;
        }
    } else if (g.nodes > 0) {
        settings.time_mode = 3;
        settings.depth_limit = 4000;
    } else {
        return 1;
    }
    return 0;
}

// Block until the GUI ends a ponder or infinite search that has ended on its
// own (stop, ponderhit, quit or the end of input); other commands wait for
// after the bestmove.
void wait_for_release() {
    char line[line_size];
    while (waiting_release) {
        if (!read_command(line, sizeof line))
            return;  // the end of input: the bestmove, then the end
        if (is_word(line, "quit"))
            exit(0);
        if (is_word(line, "isready")) {
            printf("readyok\n");
        } else if (is_word(line, "stop")) {
            waiting_release = 0;
        } else if (is_word(line, "ponderhit")) {
            // The predicted move came: a ponder search with limits gives its
            // move now; one without limits (go ponder infinite) is the real
            // search of an analysis and still waits for stop, as go infinite
            // does, where a ponderhit means nothing.
            if (pondering && !endless_after_hit)
                waiting_release = 0;
            pondering = 0;
        } else if (line[0] != 0)
            keep_command(line);
    }
}

// The search's own book lookup, done here with the listing of the candidate
// moves kept quiet (the log still gets them); -1 when the book has no move.
int uci_book_move(tmove *list, int count) {
    if (!settings.book || !(gamecnt < 20 || book_misses < 4))
        return -1;
    if (settings.easy != 0 && gamecnt > 4 && std::rand() % 128 < settings.easy + 4 * gamecnt)
        return -1;
    int index = -1;
    const int post = settings.post;
    settings.post = 0;
    tbook_choice choice;
    index = book_move(list, count, &choice);
    report_book_choice(choice, list);
    settings.post = post;
    if (index < 0 || index >= count) {
        book_misses++;
        return -1;
    }
    book_misses = 0;
    return index;
}

void go(const char *args) {
    go_start_ms = wall_ms();
    go_limits g;
    read_go(args, g);
    const int endless = apply_limits(g);
    settings.ponder = settings.easy == 0 ? ponder_wanted : 0;
    pondering = g.ponder;
    waiting_release = g.ponder || g.infinite || endless;
    endless_after_hit = g.infinite || endless;
    settings.analyze = waiting_release;
    root_side = side;
    g.request.lines = multi_pv;
    // A strength below the full one: a node budget for the move, pondered
    // or not (an analysis, go infinite, keeps the full strength).
    const uint64_t budget = limit_strength && !endless_after_hit ? strength_node_budget() : 0;
    if (budget != 0 && (node_limit == 0 || budget < node_limit))
        node_limit = budget;
    g.request.one_thread = budget != 0;

    tmove list[max_moves];
    const int count = legal_moves(list);
    tmove best{};
    tmove hint{};
    int index = -1;
    if (count > 0 && !game_stack_full() && !g.infinite && !endless && !analyse_mode && g.request.only_count == 0)
        index = uci_book_move(list, count);
    if (count == 0 || game_stack_full()) {
        // No move to search (mate, stalemate, a full game record).
    } else if (index >= 0) {
        best = list[index];
        make_move(best);
    } else {
        const int book = settings.book;
        const int learn = settings.learn;
        settings.book = 0;
        if (analyse_mode)
            settings.learn = 0;
        settings.post = 1;
        searching_now = 1;
        best = root_search(&g.request);
        searching_now = 0;
        settings.post = 0;
        settings.book = book;
        settings.learn = learn;
        hint = main_search_thread().pv[0][1];
    }
    wait_for_release();
    pondering = 0;
    settings.analyze = 0;
    node_limit = 0;
    mate_target = 0;

    char text[16] = "0000";
    char ponder_text[16] = "";
    if (best.from != 0) {
        move_uci(best, root_side, text);
        // The expected reply, when it is a legal move after ours.
        if (hint.from != 0) {
            tmove replies[max_moves];
            const int n = legal_moves(replies);
            for (int i = 0; i < n; i++)
                if (same_move(replies[i], hint, 0)) {
                    move_uci(replies[i], root_side ^ 3, ponder_text);
                    break;
                }
        }
        unmake_move(best);
    }
    if (ponder_text[0] != 0)
        printf("bestmove %s ponder %s\n", text, ponder_text);
    else
        printf("bestmove %s\n", text);
}

// One command outside a search.
void handle(const char *line) {
    if (is_word(line, "quit"))
        exit(0);
    if (is_word(line, "uci"))
        identify();
    else if (is_word(line, "isready"))
        printf("readyok\n");
    else if (is_word(line, "setoption"))
        set_uci_option(line + 9);
    else if (is_word(line, "ucinewgame")) {
        silently([] { set_position(start_fen); });
        draw_score = -20;
        resign_count = 0;
    } else if (is_word(line, "position"))
        set_uci_position(line + 8);
    else if (is_word(line, "go"))
        go(line + 2);
    // stop and ponderhit without a search, debug, register and anything
    // unknown are ignored, as the protocol asks.
}

}  // namespace

int uci_first_line(const char *line) {
    static int first = 1;
    if (!first)
        return 0;
    first = 0;
    return strcmp(line, "uci\n") == 0 || strcmp(line, "uci\r\n") == 0 || strcmp(line, "uci") == 0;
}

namespace {

// The UCI search host: input waiting on standard input is handled by
// uci_input_during_search(); thinking lines go out in UCI form while the
// search of a go runs (settings.post); there is no console progress line.
int uci_handle_input() {
    uci_input_during_search();
    return abort_search;
}

// The root move being searched, once the search has run for a second (at
// the start of an iteration and at the input poll, about once a second).
void uci_progress(const tmove *list, int index, int count) {
    if (!searching_now || list == nullptr || index < 0 || index >= count || wall_ms() - go_start_ms < 1000)
        return;
    char m[16];
    move_uci(list[index], root_side, m);
    printf("info depth %i currmove %s currmovenumber %i\n", main_search_thread().iteration, m, index + 1);
}

// The thinking lines, and go mate's end: an iteration that has proven a
// mate in the moves asked for (or fewer) is the last.
void uci_host_thinking(int kind) {
    host_thinking(kind);
    if (kind == 3 && mate_target > 0 && searching_now && main_search_thread().report_line == 0) {
        const int score = main_search_thread().pv[0][0].value;
        if (score > mate_found && (mate_score + 1 - score) / 2 <= mate_target)
            abort_search = 2;
    }
}

// The search's messages: its notes as they stand, an error as an info
// string (the one line of free text a UCI front end shows).
void uci_message(int kind, const char *text) {
    if (kind == message_error)
        printf("info string %s\n", text);
    else
        printf("%s\n", text);
}

constexpr tsearch_host uci_host = {poll_input,   uci_handle_input, uci_host_thinking,
                                   uci_progress, host_interrupt,   uci_message};

}  // namespace

void uci_loop() {
    uci_mode = 1;
    set_search_host(&uci_host);
    settings.xboard = 2;
    settings.post = 0;
    settings.analyze = 0;
    settings.machine = 0;
    ponder_wanted = 0;
    learn_wanted = settings.learn;
    settings.ponder = 0;
    // A strength given on the command line (-y) is the GUI's to change.
    if (strength_elo != 0) {
        limit_strength = 1;
        uci_elo = strength_elo;
    }
    input_line[0] = 0;
    // A GUI's table is 16 MB unless the command line chose a size (an
    // easy level plays without one).
    if (!hash_size_given)
        silently([] { set_hash_mb(16); });
    // The start-up lines (books, learning file, table size) were held back
    // for the handshake; they follow it as information, with the answer to
    // the GUI's next command (its isready, as a rule).  Sent right after
    // uciok they would share its write, and a client that looks for uciok
    // as the last line it has read would miss it.
    stop_holding_output();
    identify();
    char line[line_size];
    for (;;) {
        if (!next_command(line, sizeof line))
            exit(0);
        release_startup_output(1);
        handle(line);
    }
}

int uci_input_during_search() {
    if (!searching_now)
        return abort_search != 0;
    char line[line_size];
    for (;;) {
        if (abort_search != 0)
            return 1;
        if (!read_command(line, sizeof line)) {
            // The end of input: the GUI has gone.  The search stops at once,
            // whatever its limits (a deep one would go on for minutes with
            // nobody waiting), and the program ends after the bestmove.
            waiting_release = 0;
            pondering = 0;
            settings.analyze = 0;
            abort_search = 2;
            return 1;
        }
        if (is_word(line, "quit"))
            exit(0);
        if (is_word(line, "isready")) {
            printf("readyok\n");
        } else if (is_word(line, "stop")) {
            waiting_release = 0;
            pondering = 0;
            settings.analyze = 0;
            abort_search = 2;
        } else if (is_word(line, "ponderhit")) {
            if (pondering) {
                // From now on the search is the real one, under the clock of
                // the go; time spent pondering counts against the soft limit.
                pondering = 0;
                if (!endless_after_hit) {
                    waiting_release = 0;
                    settings.analyze = 0;
                    if (keep_searching())
                        allocate_time();
                    else
                        abort_search = 2;
                }
            }
        } else if (line[0] != 0) {
            keep_command(line);
        }
        if (abort_search != 0)
            return 1;
        if (poll_input() == 0)
            return 0;
    }
}

void uci_thinking(int kind, int32_t) {
    const tsearch_thread &st = main_search_thread();
    if (kind == 4)
        return;  // a fail low: the new score follows
    const int64_t elapsed = wall_ms() - go_start_ms;
    const long long ms = elapsed > 0 ? elapsed : 0;
    const long long nps = ms > 0 ? static_cast<long long>(st.nodes * 1000 / static_cast<uint64_t>(ms)) : 0;
    char text[4096];
    int n = 0;
    auto put = [&](const char *fmt, auto... args) {
        if (n < static_cast<int>(sizeof text) - 1) {
            int w = snprintf(text + n, sizeof text - static_cast<size_t>(n), fmt, args...);
            if (w > 0)
                n = n + w < static_cast<int>(sizeof text) - 1 ? n + w : static_cast<int>(sizeof text) - 1;
        }
    };
    // The deepest ply: of the search's sample, and at least the line's length.
    int line_length = 0;
    while (line_length < pv_size && st.pv[0][line_length].from != 0)
        line_length++;
    const int sel = st.deepest_ply > line_length ? st.deepest_ply : line_length;
    put("info depth %i seldepth %i", st.iteration, sel > st.iteration ? sel : st.iteration);
    if (st.search_lines > 1 && kind != 3)
        put(" multipv %i", st.report_line + 1);
    if (kind != 3) {
        const int score = st.pv[0][0].value;
        if (score > 29900)
            put(" score mate %i", (30001 - score) / 2);
        else if (score < -29900)
            put(" score mate -%i", (30000 + score) / 2);
        else
            put(" score cp %i", score);
        if (kind == 2 || kind == 5)
            put(" lowerbound");
    }
    put(" nodes %llu nps %lld hashfull %i time %lld", static_cast<unsigned long long>(st.nodes), nps, table_permille(),
        ms);
    if (kind != 3 && st.pv[0][0].from != 0) {
        put(" pv");
        // The best line in full, or the move alone while it is re-searched.
        const int last = kind == 2 || kind == 5 ? 1 : pv_size;
        for (int i = 0; i < last && i < pv_size && st.pv[0][i].from != 0; i++) {
            char m[16];
            move_uci(st.pv[0][i], i % 2 == 0 ? root_side : root_side ^ 3, m);
            put(" %s", m);
        }
    }
    put("\n");
    fputs(text, stdout);
}
