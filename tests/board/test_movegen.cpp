// Move generation: the fixed order of moves, pins, check, castling, en
// passant, promotions, and the two quiescence generators.
#include <algorithm>

#include "board_test.h"

namespace {

std::string generated(const char *fen) {
    EXPECT_EQ(set_fen(fen), 0) << fen;
    return joined(texts(legal_moves()));
}

// Moves of the list that start on a square.
std::string from_square(const char *fen, int s) {
    EXPECT_EQ(set_fen(fen), 0) << fen;
    std::vector<std::string> v;
    for (const tmove &m : legal_moves())
        if (m.from == s && m.special == 0)
            v.push_back(coord(m));
    return joined(v);
}

std::string captures(int threshold) {
    tmove list[max_moves];
    int n;
    generate_captures(list, n, threshold, depth);
    return joined(texts(std::vector<tmove>(list, list + n)));
}

std::string checks() {
    tmove list[max_moves];
    int n;
    generate_checks(list, n, depth);
    return joined(texts(std::vector<tmove>(list, list + n)));
}

}  // namespace

TEST_F(Board, StartMovesInOrder) {
    EXPECT_EQ(joined(texts(legal_moves())),
              "b1c3 b1a3 g1h3 g1f3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4");
    for (const tmove &m : legal_moves()) {
        EXPECT_EQ(m.value, 0);
        EXPECT_EQ(m.cost, 100);
        EXPECT_EQ(m.piece, board[m.from]);
        EXPECT_EQ(m.captured, 0);
        EXPECT_EQ(m.newpiece, m.piece);
    }
}

TEST_F(Board, PinnedPieces) {
    EXPECT_EQ(from_square("4r2k/8/8/8/8/8/4B3/4K3 w - - 0 1", E2), "");
    EXPECT_EQ(from_square("4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", E2), "e2e3 e2e4 e2e5 e2e6 e2e7 e2e8");
    // A pawn pinned on a diagonal may only take the pinner.
    EXPECT_EQ(from_square("7k/8/8/8/8/2b5/3P4/4K3 w - - 0 1", D2), "d2c3");
    // A knight in front of its king with an own piece behind it is not pinned.
    EXPECT_EQ(from_square("4r2k/8/8/8/4R3/8/4N3/4K3 w - - 0 1", E2), "e2c1 e2g1 e2f4 e2d4 e2g3 e2c3");
}

TEST_F(Board, InCheck) {
    // Adjacent rook: only king moves, no castling, every one legal.
    EXPECT_EQ(generated("4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1"), "e1f1 e1d1 e1e2");
    // Distant check: blocks, captures of the checker and king moves only.
    ASSERT_EQ(set_fen("4k3/8/8/b7/8/8/8/R3K2R w KQ - 0 1"), 0);
    std::vector<tmove> moves = legal_moves();
    EXPECT_EQ(joined(texts(moves)), "e1f1 e1d1 e1e2 e1f2 a1a5");
}

TEST_F(Board, Castling) {
    struct {
        const char *fen;
        const char *castles;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O O-O-O"},
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O O-O-O"},  // only b1 attacked
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O"},       // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O"},      // g1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O"},         // d1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O"},        // c1 attacked
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", ""},           // squares between occupied
        {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", "O-O-O"},         // right lost
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", ""},
        {"4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", "O-O-O"},  // pawn g2 hits f1
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        std::vector<std::string> v;
        for (const tmove &m : legal_moves()) {
            if (m.special == 1 || m.special == 2) {
                v.push_back(coord(m));
                EXPECT_EQ(m.from, 21);
                EXPECT_EQ(m.to, 21);
                EXPECT_EQ(m.cost, 100);
            }
        }
        EXPECT_EQ(joined(v), c.castles) << c.fen;
    }
}

