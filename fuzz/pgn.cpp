// Fuzz target: the game reader of book creation.  The input is a file of
// games; every game is replayed into a small position buffer, which is
// flushed into the work file when it fills.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "work_dir.h"

#include "board/position.h"
#include "bookgen/bookgen.h"

namespace {

int setup() {
    make_fuzz_work_dir("pgn");
    if (!freopen("/dev/null", "w", stdout))
        abort();
    bc_options = {1000, 70, 64, 15, 80, 5, 2, 1, 1};
    bc_buffer = static_cast<tcell *>(malloc(sizeof(tcell) * bc_options.buffer_size));
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int ready = setup();
    (void)ready;
    tin_work_dir here;
    // Each input starts stage 1 afresh.
    remove(work_file);
    remove(work_part_file);
    FILE *in = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!in)
        return 0;
    // A long maxply now and then, to reach the end of the game stack.
    bc_options.maxply = size > 0 && data[0] == '#' ? 5000 : 70;
    bc_fill = bc_games = bc_positions = bc_failed = 0;
    bc_set_input(in);
    const int32_t saved_depth = depth, saved_ply = ply;
    while (bc_read_header()) {
        bc_read_moves();
        bc_games++;
    }
    if (bc_fill)
        bc_flush();
    // A replay takes its moves back.
    if (depth != saved_depth || ply != saved_ply || gamecnt != 0)
        abort();
    bc_set_input(nullptr);
    fclose(in);
    return 0;
}
