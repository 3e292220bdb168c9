// Move notation: which legal move a text names.
#include "board_test.h"

namespace {

// The coordinate text of the move parse_move finds, or "-" for none.
std::string parsed(const char *text) {
    // The text is resolved against the position on the board, so a caller must run set_fen first.
    // No move is made here, and several texts can therefore be tried on one position.
    tmove list[max_moves];
    int n;
    // generate sets n itself and needs to be told whether the side to move is in check, which
    // in_check() works out from the king's square at the head of its piece list.
    generate(list, n, in_check());
    const tmove *m = parse_move(text, n, list);
    // The move becomes a string while list is still in scope. coord returns either squares or a
    // castling text, so "-" cannot be mistaken for a move.
    return m ? coord(*m) : "-";
}

// One row: the position, the text typed, and the move expected in coord's form, with "-" when the
// text must be refused.
struct Case {
    const char *fen;
    const char *text;
    const char *move;
};

}  // namespace

TEST_F(Board, ParseMove) {
    const char *start = start_fen;
    // Both knights reach d2, so "Nd2" is refused until a file or a square is added; only the b1
    // knight reaches c3, so "Nc3" is enough.
    const char *knights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
    // Both rooks stand on the a-file and reach a3, so only the rank tells them apart: "R1a3" or
    // "R5a3". Only the a1 rook reaches d1.
    const char *rooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
    // The pawn can step to e8 or take on d8, and either way the text needs a promotion letter. f8
    // is empty, so "exf8=R" names nothing.
    const char *promo = "3n3k/4P3/8/8/8/8/8/4K3 w - - 0 1";
    // Generated castling moves hold 21 (a1) as both from and to, for either colour, so "e1g1"
    // cannot be found by comparing squares.
    const char *castle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char *queen_side_only = "4k3/8/8/8/8/8/8/R3K2R w Q - 0 1";
    // The e4 pawn can take on d5 or f5 or advance to e5, so two file letters suffice: "ed", "ef",
    // and "ee" for the advance.
    const char *captures = "4k3/8/8/3p1p2/4P3/8/8/4K3 w - - 0 1";
    // Lower-case "nf3" and "kd2" work as piece letters, but b is also a file: "bxc3" is a pawn
    // capture and is refused when only a bishop can take on c3.
    const Case cases[] = {
        {start, "e2e4", "e2e4"},
        {start, "e4", "e2e4"},
        {start, "Pe4", "e2e4"},
        {start, "E2E4", "-"},
        {start, "Nf3", "g1f3"},
        {start, "Ng1f3", "g1f3"},
        {start, "nf3", "g1f3"},
        {start, "Ng1-f3", "g1f3"},
        {start, "e2-e4", "e2e4"},
        {start, "e4+!?", "e2e4"},
        {start, "e2e5", "-"},
        {start, "Nc4", "-"},
        {start, "xyz", "-"},
        {start, "", "-"},
        {start, "O-O", "-"},
        {start, "e", "-"},
        {start, "e9", "-"},
        {start, "e2e4                                   but much longer than thirty characters", "e2e4"},
        {knights, "Nd2", "-"},
        {knights, "Nbd2", "b1d2"},
        {knights, "Nfd2", "f3d2"},
        {knights, "Nb1d2", "b1d2"},
        {knights, "Nc3", "b1c3"},
        {rooks, "R1a3", "a1a3"},
        {rooks, "R5a3", "a5a3"},
        {rooks, "Ra3", "-"},
        {rooks, "Rd1", "a1d1"},
        {promo, "e7e8", "-"},
        {promo, "e8", "-"},
        {promo, "e7e8q", "e7e8q"},
        {promo, "e7e8Q", "e7e8q"},
        {promo, "e8=Q", "e7e8q"},
        {promo, "e8Q", "e7e8q"},
        {promo, "e7e8=Q", "e7e8q"},
        {promo, "e8n", "e7e8n"},
        {promo, "exf8=R", "-"},
        {promo, "ed8=N", "e7d8n"},
        {promo, "exd8=N", "e7d8n"},
        {promo, "e7d8b", "e7d8b"},
        {castle, "O-O", "O-O"},
        {castle, "o-o", "O-O"},
        {castle, "0-0", "O-O"},
        {castle, "e1g1", "O-O"},
        {castle, "O-O-O", "O-O-O"},
        {castle, "0-0-0", "O-O-O"},
        {castle, "e1c1", "O-O-O"},
        {castle, "O-O+", "O-O"},
        {queen_side_only, "O-O", "-"},
        {queen_side_only, "O-O-O", "O-O-O"},
        {queen_side_only, "e1g1", "-"},
        {captures, "ed", "e4d5"},
        {captures, "ef", "e4f5"},
        {captures, "exd5", "e4d5"},
        {captures, "e5", "e4e5"},
        {captures, "ee", "e4e5"},
        {captures, "ed\n", "e4d5"},
        {captures, "edx", "-"},
        {"4k3/8/8/3p1p2/4P3/8/8/4K3 w - - 0 1", "Kd2", "e1d2"},
        {"4k3/8/8/3p1p2/4P3/8/8/4K3 w - - 0 1", "kd2", "e1d2"},
        {"4k3/8/8/8/8/2n5/1P1P4/2B1K3 w - - 0 1", "bxc3", "b2c3"},
        {"4k3/8/8/8/8/2n5/1P1P4/2B1K3 w - - 0 1", "dxc3", "d2c3"},
        {"4k3/8/8/8/8/2n5/1P1P4/2B1K3 w - - 0 1", "xc3", "-"},
        {"4k3/8/8/8/8/2n5/1P6/4K3 w - - 0 1", "Bxc3", "-"},
        {"4k3/8/8/8/8/2n5/3B4/4K3 w - - 0 1", "Bxc3", "d2c3"},
        {"4k3/8/8/8/8/2n5/3B4/4K3 w - - 0 1", "bxc3", "-"},
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "ed", "e4d5"},
        {"4k3/8/8/2p1p3/3P4/8/8/4K3 w - - 0 1", "dxe5", "d4e5"},
        {"4k3/8/8/2p1p3/3P4/8/8/4K3 w - - 0 1", "d", "-"},
        {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "Kxd2", "e1d2"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "Nf6", "g8f6"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e7e5", "e7e5"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e1g1", "-"},
    };
    for (const Case &c : cases) {
        // A position that fails to load ends the test, because later results would come from the
        // wrong board; a wrong parse is only recorded and the loop goes on.
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        EXPECT_EQ(parsed(c.text), c.move) << c.fen << "  text \"" << c.text << "\"";
    }
    // Two captures from the e-file to the d-file: "ed" is ambiguous.
    ASSERT_EQ(set_fen("4k3/8/3p4/4P3/3p4/4P3/8/4K3 w - - 0 1"), 0);
    EXPECT_EQ(parsed("ed"), "-");
    // The pawns can play e5xd6 and e3xd4. Naming the rank as well leaves only the first.
    EXPECT_EQ(parsed("exd6"), "e5d6");
    EXPECT_EQ(parsed("e5d6"), "e5d6");
}

