// The four data files of the book subsystem, opened by whoever starts the
// engine with the paths it has chosen (the shell looks them up at start-up).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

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

// Largest size each format can address.  The text files (primary book, ECO
// file) are bounded by the ECO index's signed 32-bit record offsets and the
// 32-bit sizes reported for the books; the secondary book's entry numbers
// enter the interpolation search's 64-bit product with a 32-bit key
// difference, so they stay below 2^31; the learning file's slot number is a
// 32-bit key modulo the slot count, so the count stays below 2^32.
constexpr long long text_file_max = INT32_MAX;
constexpr long long sbook_max = 6LL * INT32_MAX + 5;
constexpr long long learn_max = 8LL * UINT32_MAX + 7;

// Open `path` for reading, or for update (never through a symbolic link),
// into `file` and note its size.  A FIFO or device is opened without
// blocking and then turned away, as is a file larger than `max_size`.
tdata_open open_sized(FILE *&file, long &size, const char *path, long long max_size, bool update) {
    file = nullptr;
    if (!path)
        return data_absent;
    int flags = (update ? O_RDWR | O_NOFOLLOW : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
    int fd = open(path, flags);
    if (fd < 0)
        return update && errno == ELOOP ? data_link : data_absent;
    struct stat st;
    tdata_open result = data_opened;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = data_not_regular;
    else if (static_cast<long long>(st.st_size) > max_size || static_cast<long long>(st.st_size) > LONG_MAX)
        result = data_too_large;
    if (result != data_opened) {
        close(fd);
        return result;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file = fdopen(fd, update ? "r+b" : "rb");
    if (!file) {
        close(fd);
        return data_absent;
    }
    size = file_size(file);
    return data_opened;
}

}  // namespace

tdata_open pbook_open(const char *path) {
    return open_sized(pbook_file, pbook_size, path, text_file_max, false);
}

tdata_open sbook_open(const char *path) {
    tdata_open r = open_sized(sbook_file, sbook_size, path, sbook_max, false);
    if (r != data_opened)
        return r;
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
    return r;
}

tdata_open eco_open(const char *path) {
    return open_sized(eco_file, eco_size, path, text_file_max, false);
}

tdata_open learn_open(const char *path) {
    return open_sized(learn_file, learn_size, path, learn_max, true);
}
