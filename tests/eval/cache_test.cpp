// The evaluation cache and the evaluation entry: hits give back exactly
// what was stored (scores and quiet flags), keys sharing a slot evict each
// other, scores the field cannot hold are never given back wrong, and a
// computed score fills the search's lazy values; two states keep apart.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "eval/eval.h"
#include "eval_fixture.h"

namespace {

TEST_F(EvalTest, CacheStoreAndProbe) {
    int32_t score;
    int wq, bq;
    // A slot never written misses, also for a key whose check half is 0.
    EXPECT_EQ(eval_cache_probe(state(), 0x00001234u, score, wq, bq), 0);

    struct {
        uint32_t key;
        int32_t score;
        int wq, bq;
    } rows[] = {
        {0x12345678u, 0, 1, 0},     {0x9abc0001u, 16383, 0, 1},  // all 14 bits set: past the window, not cached
        {0x0000beefu, -500, 1, 1},                               // negative scores come back as stored
        {0xffff0002u, -8192, 0, 0},                              // the lowest score the field holds
        {0x77770003u, 8190, 1, 0},                               // the highest
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.score);
        eval_cache_store(state(), r.key, r.score, r.wq, r.bq);
        if (r.score > 8190) {
            // Out of the window: not cached, and no other value given back.
            EXPECT_EQ(eval_cache_probe(state(), r.key, score, wq, bq), 0);
            continue;
        }
        ASSERT_EQ(eval_cache_probe(state(), r.key, score, wq, bq), 1);
        EXPECT_EQ(score, r.score);
        EXPECT_EQ(wq, r.wq);
        EXPECT_EQ(bq, r.bq);
    }

    // An unfit score stored over a fit one for the same key empties the slot.
    eval_cache_store(state(), 0x55550004u, 120, 1, 1);
    eval_cache_store(state(), 0x55550004u, 20000, 1, 1);
    EXPECT_EQ(eval_cache_probe(state(), 0x55550004u, score, wq, bq), 0);
    eval_cache_store(state(), 0x55550004u, -9000, 1, 1);
    EXPECT_EQ(eval_cache_probe(state(), 0x55550004u, score, wq, bq), 0);
}

TEST_F(EvalTest, KeysSharingASlotEvictEachOther) {
    int32_t score;
    int wq, bq;
    const uint32_t a = 0x1111abcdu, b = 0x2222abcdu;
    eval_cache_store(state(), a, 10, 1, 0);
    ASSERT_EQ(eval_cache_probe(state(), a, score, wq, bq), 1);
    EXPECT_EQ(eval_cache_probe(state(), b, score, wq, bq), 0);
    eval_cache_store(state(), b, 20, 0, 1);
    EXPECT_EQ(eval_cache_probe(state(), a, score, wq, bq), 0);
    ASSERT_EQ(eval_cache_probe(state(), b, score, wq, bq), 1);
    EXPECT_EQ(score, 20);
}

// A second evaluate of a position is a hit: same score, the quiet flags
// restored, static_eval not run again (the attack map stays as cleared),
// and the lazy values left alone.
TEST_F(EvalTest, SecondEvaluateHitsTheCache) {
    const char *fens[] = {
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
        "k7/8/8/8/3b4/6p1/5RP1/6K1 w - - 0 1",  // White not quiet
        "4k3/8/8/8/3B4/8/8/4K3 b - - 0 1",      // negative total
    };
    for (const char *fen : fens) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(load(fen));
        const int32_t first = evaluate(state(), game);
        const int wq = state().Wknow.quiet, bq = state().Bknow.quiet;
        const int32_t part = state().search.positional_part[1];
        EXPECT_EQ(state().search.lazy_margin[1], 0);

        memset(attack_map, 0, sizeof attack_map);
        state().Wknow.quiet = static_cast<uint8_t>(!wq);
        state().Bknow.quiet = static_cast<uint8_t>(!bq);
        state().search.positional_part[1] = part + 1;
        state().search.lazy_margin[1] = 7;
        EXPECT_EQ(evaluate(state(), game), first);
        EXPECT_EQ(state().Wknow.quiet, wq);
        EXPECT_EQ(state().Bknow.quiet, bq);
        for (uint16_t w : attack_map)
            EXPECT_EQ(w, 0);
        EXPECT_EQ(state().search.positional_part[1], part + 1);
        EXPECT_EQ(state().search.lazy_margin[1], 7);
        state().search.positional_part[1] = 0;
        state().search.lazy_margin[1] = 0;
    }
}

