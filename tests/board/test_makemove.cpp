// Making and unmaking moves: the incremental key, material, counters,
// castling rights and piece lists against a recount, over chosen cases and
// over random legal playouts.
#include <algorithm>
#include <cstring>
#include <random>

#include "board_test.h"

namespace {

struct Snapshot {
    uint8_t b[120];
    uint8_t s;
    int32_t cnt, p, d;
    tgamenode node;
    std::vector<int> white, black;

    static Snapshot take() {
        Snapshot x;
        memcpy(x.b, board, sizeof board);
        x.s = side;
        x.cnt = gamecnt;
        x.p = ply;
        x.d = depth;
        x.node = G[gamecnt];
        x.white = list_of(WHITE);
        x.black = list_of(BLACK);
        return x;
    }
};

std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin() + 1, v.end());  // the king stays first
    return v;
}

// Compares the state after unmaking with the state before the move; lists
// must hold the same pieces, the king first (their order may change).
void expect_restored(const Snapshot &a, const std::string &what) {
    EXPECT_EQ(std::memcmp(a.b, board, sizeof board), 0) << what;
    EXPECT_EQ(a.s, side) << what;
    EXPECT_EQ(a.cnt, gamecnt) << what;
    EXPECT_EQ(a.p, ply) << what;
    EXPECT_EQ(a.d, depth) << what;
    EXPECT_EQ(a.node.hash, G[gamecnt].hash) << what;
    EXPECT_EQ(a.node.mtrl, G[gamecnt].mtrl) << what;
    EXPECT_EQ(a.node.xmtrl, G[gamecnt].xmtrl) << what;
    EXPECT_EQ(a.node.castle, G[gamecnt].castle) << what;
    EXPECT_EQ(a.node.rule50, G[gamecnt].rule50) << what;
    EXPECT_EQ(sorted(a.white), sorted(list_of(WHITE))) << what;
    EXPECT_EQ(sorted(a.black), sorted(list_of(BLACK))) << what;
}

const tmove *find(const std::vector<tmove> &moves, const std::string &text) {
    for (const tmove &m : moves)
        if (coord(m) == text)
            return &m;
    return nullptr;
}

}  // namespace

