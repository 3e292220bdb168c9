// The command interpreter: one line of the xboard command language, a
// console command, a move, or a FEN line that starts a test search.
//
// Lines are classified by prefix in the fixed order of the command table
// below; the first entry that matches wins ("new" also takes "newgame").
// Words written with a trailing blank or line feed compare that character
// too, so "score" followed by anything but the line feed is not `score`.
//
// The interpreter never runs inside a search: a line that arrives while one
// runs is read by the search host (host.cpp), which answers the lines of
// settings_line() at once and keeps the others for the interpreter, in
// order, for when the search has returned.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "shell/options.h"
#include "shell/output.h"
#include "shell/shell.h"
#include "shell/uci.h"

int quiet_prompt = 0;
int protocol_version = 0;

namespace {

int starts(const char *line, const char *word) {
    return strncmp(line, word, strlen(word)) == 0;
}

}  // namespace

namespace {

// The line has been handled: forget it and go on.
int done() {
    input_line[0] = 0;
    return 1;
}

// The board's FEN reader, with the text noted in the log first.
int read_fen(const char *fen) {
    if (fen && settings.log)
        fprintf(settings.log, "\n\nsetting position\n%s\n\n", fen);
    return set_fen(fen);
}

}  // namespace

int set_position(const char *fen) {
    int refused = read_fen(fen);
    if (refused) {
        printf(settings.xboard ? "tellusererror Illegal position\n" : "Illegal position\n");
        read_fen(start_fen);
    }
    // A new game from this position: the engine plays the side not to move,
    // and a draw is worth nothing.
    draw_score = 0;
    settings.machine = side ^ 3;
    base_gamecnt = gamecnt;
    return refused;
}

int game_state() {
    int status = game_status();
    if (status == 1 && settings.machine == 3)
        settings.machine = 0;  // stop a game the engine plays against itself
    return status;
}

int is_fen(const char *text) {
    int slashes = 0;
    for (const char *p = text; *p && *p != ' '; p++)
        if (*p == '/' && ++slashes == 7)
            return 1;
    return 0;
}

void show_features() {
    printf("feature myname=\"Vantrel REZUZ QX\" analyze=1 setboard=1 sigint=1 time=1 draw=0 reuse=0 \n");
}

void print_result(int status) {
    if (status == 1)
        printf("1/2-1/2 {Drawn game}\n");
    else if (status == 2)
        printf("1/2-1/2 {Stalemate}\n");
    else if (status == 3)
        printf(side == WHITE ? "0-1 {Black mates}\n" : "1-0 {White mates}\n");
}

namespace {

// atoi on a text, clamped to 32 bits; *end (when given) is set past the
// sign and digits.
long long leading_int(const char *text, const char **end = nullptr) {
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    int negative = 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v < 10000000000LL)
            v = v * 10 + (*p - '0');
        p++;
    }
    if (end)
        *end = p;
    v = negative ? -v : v;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v;
}

int32_t clamp32(long long v) {
    return static_cast<int32_t>(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : v);
}

const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

}  // namespace

void set_level(const char *text) {
    const char *p = skip_blanks(text);
    long long moves = leading_int(p, &p);
    p = skip_blanks(p);
    if ((*p == '\n' || *p == 0 || *p == '\r') && settings.easy == 0) {
        printf("fixed time %i seconds\n", static_cast<int>(moves));
        settings.time_budget = clamp32(moves * 100);
        settings.time_mode = 2;
        return;
    }
    long long minutes = leading_int(p, &p);
    long long seconds = 0;
    if (*p == ':')
        seconds = leading_int(p + 1, &p);
    p = skip_blanks(p);
    // The increment may have a fraction ("0.05"): kept in milliseconds.
    long long inc = leading_int(p, &p);
    long long inc_ms = inc * 1000;
    if (*p == '.') {
        long long scale = 100;
        for (p++; *p >= '0' && *p <= '9'; p++) {
            if (inc >= 0)
                inc_ms += (*p - '0') * scale;
            else
                inc_ms -= (*p - '0') * scale;
            scale /= 10;
        }
    }
    char inc_text[32];
    if (inc_ms % 1000 == 0)
        snprintf(inc_text, sizeof inc_text, "%i", static_cast<int>(inc));
    else
        snprintf(inc_text, sizeof inc_text, "%g", static_cast<double>(inc_ms) / 1000);
    if (moves != 0)
        printf("level: %i moves in %i:%02i, increment %s seconds\n", static_cast<int>(moves), static_cast<int>(minutes),
               static_cast<int>(seconds), inc_text);
    else
        printf("level: all moves in %i:%02i, increment %s seconds\n", static_cast<int>(minutes),
               static_cast<int>(seconds), inc_text);
    if (settings.easy == 0) {
        settings.time_mode = 0;
        settings.moves_per_control = static_cast<int32_t>(moves);
        settings.time_budget = clamp32((minutes * 60 + seconds) * 100);
        set_increment_ms(inc_ms);
        engine_clock = settings.time_budget;
        level_base_time = settings.time_budget;
    } else {
        // Easy levels play a fixed time per move worked out from the control.
        if (moves == 0)
            moves = 80;
        settings.time_budget = clamp32((minutes * 60 / moves + inc) * (150 - settings.easy));
        settings.time_mode = 2;
        if (settings.post)
            printf("setting avg time to %i cs\n", settings.time_budget);
    }
}

