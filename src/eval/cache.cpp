// The evaluation entry used by the search: cache probe, fifty-move scaling,
// the raise rule of the tuning configuration, cache store, and the lazy
// values for the search.  Also the `score` command's breakdown.
#include <cstdio>
#include <cstdlib>

#include "core/settings.h"
#include "eval/eval.h"
#include "eval/terms.h"

uint32_t *eval_cache = nullptr;
int32_t show_flag = 0;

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

void eval_cache_store(uint32_t key, int32_t score, int wquiet, int bquiet) {
    if (!eval_cache)
        return;
    uint32_t field = eval_cache_empty;
    if (score >= -eval_cache_offset && score < static_cast<int32_t>(eval_cache_empty) - eval_cache_offset)
        field = static_cast<uint32_t>(score + eval_cache_offset);
    eval_cache[key & 0xffff] = (key & 0xffff0000u) | (bquiet ? 0x8000u : 0u) | (wquiet ? 0x4000u : 0u) | field;
}

int eval_cache_probe(uint32_t key, int32_t &score, int &wquiet, int &bquiet) {
    if (!eval_cache)
        return 0;
    const uint32_t e = eval_cache[key & 0xffff];
    const uint32_t field = e & 0x3fff;
    if ((e ^ key) & 0xffff0000u || field == eval_cache_empty)
        return 0;
    score = static_cast<int32_t>(field) - eval_cache_offset;
    wquiet = (e >> 14) & 1;
    bquiet = (e >> 15) & 1;
    return 1;
}

namespace {

// A cache miss: compute the score, fade it towards a fifty-move draw, apply
// the raise rule, store it and hand the lazy values to the search.  Kept out
// of line, so that the hit path of evaluate stays short.
[[gnu::noinline]] int32_t evaluate_miss(const tgamenode &node) {
    // 1. Compute.
    int32_t S = static_eval();
    int32_t D = node.mtrl - node.xmtrl;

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
    eval_cache_store(node.hash, S + D, Wknow.quiet, Bknow.quiet);
    if (ply + 1 >= 0 && ply + 1 < ply_slots) {
        positional_part[ply + 1] = S;
        lazy_margin[ply + 1] = 0;
    }
    return S + D;
}

}  // namespace

int32_t evaluate() {
    const tgamenode &node = G[gamecnt];

    // A hit gives back the stored score and quiet flags.
    int32_t score;
    int wq, bq;
    if (eval_cache_probe(node.hash, score, wq, bq)) {
        Wknow.quiet = static_cast<uint8_t>(wq);
        Bknow.quiet = static_cast<uint8_t>(bq);
        return score;
    }
    return evaluate_miss(node);
}

void print_score() {
    const tgamenode &node = G[gamecnt];
    show_flag = 1;
    depth = 100;
    total_material = node.mtrl + node.xmtrl;
    printf("\n (stm) material = %i\n", node.mtrl - node.xmtrl);
    const int32_t v = static_eval();
    printf(" TOTAL EVALUATION = %i\n", v);
    printf("Wknow.hung=%i; Wknow.khung=%i\n", Wknow.hung, Wknow.khung);
    printf("Bknow.hung=%i; Bknow.khung=%i\n", Bknow.hung, Bknow.khung);
    printf("\n");
    show_flag = 0;
}
