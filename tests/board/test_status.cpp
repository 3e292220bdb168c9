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
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 1", 2},                               // stalemate before fifty moves
        {"7k/8/8/8/8/8/8/K5R1 w - - 100 1", 1},                                // fifty moves
        {"R6k/8/6K1/8/8/8/8/8 b - - 100 1", 3},                                // mate with the fiftieth move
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

// Positions repeat under the rules only with the same castling and
// en-passant rights.  The hash key holds neither: a king that steps away and
// back, or a double pawn step beside an enemy pawn, made the key test count
// a position one time too many and claim a draw that the rules do not give.
TEST_F(Board, RepetitionNeedsTheSameRights) {
    const std::vector<std::string> king_there_and_back = {"e1d1", "a5a4", "d1e1", "a4a5"};
    const std::vector<std::string> shuffle = {"e8e7", "g1f3", "e7e8", "f3g1"};
    struct {
        const char *what, *fen, *first;
        const std::vector<std::string> &cycle;
        int status_after_two, status_after_three;  // cycles after the first move
    } cases[] = {
        {"castling rights given up by the first cycle",
         "r3k2r/pp2np1p/3p1Q2/q1pP1bN1/2P1p3/P7/P3PPPP/R3KB1R w KQkq - 1 8", nullptr, king_there_and_back, 0, 1},
        {"double step beside an enemy pawn", "4k3/8/8/8/3p4/8/4P3/4K1N1 w - - 0 1", "e2e4", shuffle, 0, 1},
        {"double step with no pawn beside it", "4k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1", "e2e4", shuffle, 1, 1},
        {"en-passant square of the FEN", "4k3/8/8/8/3pP3/8/8/4K1N1 b - e3 0 1", nullptr, shuffle, 0, 1},
    };
    for (auto &c : cases) {
        ASSERT_EQ(set_fen(c.fen), 0) << c.what;
        if (c.first) {
            ASSERT_TRUE(play(c.first)) << c.what;
        }
        ASSERT_TRUE(play_all(c.cycle)) << c.what;
        EXPECT_EQ(game_status(), 0) << c.what;
        ASSERT_TRUE(play_all(c.cycle)) << c.what;
        EXPECT_EQ(game_status(), c.status_after_two) << c.what;
        ASSERT_TRUE(play_all(c.cycle)) << c.what;
        EXPECT_EQ(game_status(), c.status_after_three) << c.what;
    }
}

TEST_F(Board, FiftyMoves) {
    // A mate given by the move that brings the clock to 100 ends the game
    // as a mate; any other move that reaches 100 draws.
    ASSERT_EQ(set_fen("7k/8/6K1/8/8/8/8/R7 w - - 99 1"), 0);
    ASSERT_TRUE(play("a1a8"));
    EXPECT_EQ(G[gamecnt].rule50, 100);
    EXPECT_EQ(game_status(), 3);
    ASSERT_EQ(set_fen("7k/8/6K1/8/8/8/8/R7 w - - 99 1"), 0);
    ASSERT_TRUE(play("a1a2"));
    EXPECT_EQ(game_status(), 1);
    // A capture resets the clock.
    ASSERT_EQ(set_fen("7k/8/6K1/8/8/8/8/R6r w - - 40 1"), 0);
    ASSERT_TRUE(play("a1h1"));
    EXPECT_EQ(G[gamecnt].rule50, 0);
}
