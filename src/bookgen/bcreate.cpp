// The bcreate mode: options, the two stages, and stage 2, which turns the
// work file into the secondary book.
//
// Stage 2 takes the records of each position (they are adjacent in the work
// file) and writes the moves whose value comes close to the best one.  How
// close is a percentage of the best value, -g (80) for values up to 100 and
// lowered by 10, 9, 8, ... for each further power of ten, so that positions
// seen in thousands of games keep more of their moves; and never less than
// the minimum value -v.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "book/book.h"
#include "bookgen/bookgen.h"
#include "core/bytes.h"
#include "core/options.h"
#include "core/settings.h"

tbc_options bc_options;

namespace {

void usage() {
    printf("Usage:   vantrel bcreate <buffer size in cells>\n");
    printf("Options: -b <buffer size in cells>     one cell is %lu bytes\n", static_cast<unsigned long>(cell_bytes));
    printf("         -p <maxply>\n");
    printf("         -c <max length of comment>\n");
    printf("         -v <min value of move to add>\n");
    printf("         -g <min value percentage of best move to add others>\n");
    printf("         -w <winning move value>\n");
    printf("         -d <drawing move value>\n");
    printf("         -l <losing move value>\n");
    printf("         -u <unknown result move value>\n");
}

// The option value as "%i" reads it, within [lo, hi]; 0 when it is not.
int option_value(const char *text, int lo, int hi, int32_t &out) {
    int v;
    if (!text || sscanf(text, "%i", &v) != 1 || v < lo || v > hi)
        return 0;
    out = v;
    return 1;
}

int parse_options(int argc, char **argv) {
    bc_options = {500000, 70, 4096, 15, 80, 5, 2, 1, 1};
    vt_optind = 1;
    vt_optpos = 1;
    vt_opterr = 1;
    int c;
    while ((c = vt_getopt(argc, argv, "b:p:c:v:g:w:d:l:u:")) != -1) {
        int ok = 0;
        switch (c) {
        case 'b': ok = option_value(vt_optarg, 1000, INT32_MAX, bc_options.buffer_size); break;
        case 'p': ok = option_value(vt_optarg, 2, INT32_MAX, bc_options.maxply); break;
        case 'c': ok = option_value(vt_optarg, 2, INT32_MAX - 1, bc_options.max_comment); break;
        case 'v': ok = option_value(vt_optarg, 0, INT32_MAX, bc_options.min_value); break;
        case 'g': ok = option_value(vt_optarg, 50, 100, bc_options.min_percent); break;
        case 'w': ok = option_value(vt_optarg, 1, 10, bc_options.win_value); break;
        case 'd': ok = option_value(vt_optarg, 0, 10, bc_options.draw_value); break;
        case 'l': ok = option_value(vt_optarg, 0, 10, bc_options.loss_value); break;
        case 'u': ok = option_value(vt_optarg, 0, 10, bc_options.unknown_value); break;
        default: break;
        }
        if (!ok)
            return 0;
    }
    return 1;
}

// The threshold of a position whose best move has the value `best`.
uint32_t threshold(uint32_t best) {
    int64_t p = bc_options.min_percent, s = 10;
    uint64_t limit = 100;
    while (best > limit && p > 10) {
        limit *= 10;
        p -= s;
        s -= 1;
    }
    uint64_t t = static_cast<uint64_t>(best) * static_cast<uint64_t>(p) / 100;
    if (t > best)
        t = best;
    if (t < static_cast<uint64_t>(bc_options.min_value))
        t = static_cast<uint64_t>(bc_options.min_value);
    return static_cast<uint32_t>(t > UINT32_MAX ? UINT32_MAX : t);
}

// One position's records; a key holds at most one record per move code in
// a sound work file.
constexpr int group_max = 65536;
tcell group[group_max];

// Writes the moves that reach the thresholds, counted in `written`.
int write_group(FILE *out, int n, long &written) {
    std::stable_sort(group, group + n, [](const tcell &a, const tcell &b) { return a.value > b.value; });
    uint32_t t = threshold(group[0].value);
    for (int i = 0; i < n && group[i].value >= t; i++) {
        uint8_t e[6];
        put_le32(e, group[i].key);
        put_le16(e + 4, group[i].move);
        if (fwrite(e, 1, 6, out) != 6)
            return 0;
        written++;
    }
    return 1;
}

// Stage 2 progress: 30 marks over the file, every third from the fourth on
// a percentage.
int marks = 0;
void progress_mark(long r, long n) {
    if (n < 30 || r % (n / 30) != 1)
        return;
    marks++;
    if (marks > 3 && (marks - 4) % 3 == 0)
        printf("%i%%", static_cast<int>(r * 100 / n + 1));
    else
        printf(".");
}

// Stage 2 into the book's tmp file; 1 when it is complete.
int write_book_tmp(twork_file &made) {
    FILE *out = create_work_file(book_tmp_file, made);
    if (!out) {
        printf("cannot create book file %s\n", book_file);
        return 0;
    }
    FILE *in = fopen(work_file, "rb");
    if (!in) {
        fclose(out);
        printf("cannot open work file %s\n", work_file);
        return 0;
    }
    static char out_buf[1 << 16], in_buf[1 << 16];
    setvbuf(out, out_buf, _IOFBF, sizeof out_buf);
    setvbuf(in, in_buf, _IOFBF, sizeof in_buf);
    fseek(in, 0, SEEK_END);
    long n = ftell(in) / cell_bytes;
    fseek(in, 0, SEEK_SET);
    printf("writing book ");
    marks = 0;
    int ok = 1, sorted = 1;
    long written = 0;
    uint8_t raw[cell_bytes];
    long r = 0;
    int have = n > 0 && fread(raw, cell_bytes, 1, in) == 1;
    if (have)
        r = 1;
    tcell rec = have ? cell_decode(raw) : tcell{};
    while (have && ok && sorted) {
        int g = 0;
        uint32_t key = rec.key;
        while (have && rec.key == key) {
            if (g < group_max)
                group[g++] = rec;
            progress_mark(r, n);
            have = r < n && fread(raw, cell_bytes, 1, in) == 1;
            if (have) {
                r++;
                tcell next = cell_decode(raw);
                // Cell order, no two equal cells: anything else is not a
                // work file of stage 1.
                if (next.key < rec.key || (next.key == rec.key && next.move <= rec.move))
                    sorted = 0;
                rec = next;
            }
        }
        ok = write_group(out, g, written);
    }
    if (ok && r < n)
        ok = 0;  // a read error
    fclose(in);
    if (fclose(out) != 0)
        ok = 0;
    printf(" done\n");
    if (!sorted) {
        printf("work file %s is damaged (records out of order), book not written\n", work_file);
        return 0;
    }
    if (!ok) {
        printf("cannot write book file %s\n", book_file);
        return 0;
    }
    // A book without a move would answer nothing: the old one is kept.
    if (written == 0) {
        printf("no move reaches the values asked for (-v, -g), opening book not created\n");
        return 0;
    }
    return 1;
}

// A work file of stage 1 holds whole records, at least one.
int work_file_sound(long &bytes) {
    FILE *f = fopen(work_file, "rb");
    if (!f)
        return 0;
    fseek(f, 0, SEEK_END);
    bytes = ftell(f);
    fclose(f);
    return bytes > 0 && bytes % cell_bytes == 0;
}

// Stage 1 into the part file, renamed to the work file at its end; 1 when
// the work file was made.
int stage1() {
    twork_file made;
    FILE *w = create_work_file(work_part_file, made);
    if (!w) {
        printf("cannot create work file %s\n", work_part_file);
        return 0;
    }
    fclose(w);
    bc_part_made = made;
    setvbuf(stdout, nullptr, _IONBF, 0);
    printf("creating opening book\n");
    printf("-----------------------------\n");
    printf("   games positions buffer%%\n");
    printf("-----------------------------\n");
    bc_set_input(stdin);
    while (!bc_failed && bc_read_header()) {
        bc_read_moves();
        bc_games++;
    }
    printf("end of file, parsed %i positions in %i games\n", bc_positions, bc_games);
    if (bc_games == 0 || bc_positions == 0) {
        // Leave no empty work file behind: a later run would take it for
        // finished work and skip reading its games.
        remove(work_part_file);
        if (bc_games != 0)
            printf("no position recorded\n");
        printf("opening book not created\n");
        return 0;
    }
    if (!bc_failed)
        bc_flush();
    if (!bc_failed && rename_work_file(work_part_file, work_file, bc_part_made) != 0) {
        printf("cannot create work file %s\n", work_file);
        bc_failed = 1;
    }
    if (bc_failed) {
        remove(work_part_file);
        printf("opening book not created\n");
        return 0;
    }
    return 1;
}

}  // namespace

