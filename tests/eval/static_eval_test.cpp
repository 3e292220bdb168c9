// Worked examples of the static evaluation, each value worked out by hand
// from the rules (the comments give the arithmetic), and the single terms
// that are easiest to get wrong: file terms, outside pawns, pins, the
// seventh rank, the endgame hand-overs and the breakdown of `score`.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/terms.h"
#include "eval_fixture.h"

namespace {

// A value that differs between the tuning and the fixed configuration.
constexpr int by_config(int tune, int fixed) {
    return tuning_build ? tune : fixed;
}
constexpr int none = 99999;  // no expectation for evaluate()

struct tcase {
    const char *name;
    const char *fen;
    int static_score;        // static_eval for the side to move
    int full_score;          // evaluate (positional part + material), or none
    int white_khung = none;  // Wknow.khung and Bknow.khung as left, or none
    int black_khung = none;
};

const tcase cases[] = {
    // Development 29 each, the mover's lowered to 27: M = 29*2/8 + 8 = 15.
    {"initial position, White to move", start_fen, 19, 19},
    {"initial position, Black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 11, 11},
    // Two knights cannot mate: the draw value minus the knights' material.
    // (The raise rule of the tuning build multiplies the -700 by 2.)
    {"KNN v K, White to move", "8/8/8/4k3/8/8/8/1N1NK3 w - - 0 1", -700, by_config(-700, 0)},
    {"KNN v K, Black to move", "8/8/8/4k3/8/8/8/1N1NK3 b - - 0 1", 700, by_config(700, 0)},
    {"K v KNN, Black to move", "1n1nk3/8/8/8/4K3/8/8/8 b - - 0 1", -700, by_config(-700, 0)},
    // One minor each after a quiet move: the draw value.
    {"KN v KB", "4k3/8/8/3b4/8/8/8/1N2K3 w - - 0 1", 0, 0},
    // KBNK, light bishop, weak king h1: corner[h8] = 100, knight d4-h1 sum 7
    // (e = 14), kings f3-h1 distance 2 (d = 16): 100 - 14 - 16 = 70.
    {"KBNK, strong side to move", "8/8/8/8/2BN4/5K2/8/7k w - - 0 1", 70, by_config(840, 770)},
    {"KBNK, weak side to move", "8/8/8/8/2BN4/5K2/8/7k b - - 0 1", -70, by_config(-840, -770)},
    // Minor piece against pawn: the pawn side keeps 3 x its row from home
    // (e5 for Black: 5), so the total is -15 for the knight's side.
    {"KN v KP, knight to move", "4k3/8/8/4p3/8/8/8/1N2K3 w - - 0 1", -265, by_config(-41, -15)},
    // Wrong rook pawn: dark bishop, a-pawn, defending king on b8.
    {"KBPK wrong bishop", "1k6/8/8/P7/8/3K4/8/2B5 w - - 0 1", -450, by_config(-225, 0)},
    {"KBPK wrong bishop, h-pawn", "6k1/8/8/7P/8/3K4/8/3B4 w - - 0 1", -450, by_config(-225, 0)},
    {"KBPK wrong bishop, Black", "2b5/8/3k4/8/p7/8/8/1K6 b - - 0 1", -450, by_config(-225, 0)},
    {"KNPK a7 pawn, king b7", "8/Pk6/8/8/8/2N5/4K3/8 w - - 0 1", -450, by_config(-225, 0)},
    // KPK: pawn e2, king e4, n = 9 - 3 - 1 + 1 = 6, defender 7 from e8.
    {"KPK defender outside the square", "8/8/8/8/4K3/8/4P3/k7 w - - 0 1", by_config(494, 544), none},
    // KPK: defender on the rook pawn's promotion corner, defender to move: -99.
    {"KPK rook pawn corner", "k7/8/8/P7/8/2K5/8/8 b - - 0 1", 99, -1},
    // KRPKR: r = 6, v = 1 - 3*4 - 2*4 - 50 (defending king in front) = -69.
    {"KRPKR, White strong", "7r/3k4/8/3PK3/8/8/8/R7 w - - 0 1", -69, 31},
    {"KRPKR, Black strong", "r7/8/8/8/3pk3/8/3K4/7R b - - 0 1", -69, 31},
    // Pawn race: a5 queens in 3 unstoppably (best 3), h4 can be caught:
    // kings 0, White 180, Black 69, race 600 - 20*3 = 540: 651.
    {"pawn race, White to move", "4k3/8/8/P7/7p/8/8/4K3 w - - 0 1", 651, 651},
    // Black to move: neither passer is unstoppable: 80 - 69 = 11.
    {"pawn race, Black to move", "4k3/8/8/P7/7p/8/8/4K3 b - - 0 1", -11, -11},
    // Opposite bishops: F = 3 (mobility 8 - 5) + E 82 = 85, halved 42, then
    // -50 - 25 for White to move ahead by a pawn: -33, +4 = -29.
    {"opposite bishops, White to move", "8/6k1/5b2/P7/4B3/1K6/8/8 w - - 0 1", -29, 71},
    {"opposite bishops, Black to move", "8/6k1/5b2/P7/4B3/1K6/8/8 b - - 0 1", 29, -71},
    // A bishop without pawns is no win: traded pieces give back half the
    // lead (t = -175): F = 8 (mobility) + 30 (tables) - 175 = -137.
    {"KB v K, White to move", "4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", -133, by_config(178, 217)},
    {"KB v K, Black to move", "4k3/8/8/8/3B4/8/8/4K3 b - - 0 1", 133, by_config(-178, -217)},
    {"K v KB, Black to move", "4k3/8/8/3b4/8/8/8/4K3 b - - 0 1", -141, by_config(167, 209)},
    // King danger counts knight squares on the frame.  Kb2 against Nb4: each
    // of the eight neighbours lacks a defender (+1 each), a2 and c2 have one
    // attacker (+1 each), the knight squares d3 (beside a3) and, beside c1,
    // the frame cell left of a3 are attacked by the knight (+2 each): 14.
    // Black's e8 has five neighbours on the board, none defended: 5.  The
    // score: 4 + 175 (half the lone knight's lead given back) + king b2 11 -
    // (Black's king e8 15 + knight 5): 170.
    {"frame knight square next to a king", "4k3/8/8/8/1n6/8/1K6/8 w - - 0 1", 170, none, 14, 5},
    // Shelter behind an own bishop: Kg1, Bg2, Pg3, no pawn on f2 or h2.  The
    // bishop gives sh 1, the pawn two ahead of the king 1 as the bishop's
    // follow-up (it does not need a pawn beside the bishop) and 1 on its own:
    // sh = 3, so White's king danger 5 (g2, h2 and f2 undefended: 3; the
    // walk on from f2 reaches b6, undefended and attacked by the queen: 2)
    // is lowered to 4.  Black: h8, g7, f7, h7 undefended, 4, lowered by the
    // shelter 6 / 3 to 2.  Without the follow-up (sh 2, m 2 less) the score
    // was -2: M rises by 2 + (25 - 16) = 11, and at T = 3950 the blend passes
    // 950/3000 of it.
    {"king shelter behind an own bishop", "r2q2k1/5ppp/8/8/8/6P1/6B1/R2Q2K1 w - - 0 1", 2, none, 4, 2},
};

TEST_F(EvalTest, WorkedExamples) {
    for (const tcase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.fen));
        EXPECT_EQ(static_eval(state(), game), c.static_score);
        // The key leaves out the fifty-move counter: empty the slot first.
        eval_cache_store(state(), G[gamecnt].hash ^ 0x10000u, 0, 0, 0);
        if (c.white_khung != none) {
            EXPECT_EQ(state().Wknow.khung, c.white_khung);
            EXPECT_EQ(state().Bknow.khung, c.black_khung);
        }
        if (c.full_score != none) {
            EXPECT_EQ(evaluate(state(), game), c.full_score);
        }
    }
}