// Random legal games from varied positions (fixed seed): every legal move
// of every position on the way is made and taken back with full checks,
// child_hash and child_key must predict the key, check_after the check,
// count_moves and the perft's count_child the number of moves, and the
// perft's make and unmake must leave board, lists, side and castling rights
// as the full ones do.
TEST_F(Board, RandomPlayoutsKeepInvariants) {
    const char *starts[] = {
        start_fen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/1P6/8/3pP3/8/8/6p1/4K3 w - d6 0 30",
        "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    };
    std::mt19937 rng(20261220);
    int checked = 0;
    for (const char *fen : starts) {
        for (int game = 0; game < 6; game++) {
            ASSERT_EQ(set_fen(fen), 0);
            ply = 0;
            depth = 0;
            for (int half = 0; half < 160; half++) {
                std::vector<tmove> moves = legal_moves();
                if (moves.empty() || G[gamecnt].rule50 >= 100)
                    break;
                EXPECT_EQ(count_moves(attacked(plist[side].next, side ^ 3)), static_cast<int>(moves.size()))
                    << fen << " after " << half;
                pins_before_children();
                for (const tmove &m : moves) {
                    const std::string what = std::string(fen) + " after " + std::to_string(half) + ": " + coord(m);
                    Snapshot before = Snapshot::take();
                    child_hash(m);
                    const uint32_t predicted = G[gamecnt].hash;
                    EXPECT_EQ(gamecnt, before.cnt + 1);
                    EXPECT_EQ(depth, before.d - m.cost);
                    gamecnt--;
                    depth += m.cost;
                    EXPECT_EQ(child_key(m), predicted) << what;
                    EXPECT_EQ(std::memcmp(before.b, board, sizeof board), 0);

                    make_move(m);
                    ASSERT_TRUE(board_ok()) << what;
                    EXPECT_EQ(G[gamecnt].hash, predicted) << what;
                    EXPECT_EQ(ply, before.p + 1);
                    EXPECT_EQ(side, before.s ^ 3);
                    EXPECT_EQ(attacked(plist[side ^ 3].next, side), 0) << what;  // the move was legal
                    EXPECT_EQ(check_after(m), attacked(plist[side].next, side ^ 3)) << what;
                    EXPECT_EQ(count_child(m, check_after(m)), static_cast<int>(legal_moves().size())) << what;
                    Snapshot made = Snapshot::take();
                    unmake_move(m);
                    ASSERT_TRUE(board_ok()) << what;
                    expect_restored(before, what);

                    perft_make(m);
                    EXPECT_EQ(std::memcmp(made.b, board, sizeof board), 0) << what;
                    EXPECT_EQ(side, made.s) << what;
                    EXPECT_EQ(gamecnt, made.cnt) << what;
                    EXPECT_EQ(G[gamecnt].castle, made.node.castle) << what;
                    EXPECT_EQ(list_of(WHITE), made.white) << what;
                    EXPECT_EQ(list_of(BLACK), made.black) << what;
                    perft_unmake(m);
                    EXPECT_EQ(std::memcmp(before.b, board, sizeof board), 0) << what;
                    EXPECT_EQ(side, before.s) << what;
                    EXPECT_EQ(gamecnt, before.cnt) << what;
                    EXPECT_EQ(sorted(list_of(WHITE)), sorted(before.white)) << what;
                    EXPECT_EQ(sorted(list_of(BLACK)), sorted(before.black)) << what;
                    checked++;
                }
                make_move(moves[rng() % moves.size()]);
            }
        }
    }
    EXPECT_GT(checked, 20000);
}

TEST_F(Board, CastlingRightsLost) {
    struct {
        const char *fen, *move;
        int castle;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", 1 | 4},  // rook leaves h1, takes on h8
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", 2 | 8},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8d8", 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", 12},
        {"r3k2r/8/8/8/8/6B1/8/R3K2R w KQkq - 0 1", "g3b8", 0},
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0);
        ASSERT_TRUE(play(c.move)) << c.move;
        EXPECT_EQ(G[gamecnt].castle, c.castle) << c.fen << " " << c.move;
    }
}

