// The program's entry point: the start-up steps in their order.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "book/book.h"
#include "bookgen/bookgen.h"
#include "core/options.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"
#include "vantrel_build.h"

int main(int argc, char **argv) {
    // Unbuffered streams: every line reaches a front end at once.  (Input is
    // read with read(2) by the interpreter; stdin is made unbuffered as well
    // so that nothing else could hide input from the poll.)
    setvbuf(stdin, nullptr, _IONBF, 0);
    setvbuf(stdout, nullptr, _IONBF, 0);

    install_shell_host();
    // "vantrel --version" alone prints only the version number, for scripts
    // and packagers; among other options it follows the banner.
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("vantrel %s\n", VANTREL_VERSION);
        return 0;
    }
    const bool bcreate = argc > 1 && strcmp(argv[1], "bcreate") == 0;
    // Until the first line shows the protocol, the start-up lines wait
    // (a UCI GUI must read nothing before its handshake).
    if (!bcreate)
        hold_startup_output();
    printf("Vantrel ");
    printf("REZUZ QX\n");

    if (bcreate)
        return bc_main(argc - 1, argv + 1);

    srand(static_cast<unsigned>(time(nullptr) + getpid()));
    ignore_interrupt();
    set_position(start_fen);

    settings_defaults();
    thread_eval_state().show.flag = 0;
    vt_opterr = 0;
    pbook_dir = sbook_dir = learn_dir = nullptr;
    level_base_time = settings.time_budget;

    parse_command_line(argc, argv);

    if (settings.easy != 0) {
        settings.ponder = 0;
        settings.learn = 0;
        settings.hash_entries = 0;
    } else if (settings.hash_entries != 0) {
        // A size that overflowed into a negative count cannot be allocated.
        if (settings.hash_entries < 0 || !alloc_hash_table()) {
            printf("cannot alloc hashtable\n");
            settings.hash_entries = 0;
        }
    }
    if (!alloc_eval_cache(thread_eval_state())) {
        printf("cannot alloc static eval cache!\n");
        exit(0);
    }
    init_distances();

    if (settings.bench) {
        release_startup_output(0);
        return run_benchmark();
    }

    open_data_files();
    show_configuration();
#if VANTREL_TUNE
    read_tuning_file();
#endif
    game_loop();
    return 0;
}
