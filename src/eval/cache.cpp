// The evaluation entry used by the search: cache probe, fifty-move scaling,
// the raise rule of the tuning configuration, cache store, and the lazy
// values for the search; the same with a record of weights given at run
// time, and the coefficient trace.  Also the `score` command's breakdown.
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "board/bitboard.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "eval/policy.h"
#include "eval/terms.h"

// The shared copy of evaluate_with's record (policy.h), written only under
// runtime_lock below.
teval_weights eval_runtime_weights = default_eval_weights;

bool alloc_eval_cache(teval_state &es) {
    if (es.caches.scores)
        return true;
    es.caches.scores = static_cast<uint32_t *>(malloc(sizeof(uint32_t) * eval_cache_entries));
    if (!es.caches.scores)
        return false;
    // Every slot starts empty: a zero-filled slot would match keys whose high
    // half is 0 and give back a score never stored.
    empty_eval_cache(es);
    return true;
}

void free_eval_cache(teval_state &es) {
    free(es.caches.scores);
    es.caches.scores = nullptr;
}

void empty_eval_cache(teval_state &es) {
    if (es.caches.scores != nullptr)
        for (int i = 0; i < eval_cache_entries; i++)
            es.caches.scores[i] = eval_cache_empty;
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

// The record eval_runtime_weights was copied from, or none.  Shared by every
// search thread (the copy is one for all): the first thread to ask for a new
// record makes the copy under the lock, which in play is the main thread
// before its search starts the helpers.
std::atomic<const teval_weights *> runtime_source = nullptr;
std::mutex runtime_lock;

// Make w the record of evaluate_with and of the trace; the state's runtime
// cache and pawn table are emptied when they were filled for another.
void use_weights(teval_state &es, const teval_weights &w) {
    if (es.caches.runtime_source == &w && runtime_source.load(std::memory_order_relaxed) == &w)
        return;
    {
        std::lock_guard<std::mutex> guard(runtime_lock);
        if (runtime_source.load() != &w) {
            eval_runtime_weights = w;
            eval_runtime_weights_changed();
            runtime_source = &w;
        }
    }
    es.caches.runtime_source = &w;
    runtime_pawn_table_stale(es);
    for (int i = 0; i < eval_cache_entries; i++)
        es.caches.runtime_scores[i] = eval_cache_empty;
}

#ifndef NDEBUG
// Debug builds: a side's counts in its knowledge record are its pieces on the board.
bool counts_match(const tknow &k, tposition &pos, int c) {
    return k.pawns == std::popcount(pieces_of(pos, PAWN | c)) &&
           k.knights == std::popcount(pieces_of(pos, KNIGHT | c)) &&
           k.bishops == std::popcount(pieces_of(pos, BISHOP | c)) &&
           k.rooks == std::popcount(pieces_of(pos, ROOK | c)) && k.queens == std::popcount(pieces_of(pos, QUEEN | c));
}
#endif

// The material balance for the side to move by the piece values of the
// runtime record, after a static evaluation that scored the terms (no
// hand-over): its scan counted every piece of both sides into Wknow and
// Bknow.
int32_t record_material(const teval_state &es, tposition &pos) {
    const tknow &w = es.Wknow, &b = es.Bknow;
    assert(counts_match(w, pos, WHITE) && counts_match(b, pos, BLACK));
    const int16_t *v = eval_runtime_weights.v;
    const int32_t d = v[ew_pawn_value] * (w.pawns - b.pawns) + v[ew_knight_value] * (w.knights - b.knights) +
                      v[ew_bishop_value] * (w.bishops - b.bishops) + v[ew_rook_value] * (w.rooks - b.rooks) +
                      v[ew_queen_value] * (w.queens - b.queens);
    return pos.side == WHITE ? d : -d;
}

}  // namespace

void eval_cache_store(teval_state &es, uint32_t key, int32_t score, int wquiet, int bquiet) {
    if (!es.caches.scores)
        return;
    cache_store(es.caches.scores, key, score, wquiet, bquiet);
}

int eval_cache_probe(const teval_state &es, uint32_t key, int32_t &score, int &wquiet, int &bquiet) {
    if (!es.caches.scores)
        return 0;
    return cache_probe(es.caches.scores, key, score, wquiet, bquiet);
}

