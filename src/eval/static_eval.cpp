// The static evaluation with the default record: the frame (frame.h) and
// the per-side pass (side_pass.h) compiled for it.  The two are compiled in
// one file so that their code lies together: they run one after the other
// at every evaluation, and apart they cost the evaluation some 3 % in
// instruction-cache misses.
#include "eval/frame.h"
#include "eval/side_pass.h"

int32_t static_eval(teval_state &es, tposition &pos) {
    return static_eval_t<tfixed_record>(es, pos);
}

template void side_pass_t<tfixed_record>(tpass_t<int32_t> &p);

void side_pass(tpass &p) {
    side_pass_t<tfixed_record>(p);
}