TEST_F(Board, EnPassant) {
    ASSERT_EQ(set_fen("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 2"), 0);
    std::vector<tmove> moves = legal_moves();
    std::vector<std::string> ep;
    for (const tmove &m : moves) {
        if (m.special > 2) {
            ep.push_back(coord(m));
            EXPECT_EQ(m.special, D5);
            EXPECT_EQ(m.captured, 0);
        }
    }
    EXPECT_EQ(joined(ep), "c5d6 e5d6");
    EXPECT_EQ(texts(moves).back(), "e5d6");  // en passant comes after the piece moves

    // From a double step actually played.
    ASSERT_EQ(set_fen("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1"), 0);
    ASSERT_TRUE(play("d7d5"));
    EXPECT_EQ(texts(legal_moves()).back(), "e5d6");
    // Not after a single step, nor when the capture would expose the king.
    ASSERT_EQ(set_fen("4k3/8/3p4/4P3/8/8/8/4K3 b - - 0 1"), 0);
    ASSERT_TRUE(play("d6d5"));
    for (const tmove &m : legal_moves())
        EXPECT_LE(m.special, 2);
    ASSERT_EQ(set_fen("8/8/8/K2pP2r/8/8/8/4k3 w - d6 0 2"), 0);
    for (const tmove &m : legal_moves())
        EXPECT_LE(m.special, 2) << coord(m);
}

TEST_F(Board, Promotions) {
    EXPECT_EQ(from_square("1n5k/P7/8/8/8/8/8/K7 w - - 0 1", A7), "a7a8q a7a8r a7a8b a7a8n a7b8q a7b8r a7b8b a7b8n");
    EXPECT_EQ(from_square("k7/8/8/8/8/8/p7/1N5K b - - 0 1", A2), "a2a1q a2a1r a2a1b a2a1n a2b1q a2b1r a2b1b a2b1n");
    ASSERT_EQ(set_fen("1n5k/P7/8/8/8/8/8/K7 w - - 0 1"), 0);
    EXPECT_EQ(captures(0), "a7a8q a7b8q");
    EXPECT_EQ(checks(), "a7a8q a7a8n a7b8q a7b8n");
}

TEST_F(Board, CapturesThresholdAndExchange) {
    ASSERT_EQ(set_fen("1n2k3/P7/8/3p4/2bR1n2/8/3r4/4K3 w - - 0 1"), 0);
    depth = 0;
    EXPECT_EQ(captures(500), "e1d2 d4d2 a7a8q a7b8q");
    // Threshold 0: the rook's captures of the bishop (defended by the pawn)
    // and of the pawn (defended by the bishop) lose material and are dropped.
    EXPECT_EQ(captures(0), "e1d2 d4f4 d4d2 a7a8q a7b8q");

    // A queen taking a pawn defended by a pawn: the exchange evaluation decides
    // down to depth -200, the evaluation's attack map below.
    ASSERT_EQ(set_fen("4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1"), 0);
    depth = 0;
    EXPECT_EQ(captures(0), "");
    depth = -300;
    std::fill(attack_map, attack_map + 120, 0);
    EXPECT_EQ(captures(0), "d1d5");
    attack_map[D5] = 0x0100;  // black attacks d5
    EXPECT_EQ(captures(0), "");
    attack_map[D5] = 0x0001;  // only white's half: no effect for white to move
    EXPECT_EQ(captures(0), "d1d5");
    std::fill(attack_map, attack_map + 120, 0);
    depth = 0;
}

TEST_F(Board, Checks) {
    ASSERT_EQ(set_fen("4k3/7P/8/8/2B5/8/8/R3K1N1 w - - 0 1"), 0);
    depth = 0;
    // Ra8+ and Bb5+; Bf7+ loses the bishop to the king; h8 promotions always.
    EXPECT_EQ(checks(), "a1a8 c4b5 h7h8q h7h8n");
    // Knight checks; a pinned checker is refused by the legality test.
    ASSERT_EQ(set_fen("4k3/8/8/8/8/8/8/4K1N1 w - - 0 1"), 0);
    EXPECT_EQ(checks(), "");
    ASSERT_EQ(set_fen("4k3/8/8/8/4N3/8/8/4K3 w - - 0 1"), 0);
    EXPECT_EQ(checks(), "e4f6 e4d6");  // knight step 21 before 19
    ASSERT_EQ(set_fen("2k5/8/8/8/4N3/8/8/4K3 w - - 0 1"), 0);
    EXPECT_EQ(checks(), "e4d6");
    ASSERT_EQ(set_fen("2k1r3/8/8/8/4N3/8/8/4K3 w - - 0 1"), 0);
    EXPECT_EQ(checks(), "");
}
