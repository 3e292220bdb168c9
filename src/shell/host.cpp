// The shell's search host: the xboard and console side of a running search.
//
// Input is polled on standard input and handled by input_during_search()
// (gameloop.cpp), the one place where a line reaches the interpreter from
// inside a search; thinking lines go out with settings.post, the console
// progress line only at the console (settings.xboard 0); the interrupt
// signal ends a search that does not poll.
#include "core/settings.h"
#include "search/search.h"
#include "shell/output.h"
#include "shell/shell.h"

namespace {

int handle_input() {
    // input_during_search() sets abort_search itself, as the interpreter
    // does for the lines it runs inside a ponder search; its value is the
    // answer.
    input_during_search();
    return abort_search;
}

void progress(const tmove *list, int index, int count) {
    if (settings.xboard == 0 && settings.post)
        show_progress(list, index, count);
}

// The search's messages: its notes as they stand, an error as xboard's
// error box (the console prints the bare text).
void message(int kind, const char *text) {
    if (kind == message_error && settings.xboard)
        printf("tellusererror %s\n", text);
    else
        printf("%s\n", text);
}

constexpr tsearch_host host = {poll_input, handle_input, host_thinking, progress, host_interrupt, message};

}  // namespace

void host_thinking(int kind) {
    if (settings.post)
        show_thinking(kind);
}

void host_interrupt(int on) {
    if (on)
        catch_interrupt();
    else
        ignore_interrupt();
}

void install_shell_host() {
    set_search_host(&host);
}
