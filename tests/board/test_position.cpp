// Position state, hash key, distance table, FEN reading and writing, and the
// board diagram.
#include <cstdio>
#include <cstring>
#include <random>

#include "board_test.h"

TEST_F(Board, StartPositionState) {
    EXPECT_EQ(gamecnt, 0);
    EXPECT_EQ(side, WHITE);
    const int material = 8 * 100 + 2 * 350 + 2 * 350 + 2 * 550 + 1050;
    EXPECT_EQ(G[0].mtrl, material);
    EXPECT_EQ(G[0].xmtrl, material);
    EXPECT_EQ(G[0].castle, 0);
    EXPECT_EQ(G[0].rule50, 0);
    EXPECT_EQ(G[0].hash, compute_hash());
    EXPECT_TRUE(board_ok());

    // King first, then the other pieces in ascending square order.
    std::vector<int> white = {E1, A1, B1, C1, D1, F1, G1, H1, A2, B2, C2, D2, E2, F2, G2, H2};
    std::vector<int> black = {E8, A7, B7, C7, D7, E7, F7, G7, H7, A8, B8, C8, D8, F8, G8, H8};
    EXPECT_EQ(list_of(WHITE), white);
    EXPECT_EQ(list_of(BLACK), black);
    EXPECT_EQ(plist[E1].prev, WHITE);
    EXPECT_EQ(plist[E8].prev, BLACK);
}

TEST_F(Board, HashKey) {
    // The first hrnd entries are fixed by the file formats; all are distinct.
    const uint32_t first[8] = {0x8c78407c, 0xc3667b4a, 0x22ad4ced, 0x0bcae627,
                               0x5be2a9a3, 0xc4940655, 0x274c9dcb, 0xb55eb368};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(hrnd[i], first[i]);
    for (int i = 0; i < 768; i++)
        for (int j = i + 1; j < 768; j++)
            ASSERT_NE(hrnd[i], hrnd[j]) << i << " " << j;

    // A black pawn alone on a1 (with the kings) uses entry 0; white king on h8 entry 11 * 64 + 63.
    ASSERT_EQ(set_fen("7K/8/8/8/8/8/8/p6k w - - 0 1"), 1);  // pawn on the first rank: refused
    ASSERT_EQ(set_fen("7K/8/8/8/8/8/8/7k w - - 0 1"), 0);
    EXPECT_EQ(compute_hash(), hrnd[11 * 64 + 63] ^ hrnd[10 * 64 + 7]);

    // Black to move differs by exactly the side constant; castling rights and
    // en passant do not enter the key.
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"), 0);
    const uint32_t white_to_move = G[gamecnt].hash;
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"), 0);
    const uint32_t with_ep = G[gamecnt].hash;
    EXPECT_EQ(white_to_move ^ with_ep, side_key);
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - - 0 1"), 0);
    EXPECT_EQ(G[gamecnt].hash, with_ep);
}

TEST_F(Board, Distances) {
    struct {
        int a, b, sum, max, mix, min;
    } cases[] = {
        {A1, H8, 14, 7, 7, 7}, {E1, G2, 3, 2, 3, 1}, {D4, D4, 0, 0, 0, 0}, {A1, B3, 3, 2, 3, 1}, {H1, A1, 7, 7, 14, 0},
    };
    for (auto &c : cases) {
        const tdist &d = dist[c.a][c.b];
        EXPECT_EQ(d.sum, c.sum) << c.a << "-" << c.b;
        EXPECT_EQ(d.max, c.max) << c.a << "-" << c.b;
        EXPECT_EQ(d.mix, c.mix) << c.a << "-" << c.b;
        EXPECT_EQ(d.min, c.min) << c.a << "-" << c.b;
        EXPECT_EQ(dist[c.b][c.a].mix, c.mix);
    }
    EXPECT_EQ(dist[20][21].max, 0);  // outside 21..98: zero
    EXPECT_EQ(dist[30][39].sum, 9);  // frame squares inside the range follow the formulas
}

TEST_F(Board, FenRoundTrips) {
    const char *fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 37 60",
        "4k3/8/8/8/8/8/8/R3K3 w Q - 12 300",
    };
    for (const char *fen : fens) {
        ASSERT_EQ(set_fen(fen), 0) << fen;
        char text[fen_text_size];
        EXPECT_EQ(fen_text(text), static_cast<int>(strlen(fen)));
        EXPECT_EQ(std::string(text), fen);
        EXPECT_TRUE(board_ok()) << fen;
    }
}