// Positions whose special knowledge does not apply go on to the normal
// evaluation, which sees the extra piece.
TEST_F(EvalTest, SpecialKnowledgeOnlyWhereItHolds) {
    const char *fens[] = {
        "1k6/8/8/P7/8/3K4/8/3B4 w - - 0 1",  // right bishop for the a-pawn
        "2k5/P7/8/8/8/2N5/4K3/8 w - - 0 1",  // knight and a7 pawn, king not in the corner
    };
    for (const char *fen : fens) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(load(fen));
        EXPECT_GT(static_eval(state(), game), -450 + 100);
    }
}

TEST_F(EvalTest, DrawValueFollowsPlyParity) {
    ASSERT_TRUE(load("8/8/8/4k3/8/8/8/1N1NK3 w - - 0 1"));
    draw_score = 20;
    EXPECT_EQ(static_eval(state(), game), 20 - 700);
    ply = 1;
    EXPECT_EQ(static_eval(state(), game), -20 - 700);
    ply = 0;
}

TEST_F(EvalTest, KpkScore) {
    struct {
        int K, P, k, to_move, expected;
    } rows[] = {
        {E4, E2, A1, 1, by_config(494, 544)},  // outside the square: 500 - n
        {C3, A5, A8, 0, -99},                  // defender holds the corner
        {E6, E5, E8, 0, by_config(468, 518)},  // king in front of a pawn on rank 5: 500 - 8n, n = 4
        {C3, E4, E5, 1, -99},                  // defender right in front of the pawn
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.P);
        EXPECT_EQ(kpk_score(r.K, r.P, r.k, r.to_move), r.expected);
    }
}