namespace {

// `time` and `otim`: a long integer with the base prefixes of %i; the clock
// is left unchanged when no number follows.
void read_clock(const char *text, int32_t &clock) {
    char *end = nullptr;
    long long v = strtoll(text, &end, 0);
    if (end != text)
        clock = clamp32(v);
}

// `rating E O`: a draw is welcome against a stronger opponent and avoided
// against a weaker one.  Returns 0 when the line does not hold two integers.
int set_rating(const char *text) {
    char *end1 = nullptr, *end2 = nullptr;
    long long e = strtoll(text, &end1, 10);
    if (end1 == text)
        return 0;
    long long o = strtoll(end1, &end2, 10);
    if (end2 == end1)
        return 0;
    e = clamp32(e);
    o = clamp32(o);
    long long d = o - e;
    draw_score = d > 300 ? 20 : d < -300 ? -20 : static_cast<int32_t>(d / 15);
    printf("setting draw score to %i\n", draw_score);
    return 1;
}

void set_depth(const char *line) {
    int n = 0;
    if (strcmp(line, "depth\n") == 0) {
        printf("depth= ");
        if (!read_int(n))
            n = 0;
    } else {
        // The number starts after "depth" and one separator; a line cut
        // short after the word has nothing there.
        n = strlen(line) > 6 ? static_cast<int>(leading_int(line + 6)) : 0;
    }
    long long d = static_cast<long long>(n) * 100;
    if (d < 200)
        d = 200;
    if (d > 4000)
        d = 4000;
    settings.depth_limit = static_cast<int32_t>(d);
    settings.time_mode = 3;
    printf("search depth %i\n", settings.depth_limit / 100);
}

void set_average_time(const char *text) {
    char *end = nullptr;
    double t = strtod(text, &end);
    if (end == text) {
        printf("Error: \"st:\" expected float , but got %s\n", text);
        t = 0;
    }
    if (!std::isfinite(t))
        t = 0;
    printf("Setting average time to %f seconds\n", t);
    if (protocol_version >= 2) {
        // A front end of the second protocol counts every move on its own
        // and flags the first that takes longer than this: each move takes
        // the time given, less the move overhead for the front end's side.
        const double ms = t * 1000;
        set_move_time_ms(ms > 1e15 ? static_cast<int64_t>(1e15) : ms < 0 ? 0 : static_cast<int64_t>(ms));
        average_is_move_cap = 0;
        return;
    }
    double cs = t * 100;
    settings.time_budget = cs > INT_MAX ? INT_MAX : cs < INT_MIN ? INT_MIN : static_cast<int32_t>(cs);
    settings.time_mode = 1;
    // Front ends flag a move that takes longer than this: a hard cap too.
    average_is_move_cap = 1;
}

// Moves made since the position was last set (take-backs stop there: the
// nodes below hold no moves of this game, at most the made-up node of an
// en-passant possibility).
int moves_since_set() {
    int n = gamecnt - base_gamecnt;
    return n < 0 ? 0 : n;
}

void undo_move() {
    if (gamecnt == 0 || moves_since_set() < 1 || G[gamecnt - 1].m.from == 0) {
        printf("cannot undo\n");
        return;
    }
    unmake_move(G[gamecnt - 1].m);
    if (settings.xboard < 2)
        printf("halfmove back\n");
    if (settings.analyze)
        settings.machine = side;
    else if (settings.machine != 0)
        settings.machine = side ^ 3;
}

void remove_moves() {
    if (gamecnt < 2 || moves_since_set() < 2 || G[gamecnt - 1].m.from == 0 || G[gamecnt - 2].m.from == 0) {
        printf("cannot remove\n");
        return;
    }
    unmake_move(G[gamecnt - 1].m);
    unmake_move(G[gamecnt - 1].m);
    if (settings.xboard < 2)
        printf("move back\n");
    // In analyze mode the position after the take-back is analysed, as
    // after undo; otherwise the user is to move.
    if (settings.analyze)
        settings.machine = side;
    else if (settings.machine != 0)
        settings.machine = side ^ 3;
}

// Cut a line at its first line feed for an error message (a piece of an
// over-long line, without a line feed, is emptied).
const char *cut_line(char *line) {
    char *nl = strchr(line, '\n');
    if (nl)
        *nl = 0;
    else
        line[0] = 0;
    return line;
}

void illegal_move(char *line) {
    printf("Illegal move: %s\n", cut_line(line));
}

// Whether the first word of a line looks like a move in one of the
// notations the recogniser reads: it names a square (a file letter and a
// rank digit), or it is a castling.  A front end takes an "Illegal move"
// reply for the rejection of the move it sent last, so only such words
// get it in the protocol's mode; any other word is an unknown command.
bool move_shaped(const char *line) {
    if (strncmp(line, "O-O", 3) == 0 || strncmp(line, "0-0", 3) == 0 || strncmp(line, "o-o", 3) == 0)
        return true;
    for (const char *p = line; *p != 0 && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r'; p++)
        if (*p >= 'a' && *p <= 'h' && p[1] >= '1' && p[1] <= '8')
            return true;
    return false;
}

void unknown_command(const char *line) {
    int n = 0;
    while (line[n] != 0 && line[n] != ' ' && line[n] != '\t' && line[n] != '\n' && line[n] != '\r' && n < 200)
        n++;
    printf("Error (unknown command): %.*s\n", n, line);
}

// A move typed by the user (or sent by the front end).
void user_move(char *line) {
    if (settings.xboard == 2 && !move_shaped(line)) {
        unknown_command(line);
        return;
    }
    int status = game_state();
    if (status == 2 || status == 3) {
        illegal_move(line);
        return;
    }
    tmove list[max_moves];
    int count = legal_moves(list);
    const tmove *found = parse_move(line, count, list);
    if (found == nullptr) {
        illegal_move(line);
        return;
    }
    if (game_stack_full()) {
        printf("Error (game too long, no more moves can be recorded): %s\n", cut_line(line));
        return;
    }
    tmove m = *found;
    printf("\nyour move is ");
    print_move(m);
    printf("\n");
    make_move(m);
    print_result(game_state());
}

}  // namespace

// Two moves are the same move.  Castling moves carry only their special
// code (and the fixed squares) reliably, so only that is compared for them.
int same_move(const tmove &a, const tmove &b, int full) {
    if (a.special == 1 || a.special == 2 || b.special == 1 || b.special == 2)
        return a.special == b.special;
    if (a.from != b.from || a.to != b.to || a.piece != b.piece || a.newpiece != b.newpiece)
        return 0;
    return !full || (a.special == b.special && a.captured == b.captured);
}

namespace {

// The reply the engine expects: the move it ponders on, else the second
// move of the line it played, else a short search's choice.
void hint() {
    tmove m{};
    if (settings.ponder >= 2) {
        m = ponder_move;
    } else {
        tmove list[max_moves];
        const int count = legal_moves(list);
        if (count == 0 || game_status() >= 2)
            return;
        const bool played_line = gamecnt > 0 && main_search_thread().pv[0][0].from != 0 &&
                                 same_move(G[gamecnt - 1].m, main_search_thread().pv[0][0], 0);
        if (played_line && main_search_thread().pv[0][1].from != 0)
            for (int i = 0; i < count; i++)
                if (same_move(list[i], main_search_thread().pv[0][1], 0))
                    m = list[i];
        if (m.from == 0) {
            m = ponder_guess(list, count);
            // The guess is a move of the list, or nothing.
            bool legal = false;
            for (int i = 0; i < count && m.from != 0; i++)
                legal = legal || same_move(list[i], m, 0);
            if (!legal)
                m = list[0];
        }
    }
    if (m.from == 0)
        return;
    char text[move_buffer_size];
    move_coord(m, text);
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
    printf("Hint: %s\n", text);
}

}  // namespace

void show_prompt() {
    if (settings.xboard < 2) {
        if (quiet_prompt)
            quiet_prompt = 0;
        else if (settings.ponder >= 2)
            printf("\n[ pondering ]\n");
        else
            printf("[ %s, %i ]\n", side == WHITE ? "white" : "black", gamecnt / 2 + 1);
    }
}

int settings_line(const char *line) {
    if (starts(line, "protover")) {
        protocol_version = static_cast<int>(leading_int(line + 8));
        show_features();
        show_more_features();
        return 1;
    }
    if (starts(line, "#")) {
        printf("%s", line);
        quiet_prompt = 1;
        return 1;
    }
    if (starts(line, "post")) {
        settings.post = 1;
        printf("post on\n");
        return 1;
    }
    if (starts(line, "nopost")) {
        settings.post = 0;
        printf("post off\n");
        return 1;
    }
    if (starts(line, "level ")) {
        set_level(line + 6);
        return 1;
    }
    if (starts(line, "time ")) {
        read_clock(line + 5, engine_clock);
        return 1;
    }
    if (starts(line, "otim ")) {
        read_clock(line + 5, opponent_clock);
        return 1;
    }
    if (starts(line, "rating ") && set_rating(line + 7))
        return 1;
    if (starts(line, "hard")) {
        if (settings.ponder == 0) {
            if (settings.easy != 0)
                return 1;
            settings.ponder = 1;
        }
        printf("pondering on\n");
        return 1;
    }
    static const char *const ignored[] = {"beep\n", "bogus\n",   "draw\n",    "name ",      "random\n",
                                          "noise ", "accepted ", "rejected ", "computer\n", ".\n"};
    for (const char *word : ignored)
        if (starts(line, word))
            return 1;
    // depth with its number; alone it reads the number from the next line,
    // which is the interpreter's business.
    if (starts(line, "depth") && strcmp(line, "depth\n") != 0) {
        set_depth(line);
        return 1;
    }
    if (starts(line, "book")) {
        settings.book = !settings.book;
        printf(settings.book ? "book on\n" : "book off\n");
        return 1;
    }
    if (starts(line, "about")) {
        show_settings();
        return 1;
    }
    if (starts(line, "help")) {
        show_help();
        return 1;
    }
    if (starts(line, "xboard")) {
        settings.xboard = 2;
        printf("xboard mode on\n");
        return 1;
    }
    if (starts(line, "st ")) {
        set_average_time(line + 3);
        return 1;
    }
    // The expected reply, in the protocol's mode (at the console, as the
    // front end's, the word stays a move text).  While pondering it is
    // the move pondered on.
    if (settings.xboard == 2 && strcmp(line, "hint\n") == 0) {
        hint();
        return 1;
    }
    // Answered in turn: a search that reads it answers at once.
    if (starts(line, "ping")) {
        answer_ping(line + 4);
        return 1;
    }
    // A "?" that crossed the engine's move: nothing to do.
    if (settings.xboard == 2 && strcmp(line, "?\n") == 0)
        return 1;
    // xboard's depth limit.
    if (starts(line, "sd ")) {
        char text[input_line_size + 8];
        snprintf(text, sizeof text, "depth %s", line + 3);
        set_depth(text);
        return 1;
    }
    return 0;
}

int command() {
    // 1. The prompt; with the start-up lines held back, after the first
    // line (the output reads the same: the prompt follows the start-up
    // lines and comes before the answer).
    const int held = startup_output_held();
    if (!held)
        show_prompt();
    // 2. The line: a kept one, else the next one read (end of input acts
    // as quit).  A line longer than 254 characters arrives in pieces.
    if (input_line[0] == 0 && !read_line(input_line, 255))
        strcpy(input_line, "quit\n");
    char *line = input_line;
    // A first line "uci" switches to the UCI protocol for the whole run
    // (which shows the start-up lines in its own form).
    if (uci_first_line(line))
        uci_loop();
    if (held) {
        release_startup_output(0);
        show_prompt();
    }

    // 3. The command table, in order.
    if (starts(line, "exit") && settings.analyze) {
        settings.analyze = 0;
        settings.machine = 0;
        return done();
    }
    if (starts(line, "quit") || starts(line, "exit"))
        exit(0);
    if (settings_line(line))
        return done();
    if (line[0] == '\n')
        return done();
    if (starts(line, "analyze")) {
        settings.analyze = 1;
        settings.machine = 3;
        printf("analyze mode, type 'exit' to terminate\n");
        return done();
    }
    if (starts(line, "force")) {
        settings.machine = settings.analyze ? side : 0;
        printf("you play both\n");
        return done();
    }
    if (starts(line, "white") || starts(line, "black")) {
        if (settings.machine == 0)
            settings.machine = side ^ 3;
        printf("you do not play both\n");
        return done();
    }
    if (starts(line, "both")) {
        settings.machine = 3;
        printf("machine plays both\n");
        return done();
    }
    if (starts(line, "new")) {
        set_position(start_fen);
        draw_score = -20;
        if (settings.analyze) {
            settings.machine = WHITE;
        } else {
            settings.machine = BLACK;
            printf("initial position set, machine plays black\n");
        }
        return done();
    }
    if (starts(line, "go")) {
        settings.machine = side;
        return done();
    }
    // The displays below show the game position; while a search runs the
    // board holds a position inside the search, so a search that reads one
    // stops (or, thinking on its own move, goes on) and keeps it for here.
    if (starts(line, "bd") || strcmp(line, "d\n") == 0) {
        print_board();
        return done();
    }
    if (starts(line, "bk")) {
        tmove list[max_moves];
        int count = legal_moves(list);
        bk(list, count);
        return done();
    }
    if (starts(line, "easy")) {
        settings.ponder = 0;
        printf("pondering off\n");
        return done();
    }
    if (starts(line, "fen")) {
        print_fen();
        return done();
    }
    if (strcmp(line, "score\n") == 0) {
        // The evaluation's own depth and material inputs are set by it;
        // inside a search they would disturb the search.
        score_report(
            thread_eval_state(), game, [](void *, const char *text) { fputs(text, stdout); }, nullptr);
        return done();
    }
    if (strcmp(line, "history\n") == 0) {
        show_history();
        return done();
    }
    if (starts(line, "undo") || strcmp(line, "u\n") == 0) {
        undo_move();
        return done();
    }
    if (starts(line, "remove")) {
        remove_moves();
        return done();
    }
    if (starts(line, "setboard ")) {
        // A front end sets up a game as force, setboard, then the moves
        // and go: in force mode the engine must stay out of the game until
        // go, whichever side is to move in the new position.  At the
        // console a new position still hands the engine the side not to
        // move.
        const int forced = settings.machine == 0 && settings.xboard != 0;
        set_position(line + 9);
        // In analyze mode the new position is analysed.
        if (settings.analyze)
            settings.machine = side;
        else if (forced)
            settings.machine = 0;
        return done();
    }
    // The end of a game: nothing to do (xboard follows with force or new).
    if (settings.xboard == 2 && starts(line, "result"))
        return done();
    // depth alone asks for its number on the next line.
    if (strcmp(line, "depth\n") == 0) {
        set_depth(line);
        return done();
    }
    if (starts(line, "cores ")) {
        set_cores(line + 6);
        return done();
    }
    if (starts(line, "memory ")) {
        set_memory(line + 7);
        return done();
    }
    if (starts(line, "option ")) {
        set_option(line + 7);
        return done();
    }

    // 4. A FEN line starts a test search.
    if (is_fen(line)) {
        // The search may keep a line of its own in input_line.
        char fen[input_line_size];
        strcpy(fen, line);
        input_line[0] = 0;
        test_position(fen);
        return 1;
    }
    // 5. A move.
    user_move(line);
    return done();
}
