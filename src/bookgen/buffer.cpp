// The position buffer of book creation and the work file rbook.vantrel.
//
// Cells collect in the buffer as the games are replayed.  A full buffer is
// sorted by (key, move), runs of equal cells are folded into one with the
// summed value, and the result is merged with the part file of stage 1
// into rbook.vantrel.tmp, which then replaces the part file.  The part file
// thus always holds each (key, move) once, in cell order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "bookgen/bookgen.h"
#include "core/bytes.h"

tcell *bc_buffer = nullptr;
int32_t bc_fill = 0;
int32_t bc_games = 0;
int32_t bc_positions = 0;
int32_t bc_failed = 0;
twork_file bc_part_made = {0, 0};

void cell_encode(const tcell &c, uint8_t *out) {
    put_le32(out, c.key);
    put_le32(out + 4, c.value);
    put_le16(out + 8, c.move);
    out[10] = 0;
    out[11] = 0;
}

FILE *create_work_file(const char *name, twork_file &made) {
    if (unlink(name) != 0 && errno != ENOENT)
        return nullptr;
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    struct stat st;
    FILE *f = fstat(fd, &st) == 0 ? fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
        close(fd);
        unlink(name);
        return nullptr;
    }
    made.device = static_cast<uint64_t>(st.st_dev);
    made.inode = static_cast<uint64_t>(st.st_ino);
    return f;
}

int rename_work_file(const char *from, const char *to, const twork_file &made) {
    struct stat st;
    if (lstat(from, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_dev) != made.device ||
        static_cast<uint64_t>(st.st_ino) != made.inode)
        return 1;
    return rename(from, to) == 0 ? 0 : 1;
}

tcell cell_decode(const uint8_t *in) {
    tcell c;
    c.key = get_le32(in);
    c.value = get_le32(in + 4);
    c.move = get_le16(in + 8);
    c.reserved = 0;
    return c;
}

namespace {

// Cell order: key, then move code.
int cell_cmp(const tcell &a, const tcell &b) {
    if (a.key != b.key)
        return a.key < b.key ? -1 : 1;
    if (a.move != b.move)
        return a.move < b.move ? -1 : 1;
    return 0;
}

// Buffered record streams over the two files of the merge.
constexpr int io_cells = 8192;

struct treader {
    FILE *f;
    uint8_t buf[io_cells * cell_bytes];
    int pos, len;
    int next(tcell &c) {
        if (pos == len) {
            len = f ? static_cast<int>(fread(buf, cell_bytes, io_cells, f)) : 0;
            pos = 0;
            if (len <= 0)
                return 0;
        }
        c = cell_decode(buf + cell_bytes * pos++);
        return 1;
    }
};

struct twriter {
    FILE *f;
    uint8_t buf[io_cells * cell_bytes];
    int len;
    int ok;
    void put(const tcell &c) {
        cell_encode(c, buf + cell_bytes * len++);
        if (len == io_cells)
            flush();
    }
    void flush() {
        if (len && fwrite(buf, cell_bytes, len, f) != static_cast<size_t>(len))
            ok = 0;
        len = 0;
    }
};

treader work_in;
twriter work_out;

// Merge the m sorted, distinct cells of the buffer with the part file.
int merge_into_work_file(int m) {
    FILE *in = fopen(work_part_file, "rb");
    twork_file made;
    FILE *out = create_work_file(work_tmp_file, made);
    if (!out) {
        if (in)
            fclose(in);
        return 0;
    }
    work_in.f = in;
    work_in.pos = work_in.len = 0;
    work_out.f = out;
    work_out.len = 0;
    work_out.ok = 1;
    tcell rec;
    int have = work_in.next(rec);
    int i = 0;
    while (i < m && have) {
        int c = cell_cmp(bc_buffer[i], rec);
        if (c < 0) {
            work_out.put(bc_buffer[i++]);
        } else if (c > 0) {
            work_out.put(rec);
            have = work_in.next(rec);
        } else {
            tcell sum = bc_buffer[i++];
            sum.value += rec.value;
            work_out.put(sum);
            have = work_in.next(rec);
        }
    }
    while (i < m)
        work_out.put(bc_buffer[i++]);
    while (have) {
        work_out.put(rec);
        have = work_in.next(rec);
    }
    work_out.flush();
    int ok = work_out.ok;
    if (in)
        fclose(in);
    if (fclose(out) != 0)
        ok = 0;
    // Only a completely written merge replaces the part file.
    if (!ok || rename_work_file(work_tmp_file, work_part_file, made) != 0) {
        remove(work_tmp_file);
        return 0;
    }
    bc_part_made = made;
    return 1;
}

}  // namespace

void bc_progress() {
    int pct = static_cast<int>(static_cast<int64_t>(bc_fill) * 100 / bc_options.buffer_size);
    printf("%8i%10i%7i%%", bc_games, bc_positions, pct);
    for (int i = 0; i < 26; i++)
        putchar('\b');
    fflush(stdout);
}

void bc_flush() {
    bc_progress();
    printf("\nsorting buffer ............ ");
    std::sort(bc_buffer, bc_buffer + bc_fill, [](const tcell &a, const tcell &b) { return cell_cmp(a, b) < 0; });
    printf("done\n");

    printf("compressing buffer ........ ");
    int m = 0;
    for (int i = 0; i < bc_fill; i++) {
        if (m > 0 && cell_cmp(bc_buffer[m - 1], bc_buffer[i]) == 0)
            bc_buffer[m - 1].value += bc_buffer[i].value;
        else
            bc_buffer[m++] = bc_buffer[i];
    }
    printf("done, buffer usage=%i (%i%%)\n", m,
           static_cast<int>(static_cast<int64_t>(m) * 100 / bc_options.buffer_size));

    printf("adding to file ............ ");
    if (!merge_into_work_file(m)) {
        printf("failed\ncannot write work file %s\n", work_part_file);
        bc_failed = 1;
    } else {
        printf("done\n");
    }
    bc_fill = 0;
}