// White's pass on the real board, set up as the evaluation sets it up (after
// an evaluation has gathered its data).
tpass white_pass() {
    teval_state &es = state();
    return tpass{es,
                 game,
                 board,
                 es.scratch.wpf,
                 es.scratch.bpf,
                 &es.Wknow,
                 &es.Bknow,
                 es.Wknow.king,
                 es.Bknow.king,
                 dist[es.Bknow.king],
                 false,
                 "(whi)",
                 0,
                 0};
}

// Run the file terms of one side after the evaluation has gathered its data.
void file_terms(int &m, int &e) {
    tpass p = white_pass();
    pawn_file_terms(p);
    m = p.m;
    e = p.e;
}

TEST_F(EvalTest, IsolatedAndDoubledPawns) {
    struct {
        const char *fen;
        int m, e;
    } rows[] = {
        // Two isolated a-pawns: 2 x (-4) - 8 = -16, doubled -5 / -10.
        {"4k3/7p/8/8/8/P7/P7/4K3 w - - 0 1", -21, -26},
        // Enemy knight (i + 2 = -2) and own bishop (+4): v = -2, 2v + 2i = -12.
        {"4k3/7p/8/8/8/P7/P7/2B1K1n1 w - - 0 1", -17, -22},
        // Enemy rook on the open a-file: -4 - 2 + (-2 - 2) = -10, 2v + 2i = -28.
        {"r3k3/7p/8/8/8/P7/P7/4K3 w - - 0 1", -33, -38},
        // Isolated d-pawn, enemy rook elsewhere: -10 + (-5 - 2) = -17.
        {"4k2r/7p/8/8/3P4/8/8/4K3 w - - 0 1", -17, -17},
        // Connected pawns: nothing.
        {"4k3/7p/8/8/8/8/PP6/4K3 w - - 0 1", 0, 0},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.fen);
        ASSERT_TRUE(load(r.fen));
        static_eval(state(), game);
        int m, e;
        file_terms(m, e);
        EXPECT_EQ(m, r.m);
        EXPECT_EQ(e, r.e);
    }
}

// White's whole pass, worked out term by term: two small endings (T < 3000:
// no opening terms, kings by the endgame table only) and one at T = 3000.
TEST_F(EvalTest, WhitePassInSmallEndings) {
    struct {
        const char *fen;
        int m, e;
    } rows[] = {
        // Kg1 Rh1 Ph2: isolated h-pawn -4/-4; king e 5; rook: walk stops on
        // the own pawn h2 with the frame beside it, row 3 - 1 = 2 (-5), own
        // pawn on the file -5, shut in by its king -33/-33: -43/-38; passed
        // pawn 10, rook behind +9, king race x = 4: +24, so 43 (m 21), free
        // square in front -4/-8, ending -6.
        {"4k3/8/8/8/8/8/7P/6KR w - - 0 1", -30, -8},
        // Kb1 Rd1, open file to the frame: b = 10; tropism 5 + 10 (no wing
        // flags, so only the enemy king danger rises); rook table d1 3; king e 5.
        {"3k4/8/8/8/8/8/8/1K1R4 b - - 0 1", 13, 15},
        // T = 3000, so the middlegame terms run.  King g1: shelter g2 with f2
        // or h2 beside (6 + 3), f2 and h2 (4 + 4): m 17, e 5; castling 0.
        // f2 passed with g2 beside: 30 (m 15) + table 4.  g2, h2: supported
        // 2/2 + table 3 and 2.  e4 passed 25 (m 12), free square -4/-8,
        // table 12.  Knight d5 on an outpost held by e4: v = 10 + 8 + 10 = 28,
        // safe from pawns and minor pieces 8 + 4 / 15 + 8, tables 10 / 13.
        {"q5k1/rr5p/8/3N4/4P3/8/5PPP/6K1 w - - 0 1", 115, 106},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.fen);
        ASSERT_TRUE(load(r.fen));
        static_eval(state(), game);
        tpass p = white_pass();
        side_pass(p);
        EXPECT_EQ(p.m, r.m);
        EXPECT_EQ(p.e, r.e);
    }
}