TEST_F(Board, FenFields) {
    // After 1. e4: a made-up node 0 holding the double step e2-e4.
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"), 0);
    EXPECT_EQ(gamecnt, 1);
    EXPECT_EQ(G[0].m.from, E2);
    EXPECT_EQ(G[0].m.to, E4);
    EXPECT_EQ(G[0].m.piece, PAWN | WHITE);
    EXPECT_EQ(G[0].m.newpiece, PAWN | WHITE);
    EXPECT_EQ(G[0].m.special, E3);
    EXPECT_EQ(G[0].mtrl, G[1].xmtrl);

    // '-' in place of the square: no made-up node.
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"), 0);
    EXPECT_EQ(gamecnt, 1);
    EXPECT_EQ(G[0].m.piece, 0);

    // A square with no pawn that could just have moved there records nothing.
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1"), 0);
    EXPECT_EQ(G[0].m.piece, 0);
    // Nor does one whose crossed squares are occupied (a knight on e3).
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/4P3/4N3/PPPP1PPP/R1BQKBNR b KQkq e3 0 1"), 0);
    EXPECT_EQ(G[0].m.piece, 0);

    // White to move at move 1 after a double step: read as move 2 so that the
    // capture keeps its node.
    ASSERT_EQ(set_fen("rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 1"), 0);
    EXPECT_EQ(gamecnt, 2);
    EXPECT_EQ(G[1].m.from, E7);
    EXPECT_EQ(texts(legal_moves()).back(), "d5e6");

    // Only the side to move: no rights, clock 0, move 1.
    ASSERT_EQ(set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"), 0);
    EXPECT_EQ(gamecnt, 0);
    EXPECT_EQ(G[0].castle, 15);
    EXPECT_EQ(G[0].rule50, 0);

    // A clock of 99 is kept (the next reversible move reaches the fifty-move
    // draw), larger ones are kept as 100; huge numbers do not overflow.
    ASSERT_EQ(set_fen("4k3/8/8/8/8/8/8/4K3 w - - 99 10"), 0);
    EXPECT_EQ(G[gamecnt].rule50, 99);
    EXPECT_EQ(gamecnt, 18);
    ASSERT_EQ(set_fen("4k3/8/8/8/8/8/8/4K3 b - - 99999999999999999999 3"), 0);
    EXPECT_EQ(G[gamecnt].rule50, 100);
    EXPECT_EQ(gamecnt, 5);

    // Castling letters after the castling field grant nothing.
    ASSERT_EQ(set_fen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1 c0 \"KQkq\";"), 0);
    EXPECT_EQ(G[gamecnt].castle, 15);

    // Rights without their king or rook at home are dropped.
    ASSERT_EQ(set_fen("r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1"), 0);
    EXPECT_EQ(G[gamecnt].castle, 2 | 4);
    ASSERT_EQ(set_fen("r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1"), 0);
    EXPECT_EQ(G[gamecnt].castle, 3);
}