// Two states evaluate apart: what one computes, caches and leaves for the
// search never shows in the other, and a fresh state gives the same scores
// and knowledge as the thread's own.
TEST_F(EvalTest, StatesKeepApart) {
    const auto other = std::make_unique<teval_state>();
    ASSERT_TRUE(alloc_eval_cache(*other));
    const char *a = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    const char *b = "k7/8/8/8/3b4/6p1/5RP1/6K1 w - - 0 1";
    ASSERT_TRUE(load(a));
    const int32_t score_a = evaluate(state(), game);
    const tknow white = state().Wknow, black = state().Bknow;
    const int32_t part = state().search.positional_part[1];

    ASSERT_TRUE(load(b));
    other->search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
    evaluate(*other, game);
    EXPECT_EQ(memcmp(&state().Wknow, &white, sizeof white), 0);
    EXPECT_EQ(memcmp(&state().Bknow, &black, sizeof black), 0);
    EXPECT_EQ(state().search.positional_part[1], part);

    // The other state has not seen a: computed afresh, the same result.
    ASSERT_TRUE(load(a));
    other->search.total_material = state().search.total_material;
    int32_t cached;
    int wq, bq;
    EXPECT_EQ(eval_cache_probe(*other, G[gamecnt].hash, cached, wq, bq), 0);
    EXPECT_EQ(evaluate(*other, game), score_a);
    EXPECT_EQ(memcmp(&other->Wknow, &white, sizeof white), 0);
    EXPECT_EQ(memcmp(&other->Bknow, &black, sizeof black), 0);
    EXPECT_EQ(other->search.positional_part[1], part);
    EXPECT_EQ(evaluate_with(*other, game, default_eval_weights), score_a);

    free_eval_cache(*other);
    EXPECT_EQ(other->caches.scores, nullptr);
    EXPECT_EQ(eval_cache_probe(*other, G[gamecnt].hash, cached, wq, bq), 0);
}

// Evaluate stores the positional part for the search at ply + 1.
TEST_F(EvalTest, EvaluateFillsLazyValues) {
    ASSERT_TRUE(load("4k3/8/8/8/3B4/8/8/4K3 w - - 0 1"));
    ply = 3;
    // A fresh key for this slot: store something else there first.
    eval_cache_store(state(), G[gamecnt].hash ^ 0x10000u, 0, 0, 0);
    const int32_t total = evaluate(state(), game);
    EXPECT_EQ(total - state().search.positional_part[4], 350);
    EXPECT_EQ(state().search.lazy_margin[4], 0);
    ply = 0;
}

// Fifty-move scaling and the raise rule, by the rules of the entry: at
// h = 88 both parts are halved; the raise (tuning build only) multiplies the
// positional part by 1 + min(|D| - 200, 1000) / 500.
TEST_F(EvalTest, FiftyMoveScalingAndRaise) {
    struct {
        const char *fen;
        int material;  // D, side to move's view
    } rows[] = {
        {"4k3/8/8/8/8/8/8/RN2K3 w - - 0 1", 900},           // raise 1 + 700 / 500
        {"4k3/pppppppp/8/8/8/8/8/RNBQK3 w - - 0 1", 1500},  // capped: x 3
        {"4k3/7p/8/8/8/8/P7/1N2K3 w - - 0 1", 350},         // 1 + 150 / 500
        {"4k3/pp6/8/8/8/8/8/1N2K3 w - - 0 1", 150},         // |D| <= 200: unchanged
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.fen);
        ASSERT_TRUE(load(r.fen));
        ASSERT_EQ(G[gamecnt].mtrl - G[gamecnt].xmtrl, r.material);
        const int32_t S = static_eval(state(), game);
        eval_cache_store(state(), G[gamecnt].hash ^ 0x10000u, 0, 0, 0);  // same slot, other key: a miss
        int32_t expected = S;
        if (tuning_build && r.material > 200) {
            const int u = r.material - 200 < 1000 ? r.material - 200 : 1000;
            expected = S + u * S / 500;
        }
        EXPECT_EQ(evaluate(state(), game), expected + r.material);
    }

    // h = 88: halve both, then raise with the halved D.  KB v K: S = -133,
    // D = 350: 12 * -133 / 24 = -66 and 175 (no raise: 175 <= 200).  KRN v K:
    // D = 900 becomes 450, raised by 250 / 500 in the tuning build.  (The
    // FEN reader keeps the counter at 50 at most, so it is set here; the key
    // leaves it out, so each probe is made to miss.)
    ASSERT_TRUE(load("4k3/8/8/8/3B4/8/8/4K3 w - - 0 1"));
    G[gamecnt].rule50 = 88;
    eval_cache_store(state(), G[gamecnt].hash ^ 0x10000u, 0, 0, 0);
    EXPECT_EQ(evaluate(state(), game), 109);

    ASSERT_TRUE(load("4k3/8/8/8/8/8/8/RN2K3 w - - 0 1"));
    G[gamecnt].rule50 = 88;
    const int32_t S = static_eval(state(), game);
    eval_cache_store(state(), G[gamecnt].hash ^ 0x10000u, 0, 0, 0);
    int32_t half = 12 * S / 24;
    if (tuning_build)
        half += 250 * half / 500;
    EXPECT_EQ(evaluate(state(), game), half + 450);

    // h = 100 and beyond: nothing is left of either part.
    for (int h : {100, 130}) {
        SCOPED_TRACE(h);
        G[gamecnt].rule50 = static_cast<uint16_t>(h);
        eval_cache_store(state(), G[gamecnt].hash ^ 0x10000u, 0, 0, 0);
        EXPECT_EQ(evaluate(state(), game), 0);
    }
}

}  // namespace
