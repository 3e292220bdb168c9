// Thinking output.
//
// Each function builds its text in a local buffer and then prints it or
// copies it into the caller's buffer, so that the log file gets the same text
// as the screen.
#include "shell/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "search/search.h"
#include "shell/uci.h"

namespace {

// A small appending writer over a fixed buffer; text that does not fit is cut.
struct writer {
    // Borrowed from the caller and not freed here; it must outlive the writer. `size` counts the
    // closing NUL, while `len` does not and stays at or below size - 1.
    char *buf;
    int size;
    int len = 0;
    writer(char *b, int s) : buf(b), size(s) { buf[0] = 0; }
    void put(const char *fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (len >= size - 1)
            return;
        va_list ap;
        va_start(ap, fmt);
        int n = vsnprintf(buf + len, static_cast<size_t>(size - len), fmt, ap);
        va_end(ap);
        // vsnprintf returns the length the text would have had without the cut. With size 10, len
        // 6 and a text of 8 characters the sum is 14, so len is held at 9, the place of the NUL.
        // Later calls then return at once.
        if (n > 0)
            len = len + n < size - 1 ? len + n : size - 1;
    }
};

// The copy has no length check, so `dest` must hold the whole text with its NUL; a buffer of the
// matching size constant from the header is enough.
void emit(const char *text, char *dest) {
    if (dest != nullptr)
        std::strcpy(dest, text);
    else
        fputs(text, stdout);
}

int pv_length() {
    int n = 0;
    // A move with origin 0 ends the line. The bound is tested first so that a full row is not read
    // past its end.
    while (n < pv_size && main_search_thread().pv[0][n].from != 0)
        n++;
    return n;
}

void build_pv(writer &w, int per_line, int indent, int xboard) {
    const int n = pv_length();
    if (n == 0) {
        w.put("           \n");
        return;
    }
    char text[move_buffer_size];
    for (int i = 0; i < n; i++) {
        // Breaks before move per_line, 2 * per_line and so on, not after the last one. Mode 2
        // keeps the line unbroken, whatever per_line says.
        if (i > 0 && per_line > 0 && i % per_line == 0 && xboard != 2)
            w.put("\n%*s", indent, "");
        move_text(main_search_thread().pv[0][i], text);
        w.put("%s", text);
    }
    if (n < 3)
        w.put("           ");
    w.put("\n");
}

// `t` is in centiseconds and must not be 0: 100000 nodes in 50 give 200000 a second. The result is
// clamped as a double because converting one out of int range is undefined.
int nodes_per_second(int32_t t) {
    double r = static_cast<double>(main_search_thread().nodes) / (t * 0.01);
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(r);
}

// One thinking line of the given kind as the mode `xboard` would print it;
// empty when that mode prints nothing for it.
void build_thinking(writer &w, int kind, int xboard, int32_t t) {
    const tsearch_thread &st = main_search_thread();
    const int score = st.pv[0][0].value;
    char text[move_buffer_size];
    if (xboard == 2) {
        if (kind == 0) {
            if (settings.ponder >= 2)
                return;
            // Sign and amount are printed apart because -5 / 100 is 0 and would lose the minus;
            // this way -5 reads "-0.05".
            const int a = score < 0 ? -score : score;
            w.put("tellics whisper depth=%i; eval=%c%i.%02i; nodes=%lli; nps=%i\n", st.iteration,
                  score >= 0 ? '+' : '-', a / 100, a % 100, static_cast<long long>(st.nodes),
                  nodes_per_second(t < 1 ? 1 : t));
            return;
        }
        // Mode 2 shows a finished iteration like a new line of play: score, time, nodes and moves.
        if (kind == 3)
            kind = 1;
    }
    if (kind == 0) {
        const int32_t last = st.best_time - search_start;
        w.put("Depth=%i, Value=%i, Time=%i.%02i, Last turn=%i.%02i, Nodes=%i", st.iteration, score, t / 100, t % 100,
              last / 100, last % 100, static_cast<int32_t>(static_cast<uint32_t>(st.nodes)));
        if (t != 0)
            w.put(", N/s=%i\n", nodes_per_second(t));
        else
            w.put("\n");
        w.put("PV = ");
        // Continuation lines are indented by 5, the width of "PV = ".
        build_pv(w, 8, 5, xboard);
        // Turns the distance from mate_score into full moves, rounding up: a score 3 below it
        // gives (3 + 1) / 2 = 2.
        if (score > mate_found)
            w.put("     Mate in %i\n", (mate_score + 1 - score) / 2);
        return;
    }
    w.put("%3i", st.iteration);
    // Both forms are 13 characters wide for ordinary values, so the node counts line up. A time of
    // 6543 centiseconds prints as 1:05.43.
    if (kind == 3)
        w.put(" -> %3i:%02i.%02li", t / 6000, (t / 100) % 60, static_cast<long>(t % 100));
    else
        w.put("%7i %5li", score, static_cast<long>(t));
    w.put(" %8lli  ", static_cast<long long>(st.nodes));
    switch (kind) {
    // The indent of 27 is the width of the columns before the moves: 3 for the depth, 13 for score
    // and time, 11 for the nodes.
    case 1: build_pv(w, 6, 27, xboard); break;
    case 2:
    case 4:
    case 5:
        move_text(st.pv[0][0], text);
        w.put("%s%s", text, kind == 2 ? "!       \n" : kind == 4 ? "??      \n" : "!!      \n");
        break;
    case 3:
        w.put("%2i turn%s", st.best_changes,
              st.best_changes == 1 ? "                          \n" : "s                         \n");
        break;
    default: break;
    }
}

}  // namespace