TEST_F(Board, FenRefused) {
    const char *bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",            // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // a 9
        "rnbqkbnr/pppppppp/08/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // a 0
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // nine squares
        "rnbqkbnr/pppppppp/72/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // digit carries past h
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPP/RNBQKBNR w KQkq - 0 1",    // seven squares, then '/'
        "rnbqkbnr/pppxpppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // an x
        "rnbqkbnr/pppppppp/8/8 /8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // a space inside
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",                // no side to move
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1",   // side letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b- KQkq - 0 1",  // junk after the side letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b9 KQkq - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w0",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR wx KQkq - 0 1",
        // what the rest of the engine cannot handle:
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",    // no black king
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKKNR w KQkq - 0 1",  // two white kings
        "rnbqkbnP/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w KQkq - 0 1",  // pawn on the last rank
        "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",                            // pawn on the first rank
        "4k3/8/8/8/8/8/8/4R2K w - - 0 1",                            // side not to move in check
        "8/8/8/8/8/8/3k4/4K3 b - - 0 1",                             // kings next to each other
        "7k/8/8/8/QQQQQQQQ/QQQQQQQQ/8/K7 w - - 0 1",                 // impossible material
        "7k/8/8/8/PPPPPPPP/PPPPPPPP/8/K7 w - - 0 1",
        "4k3/8/8/8/8/8/8/4K3 b - - 0 449",  // move number past the stack limit
    };
    for (const char *fen : bad) {
        ASSERT_EQ(set_fen(start_fen), 0);
        ASSERT_TRUE(play("e2e4"));
        std::string out = stdout_of([&] { EXPECT_EQ(set_fen(fen), 1) << fen; });
        EXPECT_EQ(out, "") << fen;  // the caller tells the user
        // The position before the refused text is still in use, whole.
        EXPECT_EQ(gamecnt, 1) << fen;
        EXPECT_EQ(board[E4], PAWN | WHITE) << fen;
        EXPECT_TRUE(board_ok()) << fen;
    }
    // The last move number that fits.
    EXPECT_EQ(set_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 450"), 1);
    EXPECT_EQ(set_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 449"), 0);
    EXPECT_EQ(gamecnt, game_stack_limit);
    EXPECT_TRUE(game_stack_full());
    EXPECT_EQ(set_fen("4k3/8/8/8/8/8/8/4K3 b - - 0 448"), 0);
    EXPECT_EQ(gamecnt, game_stack_limit - 1);
    EXPECT_FALSE(game_stack_full());
}

TEST_F(Board, ShowBoard) {
    const std::string border = "  +---+---+---+---+---+---+---+---+";
    const std::string expected =
        border + "\n" + "  | *R| *N| *B| *Q| *K| *B| *N| *R|\n" + border + "\n" +
        "  | *P| *P| *P| *P| *P| *P| *P| *P|\n" + border + "\n" + "  |   |   |   |   |   |   |   |   |\n" + border +
        "\n" + "  |   |   |   |   |   |   |   |   |\n" + border + "\n" + "  |   |   |   |   |   |   |   |   |\n" +
        border + "\n" + "  |   |   |   |   |   |   |   |   |\n" + border + "\n" +
        "  | P | P | P | P | P | P | P | P |\n" + border + "\n" + "  | R | N | B | Q | K | B | N | R |\n" + border +
        "   White to move\n";
    ASSERT_EQ(expected.size(), 628u);
    char buffer[700];
    memset(buffer, 'x', sizeof buffer);
    show_board(buffer);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(buffer[628], 0);

    ASSERT_TRUE(play("e2e4"));
    show_board(buffer);
    EXPECT_EQ(std::string(buffer).substr(628 - 17), "   Black to move\n");
}

// Hostile text: mutations of real FENs and random bytes.  A refused text
// leaves the previous position whole; an accepted one gives a consistent
// position whose moves fit a move list.
TEST_F(Board, FenSurvivesGarbage) {
    const char *seeds[] = {
        start_fen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
        "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1",
    };
    const char alphabet[] = "pnbrqkPNBRQK12345678/ -wbKQkqabcdefgh0936x\t";
    std::mt19937 rng(7);
    int accepted = 0;
    for (int round = 0; round < 6000; round++) {
        std::string text = seeds[rng() % 4];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; e++) {
            const size_t at = rng() % (text.size() + 1);
            const char ch = alphabet[rng() % (sizeof alphabet - 1)];
            switch (rng() % 3) {
            case 0:
                if (at < text.size())
                    text[at] = ch;
                break;
            case 1: text.insert(text.begin() + static_cast<long>(at), ch); break;
            default:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            }
        }
        if (round % 7 == 0)
            text = std::string(static_cast<size_t>(rng() % 90), static_cast<char>(' ' + rng() % 95));
        ASSERT_EQ(set_fen(start_fen), 0);
        testing::internal::CaptureStdout();
        const int r = set_fen(text.c_str());
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(board_ok()) << text;
        if (r != 0) {
            ASSERT_EQ(G[0].hash, compute_hash()) << "refused text changed the position: " << text;
            continue;
        }
        accepted++;
        tmove list[max_moves];
        int n;
        generate(list, n, in_check());
        ASSERT_LE(n, 218) << text;
        ASSERT_LE(gamecnt, game_stack_limit) << text;
        perft(2);
        ASSERT_TRUE(board_ok()) << text;
    }
    EXPECT_GT(accepted, 300);
}

TEST_F(Board, MostMovesFitTheList) {
    ASSERT_EQ(set_fen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"), 0);
    EXPECT_EQ(legal_moves().size(), 218u);
}
