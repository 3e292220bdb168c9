// Fuzz target: whole sessions.  The input is a sequence of command lines
// (moves, undo, setboard, go, analyze, force, hard, the time commands, ...)
// that reaches the engine through standard input, a pipe, while a copy of
// the main loop runs: the interpreter reads its lines and the engine plays
// its turns, ponders and analyses.  A line is written to the pipe only when
// the engine has nothing left to read, and always before a search starts,
// so that searches meet input as they do from a front end (moves typed
// early, "?", new, time and otim).  Every search is bounded by the node
// budget of session.h.  The shipped books and ECO file of data/ are in use.
//
// Checked after every engine turn: each move the engine announces ("my move
// is X", the coordinate form in xboard mode, and the "Hint: X" of its
// ponder move) is a legal move of its position, and is the move it played.
//
// Also a finding: a kept line that the main loop would handle again and
// again without end (the interpreter keeps it and nothing changes).
//
// Lines that would end the process are left out: quit, and exit outside
// analyze mode.  "depth" alone reads a number from the following input, so
// a line follows it.
//
//   make fuzz && build-fuzz/fuzz-session -max_total_time=60 fuzz/seeds/fuzz-session
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "legal.h"
#include "session.h"
#include "work_dir.h"

#include "book/book.h"
#include "shell/output.h"

