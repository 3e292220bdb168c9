// The evaluation's weights fitted to game results.  Not fitted yet: the
// program's hand-set weights.
#include "eval/weights.h"

#if VANTREL_TUNE
teval_weights tuned_eval_weights = default_eval_weights;
#else
const teval_weights tuned_eval_weights = default_eval_weights;
#endif
