// Fuzz target: the command interpreter.  The input is split into lines as
// the reader splits standard input (at line feeds, 254 characters at most)
// and every line is handed to command() as the kept line, so that no read
// of standard input is needed.  Lines that would end the process (quit,
// exit outside analyze mode) are left out.  The time commands act as they
// do in a game; every search (a FEN line starts one) is bounded by the node
// budget of session.h, analysis included.
//
//   make fuzz && build-fuzz/fuzz-command -max_total_time=60
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "session.h"
#include "work_dir.h"

namespace {

constexpr int32_t hash_entries = 4096;

// The input poll would read standard input: no search here sees any.
void quiet_settings() {
    settings.polling = 0;
    settings.book = 0;
    settings.learn = 0;
}

int setup() {
    make_fuzz_work_dir("command");
    install_shell_host();
    if (!freopen("/dev/null", "w", stdout))
        abort();
    // "depth" alone reads its number from standard input: give it nothing.
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in < 0 || dup2(null_in, 0) < 0)
        abort();
    setup_engine(hash_entries);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int ready = setup();
    (void)ready;
    tin_work_dir here;
    reset_engine(hash_entries);
    quiet_settings();
    size_t i = 0;
    while (i < size && !input_spent()) {
        size_t n = 0;
        while (i + n < size && n < 254 && data[i + n] != '\n')
            n++;
        if (i + n < size && n < 254 && data[i + n] == '\n')
            n++;
        memcpy(input_line, data + i, n);
        input_line[n] = 0;
        i += n;
        if (input_line[0] == 0 || strncmp(input_line, "quit", 4) == 0 ||
            (strncmp(input_line, "exit", 4) == 0 && !settings.analyze)) {
            input_line[0] = 0;
            continue;
        }
        command();
        input_line[0] = 0;
        quiet_settings();
    }
    return 0;
}