int bc_write_book() {
    // On failure the old book, if any, stays as it was.
    twork_file made;
    if (!write_book_tmp(made)) {
        remove(book_tmp_file);
        return 1;
    }
    if (rename_work_file(book_tmp_file, book_file, made) != 0) {
        remove(book_tmp_file);
        printf("cannot create book file %s\n", book_file);
        return 1;
    }
    return 0;
}

int bc_main(int argc, char **argv) {
    if (!parse_options(argc, argv)) {
        usage();
        return 1;
    }
    size_t bytes = static_cast<size_t>(bc_options.buffer_size) * cell_bytes;
    tcell *buffer = static_cast<tcell *>(malloc(bytes));
    if (!buffer) {
        printf("cannot alloc %lu bytes of memory\n", static_cast<unsigned long>(bytes));
        return 1;
    }
    free(bc_buffer);
    bc_buffer = buffer;
    bc_fill = bc_games = bc_positions = bc_failed = 0;

    long size = 0;
    const int have_work = access(work_file, F_OK) == 0;
    if (have_work && work_file_sound(size)) {
        // A part file beside a finished work file is older than it.
        remove(work_part_file);
        printf("rbook.vantrel exists, skipping stage 1\n");
    } else {
        if (access(work_part_file, F_OK) == 0)
            printf("%s is left from an interrupted run, redoing stage 1\n", work_part_file);
        if (have_work)
            printf("%s is incomplete (%ld bytes), redoing stage 1\n", work_file, size);
        if (!stage1())
            return 1;
    }
    return bc_write_book();
}