void show_pv(int per_line, int indent, char *dest) {
    char text[pv_buffer_size];
    writer w(text, sizeof text);
    build_pv(w, per_line, indent, settings.xboard);
    emit(text, dest);
}

void show_thinking(int kind, char *dest) {
    // Cleared first, so a caller that passed a buffer finds an empty string when nothing is shown.
    if (dest != nullptr)
        dest[0] = 0;
    const int32_t t = clock_now() - search_start;
    // (The lines of MultiPV are reported together at the end of each
    // iteration, and all of them, however early.)
    const bool held = abort_search != 0 || (t < show_delay && main_search_thread().search_lines == 1);
    // Kind 0, the final line, is not held back, and analysis shows its lines from the start.
    if (kind >= 1 && kind <= 5 && !settings.analyze && held)
        return;
    char text[thinking_buffer_size];
    // The log gets the plain console form (mode 0) whatever the front end. This comes before the
    // UCI branch, which returns, so UCI games are logged as well. Text requested into a buffer is
    // not logged.
    if (settings.log != nullptr && dest == nullptr) {
        writer lw(text, sizeof text);
        build_thinking(lw, kind, 0, t);
        fputs(text, settings.log);
    }
    if (uci_mode && dest == nullptr) {
        uci_thinking(kind, t);
        return;
    }
    writer w(text, sizeof text);
    build_thinking(w, kind, settings.xboard, t);
    emit(text, dest);
}

void show_progress(const tmove *list, int index, int count, char *dest) {
    if (dest != nullptr)
        dest[0] = 0;
    // A missing list or an index outside it yields no output, with `dest` already emptied.
    if (list == nullptr || index < 0 || index >= count)
        return;
    const int32_t t = clock_now() - search_start;
    char text[progress_buffer_size];
    char move[move_buffer_size];
    move_text(list[index], move);
    writer w(text, sizeof text);
    w.put("(%2i)   %3li:%02li   %9lli  (%2i/%2i) %s     ", main_search_thread().iteration, static_cast<long>(t / 6000),
          static_cast<long>((t / 100) % 60), static_cast<long long>(main_search_thread().nodes), index + 1, count,
          move);
    // 79 backspaces bring the cursor back to the start of the line.
    w.put("%s", "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b"
                "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b");
    emit(text, dest);
}
