// Where the evaluation's weights come from (not used outside src/eval).
//
// The evaluation's code is written once, as templates over a record policy
// R, and compiled three times:
//   tfixed_record    the default record, fixed at compile time: every
//                    weight is a constant, so this is the code evaluate()
//                    and the search `classic` have always run;
//   truntime_record  a record given at run time (evaluate_with), read from
//                    a copy kept in eval_runtime_weights;
//   ttrace_record    the same record, with every score carrying the linear
//                    form of the weights it came from (trace.h), for the
//                    tuner's coefficients.
// R::w(id) reads weight id, wtab<R, T>(i) entry i of the table that starts
// at entry T; R::value is the type of a score (int32_t, or tlin for the
// trace).
//
// Only scores read weights.  What decides a branch of the evaluation (a
// rook near enough to the king to count as an attacker, the thresholds of
// the quiet flags, which pieces are hung) stays as it was, the default
// record's values or fixed counts, so that every record evaluates the same
// features and only weighs them differently.
#pragma once

#include <cstdint>

#include "eval/trace.h"
#include "eval/weights.h"

// The default record's table that starts at entry T, as an array of its
// own: a term reads it exactly as it read the table it came from.
template <int T, int N>
struct tfixed_table {
    int16_t v[N];
};
template <int T, int N>
inline constexpr tfixed_table<T, N> fixed_table = [] {
    tfixed_table<T, N> t{};
    for (int i = 0; i < N; i++)
        t.v[i] = default_eval_weights.v[T + i];
    return t;
}();

// The record evaluate_with() was last given, copied; the traced evaluation
// reads it too.  One copy for the whole process, shared on purpose: every
// search thread evaluates with the same record, which the terms read as a
// plain array, and a copy per thread would be one more 3 KB to fill and
// keep in cache.  It is written only under its lock, when a caller hands
// over another record, which in play is the main thread before its search
// starts the helpers (cache.cpp).
extern teval_weights eval_runtime_weights;

// pawn_policy: whose pawn table the evaluation reads (the trace reads the
// runtime record's, of which it needs only what the pawns alone decide).
struct tfixed_record {
    using value = int32_t;
    using pawn_policy = tfixed_record;
    static constexpr bool fixed = true;
    static constexpr bool traced = false;
    static constexpr int32_t w(int id) { return default_eval_weights.v[id]; }
    template <int T>
    static constexpr int32_t t(int i) {
        return fixed_table<T, eval_weight_group_of(T).count>.v[i];
    }
};

struct truntime_record {
    using value = int32_t;
    using pawn_policy = truntime_record;
    static constexpr bool fixed = false;
    static constexpr bool traced = false;
    static int32_t w(int id) { return eval_runtime_weights.v[id]; }
    template <int T>
    static int32_t t(int i) {
        return (eval_runtime_weights.v + T)[i];
    }
};

struct ttrace_record {
    using value = tlin;
    using pawn_policy = truntime_record;
    static constexpr bool fixed = false;
    static constexpr bool traced = true;
    static tlin w(int id) { return tlin::weight(id, eval_runtime_weights.v[id]); }
    template <int T>
    static tlin t(int i) {
        return w(T + i);
    }
};

// Entry i of the record's table that starts at entry T.
template <class R, int T>
constexpr typename R::value wtab(int i) {
    return R::template t<T>(i);
}

// expr / div scaled by a scale weight (16 = as it stands).  The default
// record's code is the plain division; another record multiplies first, so
// that with the weight at 16 the value is the same.
template <class R>
inline typename R::value scaled(int32_t expr, int id, int32_t div) {
    if constexpr (R::fixed)
        return expr / div;
    else
        return expr * R::w(id) / (eval_scale_unit * div);
}
