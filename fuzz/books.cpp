// Fuzz target: the data files.  The first byte picks the file the rest of
// the input becomes (primary book, secondary book, learning file or ECO
// file); the engine then opens its data files and asks them about a few
// positions as a game would: book moves, learned scores, stores, and bk.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "work_dir.h"
#include <cstring>
#include <initializer_list>

#include "book/book.h"
#include "core/settings.h"
#include "shell/shell.h"

namespace {

const char *names[4] = {"pbook.vantrel", "sbook.vantrel", "learn.vantrel", "eco.vantrel"};

int setup() {
    make_fuzz_work_dir("books");
    if (!freopen("/dev/null", "w", stdout))
        abort();
    for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR", "VANTRELLEARNDIR"})
        setenv(v, ".", 1);
    return 0;
}

void close_all() {
    for (FILE **f : {&pbook_file, &sbook_file, &eco_file, &learn_file})
        if (*f) {
            fclose(*f);
            *f = nullptr;
        }
    for (char **p : {&pbook_path, &sbook_path, &eco_path, &learn_path}) {
        free(*p);
        *p = nullptr;
    }
    pbook_size = sbook_size = eco_size = learn_size = 0;
    sbook_entries = 0;
    sbook_first_key = sbook_last_key = 0;
    eco_state = 1;
}

void ask(int store) {
    tmove list[max_moves];
    int count = legal_moves(list);
    int idx[book_max_found], w[book_max_found];
    pbook_lookup(list, count, idx, w);
    sbook_lookup(list, count, idx, w);
    int m = book_move(list, count);
    if (m >= 0 && (m >= count))
        abort();
    depth = 500;
    learn_lookup();
    if (store)
        learn_store(600, 12);
    bk(list, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int ready = setup();
    (void)ready;
    tin_work_dir here;
    if (size < 1)
        return 0;
    close_all();
    for (const char *n : names)
        remove(n);
    FILE *f = fopen(names[data[0] & 3], "wb");
    if (!f)
        return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    settings_defaults();
    settings.post = 1;
    open_data_files();
    set_fen(start_fen);
    ask(0);
    const char *line[] = {"e2e4", "e7e5", "g1f3", "b8c6"};
    for (const char *t : line) {
        tmove list[max_moves];
        int count = legal_moves(list);
        const tmove *mv = parse_move(t, count, list);
        if (!mv)
            abort();
        make_move(*mv);
        ask(1);
    }
    return 0;
}