namespace {

// A cache miss: compute the score, fade it towards a fifty-move draw, apply
// the raise rule, store it and hand the lazy values to the search.  Kept out
// of line, so that the hit path of evaluate stays short.
template <class R>
[[gnu::noinline]] int32_t evaluate_miss(teval_state &es, tposition &pos, const tgamenode &node) {
    // 1. Compute.
    int32_t S, D;
    if constexpr (R::fixed) {
        S = static_eval(es, pos);
        D = node.mtrl - node.xmtrl;
    } else {
        S = static_eval_t<R>(es, pos);
        D = es.scratch.handed_over ? node.mtrl - node.xmtrl : record_material(es, pos);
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
        eval_cache_store(es, node.hash, S + D, es.Wknow.quiet, es.Bknow.quiet);
    else
        cache_store(es.caches.runtime_scores, node.hash, S + D, es.Wknow.quiet, es.Bknow.quiet);
    if (pos.ply + 1 >= 0 && pos.ply + 1 < ply_slots) {
        es.search.positional_part[pos.ply + 1] = S;
        es.search.lazy_margin[pos.ply + 1] = 0;
    }
    return S + D;
}

}  // namespace

int32_t evaluate(teval_state &es, tposition &pos) {
    const tgamenode &node = pos.G[pos.gamecnt];

    // A hit gives back the stored score and quiet flags.
    int32_t score;
    int wq, bq;
    if (eval_cache_probe(es, node.hash, score, wq, bq)) {
        es.Wknow.quiet = static_cast<uint8_t>(wq);
        es.Bknow.quiet = static_cast<uint8_t>(bq);
        return score;
    }
    return evaluate_miss<tfixed_record>(es, pos, node);
}

int32_t evaluate_with(teval_state &es, tposition &pos, const teval_weights &w) {
    use_weights(es, w);
    const tgamenode &node = pos.G[pos.gamecnt];
    int32_t score;
    int wq, bq;
    if (cache_probe(es.caches.runtime_scores, node.hash, score, wq, bq)) {
        es.Wknow.quiet = static_cast<uint8_t>(wq);
        es.Bknow.quiet = static_cast<uint8_t>(bq);
        return score;
    }
    return evaluate_miss<truntime_record>(es, pos, node);
}

void eval_weights_changed() {
    runtime_source = nullptr;
}

void eval_trace(teval_state &es, tposition &pos, const teval_weights &w, teval_trace &out) {
    use_weights(es, w);
    tlin v = static_eval_t<ttrace_record>(es, pos);
    const tgamenode &node = pos.G[pos.gamecnt];
    if (es.scratch.handed_over) {
        v += node.mtrl - node.xmtrl;
    } else {
        // The material: each piece value counted White's pieces minus Black's.
        static constexpr int types[5] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
        static constexpr int ids[5] = {ew_pawn_value, ew_knight_value, ew_bishop_value, ew_rook_value, ew_queen_value};
        const int sign = pos.side == WHITE ? 1 : -1;
        for (int i = 0; i < 5; i++) {
            const int n =
                std::popcount(pieces_of(pos, types[i] | WHITE)) - std::popcount(pieces_of(pos, types[i] | BLACK));
            if (n)
                v += ttrace_record::w(ids[i]) * (sign * n);
        }
    }
    if (pos.side == BLACK)
        v *= -1;
    v.merge();
    out.score = v.value;
    out.constant = v.constant;
    out.error = v.error;
    out.handed_over = es.scratch.handed_over;
    out.overflow = v.overflow || v.n > eval_trace_max;
    out.n = v.n < eval_trace_max ? v.n : eval_trace_max;
    for (int i = 0; i < out.n; i++)
        out.terms[i] = {v.id[i], v.coef[i]};
}

void show_line(const teval_state &es, const char *format, ...) {
    if (!es.show.write)
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    es.show.write(es.show.ctx, text);
}

int32_t score_report(teval_state &es, tposition &pos, teval_write write, void *ctx) {
    const tgamenode &node = pos.G[pos.gamecnt];
    char text[128];
    es.show = teval_show{1, write, ctx};
    pos.depth = 100;
    es.search.total_material = node.mtrl + node.xmtrl;
    snprintf(text, sizeof text, "\n (stm) material = %i\n", node.mtrl - node.xmtrl);
    write(ctx, text);
    const int32_t v = static_eval(es, pos);
    snprintf(text, sizeof text, " TOTAL EVALUATION = %i\n", v);
    write(ctx, text);
    snprintf(text, sizeof text, "Wknow.hung=%i; Wknow.khung=%i\n", es.Wknow.hung, es.Wknow.khung);
    write(ctx, text);
    snprintf(text, sizeof text, "Bknow.hung=%i; Bknow.khung=%i\n", es.Bknow.hung, es.Bknow.khung);
    write(ctx, text);
    write(ctx, "\n");
    es.show = teval_show{};
    return v;
}

void clear_eval_caches(teval_state &es) {
    empty_eval_cache(es);
    es.caches.runtime_source = nullptr;
}
