// The tuner's steps on a handful of games (tests/eval/fit_games.pgn: old
// master games, one of them annotated, two tagged as stopped early, one
// without a result, one with an illegal move): reading the games, keeping
// their positions, finding K, the descent lowering the loss and leaving the
// weights that too few positions touch, and the record written as a tuning
// file that gives the same record back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/position.h"
#include "core/settings.h"
#include "fit/fit.h"

namespace {

const std::string fixture = std::string(VANTREL_SOURCE_DIR) + "/tests/eval/fit_games.pgn";

struct FitTest : ::testing::Test {
    static void SetUpTestSuite() {
        settings_defaults();
        init_distances();
        alloc_eval_cache(thread_eval_state());
    }
};

std::vector<tfit_game> all_games() {
    std::vector<tfit_game> out;
    FILE *in = fopen(fixture.c_str(), "r");
    EXPECT_NE(in, nullptr);
    if (!in)
        return out;
    tfit_game g;
    while (fit_read_game(in, g))
        out.push_back(g);
    fclose(in);
    return out;
}

tfit_data read_data(const tfit_select &sel) {
    tfit_data d;
    long n = 0;
    for (const tfit_game &g : all_games())
        fit_add_game(g, n++, sel, d);
    return d;
}

TEST_F(FitTest, ReadsTheGames) {
    const std::vector<tfit_game> games = all_games();
    ASSERT_EQ(games.size(), 16u);
    EXPECT_EQ(games[0].result, 2);
    EXPECT_EQ(games[0].moves.size(), 17u);
    EXPECT_EQ(games[0].moves[0], "e4");
    // A set-up start.
    EXPECT_EQ(games[1].fen, "1r3r2/p1p1qpkp/3pb1p1/2p4n/1P2P3/2P2N1P/P1N2PP1/R2QR1K1 b - - 0 17");
    EXPECT_EQ(games[1].moves.size(), 39u);
    // Ended by adjudication, by a tablebase's verdict: their last positions
    // were not played out.  A repetition was.
    EXPECT_TRUE(games[4].cut_short);
    EXPECT_TRUE(games[8].cut_short);
    EXPECT_FALSE(games[5].cut_short);
    EXPECT_FALSE(games[3].cut_short);
    // Comments, a variation inside the variation, a numeric annotation and a
    // rest-of-line comment leave the 98 moves of the game.
    EXPECT_EQ(games[6].moves.size(), 98u);
    EXPECT_EQ(games[6].result, 0);
    EXPECT_EQ(games[5].result, 1);
    EXPECT_EQ(games[14].result, -1);  // "*"
}

TEST_F(FitTest, KeepsQuietPositionsAfterTheOpening) {
    tfit_select sel;
    tfit_data d = read_data(sel);
    EXPECT_EQ(d.games, 16);
    EXPECT_EQ(d.games_used, 15);  // the unfinished game has no result to fit
    EXPECT_EQ(d.games_broken, 1);
    EXPECT_GT(d.positions.size(), 300u);
    EXPECT_GT(d.not_quiet, 0);
    // Game 9 (the tenth) is the held-out one.
    ASSERT_EQ(d.validation_games.size(), 1u);
    size_t held = 0;
    for (const tfit_position &p : d.positions)
        held += p.validation;
    EXPECT_EQ(held, d.validation_at.size());
    EXPECT_GT(held, 10u);
    for (const tfit_where &w : d.validation_at)
        EXPECT_GE(w.moves, 2 * sel.skip_moves);

    // With 40 moves passed over at the start the short games give nothing
    // and the long ones less.
    tfit_select late = sel;
    late.skip_moves = 40;
    const tfit_data fewer = read_data(late);
    EXPECT_LT(fewer.positions.size(), d.positions.size());
    EXPECT_LT(fewer.seen, d.seen);

    // Only the two games stopped early lose their last plies.
    tfit_select cut = sel;
    cut.skip_end = 30;
    EXPECT_EQ(read_data(cut).seen, d.seen - 40);
}

TEST_F(FitTest, FindsKAndTheDescentLowersTheLoss) {
    const tfit_data d = read_data(tfit_select{});
    const tfit_weights start = fit_from_record(default_eval_weights);
    const double K = fit_find_k(d, start, 2);
    EXPECT_GT(K, 0.1);
    EXPECT_LT(K, 4.0);
    const double at = fit_loss(d, start, K, false, 2);
    EXPECT_LT(at, fit_loss(d, start, K * 0.8, false, 2));
    EXPECT_LT(at, fit_loss(d, start, K * 1.25, false, 2));

    // Weights no training position touches are listed and stay.
    const std::vector<long> counts = fit_touch_counts(d);
    EXPECT_GT(counts[ew_pawn_value], 100);
    EXPECT_EQ(counts[ew_knight_pst + A1], 0);
    const std::vector<int> frozen = fit_frozen(counts, 20);
    auto listed = [&frozen](int id) {
        for (int f : frozen)
            if (f == id)
                return true;
        return false;
    };
    EXPECT_TRUE(listed(ew_knight_pst + A1));
    EXPECT_FALSE(listed(ew_pawn_value));
    EXPECT_FALSE(listed(ew_knight_pst + A1 - 1));  // a frame entry is no weight at all
    for (int id : frozen)
        ASSERT_LT(counts[id], 20);

    struct tlast : tfit_report {
        std::vector<double> train;
        void round(int, double t, double) override { train.push_back(t); }
    } report;
    tfit_options opt;
    opt.rounds = 40;
    opt.threads = 2;
    const tfit_result fit = fit_descend(d, start, K, frozen, opt, &report);
    ASSERT_EQ(report.train.size(), 40u);
    EXPECT_LT(report.train.back(), report.train.front() - 0.005);
    for (int id : frozen) {
        EXPECT_EQ(fit.last.v[id], start.v[id]);
        EXPECT_EQ(fit.best.v[id], start.v[id]);
    }

    // The prior holds the weights near their hand-set values: the tighter
    // it is, the less they move.
    auto moved = [&](double prior) {
        opt.prior = prior;
        const tfit_weights w = fit_descend(d, start, K, frozen, opt, nullptr).last;
        double sum = 0;
        for (int i = 0; i < eval_weight_count; i++)
            sum += std::fabs(w.v[i] - start.v[i]);
        return sum;
    };
    EXPECT_LT(moved(0.5), 0.5 * moved(0));
}

TEST_F(FitTest, TheTuningFileGivesTheRecordBack) {
    teval_weights w = default_eval_weights;
    w.v[ew_knight_value] = 333;
    w.v[ew_rook_file + 10] = 17;
    w.v[ew_king_pst + G1] = -3;
    tfit_summary s;
    s.data = "games*.pgn";
    const std::string ini = testing::TempDir() + "fit_test.ini";
    const std::string src = testing::TempDir() + "fit_test.cpp";
    ASSERT_TRUE(fit_write_ini(ini.c_str(), w, s));
    ASSERT_TRUE(fit_write_source(src.c_str(), w, s));

    // Read as the tuning configuration reads vantrel.ini: every asterisk
    // starts an entry of two words.
    FILE *f = fopen(ini.c_str(), "r");
    ASSERT_NE(f, nullptr);
    teval_weights back = default_eval_weights;
    int keys = 0, weights = 0, c;
    char name[120], value[4000];
    while ((c = fgetc(f)) != EOF) {
        if (c != '*' || fscanf(f, "%119s %3999s", name, value) != 2)
            continue;
        if (eval_weight_set(back, name, value))
            weights++;
        else
            keys++;
    }
    fclose(f);
    EXPECT_EQ(keys, 20);  // the tuning file's own keys, at their built-in values
    EXPECT_GT(weights, 800);
    EXPECT_EQ(memcmp(&back, &w, sizeof w), 0);

    // The source holds the values where the record's tables put them.
    f = fopen(src.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    while ((c = fgetc(f)) != EOF)
        text += static_cast<char>(c);
    fclose(f);
    EXPECT_NE(text.find("eval_put(w, ew_knight_value, {333});"), std::string::npos);
    EXPECT_NE(text.find("eval_put(w, ew_rook_file, {0, 0, -5, -5, -2, 0, 2, 4, 8, 10, 17});"), std::string::npos);
    EXPECT_NE(text.find("const teval_weights tuned_eval_weights = make_tuned_eval_weights();"), std::string::npos);
    remove(ini.c_str());
    remove(src.c_str());
}

}  // namespace
