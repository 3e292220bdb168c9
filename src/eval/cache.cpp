// The evaluation entry used by the search: cache probe, fifty-move scaling,
// the raise rule of the tuning configuration, cache store, and the lazy
// values for the search; the same with a record of weights given at run
// time, and the coefficient trace.  Also the `score` command's breakdown.
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "board/bitboard.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "eval/policy.h"
#include "eval/terms.h"

constinit thread_local uint32_t *eval_cache = nullptr;
constinit thread_local int32_t show_flag = 0;
teval_weights eval_runtime_weights = default_eval_weights;

bool alloc_eval_cache() {
    if (eval_cache)
        return true;
    eval_cache = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * eval_cache_entries));
    if (!eval_cache)
        return false;
    // Every slot starts empty: a zero-filled slot would match keys whose high
    // half is 0 and give back a score never stored.
    for (int i = 0; i < eval_cache_entries; i++)
        eval_cache[i] = eval_cache_empty;
    return true;
}

namespace {

inline void cache_store(uint32_t *cache, uint32_t key, int32_t score, int wquiet, int bquiet) {
    uint32_t field = eval_cache_empty;
    if (score >= -eval_cache_offset && score < static_cast<int32_t>(eval_cache_empty) - eval_cache_offset)
        field = static_cast<uint32_t>(score + eval_cache_offset);
    cache[key & 0xffff] = (key & 0xffff0000u) | (bquiet ? 0x8000u : 0u) | (wquiet ? 0x4000u : 0u) | field;
}

inline int cache_probe(const uint32_t *cache, uint32_t key, int32_t &score, int &wquiet, int &bquiet) {
    const uint32_t e = cache[key & 0xffff];
    const uint32_t field = e & 0x3fff;
    if ((e ^ key) & 0xffff0000u || field == eval_cache_empty)
        return 0;
    score = static_cast<int32_t>(field) - eval_cache_offset;
    wquiet = (e >> 14) & 1;
    bquiet = (e >> 15) & 1;
    return 1;
}

// The cache of evaluate_with, apart from evaluate()'s: its scores belong to
// another record.  Emptied whenever that record changes.  (A fixed array:
// the evaluation allocates nothing.)
constinit thread_local uint32_t runtime_eval_cache[eval_cache_entries]{};
// The record eval_runtime_weights was copied from, or none.  Shared by every
// search thread (the copy is one for all): the first thread to ask for a new
// record makes the copy under the lock, which in play is the main thread
// before its search starts the helpers.
std::atomic<const teval_weights *> runtime_source = nullptr;
std::mutex runtime_lock;
// The record this thread's runtime cache and pawn table were filled for.
constinit thread_local const teval_weights *thread_source = nullptr;

// Make w the record of evaluate_with and of the trace.
void use_weights(const teval_weights &w) {
    if (thread_source == &w && runtime_source.load(std::memory_order_relaxed) == &w)
        return;
    {
        std::lock_guard<std::mutex> guard(runtime_lock);
        if (runtime_source.load() != &w) {
            eval_runtime_weights = w;
            eval_runtime_weights_changed();
            runtime_source = &w;
        }
    }
    thread_source = &w;
    runtime_pawn_table_stale();
    for (int i = 0; i < eval_cache_entries; i++)
        runtime_eval_cache[i] = eval_cache_empty;
}

// The material balance for the side to move by the piece values of the
// runtime record.
int32_t record_material() {
    static constexpr int types[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
    static constexpr int ids[5] = {ew_pawn_value, ew_knight_value, ew_bishop_value, ew_rook_value, ew_queen_value};
    int32_t d = 0;
    for (int i = 0; i < 5; i++)
        d += eval_runtime_weights.v[ids[i]] *
             (std::popcount(pieces_of(types[i] | WHITE)) - std::popcount(pieces_of(types[i] | BLACK)));
    return game.side == WHITE ? d : -d;
}

}  // namespace

void eval_cache_store(uint32_t key, int32_t score, int wquiet, int bquiet) {
    if (!eval_cache)
        return;
    cache_store(eval_cache, key, score, wquiet, bquiet);
}

int eval_cache_probe(uint32_t key, int32_t &score, int &wquiet, int &bquiet) {
    if (!eval_cache)
        return 0;
    return cache_probe(eval_cache, key, score, wquiet, bquiet);
}

namespace {

// A cache miss: compute the score, fade it towards a fifty-move draw, apply
// the raise rule, store it and hand the lazy values to the search.  Kept out
// of line, so that the hit path of evaluate stays short.
template <class R>
[[gnu::noinline]] int32_t evaluate_miss(const tgamenode &node) {
    // 1. Compute.
    int32_t S, D;
    if constexpr (R::fixed) {
        S = static_eval();
        D = node.mtrl - node.xmtrl;
    } else {
        S = static_eval_t<R>();
        D = eval_handed_over ? node.mtrl - node.xmtrl : record_material();
    }

    // 2. Towards the fifty-move draw both parts shrink to nothing.  A counter
    // past 100 (the search stops there) is held at 100, not turned negative.
    const int h = node.rule50 > 100 ? 100 : node.rule50;
    if (h > 76) {
        S = (100 - h) * S / 24;
        D = (100 - h) * D / 24;
    }

    // 3. Raise rule: with unbalanced material the positional part counts more.
    if constexpr (tuning_build) {
        const int32_t ad = D < 0 ? -D : D;
        if (ad > 200) {
            const int32_t u = ad - 200 < 1000 ? ad - 200 : 1000;
            S = S + u * S / 500;
        }
    }

    // 4. Store; 5. lazy values for the search.
    if constexpr (R::fixed)
        eval_cache_store(node.hash, S + D, Wknow.quiet, Bknow.quiet);
    else
        cache_store(runtime_eval_cache, node.hash, S + D, Wknow.quiet, Bknow.quiet);
    if (game.ply + 1 >= 0 && game.ply + 1 < ply_slots) {
        positional_part[game.ply + 1] = S;
        lazy_margin[game.ply + 1] = 0;
    }
    return S + D;
}

}  // namespace

int32_t evaluate() {
    const tgamenode &node = game.G[game.gamecnt];

    // A hit gives back the stored score and quiet flags.
    int32_t score;
    int wq, bq;
    if (eval_cache_probe(node.hash, score, wq, bq)) {
        Wknow.quiet = static_cast<uint8_t>(wq);
        Bknow.quiet = static_cast<uint8_t>(bq);
        return score;
    }
    return evaluate_miss<tfixed_record>(node);
}

int32_t evaluate_with(const teval_weights &w) {
    use_weights(w);
    const tgamenode &node = game.G[game.gamecnt];
    int32_t score;
    int wq, bq;
    if (cache_probe(runtime_eval_cache, node.hash, score, wq, bq)) {
        Wknow.quiet = static_cast<uint8_t>(wq);
        Bknow.quiet = static_cast<uint8_t>(bq);
        return score;
    }
    return evaluate_miss<truntime_record>(node);
}

void eval_weights_changed() {
    runtime_source = nullptr;
}

void eval_trace(const teval_weights &w, teval_trace &out) {
    use_weights(w);
    tlin v = static_eval_t<ttrace_record>();
    const tgamenode &node = game.G[game.gamecnt];
    if (eval_handed_over) {
        v += node.mtrl - node.xmtrl;
    } else {
        // The material: each piece value counted White's pieces minus Black's.
        static constexpr int types[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
        static constexpr int ids[5] = {ew_pawn_value, ew_knight_value, ew_bishop_value, ew_rook_value, ew_queen_value};
        const int sign = game.side == WHITE ? 1 : -1;
        for (int i = 0; i < 5; i++) {
            const int n = std::popcount(pieces_of(types[i] | WHITE)) - std::popcount(pieces_of(types[i] | BLACK));
            if (n)
                v += ttrace_record::w(ids[i]) * (sign * n);
        }
    }
    if (game.side == BLACK)
        v *= -1;
    v.merge();
    out.score = v.value;
    out.constant = v.constant;
    out.error = v.error;
    out.handed_over = eval_handed_over;
    out.overflow = v.overflow || v.n > eval_trace_max;
    out.n = v.n < eval_trace_max ? v.n : eval_trace_max;
    for (int i = 0; i < out.n; i++)
        out.terms[i] = {v.id[i], v.coef[i]};
}

void print_score() {
    const tgamenode &node = game.G[game.gamecnt];
    show_flag = 1;
    game.depth = 100;
    total_material = node.mtrl + node.xmtrl;
    printf("\n (stm) material = %i\n", node.mtrl - node.xmtrl);
    const int32_t v = static_eval();
    printf(" TOTAL EVALUATION = %i\n", v);
    printf("Wknow.hung=%i; Wknow.khung=%i\n", Wknow.hung, Wknow.khung);
    printf("Bknow.hung=%i; Bknow.khung=%i\n", Bknow.hung, Bknow.khung);
    printf("\n");
    show_flag = 0;
}

void clear_eval_caches() {
    if (eval_cache != nullptr)
        for (int i = 0; i < eval_cache_entries; i++)
            eval_cache[i] = eval_cache_empty;
    thread_source = nullptr;
}
