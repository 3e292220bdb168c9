// The evaluation for a record of weights given at run time and for the
// coefficient trace: the frame and the per-side pass compiled for those two
// record policies, apart from the default record's code (see frame.h).
#include "eval/frame.h"
#include "eval/side_pass.h"

template void side_pass_t<truntime_record>(tpass_t<int32_t> &p);
template void side_pass_t<ttrace_record>(tpass_t<tlin> &p);
template truntime_record::value static_eval_t<truntime_record>(teval_state &, tposition &);
template ttrace_record::value static_eval_t<ttrace_record>(teval_state &, tposition &);

// A new record for evaluate_with: its pawn squares made again (under the
// lock of the shared record, cache.cpp).
void eval_runtime_weights_changed() {
    runtime_pawn_squares = make_pawn_squares<truntime_record>();
}

void runtime_pawn_table_stale(teval_state &es) {
    es.caches.runtime_pawns_ready = false;
}