// The castling value is halved below T = 5000 and nowhere else does White's
// pass of the initial position depend on T between 4900 and 5000.
TEST_F(EvalTest, CastlingHalvedBelow5000) {
    ASSERT_TRUE(load(start_fen));
    static_eval(state(), game);
    int m[2];
    for (int i = 0; i < 2; i++) {
        state().search.total_material = i ? 4900 : 5000;
        tpass p = white_pass();
        side_pass(p);
        m[i] = p.m;
    }
    EXPECT_EQ(m[1] - m[0], 14);  // -28 becomes -14
}

TEST_F(EvalTest, OutsidePawns) {
    // White a and e, Black d and e: a = 4 - 1 = 3, White gains span[3] = 50.
    ASSERT_TRUE(load("4k3/8/3pp3/8/8/4P3/P7/4K3 w - - 0 1"));
    static_eval(state(), game);
    EXPECT_EQ(outside_pawns(state()), 50);
    ASSERT_TRUE(load("4k3/p7/4p3/8/8/3PP3/8/4K3 w - - 0 1"));
    static_eval(state(), game);
    EXPECT_EQ(outside_pawns(state()), -50);
    ASSERT_TRUE(load("4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1"));
    static_eval(state(), game);
    EXPECT_EQ(outside_pawns(state()), 0);
}

TEST_F(EvalTest, PinnedAndHungPieces) {
    struct {
        const char *fen;
        int whung;
    } rows[] = {
        // Rook f2 pinned by Bd4 against Kg1: hung rook 14, pinned without a
        // pawn defender 6, attacked by the g3 pawn 5.
        {"k7/8/8/8/3b4/6p1/5RP1/6K1 w - - 0 1", 25},
        {"k7/8/8/8/3b4/8/5RP1/6K1 w - - 0 1", 20},
        // Pinned queen 20, hung queen 16.
        {"k7/8/8/8/3b4/8/5QP1/6K1 w - - 0 1", 36},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.fen);
        ASSERT_TRUE(load(r.fen));
        static_eval(state(), game);
        EXPECT_EQ(state().Wknow.hung, r.whung);
        EXPECT_FALSE(state().Wknow.quiet);
    }
}

TEST_F(EvalTest, SeventhRankCount) {
    struct {
        const char *fen;
        int white, black;
    } rows[] = {
        {"k7/8/8/8/8/7K/6r1/q7 w - - 0 1", 0, 3},  // rook on rank 2, queen on a1
        {"6k1/8/8/8/8/8/8/Q3K3 w - - 0 1", 0, 0},  // a white queen at home counts nothing
        {"k7/R7/Q7/8/8/8/8/4K3 b - - 0 1", 3, 0},  // rook a7, queen a6
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.fen);
        ASSERT_TRUE(load(r.fen));
        static_eval(state(), game);
        EXPECT_EQ(state().Wknow.seventh, r.white);
        EXPECT_EQ(state().Bknow.seventh, r.black);
    }
}

// Kings on opposite wings with T = 4000: the flags need 3900 in the tuning
// configuration and 4050 in the fixed one.
TEST_F(EvalTest, WingFlagsThreshold) {
    ASSERT_TRUE(load("r2q2k1/8/2n5/8/8/2N5/P7/1K1Q3R w - - 0 1"));
    ASSERT_EQ(state().search.total_material, 4000);
    static_eval(state(), game);
    EXPECT_EQ(state().Wknow.wing_q, tuning_build);
    EXPECT_EQ(state().Bknow.wing_k, tuning_build);
    EXPECT_EQ(state().Wknow.wing_k | state().Bknow.wing_q, 0);
    state().search.total_material = 4050;  // as if there were half a pawn more
    static_eval(state(), game);
    EXPECT_EQ(state().Wknow.wing_q & state().Bknow.wing_k, 1);
}