// Here a text is held against one given move instead of a list. It must give both squares, so
// "Nc3" fails for b1c3 although only one knight can go there, while the x in "Nb1xc3" does no harm
// without a capture. A promotion needs its letter in either case.
TEST_F(Board, TextNamesMove) {
    struct {
        const char *fen;
        // Written as coord prints it, since the loop below finds the move by that text.
        const char *move;
        const char *text;
        // Compared as an exact number, so a match has to return 1 and not just any non-zero value.
        int expected;
    } cases[] = {
        {start_fen, "b1c3", "Nb1-c3", 1},
        {start_fen, "b1c3", "b1c3", 1},
        {start_fen, "b1c3", "Nb1xc3", 1},
        {start_fen, "b1c3", "b1a3", 0},
        {start_fen, "b1c3", "Nc3", 0},
        {start_fen, "e2e4", "e2e4!", 1},
        {start_fen, "e2e4", "E2E4", 0},
        {start_fen, "e2e4", "", 0},
        {start_fen, "e2e4", "e2", 0},
        {"1n5k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e7e8", 0},
        {"1n5k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e7e8:q", 1},
        {"1n5k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e7e8=Q", 1},
        {"1n5k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e7e8q", 1},
        {"1n5k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e7e8n", 0},
        {"1n5k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e7e8N", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "O-O", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "O-O-O", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "e1g1", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "0-0", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", "o-o-o", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", "e8c8", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "o-o", 1},
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        const tmove *m = nullptr;
        // m points into this vector, so it needs a name that outlives the search loop; looping
        // over legal_moves() directly would leave m dangling.
        std::vector<tmove> moves = legal_moves();
        for (const tmove &x : moves)
            if (coord(x) == c.move)
                m = &x;
        // Stops before the null pointer would be dereferenced if a row names a move that is not
        // legal in its position.
        ASSERT_NE(m, nullptr) << c.move;
        EXPECT_EQ(text_names_move(c.text, *m), c.expected) << c.fen << " " << c.move << " text " << c.text;
    }
}
