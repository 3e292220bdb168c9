// Evaluation signature: the scores, both knowledge records and the attack
// map that static_eval leaves behind, over the fixture positions and every
// position one legal move away from them, folded into one number per
// configuration.  The evaluation is tuned for speed in places (a table of
// what the pawns alone decide, with the pawns' terms summed; the attack map
// started from the pawns' marks; marks without the full-count test where
// no count can fill; the pieces' terms taken by type); any change of what
// it computes, anywhere in these ~30000 positions, shows here.
//
// The fold is a sum of one hash per position, so the order in which the
// move generator lists the children does not matter.  All 120 words of the
// attack map go in, the frame included: its cells carry the marks of pawns,
// knights, bishops and queens and must be cleared by every evaluation.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval_fixture.h"

namespace {

struct tfold {
    uint64_t h = 1469598103934665603ull;
    void add(uint64_t v) {
        for (int i = 0; i < 8; i++, v >>= 8) {
            h ^= v & 0xff;
            h *= 1099511628211ull;
        }
    }
};

void add_know(tfold &f, const tknow &k) {
    const int fields[] = {k.hung,
                          k.khung,
                          k.shelter,
                          k.pawns,
                          k.knights,
                          k.bishops,
                          k.rooks,
                          k.queens,
                          k.king,
                          k.seventh,
                          k.quiet,
                          k.wing_q,
                          k.wing_k,
                          k.undeveloped,
                          k.castle_lost,
                          k.bishop_colours,
                          k.opp_bishop_colours,
                          k.min_bishop_mobility,
                          k.min_pawn_file,
                          k.max_pawn_file};
    for (int v : fields)
        f.add(static_cast<uint64_t>(static_cast<int64_t>(v)));
}

// Hash of one evaluation of the current position.
uint64_t evaluation_hash() {
    state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
    tfold f;
    f.add(static_cast<uint64_t>(static_cast<int64_t>(static_eval(state(), game))));
    add_know(f, state().Wknow);
    add_know(f, state().Bknow);
    for (int sq = 0; sq < 120; sq++)
        f.add(attack_map[sq]);
    return f.h;
}

struct tsignature {
    uint64_t sum = 0;
    long positions = 0;
};

void add_file(tsignature &s, const char *name) {
    const std::vector<std::string> fens = fixture_fens(name);
    ASSERT_GT(fens.size(), 100u) << name;
    for (const std::string &fen : fens) {
        ASSERT_TRUE(load(fen)) << fen;
        s.sum += evaluation_hash();
        s.positions++;
        tmove list[max_moves];
        int count;
        generate(list, count, attacked(plist[side].next, side ^ 3));
        for (int i = 0; i < count; i++) {
            make_move(list[i]);
            ply = 1;
            if (!attacked(plist[side ^ 3].next, side)) {  // the mover's king is safe
                s.sum += evaluation_hash();
                s.positions++;
            }
            ply = 0;
            unmake_move(list[i]);
        }
    }
}

}  // namespace

TEST_F(EvalTest, SignatureOverFixturePositionsAndTheirChildren) {
    tsignature s;
    add_file(s, "game_positions.fen");
    add_file(s, "sts_positions.fen");
    EXPECT_EQ(s.positions, 27987);
    EXPECT_EQ(s.sum, tuning_build ? 6571891931535703571ull : 2268231941617267926ull);
}
