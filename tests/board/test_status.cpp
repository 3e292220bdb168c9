// Game status: mate, stalemate and the draw rules.
#include "board_test.h"

namespace {

bool play_all(const std::vector<std::string> &moves) {
    for (const std::string &m : moves)
        if (!play(m))
            return false;
    return true;
}

}  // namespace

TEST_F(Board, GameStatusOfPositions) {
    struct {
        const char *fen;
        int status;
    } cases[] = {
        {start_fen, 0},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 3},  // fool's mate
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 2},                                 // stalemate
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 1", 2},                               // a FEN clock is kept as 50
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", 1},                                 // king and bishop
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 1},
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 0},  // two knights
        {"4kb2/8/8/8/8/8/8/4KN2 w - - 0 1", 0},  // knight against bishop
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 0},
        {"4k2R/8/4K3/8/8/8/8/8 b - - 0 1", 3},  // back-rank mate
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        EXPECT_EQ(game_status(), c.status) << c.fen;
    }
}

TEST_F(Board, NoMaterial) {
    struct {
        const char *fen;
        int expected;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1},   {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", 1},
        {"4kn2/8/8/8/8/8/8/4K3 w - - 0 1", 1},  {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 0},
        {"4kb2/8/8/8/8/8/8/4KN2 w - - 0 1", 0}, {"4k3/8/8/8/8/8/8/4KQ2 w - - 0 1", 0},
        {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", 0},  {"4kr2/8/8/8/8/8/8/4K3 w - - 0 1", 0},
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0) << c.fen;
        EXPECT_EQ(no_material(), c.expected) << c.fen;
    }
}

TEST_F(Board, FoolsMateAndEngineStops) {
    ASSERT_TRUE(play_all({"f2f3", "e7e5", "g2g4"}));
    EXPECT_EQ(game_status(), 0);
    ASSERT_TRUE(play("d8h4"));
    EXPECT_EQ(game_status(), 3);
}

TEST_F(Board, Repetition) {
    settings.machine = 3;
    const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
    ASSERT_TRUE(play_all(shuffle));
    EXPECT_EQ(repetition(1), 1);  // the start position, second time
    EXPECT_EQ(repetition(2), 0);
    EXPECT_EQ(game_status(), 0);
    EXPECT_EQ(settings.machine, 3);
    ASSERT_TRUE(play_all(shuffle));
    EXPECT_EQ(repetition(2), 1);  // third time
    EXPECT_EQ(game_status(), 1);
    EXPECT_EQ(settings.machine, 3);  // the status only reports

    // Same position with the other side to move is no repetition.
    ASSERT_EQ(set_fen(start_fen), 0);
    ASSERT_TRUE(play_all({"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1"}));
    EXPECT_EQ(repetition(1), 0);

    // A pawn move in between cuts the history off.
    ASSERT_EQ(set_fen(start_fen), 0);
    ASSERT_TRUE(play_all({"g1f3", "g8f6", "f3g1", "f6g8", "e2e3", "e7e6", "g1f3", "g8f6", "f3g1", "f6g8"}));
    EXPECT_EQ(repetition(1), 1);
    EXPECT_EQ(repetition(2), 0);
}

TEST_F(Board, FiftyMoves) {
    // A mate given by the move that brings the clock to 100 is a draw.
    ASSERT_EQ(set_fen("7k/8/6K1/8/8/8/8/R7 w - - 0 1"), 0);
    G[gamecnt].rule50 = 99;
    ASSERT_TRUE(play("a1a8"));
    EXPECT_EQ(G[gamecnt].rule50, 100);
    EXPECT_EQ(game_status(), 1);
    // One half-move earlier it is mate.
    ASSERT_EQ(set_fen("7k/8/6K1/8/8/8/8/R7 w - - 0 1"), 0);
    G[gamecnt].rule50 = 98;
    ASSERT_TRUE(play("a1a8"));
    EXPECT_EQ(game_status(), 3);
    // A capture resets the clock.
    ASSERT_EQ(set_fen("7k/8/6K1/8/8/8/8/R6r w - - 40 1"), 0);
    ASSERT_TRUE(play("a1h1"));
    EXPECT_EQ(G[gamecnt].rule50, 0);
}
