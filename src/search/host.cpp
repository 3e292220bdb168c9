// The installed search host, the quiet host, and the two values through
// which the host and the search talk besides the host's functions.
#include <cstdarg>
#include <cstdio>

#include "search/host.h"
#include "search/search.h"

// Stop request for the running search: search_go_on, search_stop_discard
// or search_stop_play.  The root driver clears it, the hard time limit and
// the host's answer to waiting input set it, every node tests it.
std::atomic<int32_t> abort_search = 0;
// The engine's clock as the front end last told it (centiseconds); the time
// allocation spreads it over the moves to come.
int32_t engine_clock = 0;

namespace {

int no_input() {
    return 0;
}
int go_on() {
    return search_go_on;
}
void no_thinking(int) {}
void no_progress(const tmove *, int, int) {}
void leave_interrupt(int) {}
void no_message(int, const char *) {}

}  // namespace

constinit const tsearch_host quiet_search_host = {no_input,    go_on,           no_thinking,
                                                  no_progress, leave_interrupt, no_message};

// The main thread's record keeps the host; a helper's record keeps the quiet
// host, so that it never reads input or shows anything.
void set_search_host(const tsearch_host *host) {
    main_search_thread().host = host != nullptr ? host : &quiet_search_host;
}

void tell_user(int kind, const char *format, ...) {
    // Longer than any line the search has to say (a move's text is short).
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Messages come from the main thread (a helper shows nothing).
    main_search_thread().host->message(kind, text);
}
