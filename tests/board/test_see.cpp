// Attack detection and the static exchange evaluation.
#include <algorithm>

#include "board_test.h"

TEST_F(Board, Attacked) {
    struct {
        const char *fen;
        const char *square;
        int colour;
        int expected;
    } cases[] = {
        {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", "c5", WHITE, 2},
        {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", "e5", WHITE, 2},
        {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", "d5", WHITE, 0},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "c4", BLACK, 2},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "e4", BLACK, 2},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "d4", BLACK, 0},
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", "a4", WHITE, 2},  // a piece on a4 blocks beyond it
        {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", "a5", WHITE, 0},
        {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", "a5", WHITE, 0},
        {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", "a2", WHITE, 2},
        {"8/8/8/8/8/4k3/8/K7 w - - 0 1", "e2", BLACK, 1},  // only the king next to it
        {"8/8/8/8/4k3/8/8/K7 w - - 0 1", "e2", BLACK, 0},
        {"8/8/8/8/8/4k3/8/K6b w - - 0 1", "e4", BLACK, 2},  // piece attack wins over the king
        {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", "e5", WHITE, 2},
        {"4k3/8/8/8/8/8/8/q3K3 w - - 0 1", "h8", BLACK, 2},  // queen on the long diagonal
        {"4k3/8/8/8/8/8/1P6/q3K3 w - - 0 1", "h8", BLACK, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", WHITE, 0},  // the square itself is not looked at
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        EXPECT_EQ(attacked(sq(c.square), c.colour), c.expected) << c.fen << " " << c.square;
    }
}

TEST_F(Board, StaticExchange) {
    struct {
        const char *fen;
        const char *from;
        const char *to;
        int expected;
    } cases[] = {
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 350},          // pawn takes a free knight
        {"4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3", "d5", 100 - 350},  // knight takes a defended pawn
        // Rook takes rook defended by a queen, a second rook behind: 550.
        {"3qk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", "d2", "d5", 550},
        // Rook takes a knight defended by a pawn, second rook behind; a bishop
        // behind the pawn joins after it (-200), without it -100.
        {"4k3/8/1b6/2p5/3n4/8/3R4/3RK3 w - - 0 1", "d2", "d4", -200},
        {"4k3/8/8/2p5/3n4/8/3R4/3RK3 w - - 0 1", "d2", "d4", -100},
        // A bishop behind a pawn that does not attack the target does not count.
        {"4k3/8/1b6/2p5/8/3n4/3R4/3RK3 w - - 0 1", "d2", "d3", 350},
        // Queen takes a pawn next to the king, defended only by it: -950;
        // with a rook behind the queen the king cannot recapture: 100.
        {"8/8/8/3Q4/8/2k5/3p4/7K w - - 0 1", "d5", "d2", 100 - 1050},
        {"3R4/8/8/3Q4/8/2k5/3p4/7K w - - 0 1", "d5", "d2", 100},
        // Moving to an empty square attacked only by an enemy pawn.
        {"4k3/8/8/3p4/8/3N4/8/4K3 w - - 0 1", "d3", "e4", -350},
        {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d4", 0},  // safe square
        // Black captures: the result is from black's side.
        {"4k3/8/8/3q4/4P3/8/8/4K3 b - - 0 1", "d5", "e4", 100},
        {"4k3/8/8/3q4/4P3/5P2/8/4K3 b - - 0 1", "d5", "e4", 100 - 1050},
        {"4k3/8/8/8/3n4/4P3/8/4K3 b - - 0 1", "d4", "e3", 100},
    };
    for (auto &c : cases) {
        if (set_fen(c.fen) != 0) {
            ADD_FAILURE() << "bad fixture " << c.fen;
            continue;
        }
        uint8_t before[120];
        std::copy(board, board + 120, before);
        EXPECT_EQ(see(sq(c.from), sq(c.to), board), c.expected) << c.fen << " " << c.from << c.to;
        EXPECT_TRUE(std::equal(board, board + 120, before)) << "board restored";
    }
}

// The knight's value as a recapturer differs between the configurations.
TEST_F(Board, StaticExchangeKnightValue) {
    // Rd1xd5 Nxd5 and nothing takes back: 350 - 550.
    ASSERT_EQ(set_fen("4k3/8/8/3b4/8/4n3/8/3RK2R w - - 0 1"), 0);
    EXPECT_EQ(see(D1, D5, board), -200);
    // With a second rook behind the first, Rxd5 wins the knight back.
    ASSERT_EQ(set_fen("4k3/8/8/3b4/8/4n3/3R4/3RK3 w - - 0 1"), 0);
    EXPECT_EQ(see(D2, D5, board), 350 - 550 + (tuning_build ? 300 : 350));
}
