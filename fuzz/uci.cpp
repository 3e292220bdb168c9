// Fuzz target: the UCI dialogue.  The input is a whole session, one command
// a line (uci, isready, setoption, ucinewgame, position, go with its limits,
// ponderhit, stop, anything else), and the engine's UCI loop reads it from
// standard input as it reads a GUI.  Standard input is kept in memory: the
// loop reads a byte per read(2), and the target is linked with --wrap for
// read, so that the reads of descriptor 0 take the bytes from here (an
// over-long line would otherwise cost 20,000 system calls); the input poll
// is answered from here too.
// - a line is made waiting when the loop wants to read and nothing waits,
//   and one more as a search starts, so that stop, ponderhit and isready
//   (and any other line) also meet a running search;
// - when the input is used up (or its node budget, session.h) the loop
//   meets the end of input, in a search too, and ends the program: the
//   target is linked with --wrap for exit (fuzz.cmake), and the wrapper
//   returns to the target instead.
// Every search is bounded by the node budget of session.h, go nodes and
// the clock of the go included.
//
// Checked:
// - every "bestmove M [ponder P]" names a legal move of the position of
//   the go (the position is set again when the line is printed) and a
//   legal reply to it; "0000" only where no move can be played;
// - every isready gets its readyok;
// - the loop ends with status 0.
//
// Lines that would end the program at once (quit) are left out.
// A line whose first byte is 0x01 stands for its remaining text repeated
// to 20,000 characters: an over-long line, which the loop must cut.
// Folder options are kept inside the work folder ('/' in a setoption line
// becomes '_'), and set back by the first lines of the next input; the hash
// table stays small whatever Hash says (session.h).
//
//   make fuzz && build-fuzz/fuzz-uci -max_total_time=60 fuzz/seeds/fuzz-uci
#include <fcntl.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "legal.h"
#include "session.h"
#include "work_dir.h"

#include "book/book.h"
#include "shell/uci.h"

namespace {

constexpr int32_t hash_entries = 4096;
constexpr size_t long_line = 20000;

// Standard input: the bytes of the lines made waiting, not read yet.
std::string waiting;
size_t waiting_pos = 0;
jmp_buf session_end;  // where exit() returns to while a session runs
int in_session = 0;
int exit_status = 0;

// The lines of the input, handed out one at a time, after the lines of
// `prefix`.
const uint8_t *in_data = nullptr;
size_t in_size = 0, in_pos = 0;
std::string prefix;
long isready_sent = 0;  // isready lines made waiting
long readyok_seen = 0;

int starts_word(const std::string &line, const char *word) {
    const size_t n = strlen(word);
    return line.compare(0, n, word) == 0 && (line.size() == n || line[n] == ' ' || line[n] == '\t');
}

// The command as the loop will see it: up to a NUL, without its line end.
std::string next_line() {
    if (!prefix.empty()) {
        const size_t end = prefix.find('\n');
        std::string line = prefix.substr(0, end);
        prefix.erase(0, end + 1);
        return line;
    }
    size_t n = 0;
    while (in_pos + n < in_size && in_data[in_pos + n] != '\n')
        n++;
    std::string line(reinterpret_cast<const char *>(in_data + in_pos), n);
    in_pos += n;
    if (in_pos < in_size)
        in_pos++;
    if (line.find('\0') != std::string::npos)
        line.resize(line.find('\0'));
    if (!line.empty() && line[0] == '\x01') {
        std::string piece = line.substr(1);
        if (piece.empty())
            piece = " ";
        line.clear();
        while (line.size() < long_line)
            line += piece;
    }
    if (line.compare(0, 9, "setoption") == 0)
        for (char &c : line)
            if (c == '/')
                c = '_';
    return line;
}

int lines_left() {
    return !prefix.empty() || (in_pos < in_size && !input_spent());
}

int input_waiting() {
    return waiting_pos < waiting.size();
}

// Make the next line waiting (none that ends the program); 0 when none is
// left.
int feed() {
    while (lines_left()) {
        std::string line = next_line();
        std::string seen = line.substr(0, 16383);
        while (!seen.empty() && seen.back() == '\r')
            seen.pop_back();
        if (starts_word(seen, "quit"))
            continue;
        if (starts_word(seen, "isready"))
            isready_sent++;
        waiting.erase(0, waiting_pos);
        waiting_pos = 0;
        waiting += line;
        waiting += '\n';
        return 1;
    }
    return 0;
}

void feed_at_search() {
    if (!input_waiting())
        feed();
}

// ---- the engine's output, checked line by line as it is printed --------------

std::string out_line;

std::string word_after(const std::string &line, size_t &at) {
    while (at < line.size() && line[at] == ' ')
        at++;
    size_t end = at;
    while (end < line.size() && line[end] != ' ')
        end++;
    std::string w = line.substr(at, end - at);
    at = end;
    return w;
}

// "bestmove M [ponder P]", printed by the go with the board at its root.
void check_bestmove(const std::string &line) {
    size_t at = 8;
    const std::string best = word_after(line, at);
    if (best == "0000") {
        tmove list[max_moves];
        if (legal_moves(list) != 0 && !game_stack_full()) {
            fprintf(stderr, "bestmove 0000 where moves are legal\n");
            abort();
        }
        return;
    }
    const tmove m = named_legal_move(best.c_str(), "bestmove");
    if (word_after(line, at) != "ponder")
        return;
    const std::string reply = word_after(line, at);
    make_move(m);
    named_legal_move(reply.c_str(), "ponder move");
    unmake_move(m);
}

void output_line(const std::string &line) {
    if (line.compare(0, 9, "bestmove ") == 0)
        check_bestmove(line);
    else if (line == "readyok")
        readyok_seen++;
}

ssize_t out_write(void *, const char *buf, size_t size) {
    for (size_t i = 0; i < size; i++) {
        if (buf[i] == '\n') {
            output_line(out_line);
            out_line.clear();
        } else if (out_line.size() < 4096) {
            out_line += buf[i];
        }
    }
    return static_cast<ssize_t>(size);
}

// ---- the data files --------------------------------------------------------------

// The shipped books as a user has them; the learning file stays off.
void open_shipped_data() {
    for (FILE **f : {&pbook_file, &sbook_file, &eco_file, &learn_file})
        if (*f) {
            fclose(*f);
            *f = nullptr;
        }
    pbook_size = sbook_size = eco_size = learn_size = 0;
    sbook_entries = 0;
    settings.learn = 0;
    fflush(stdout);
    FILE *out = stdout;
    stdout = fopen("/dev/null", "w");
    if (!stdout)
        abort();
    open_data_files();
    fclose(stdout);
    stdout = out;
}

int setup() {
    make_fuzz_work_dir("uci");
    // Nothing else reads descriptor 0.
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in < 0 || dup2(null_in, 0) < 0)
        abort();
    cookie_io_functions_t io{nullptr, out_write, nullptr, nullptr};
    stdout = fopencookie(nullptr, "w", io);
    if (!stdout || setvbuf(stdout, nullptr, _IONBF, 0) != 0)
        abort();
    setup_engine(hash_entries);
    for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR"})
        setenv(v, VANTREL_DATA_DIR, 1);
    setenv("VANTRELLEARNDIR", fuzz_work_dir, 1);
    open_shipped_data();
    search_starting = feed_at_search;
    return 0;
}

