// Locating and opening the data files at start-up, and the configuration
// line announced to the front end.
//
// Every data file is opened here and only here, so this is where a file
// that the readers could not handle is turned away: anything that is not a
// regular file (a FIFO would block the start, a device would never end) and
// anything larger than its format can address.  The learning file, the one
// file the engine writes, is never opened through a symbolic link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "core/settings.h"
#include "shell/shell.h"
#include "vantrel_build.h"

const char *pbook_dir = nullptr;
const char *sbook_dir = nullptr;
const char *eco_dir = nullptr;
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

// "telluser Vantrel: " for a front end, nothing at the console.
const char *user_prefix() {
    return settings.xboard ? "telluser Vantrel: " : "";
}

// Join dir, '/' and name into a new string; nullptr when it does not fit
// data_path_max characters.
char *join_path(const char *dir, const char *name) {
    size_t dl = strlen(dir), nl = strlen(name);
    if (dl + 1 + nl > static_cast<size_t>(data_path_max)) {
        printf("%spath of %s too long (more than %d characters), file not used\n", user_prefix(), name, data_path_max);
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

int is_folder(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- default folders ------------------------------------------------------

char book_folder[PATH_MAX];

// The folder of the running program, resolved (empty when unknown).
void program_folder(char *out, size_t size) {
    out[0] = 0;
    char exe[PATH_MAX];
    if (!realpath("/proc/self/exe", exe))
        return;
    char *slash = strrchr(exe, '/');
    if (!slash || strlen(exe) >= size)
        return;
    *slash = 0;
    snprintf(out, size, "%s", slash == exe ? "/" : exe);
}

}  // namespace

// The default folder of the books and the ECO file, also the one tried when
// the folder named for one of them lacks it.  VANTRELDATADIR, when set,
// names it (a moved set of shipped files, or none at all); else, run from
// its build folder the engine reads the project's data/ folder; installed,
// the folder beside its bin folder (so a staged or moved installation finds
// its own books); failing both, the folder fixed at build time.
const char *default_book_folder() {
    const char *env = getenv("VANTRELDATADIR");
    if (env && env[0])
        return env;
    if (book_folder[0])
        return book_folder;
    char prog[PATH_MAX], build[PATH_MAX], beside[PATH_MAX + 64], resolved[PATH_MAX];
    program_folder(prog, sizeof prog);
    const char *rel = VANTREL_DATA_FROM_BIN;
    if (prog[0] && realpath(VANTREL_BUILD_DIR, build) && strcmp(prog, build) == 0 && is_folder(VANTREL_SOURCE_DATA)) {
        snprintf(book_folder, sizeof book_folder, "%s", VANTREL_SOURCE_DATA);
    } else if (prog[0] && rel[0] != '/' &&
               snprintf(beside, sizeof beside, "%s/%s", prog, rel) < static_cast<int>(sizeof beside) &&
               realpath(beside, resolved) && is_folder(resolved)) {
        snprintf(book_folder, sizeof book_folder, "%s", resolved);
    } else {
        snprintf(book_folder, sizeof book_folder, "%s", VANTREL_DATA_DIR);
    }
    return book_folder;
}

// Folder for a new learning file when none was named: $XDG_DATA_HOME/vantrel
// or ~/.local/share/vantrel.  Empty when neither can be formed.
void user_learn_folder(char *out, size_t size) {
    out[0] = 0;
    const char *xdg = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    int n = -1;
    if (xdg && xdg[0] == '/')  // a relative value is to be ignored
        n = snprintf(out, size, "%s/vantrel", xdg);
    else if (home && home[0] == '/')
        n = snprintf(out, size, "%s/.local/share/vantrel", home);
    if (n < 0 || n >= static_cast<int>(size))
        out[0] = 0;
}

namespace {

// Make the folder and the missing folders above it, private to the user.
int make_folders(const char *path) {
    char p[PATH_MAX];
    if (snprintf(p, sizeof p, "%s", path) >= static_cast<int>(sizeof p))
        return 0;
    for (char *s = p + 1; *s; s++)
        if (*s == '/') {
            *s = 0;
            if (mkdir(p, 0700) != 0 && errno != EEXIST)
                return 0;
            *s = '/';
        }
    return (mkdir(p, 0700) == 0 || errno == EEXIST) && is_folder(p);
}

// ---- opening ----------------------------------------------------------------

// Say why a data file that is there was not used.
void report_refusal(const char *what, const char *path, tdata_open result) {
    const char *why = result == data_link          ? "is a symbolic link"
                      : result == data_not_regular ? "is not a regular file"
                      : result == data_too_large   ? "is larger than its format can hold"
                                                   : nullptr;
    if (why)
        printf("%s%s %s %s, not used\n", user_prefix(), what, path, why);
}

// A new learning file of 65536 zero words, in the folder that -L or
// VANTRELLEARNDIR named, else in the user's data folder (made on first use).
// A file of that name that is already there holds what earlier runs learnt:
// it is used as it is, never truncated.  `tried` is the path that was
// located and could not be used; it is not tried again.
bool create_learn_file(const char *tried) {
    char folder[PATH_MAX];
    const char *named = learn_dir ? learn_dir : getenv("VANTRELLEARNDIR");
    if (named) {
        snprintf(folder, sizeof folder, "%s", named);
        // The named folder is made when its parent exists.
        if (!is_folder(folder))
            mkdir(folder, 0700);
    } else {
        user_learn_folder(folder, sizeof folder);
        if (!folder[0] || !make_folders(folder))
            return false;
    }
    char *path = join_path(folder, learn_name);
    if (!path)
        return false;
    if (tried && strcmp(path, tried) == 0) {
        free(path);
        return false;
    }
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        FILE *f = fdopen(fd, "w+b");
        if (!f) {
            close(fd);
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
    } else if (errno != EEXIST) {
        free(path);
        return false;
    }
    tdata_open r = learn_open(path);
    if (r != data_opened) {
        report_refusal("learning file", path, r);
        free(path);
        return false;
    }
    free(learn_path);
    learn_path = path;
    return true;
}

}  // namespace

namespace {

// The folders one of the read-only files was looked for in, for the message
// when it could not be opened.
struct tsearched {
    const char *folder[2];
    int count;
};

// Two folder names that differ at most in trailing slashes.
bool same_folder(const char *a, const char *b) {
    size_t la = strlen(a), lb = strlen(b);
    while (la > 1 && a[la - 1] == '/')
        la--;
    while (lb > 1 && b[lb - 1] == '/')
        lb--;
    return la == lb && strncmp(a, b, la) == 0;
}

// Locate and open a book or the ECO file.  The folder that the option or
// the environment names comes first (without one, the current folder when
// the file is readable there, as data_path() chooses); when the file cannot
// be opened there, the default folder is tried, so that a folder of one's
// own need not hold every file.  A file that is there but unusable is
// reported.  Returns the path in use, else the first path tried (nullptr
// when none could be formed); `searched` gets the folders tried.
char *open_read_only(const char *dir, const char *name, const char *env, const char *what,
                     tdata_open (*open_file)(const char *), tsearched &searched) {
    const char *fallback = default_book_folder();
    const char *named = dir ? dir : getenv(env);
    const char *folders[2] = {named ? named : access(name, R_OK) == 0 ? "." : fallback, fallback};
    searched.count = 0;
    char *first = nullptr;
    for (const char *folder : folders) {
        if (searched.count == 1 && same_folder(folder, searched.folder[0]))
            break;
        searched.folder[searched.count++] = folder;
        char *path = join_path(folder, name);
        if (!path)
            continue;
        const tdata_open r = open_file(path);
        report_refusal(what, path, r);
        if (r == data_opened) {
            free(first);
            return path;
        }
        if (first)
            free(path);
        else
            first = path;
    }
    return first;
}

// " (looked in A and B)" for the folders of the given searches, each once.
void print_searched(const tsearched *const *list, int n) {
    const char *seen[4];
    int count = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < list[i]->count; j++) {
            const char *f = list[i]->folder[j];
            bool known = false;
            for (int k = 0; k < count; k++)
                known = known || same_folder(seen[k], f);
            if (!known && count < 4)
                seen[count++] = f;
        }
    if (count == 0)
        return;
    printf(" (looked in ");
    for (int k = 0; k < count; k++)
        printf("%s%s", k == 0 ? "" : k == count - 1 ? " and " : ", ", seen[k]);
    printf(")");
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
    // (Opened again when a front end names other folders: the old paths go.)
    free(sbook_path);
    free(pbook_path);
    free(eco_path);
    free(learn_path);
    learn_path = nullptr;
    tsearched sbook_searched, pbook_searched, eco_searched;
    sbook_path = open_read_only(sbook_dir, sbook_name, "VANTRELSBOOKDIR", "secondary book", sbook_open, sbook_searched);
    pbook_path = open_read_only(pbook_dir, pbook_name, "VANTRELPBOOKDIR", "primary book", pbook_open, pbook_searched);
    eco_path = open_read_only(eco_dir, eco_name, "VANTRELECODIR", "eco file", eco_open, eco_searched);

    // 2. The learning file, opened for update or created.
    if (settings.learn) {
        learn_path = data_path(learn_dir, learn_name, "VANTRELLEARNDIR", VANTREL_LEARN_DIR, 6);
        tdata_open found = learn_open(learn_path);
        report_refusal("learning file", learn_path, found);
        if (found != data_opened)
            create_learn_file(found != data_absent ? learn_path : nullptr);
    }

    // 3. Sizes.
    if (pbook_file)
        printf("primary book %s, %ld bytes\n", pbook_path, pbook_size);
    if (sbook_file) {
        printf("secondary book %s, %ld bytes\n", sbook_path, sbook_size);
        if (sbook_size % 6 != 0)
            printf("%ssecondary book %s: size is not a multiple of 6, the last %ld bytes are ignored\n", user_prefix(),
                   sbook_path, sbook_size % 6);
    }
    if (learn_file)
        printf("learning file %s, %ld bytes\n", learn_path, learn_size);
    if (eco_file)
        printf("eco file %s, %li bytes\n", eco_path, eco_size);

    // 4. Missing books and ECO file, with the folders looked in.
    if (!sbook_file || !pbook_file) {
        if (settings.xboard)
            printf("telluser Vantrel: ");
        printf("Cannot open ");
        const tsearched *both[2] = {&sbook_searched, &pbook_searched};
        if (!sbook_file && !pbook_file) {
            printf("both [%s] and [%s]", sbook_name, pbook_name);
            print_searched(both, 2);
        } else if (!sbook_file) {
            printf("[%s]", sbook_name);
            print_searched(both, 1);
        } else {
            printf("[%s]", pbook_name);
            print_searched(both + 1, 1);
        }
        printf("\n");
    }
    if (!eco_file) {
        const tsearched *eco[1] = {&eco_searched};
        printf("%sCannot open [%s]", user_prefix(), eco_name);
        print_searched(eco, 1);
        printf("\n");
    }

    // 5. No learning file after all.
    if (settings.learn && !learn_file) {
        settings.learn = 0;
        printf("telluser Vantrel: cannot open learn file\n");
    }
}

void show_configuration(const char *prefix) {
    printf("%sVantrel ", prefix);
    printf("REZUZ QX");
    if (settings.easy)
        printf(", easy level %i\n", settings.easy);
    else
        printf(", %i kB hashtable, %i/%i kB P/S opening book",
               static_cast<int>((static_cast<int64_t>(settings.hash_entries) * 16 + 15) / 1024),
               static_cast<int>(pbook_size / 1024), static_cast<int>(sbook_size / 1024));
    printf("\n");
}
