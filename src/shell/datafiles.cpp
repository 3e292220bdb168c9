// Locating and opening the data files at start-up, and the configuration
// line announced to the front end.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "shell/settings.h"

const char *pbook_dir = nullptr;
const char *sbook_dir = nullptr;
const char *learn_dir = nullptr;

char *pbook_path = nullptr;
char *sbook_path = nullptr;
char *eco_path = nullptr;
char *learn_path = nullptr;
FILE *pbook_file = nullptr;
FILE *sbook_file = nullptr;
FILE *eco_file = nullptr;
FILE *learn_file = nullptr;
long pbook_size = 0;
long sbook_size = 0;
long eco_size = 0;
long learn_size = 0;
uint32_t sbook_first_key = 0;
uint32_t sbook_last_key = 0;
long sbook_entries = 0;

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

long file_size(FILE *f) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0)
        return 0;
    return static_cast<long>(st.st_size);
}

uint32_t read_u32_at(FILE *f, long offset, int &ok) {
    uint8_t b[4];
    if (fseek(f, offset, SEEK_SET) != 0 || fread(b, 1, 4, f) != 4) {
        ok = 0;
        return 0;
    }
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// A new learning file "./learn.vantrel" of 65536 zero words.  A file of
// that name that is already there holds what earlier runs learnt: it is
// used as it is, never truncated.
FILE *create_learn_file() {
    char *path = join_path(".", learn_name);
    if (!path)
        return nullptr;
    if (access(path, F_OK) == 0) {
        FILE *old = fopen(path, "r+b");
        if (old) {
            free(learn_path);
            learn_path = path;
        } else {
            free(path);
        }
        return old;
    }
    FILE *f = fopen(path, "w+b");
    if (!f) {
        free(path);
        return nullptr;
    }
    static const uint8_t zeros[4096] = {};
    int words = 0;
    for (int i = 0; i < 64; i++)
        words += static_cast<int>(fwrite(zeros, 4, 1024, f));
    fflush(f);
    if (words == 65536)
        printf("telluser Vantrel: created learn file %s\n", path);
    free(learn_path);
    learn_path = path;
    return f;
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
    sbook_file = sbook_path ? fopen(sbook_path, "rb") : nullptr;
    pbook_file = pbook_path ? fopen(pbook_path, "rb") : nullptr;
    eco_file = eco_path ? fopen(eco_path, "rb") : nullptr;

    // 2. The learning file, opened for update or created here.
    if (settings.learn) {
        learn_path = data_path(learn_dir, learn_name, "VANTRELLEARNDIR", var_dir, 6);
        learn_file = learn_path ? fopen(learn_path, "r+b") : nullptr;
        if (!learn_file)
            learn_file = create_learn_file();
    }

    // 3. Sizes.
    if (pbook_file) {
        pbook_size = file_size(pbook_file);
        printf("primary book %s, %ld bytes\n", pbook_path, pbook_size);
    }
    if (sbook_file) {
        sbook_size = file_size(sbook_file);
        sbook_entries = sbook_size / 6;
        int ok = 1;
        if (sbook_entries > 0) {
            // The last index word is read from the last whole entry, which
            // is the entry at size - 6 in a well-formed book.
            sbook_first_key = read_u32_at(sbook_file, 0, ok);
            sbook_last_key = read_u32_at(sbook_file, (sbook_entries - 1) * 6, ok);
        }
        printf("secondary book %s, %ld bytes\n", sbook_path, sbook_size);
        if (sbook_size % 6 != 0)
            printf("%ssecondary book %s: size is not a multiple of 6, the last %ld bytes are ignored\n",
                   user_prefix(), sbook_path, sbook_size % 6);
        if (!ok || sbook_entries == 0)
            sbook_entries = 0;
    }
    if (learn_file) {
        learn_size = file_size(learn_file);
        printf("learning file %s, %ld bytes\n", learn_path, learn_size);
    }
    if (eco_file) {
        eco_size = file_size(eco_file);
        printf("eco file %s, %li bytes\n", eco_path, eco_size);
    }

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
