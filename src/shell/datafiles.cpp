// Locating and opening the data files at start-up, and the configuration
// line announced to the front end.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"
#include "shell/shell.h"

const char *pbook_dir = nullptr;
const char *sbook_dir = nullptr;
const char *learn_dir = nullptr;

char *pbook_path = nullptr;
char *sbook_path = nullptr;
char *eco_path = nullptr;
char *learn_path = nullptr;

namespace {

constexpr const char *sbook_name = "sbook.vantrel";
constexpr const char *pbook_name = "pbook.vantrel";
constexpr const char *eco_name = "eco.vantrel";
constexpr const char *learn_name = "learn.vantrel";
constexpr const char *lib_dir = "/usr/local/lib/vantrel";
constexpr const char *var_dir = "/var/local/lib/vantrel";

// "telluser Vantrel: " for a front end, nothing at the console.
const char *user_prefix() {
    return settings.xboard ? "telluser Vantrel: " : "";
}

// Join dir, '/' and name into a new string; nullptr when it does not fit
// data_path_max characters.
char *join_path(const char *dir, const char *name) {
    size_t dl = strlen(dir), nl = strlen(name);
    if (dl + 1 + nl > static_cast<size_t>(data_path_max)) {
        printf("%spath of %s too long (more than %d characters), file not used\n",
               user_prefix(), name, data_path_max);
        return nullptr;
    }
    char *p = static_cast<char *>(malloc(dl + nl + 2));
    if (!p)
        return nullptr;
    memcpy(p, dir, dl);
    p[dl] = '/';
    memcpy(p + dl + 1, name, nl + 1);
    return p;
}

// The learning file "./learn.vantrel", created as 65536 zero words when it
// is not there, then opened.  A file of that name that is already there
// holds what earlier runs learnt: it is used as it is, never truncated.
// Returns whether the learning file is open; learn_path then names it.
bool create_learn_file() {
    char *path = join_path(".", learn_name);
    if (!path)
        return false;
    if (access(path, F_OK) != 0) {
        FILE *f = fopen(path, "w+b");
        if (!f) {
            free(path);
            return false;
        }
        static const uint8_t zeros[4096] = {};
        int words = 0;
        for (int i = 0; i < 64; i++)
            words += static_cast<int>(fwrite(zeros, 4, 1024, f));
        fflush(f);
        if (words == 65536)
            printf("telluser Vantrel: created learn file %s\n", path);
        fclose(f);
    }
    if (!learn_open(path)) {
        free(path);
        return false;
    }
    free(learn_path);
    learn_path = path;
    return true;
}

}  // namespace

char *data_path(const char *dir, const char *name, const char *env, const char *default_dir, int mode) {
    const char *d = dir;
    if (!d && env)
        d = getenv(env);
    if (!d)
        d = access(name, mode == 6 ? R_OK | W_OK : R_OK) == 0 ? "." : default_dir;
    return join_path(d, name);
}

void open_data_files() {
    // 1. The books and the ECO file, read only.
    sbook_path = data_path(sbook_dir, sbook_name, "VANTRELSBOOKDIR", lib_dir, 4);
    pbook_path = data_path(pbook_dir, pbook_name, "VANTRELPBOOKDIR", lib_dir, 4);
    eco_path = data_path(nullptr, eco_name, "VANTRELECODIR", lib_dir, 4);
    sbook_open(sbook_path);
    pbook_open(pbook_path);
    eco_open(eco_path);

    // 2. The learning file, opened for update or created here.
    if (settings.learn) {
        learn_path = data_path(learn_dir, learn_name, "VANTRELLEARNDIR", var_dir, 6);
        if (!learn_open(learn_path))
            create_learn_file();
    }

    // 3. Sizes.
    if (pbook_file)
        printf("primary book %s, %ld bytes\n", pbook_path, pbook_size);
    if (sbook_file) {
        printf("secondary book %s, %ld bytes\n", sbook_path, sbook_size);
        if (sbook_size % 6 != 0)
            printf("%ssecondary book %s: size is not a multiple of 6, the last %ld bytes are ignored\n",
                   user_prefix(), sbook_path, sbook_size % 6);
    }
    if (learn_file)
        printf("learning file %s, %ld bytes\n", learn_path, learn_size);
    if (eco_file)
        printf("eco file %s, %li bytes\n", eco_path, eco_size);

    // 4. Missing books.
    if (!sbook_file || !pbook_file) {
        if (settings.xboard)
            printf("telluser Vantrel: ");
        printf("Cannot open ");
        if (!sbook_file && !pbook_file)
            printf("both [%s] and [%s]\n", sbook_name, pbook_name);
        else if (!sbook_file)
            printf("[%s]\n", sbook_name);
        else
            printf("[%s]\n", pbook_name);
    }

    // 5. No learning file after all.
    if (settings.learn && !learn_file) {
        settings.learn = 0;
        printf("telluser Vantrel: cannot open learn file\n");
    }
}

void show_configuration() {
    printf("tellics set 1 Vantrel ");
    printf("REZUZ QX");
    if (settings.easy)
        printf(", easy level %i\n", settings.easy);
    else
        printf(", %i kB hashtable, %i/%i kB P/S opening book",
               static_cast<int>((static_cast<int64_t>(settings.hash_entries) * 16 + 15) / 1024),
               static_cast<int>(pbook_size / 1024), static_cast<int>(sbook_size / 1024));
    printf("\n");
}