TEST_F(Board, CastlingMovesKingAndRook) {
    ASSERT_EQ(set_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1"), 0);
    const std::vector<int> white_before = list_of(WHITE);  // e1 a1 h1
    ASSERT_TRUE(play("O-O"));
    EXPECT_EQ(board[G1], KING | WHITE);
    EXPECT_EQ(board[F1], ROOK | WHITE);
    EXPECT_EQ(board[E1], EMPTY);
    EXPECT_EQ(board[H1], EMPTY);
    EXPECT_EQ(list_of(WHITE), (std::vector<int>{G1, A1, F1}));  // each keeps its place
    EXPECT_EQ(G[gamecnt].rule50, 6);
    ASSERT_TRUE(play("O-O-O"));
    EXPECT_EQ(board[C8], KING | BLACK);
    EXPECT_EQ(board[D8], ROOK | BLACK);
    EXPECT_EQ(list_of(BLACK), (std::vector<int>{C8, D8, H8}));
    EXPECT_TRUE(board_ok());
    unmake_move(G[gamecnt - 1].m);
    unmake_move(G[gamecnt - 1].m);
    EXPECT_EQ(list_of(WHITE), white_before);
    EXPECT_TRUE(board_ok());
}

TEST_F(Board, CaptureAndPromotion) {
    // a7xb8=Q taking a rook.
    ASSERT_EQ(set_fen("1r2k3/P7/8/8/8/8/8/4K3 w - - 7 40"), 0);
    const int mtrl = G[gamecnt].mtrl, xmtrl = G[gamecnt].xmtrl;
    std::vector<tmove> moves = legal_moves();
    const tmove *m = find(moves, "a7b8q");
    ASSERT_NE(m, nullptr);
    make_move(*m);
    EXPECT_EQ(G[gamecnt].mtrl, xmtrl - 550);         // black, now to move, lost the rook
    EXPECT_EQ(G[gamecnt].xmtrl, mtrl + 1050 - 100);  // white's pawn became a queen
    EXPECT_EQ(G[gamecnt].rule50, 0);
    EXPECT_EQ(board[B8], QUEEN | WHITE);
    unmake_move(*m);
    // The captured rook comes back directly after its king.
    EXPECT_EQ(board[B8], ROOK | BLACK);
    EXPECT_EQ(board[A7], PAWN | WHITE);
    EXPECT_EQ(list_of(BLACK), (std::vector<int>{E8, B8}));
    EXPECT_TRUE(board_ok());

    // Taking back a capture puts the captured piece second in its list.
    ASSERT_EQ(set_fen("4k3/pppp4/8/8/8/8/8/3QK3 w - - 0 1"), 0);
    EXPECT_EQ(list_of(BLACK), (std::vector<int>{E8, A7, B7, C7, D7}));
    moves = legal_moves();
    m = find(moves, "d1d7");
    ASSERT_NE(m, nullptr);
    make_move(*m);
    unmake_move(*m);
    EXPECT_EQ(list_of(BLACK), (std::vector<int>{E8, D7, A7, B7, C7}));
}

TEST_F(Board, EnPassantCapture) {
    ASSERT_EQ(set_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 9 2"), 0);
    const int mtrl = G[gamecnt].mtrl;
    std::vector<tmove> moves = legal_moves();
    const tmove *m = find(moves, "e5d6");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->special, D5);
    make_move(*m);
    EXPECT_EQ(G[gamecnt].mtrl, G[gamecnt - 1].xmtrl - 100);
    EXPECT_EQ(G[gamecnt].xmtrl, mtrl);
    EXPECT_EQ(board[D5], EMPTY);
    EXPECT_EQ(board[D6], PAWN | WHITE);
    EXPECT_EQ(G[gamecnt].rule50, 0);
    EXPECT_TRUE(board_ok());
    unmake_move(*m);
    EXPECT_EQ(board[D5], PAWN | BLACK);
    EXPECT_EQ(board[E5], PAWN | WHITE);
    EXPECT_EQ(board[D6], EMPTY);
    EXPECT_TRUE(board_ok());
}

// The null move passes the turn: the key, the material counters and the
// fifty-move counter follow, the castling rights stay, and an en-passant
// capture that the last real move allowed is gone once both sides have
// passed.  Taking both passes back restores the position, the capture
// included.
TEST_F(Board, NullMovePassesTheTurn) {
    ASSERT_EQ(set_fen("r3k3/8/8/8/3p4/8/4P3/4K2R w Kq - 3 20"), 0);
    std::vector<tmove> moves = legal_moves();
    const tmove *push = find(moves, "e2e4");
    ASSERT_NE(push, nullptr);
    make_move(*push);
    ASSERT_NE(find(legal_moves(), "d4e3"), nullptr);
    const Snapshot before = Snapshot::take();
    make_null_move();
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(ply, before.p + 1);
    EXPECT_EQ(G[gamecnt].hash, compute_hash());
    EXPECT_EQ(G[gamecnt].mtrl, before.node.xmtrl);
    EXPECT_EQ(G[gamecnt].xmtrl, before.node.mtrl);
    EXPECT_EQ(G[gamecnt].rule50, before.node.rule50 + 1);
    EXPECT_EQ(G[gamecnt].castle, before.node.castle);
    EXPECT_TRUE(board_ok());
    make_null_move();
    EXPECT_EQ(find(legal_moves(), "d4e3"), nullptr);
    EXPECT_TRUE(board_ok());
    unmake_null_move();
    unmake_null_move();
    expect_restored(before, "two passes taken back");
    EXPECT_NE(find(legal_moves(), "d4e3"), nullptr);
}
