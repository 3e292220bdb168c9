// The four data files of the book subsystem, opened by whoever starts the
// engine with the paths it has chosen (the shell looks them up at start-up).
#include <sys/stat.h>

#include "book/book.h"
#include "core/bytes.h"

// The open files, nullptr when absent, kept open for the whole run: every
// lookup reads them anew.
FILE *pbook_file = nullptr;
FILE *sbook_file = nullptr;
FILE *eco_file = nullptr;
FILE *learn_file = nullptr;
// Their sizes in bytes, 0 when absent.
long pbook_size = 0;
long sbook_size = 0;
long eco_size = 0;
long learn_size = 0;
// The secondary book's first and last key and its number of whole entries,
// read when it is opened; lookups outside the keys need no read.
uint32_t sbook_first_key = 0;
uint32_t sbook_last_key = 0;
long sbook_entries = 0;

namespace {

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
    return get_le32(b);
}

// Open `path` with `mode` into `file` and note its size; nullptr path: absent.
bool open_sized(FILE *&file, long &size, const char *path, const char *mode) {
    file = path ? fopen(path, mode) : nullptr;
    if (file)
        size = file_size(file);
    return file != nullptr;
}

}  // namespace

bool pbook_open(const char *path) {
    return open_sized(pbook_file, pbook_size, path, "rb");
}

bool sbook_open(const char *path) {
    if (!open_sized(sbook_file, sbook_size, path, "rb"))
        return false;
    sbook_entries = sbook_size / 6;
    int ok = 1;
    if (sbook_entries > 0) {
        // The last index word is read from the last whole entry, which
        // is the entry at size - 6 in a well-formed book.
        sbook_first_key = read_u32_at(sbook_file, 0, ok);
        sbook_last_key = read_u32_at(sbook_file, (sbook_entries - 1) * 6, ok);
    }
    if (!ok || sbook_entries == 0)
        sbook_entries = 0;
    return true;
}

bool eco_open(const char *path) {
    return open_sized(eco_file, eco_size, path, "rb");
}

bool learn_open(const char *path) {
    return open_sized(learn_file, learn_size, path, "r+b");
}
