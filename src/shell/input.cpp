// Standard input for the interpreter and the non-blocking input poll.
//
// The interpreter reads standard input with read(2), one byte at a time, so
// that nothing read from the file descriptor ever sits in a stdio buffer: the
// poll asks the descriptor itself whether input waits, and a line swallowed
// into a buffer would be invisible to it.  The only look-ahead is the single
// character that read_int() has to take to see where a number ends; it is
// kept here and counted by the poll.
//
// A running search reads lines too (the search host, host.cpp): those it
// keeps for the interpreter wait in a queue here, in the order they came,
// and the interpreter's reads take them before anything new.
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "core/settings.h"
#include "shell/shell.h"

namespace {

// The reader's look-ahead and queue belong to the main thread, which alone
// reads standard input.
int pushed_back = -1;  // a character read ahead by read_int, or -1
int input_ended = 0;   // end of input (or a read error) has been met
// Lines a search kept for the interpreter: bytes kept_start to kept_end.
constexpr int kept_size = 4096;
char kept[kept_size];
int kept_start = 0, kept_end = 0;

// Next byte of standard input, or -1 at its end: the look-ahead first,
// then the kept lines, then the descriptor.
int next_byte() {
    if (pushed_back >= 0) {
        int c = pushed_back;
        pushed_back = -1;
        return c;
    }
    if (kept_start < kept_end) {
        const int c = static_cast<unsigned char>(kept[kept_start++]);
        if (kept_start == kept_end)
            kept_start = kept_end = 0;
        return c;
    }
    if (input_ended)
        return -1;
    for (;;) {
        unsigned char c;
        ssize_t n = read(0, &c, 1);
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR)
            continue;
        input_ended = 1;
        return -1;
    }
}

}  // namespace

int read_line(char *buffer, int size) {
    int n = 0;
    while (n < size - 1) {
        int c = next_byte();
        if (c < 0)
            break;
        // A NUL byte would end the text for every reader of the line and
        // make it look cut short: it is kept as a blank.
        buffer[n++] = c == 0 ? ' ' : static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[n] = 0;
    return n;
}

int keep_line(const char *line) {
    const int n = static_cast<int>(strlen(line));
    if (kept_end + n > kept_size) {
        // Move what waits to the front first.
        memmove(kept, kept + kept_start, static_cast<size_t>(kept_end - kept_start));
        kept_end -= kept_start;
        kept_start = 0;
        if (kept_end + n > kept_size)
            return 0;
    }
    memcpy(kept + kept_end, line, static_cast<size_t>(n));
    kept_end += n;
    return 1;
}

int kept_input() {
    return kept_end - kept_start;
}

bool kept_starts_with(const char *word) {
    const int n = static_cast<int>(strlen(word));
    return kept_end - kept_start >= n && memcmp(kept + kept_start, word, static_cast<size_t>(n)) == 0;
}

int read_int(int &value) {
    int c = next_byte();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        c = next_byte();
    int negative = 0;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = next_byte();
    }
    if (c < '0' || c > '9') {
        if (c >= 0)
            pushed_back = c;
        return 0;
    }
    long long v = 0;
    while (c >= '0' && c <= '9') {
        if (v < 100000000000LL)
            v = v * 10 + (c - '0');
        c = next_byte();
    }
    if (c >= 0)
        pushed_back = c;
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    value = static_cast<int>(v);
    return 1;
}

// The same test serves a terminal, a pipe and a file: poll(2) with a zero
// timeout says whether a read would return at once, FIONREAD how many bytes
// wait.  A descriptor that is readable with nothing waiting is at its end
// (the writer has gone) or in error; the answer is then 1, so that the
// caller goes on to read and meets the end of input.  A terminal in its
// usual line mode becomes readable only when a whole line has been typed.
int poll_input() {
    if (!settings.polling)
        return 0;
    if (pushed_back >= 0 || input_ended)
        return 1;
    pollfd p;
    p.fd = 0;
    p.events = POLLIN;
    p.revents = 0;
    int r = poll(&p, 1, 0);
    if (r < 0)
        return errno == EINTR ? 0 : 1;
    if (r == 0)
        return 0;
    int waiting = 0;
    if ((p.revents & POLLIN) && ioctl(0, FIONREAD, &waiting) == 0 && waiting > 0)
        return waiting;
    return 1;
}