TEST_F(EvalTest, AttackMapOfTheInitialPosition) {
    ASSERT_TRUE(load(start_fen));
    static_eval(state(), game);
    // f3: pawns e2 and g2, knight g1.
    EXPECT_EQ(attack_map[F3], att_pawn | att_knight | 3 * att_count);
    // d2: bishop c1, queen d1, knight b1 (the king does not count).
    EXPECT_EQ(attack_map[D2], att_bishop | att_queen | att_knight | 3 * att_count);
    EXPECT_EQ(attack_map[F6] >> 8, att_pawn | att_knight | 3 * att_count);
    EXPECT_EQ(attack_map[E4], 0);
    // Frame cells are marked as well: left of a2 by the knight b1 (its
    // step +8), left of a3 by the pawn a2, below b1 by the bishop c1, whose
    // walk towards b0 ends on the frame; right of h7 for Black's knight g8.
    EXPECT_EQ(attack_map[A2 - 1], att_knight | att_count);
    EXPECT_EQ(attack_map[A3 - 1], att_pawn | att_count);
    EXPECT_EQ(attack_map[B1 - 10], att_bishop | att_count);
    EXPECT_EQ(attack_map[H7 + 1], (att_knight | att_count) << 8);
    EXPECT_EQ(state().Wknow.undeveloped, 27);
    EXPECT_EQ(state().Bknow.undeveloped, 29);
    EXPECT_TRUE(state().Wknow.quiet && state().Bknow.quiet);
}

// The attacker count of a square stops at 7, for either colour; below that
// it is exact, also with two bishops on squares of one colour.  d4 is
// attacked by the pawns c3 and e3, the knights b3, b5, f3 and f5, the rooks
// d1 and a4, the bishops a7 and g7 and the queens d8 and h4.
TEST_F(EvalTest, AttackCountStopsAtSeven) {
    constexpr uint16_t P = att_pawn, N = att_knight, B = att_bishop, R = att_rook, Q = att_queen;
    struct {
        const char *fen;
        uint16_t d4;
    } rows[] = {
        {"3Q4/B5B1/8/1N3N2/R6Q/1NP1PN2/k5K1/3R4 b - - 0 1", P | N | B | R | Q | 7 * att_count},  // 12 attackers
        {"8/B5B1/8/1N6/R7/1NP1P3/k5K1/8 b - - 0 1", P | N | B | R | 7 * att_count},              // 7
        {"8/B7/8/1N6/R7/1NP1P3/k5K1/8 b - - 0 1", P | N | B | R | 6 * att_count},                // 6
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.fen);
        ASSERT_TRUE(load(r.fen));
        static_eval(state(), game);
        EXPECT_EQ(attack_map[D4] & 0xff, r.d4);
        ASSERT_TRUE(load(mirror_fen(r.fen)));
        static_eval(state(), game);
        EXPECT_EQ(attack_map[D5] >> 8, r.d4);
    }
}

// The `score` command: the breakdown lines appear only in the tuning build
// with show_scoring on; the total and the record fields always.  All of it
// goes to the writer, nothing to standard output.
TEST_F(EvalTest, ScoreCommandOutput) {
    ASSERT_TRUE(load(start_fen));
#if VANTREL_TUNE
    show_scoring = 1;
#endif
    std::string out;
    testing::internal::CaptureStdout();
    const int32_t total = score_report(
        state(), game, [](void *ctx, const char *text) { *static_cast<std::string *>(ctx) += text; }, &out);
    const std::string printed = testing::internal::GetCapturedStdout();
#if VANTREL_TUNE
    show_scoring = 0;
#endif
    EXPECT_EQ(printed, "");
    EXPECT_EQ(total, 19);
    EXPECT_EQ(out.rfind("\n (stm) material = 0\n", 0), 0u);
    EXPECT_NE(out.find(" TOTAL EVALUATION = 19\n"), std::string::npos);
    const std::string tail = "Wknow.hung=0; Wknow.khung=1\nBknow.hung=0; Bknow.khung=1\n\n";
    EXPECT_EQ(out.size() - out.rfind(tail), tail.size());
    const char *lines[] = {" (w/b) mobility = 0\n",   " (whi) bishop pair bonus = 22\n",
                           " (whi) castling = -28\n", " (bla) castling = -28\n",
                           " (   ) 29 27\n",          " (w/b) development = 15\n"};
    for (const char *l : lines) {
        SCOPED_TRACE(l);
        EXPECT_EQ(out.find(l) != std::string::npos, tuning_build);
    }
    EXPECT_EQ(out.find("(w/b)") < out.find("TOTAL"), tuning_build);
    // The writer is the command's alone: an evaluation after it shows nothing.
    EXPECT_EQ(state().show.flag, 0);
    EXPECT_EQ(state().show.write, nullptr);
}

}  // namespace