namespace {

constexpr int32_t hash_entries = 4096;
constexpr int max_steps = 200;

int pipe_in = -1;  // the write end of standard input

// The engine's output, kept in memory and looked at after each step.
char *out_buf = nullptr;
size_t out_len = 0;

int setup() {
    make_fuzz_work_dir("session");
    int p[2];
    if (pipe(p) != 0 || dup2(p[0], 0) < 0)
        abort();
    close(p[0]);
    pipe_in = p[1];
    stdout = open_memstream(&out_buf, &out_len);
    if (!stdout)
        abort();
    setup_engine(hash_entries);
    // The shipped books and ECO file, as a user has them; the learning
    // file stays off.
    for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR"})
        setenv(v, VANTREL_DATA_DIR, 1);
    setenv("VANTRELLEARNDIR", fuzz_work_dir, 1);
    settings.learn = 0;
    open_data_files();
    return 0;
}

// Whether the engine has input to read (the pipe, or a character its
// number reader has taken and put back).
int input_waiting() {
    const int polling = settings.polling;
    settings.polling = 1;
    int n = poll_input();
    settings.polling = polling;
    return n != 0;
}

// The lines of the input, handed out one at a time.
struct tlines {
    const uint8_t *data;
    size_t size, pos;
    // The next line (at most 254 characters and its line feed), or empty
    // when the input is used up.
    std::string next() {
        while (pos < size) {
            size_t n = 0;
            while (pos + n < size && n < 254 && data[pos + n] != '\n')
                n++;
            std::string line(reinterpret_cast<const char *>(data + pos), n);
            pos += n;
            if (pos < size && data[pos] == '\n')
                pos++;
            line += '\n';
            if (line.find('\0') != std::string::npos)
                line = line.substr(0, line.find('\0')) + "\n";
            if (line.compare(0, 4, "quit") == 0)
                continue;
            if (line.compare(0, 4, "exit") == 0 && !settings.analyze)
                continue;
            return line;
        }
        return "";
    }
};

// Write the next line to standard input; 0 when none is left.
int feed(tlines &lines) {
    std::string line = lines.next();
    if (line.empty())
        return 0;
    if (line == "depth\n") {
        // Its number comes from the next line; a line without any non-blank
        // character would leave the reader waiting.
        std::string more = lines.next();
        if (more.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
            more = "3\n";
        // What the number reader leaves (all of the line when it holds no
        // number) is read as the next command: not one that ends the
        // program, nor another "depth", whose number would never come
        // (an unknown word instead; a blank line would not do, the reader
        // passes over line ends).
        size_t at = more.find_first_not_of(" \t\r\n\v\f");
        if (more[at] == '+' || more[at] == '-')
            at++;
        while (at < more.size() && more[at] >= '0' && more[at] <= '9')
            at++;
        const std::string rest = more.substr(at);
        if (rest.compare(0, 4, "quit") == 0 || rest.compare(0, 4, "exit") == 0 || rest == "depth\n")
            more.replace(at, std::string::npos, "x\n");
        line += more;
    }
    if (write(pipe_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        abort();
    return 1;
}

// The text after `label` up to the end of its line, searched from `from`.
std::string announced(const std::string &out, const char *label, size_t &from) {
    size_t at = out.find(label, from);
    if (at == std::string::npos)
        return "";
    at += strlen(label);
    size_t end = out.find('\n', at);
    if (end == std::string::npos)
        end = out.size();
    from = end;
    return out.substr(at, end - at);
}

// A move text must name the legal move `played` of the current position.
void check_names(const std::string &text, const tmove &played) {
    const tmove m = named_legal_move(text.c_str(), "announced move");
    if (!same_move(m, played, 1)) {
        fprintf(stderr, "announced move \"%s\" is not the move played\n", text.c_str());
        abort();
    }
}

// After an engine turn that began with `start` half-moves on the game
// stack: check the announced moves in the positions they were played in.
void check_turn(const std::string &out, int start) {
    size_t from = 0;
    std::string mine = announced(out, "my move is ", from);
    if (mine.empty())
        return;
    std::string coord;
    if (settings.xboard != 0) {
        size_t f = from;
        coord = announced(out, " ... ", f);
    }
    size_t h = from;
    std::string hint = announced(out, "Hint: ", h);
    if (gamecnt <= start) {
        fprintf(stderr, "announced move \"%s\" is not on the board\n", mine.c_str());
        abort();
    }
    // Go back to the position of the engine's move, check, and replay.
    tmove made[4];
    int k = 0;
    while (gamecnt > start && k < 4) {
        made[k++] = G[gamecnt - 1].m;
        unmake_move(G[gamecnt - 1].m);
    }
    if (gamecnt != start)
        abort();
    const tmove engine_move = made[k - 1];
    check_names(mine, engine_move);
    if (!coord.empty())
        check_names(coord, engine_move);
    for (int i = k - 1; i >= 0; i--) {
        // The hint names the ponder move, the reply to the engine's move.
        if (i == k - 2 && !hint.empty() && settings.ponder >= 2)
            check_names(hint, made[i]);
        make_move(made[i]);
    }
}

// The output since `mark`.
std::string output_since(size_t mark) {
    fflush(stdout);
    return mark < out_len ? std::string(out_buf + mark, out_len - mark) : std::string();
}

// Empty standard input between inputs: read what the engine has not read.
void drain() {
    if (!input_waiting())
        return;
    if (write(pipe_in, "\n", 1) != 1)
        abort();
    char buf[input_line_size];
    while (input_waiting())
        read_line(buf, 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int ready = setup();
    (void)ready;
    tin_work_dir here;
    reset_engine(hash_entries);
    settings.book = 1;
    fflush(stdout);
    rewind(stdout);
    tlines lines{data, size, 0};
    // The steps of the main loop (game_loop), with standard input fed as
    // the engine asks for it.
    int kept_again = 0;  // steps that handled the same kept line in vain
    for (int step = 0; step < max_steps && !input_spent(); step++) {
        if (line_waiting()) {
            // A line fed during an analysis may reach the interpreter after
            // the analysis has ended (a line ahead of it stopped it): exit
            // then ends the process, as quit does, and is left out here.
            if (!settings.analyze &&
                (strncmp(input_line, "exit", 4) == 0 || (input_line[0] == 0 && kept_starts_with("exit")))) {
                char skipped[input_line_size];
                if (input_line[0] != 0)
                    input_line[0] = 0;
                else
                    read_line(skipped, input_line_size - 1);
                continue;
            }
            char before[input_line_size];
            memcpy(before, input_line, sizeof before);
            const int count = gamecnt;
            command();
            // A kept line that is handled and kept again, with nothing
            // else changing, would be handled forever by the main loop.
            if (input_line[0] != 0 && strcmp(before, input_line) == 0 && gamecnt == count) {
                if (++kept_again > 20) {
                    before[strcspn(before, "\n")] = 0;
                    fprintf(stderr, "the line \"%s\" is kept and handled again without end\n", before);
                    abort();
                }
            } else {
                kept_again = 0;
            }
            continue;
        }
        kept_again = 0;
        int status = game_status();
        if ((side & settings.machine) != 0 && status != 2 && status != 3) {
            if (!input_waiting())
                feed(lines);
            fflush(stdout);
            size_t mark = out_len;
            int start = gamecnt;
            engine_turn();
            check_turn(output_since(mark), start);
            continue;
        }
        if (!input_waiting() && !feed(lines))
            break;
        command();
    }
    drain();
    input_line[0] = 0;
    return 0;
}
