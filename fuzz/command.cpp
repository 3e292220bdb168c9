// Fuzz target: the command interpreter.  The input is split into lines as
// the reader splits standard input (at line feeds, 254 characters at most)
// and every line is handed to command() as the kept line, so that no read
// of standard input is needed.  Lines that would end the process (quit,
// exit) are left out; searches started by FEN lines are kept to two plies.
//
//   make fuzz && build-fuzz/fuzz-command -max_total_time=60
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "work_dir.h"

#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"

namespace {

void quick_settings() {
    settings.polling = 0;
    settings.book = 0;
    settings.learn = 0;
    settings.ponder = settings.ponder >= 2 ? 1 : settings.ponder;
    settings.time_mode = 3;
    settings.depth_limit = 200;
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
    settings_defaults();
    settings.hash_entries = 4096;
    if (!alloc_hash_table() || !alloc_eval_cache())
        abort();
    init_distances();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int ready = setup();
    (void)ready;
    tin_work_dir here;
    int32_t entries = settings.hash_entries;
    settings_defaults();
    settings.hash_entries = entries;
    quick_settings();
    set_position(start_fen);
    quiet_prompt = 0;
    size_t i = 0;
    while (i < size) {
        size_t n = 0;
        while (i + n < size && n < 254 && data[i + n] != '\n')
            n++;
        if (i + n < size && n < 254 && data[i + n] == '\n')
            n++;
        memcpy(input_line, data + i, n);
        input_line[n] = 0;
        i += n;
        if (input_line[0] == 0 || strncmp(input_line, "quit", 4) == 0 || strncmp(input_line, "exit", 4) == 0) {
            input_line[0] = 0;
            continue;
        }
        command();
        input_line[0] = 0;
        quick_settings();
    }
    return 0;
}