// Forget what the session left unread.
void drain() {
    waiting.clear();
    waiting_pos = 0;
}

}  // namespace

// ---- the wrapped functions (fuzz.cmake) ---------------------------------------------

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (!in_session)
        __real_exit(status);
    in_session = 0;
    exit_status = status;
    longjmp(session_end, 1);
}

// The loop's reads: a line is written first when none waits, and the end
// of input comes when the input is used up.
extern "C" int __real__Z9read_linePci(char *buffer, int size);
extern "C" int __wrap__Z9read_linePci(char *buffer, int size) {
    if (!input_waiting() && !feed()) {
        buffer[0] = 0;
        return 0;
    }
    return __real__Z9read_linePci(buffer, size);
}

extern "C" ssize_t __real_read(int fd, void *buf, size_t count);
extern "C" ssize_t __wrap_read(int fd, void *buf, size_t count) {
    if (!in_session || fd != 0)
        return __real_read(fd, buf, count);
    size_t n = waiting.size() - waiting_pos;
    if (n > count)
        n = count;
    memcpy(buf, waiting.data() + waiting_pos, n);
    waiting_pos += n;
    return static_cast<ssize_t>(n);
}

// The poll: the bytes waiting; at the end of input a search sees input
// waiting (the end), as it does on a closed pipe.
extern "C" int __real__Z10poll_inputv();
extern "C" int __wrap__Z10poll_inputv() {
    if (!in_session)
        return __real__Z10poll_inputv();
    if (input_waiting())
        return static_cast<int>(waiting.size() - waiting_pos);
    return in_root_search && !lines_left() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int ready = setup();
    (void)ready;
    tin_work_dir here;
    reset_engine(hash_entries);
    settings.book = 1;
    srand(1);
    // The folders the last input set go back as the option sets them.
    prefix.clear();
    if (pbook_dir || sbook_dir)
        prefix += "setoption name Book folder value <empty>\n";
    if (learn_dir)
        prefix += "setoption name Learning folder value <empty>\n";
    in_data = data;
    in_size = size;
    in_pos = 0;
    isready_sent = readyok_seen = 0;
    out_line.clear();
    in_session = 1;
    if (setjmp(session_end) == 0)
        uci_loop();
    in_session = 0;
    if (exit_status != 0) {
        fprintf(stderr, "the UCI loop ended with status %d\n", exit_status);
        abort();
    }
    if (readyok_seen != isready_sent) {
        fprintf(stderr, "%ld isready, %ld readyok\n", isready_sent, readyok_seen);
        abort();
    }
    drain();
    return 0;
}
