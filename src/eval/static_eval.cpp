// The static evaluation with the default record: the frame (frame.h) and
// the per-side pass (side_pass.h) compiled for it, and the scratch data that
// every evaluation shares.  The two are compiled in one file so that their
// code lies together: they run one after the other at every evaluation, and
// apart they cost the evaluation some 3 % in instruction-cache misses.
#include "eval/frame.h"
#include "eval/side_pass.h"

constinit thread_local tknow Wknow{};
constinit thread_local tknow Bknow{};

constinit thread_local uint8_t mboard[120]{};
constinit thread_local uint8_t wpf[10]{}, bpf[10]{};
constinit thread_local uint8_t wpawn_rear[10]{}, bpawn_rear[10]{};
constinit thread_local const tpawn_info *pawn_info[2]{};
constinit thread_local const tpawn_files *pawn_files[2]{};
constinit thread_local const tpawn_sums *pawn_sums[2]{};
constinit thread_local uint64_t piece_occupancy{};
constinit thread_local uint8_t piece_squares[2][4][64]{};
constinit thread_local uint8_t piece_counts[2][4]{};

constinit thread_local bool eval_handed_over = false;

int32_t static_eval() {
    return static_eval_t<tfixed_record>();
}

template void side_pass_t<tfixed_record>(tpass_t<int32_t> &p);

void side_pass(tpass &p) {
    side_pass_t<tfixed_record>(p);
}
