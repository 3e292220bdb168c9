// Games at the console: the engine's turn and its announcements, play in
// "both" mode, test positions, input that reaches a running search, and
// pondering with its hit and its miss.
#include <string>

#include "harness.h"

using namespace shell_test;

namespace {

// Text between `from` and the next line feed.
std::string line_at(const std::string &s, size_t from) {
    size_t end = s.find('\n', from);
    return s.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

TEST(Game, EngineAnswersAndAnnounces) {
    // Polling off: the searches are not disturbed by the lines that follow.
    run_result r = run("-l- -o- -b-", "new\ndepth 3\ne2e4\nd2d4\n");
    EXPECT_EQ(r.status, 0);
    std::string out = after_startup(r.out);
    size_t first = out.find("\nyour move is Pe2-e4  \nmy move is ");
    ASSERT_NE(first, std::string::npos) << out;
    // In xboard mode the move number and the coordinate move follow on a
    // line of their own.
    size_t number = out.find("\n1. ... ", first);
    ASSERT_NE(number, std::string::npos) << out;
    std::string coord = line_at(out, number + 8);
    ASSERT_EQ(coord.size(), 5u) << coord;
    EXPECT_EQ(coord[4], ' ');
    EXPECT_TRUE(coord[1] == '7' || coord[1] == '8') << coord;  // Black's move
    EXPECT_NE(out.find("\nyour move is Pd2-d4  \nmy move is ", number), std::string::npos) << out;
    EXPECT_NE(out.find("\n2. ... ", number), std::string::npos) << out;
    EXPECT_EQ(out.find("Illegal"), std::string::npos) << out;
}

TEST(Game, ConsoleModeAnnouncesWithoutCoordinates) {
    run_result r = run("-l- -o- -b- -x-", "new\ndepth 2\ne2e4\n");
    std::string out = after_startup(r.out);
    size_t at = out.find("my move is ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(line_at(out, at).size(), std::string("my move is Pe7-e5  ").size()) << out;
    EXPECT_EQ(out.find(". ... "), std::string::npos) << out;
}

TEST(Game, BothModeStopsAtDrawByRule) {
    // White takes the last pawn: bare kings, a draw by rule, and the engine
    // stops playing.
    run_result r = run("-l- -o- -b-", "setboard 4k3/8/8/8/8/8/3p4/4K3 w - - 0 1\ndepth 3\nboth\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(after_startup(r.out), "[ white, 1 ]\n[ white, 1 ]\nsearch depth 3\n[ white, 1 ]\nmachine plays both\n"
                                    "my move is Ke1xd2  \n1. ... e1d2 \n1/2-1/2 {Drawn game}\n[ black, 1 ]\n");
}

TEST(Game, BothModePlaysToMate) {
    // Black to move, then White mates: the engine plays both sides to the
    // end and waits.
    run_result r = run("-l- -o- -b-", "setboard 6k1/8/6K1/8/8/8/8/Q7 b - - 0 1\ndepth 3\nboth\n");
    std::string out = after_startup(r.out);
    EXPECT_NE(out.find("\n1. ... g8"), std::string::npos) << out;
    size_t mate = out.find("\n1-0 {White mates}\n[ black, ");
    ASSERT_NE(mate, std::string::npos) << out;
    EXPECT_EQ(out.find('\n', mate + 20), out.size() - 1) << out;  // nothing after the prompt
}

// Resigning.  Black is mated next move whatever it plays, so every turn
// here scores -29998; the position is set anew before each of five turns.
// The engine resigns on the fourth hopeless turn in a row and the fifth,
// and only when the score is below minus the threshold, after half-move
// 20, and with the opponent's clock above 20 seconds and, counting nine
// increments, above 90 (a tenth and three tenths of a base time under five
// minutes; no clock test without a game clock or before one is told).  The
// resignation does not stop the turn: the move is announced after it.
TEST(Game, ResignsAtTheThreshold) {
    struct resign_case {
        const char *what;
        int resign;
        const char *level;
        int otim, move_number, resignations;  // otim -1: none sent
        // Black's only move is Ka7, a queen and a rook down: a reply
        // played unsearched still counts as hopeless.
        const char *position = "7k/p7/6K1/8/8/8/8/1R6 b - - 0 ";
    } cases[] = {
        {"below the threshold", 29997, "40 5 0", 30000, 30, 2},
        {"at the threshold", 29998, "40 5 0", 30000, 30, 0},
        {"resigning off", 0, "40 5 0", 30000, 30, 0},
        {"half-move 20 after the turn", 29997, "40 5 0", 30000, 10, 0},
        {"half-move 22 after the turn", 29997, "40 5 0", 30000, 11, 2},
        {"opponent clock 90 seconds", 29997, "40 5 0", 9000, 30, 0},
        {"opponent clock 90.01 seconds", 29997, "40 5 0", 9001, 30, 2},
        {"20 seconds and 72 of increments", 29997, "40 5 8", 2000, 30, 0},
        {"20.01 seconds and 72 of increments", 29997, "40 5 8", 2001, 30, 2},
        {"40 moves in 10 seconds, opponent at 3 seconds", 29997, "40 0:10 0", 300, 30, 0},
        {"40 moves in 10 seconds, opponent at 3.01 seconds", 29997, "40 0:10 0", 301, 30, 2},
        {"one minute and 1 s increments, 9.01 + 9 seconds", 29997, "0 1 1", 901, 30, 2},
        {"one minute and 1 s increments, 9 + 9 seconds", 29997, "0 1 1", 900, 30, 0},
        {"fixed time a move, opponent at 1 second", 29997, "5", 100, 30, 2},
        {"opponent clock never told", 29997, "40 5 0", -1, 30, 2},
        {"the only legal move", 800, "40 5 0", 30000, 30, 2, "k7/2K5/8/8/8/8/7Q/7R b - - 0 "},
    };
    for (const resign_case &c : cases) {
        const std::string fen = "setboard " + std::string(c.position) + std::to_string(c.move_number) + "\n";
        std::string input = "level " + std::string(c.level) + "\ntime 30000\n";
        if (c.otim >= 0)
            input += "otim " + std::to_string(c.otim) + "\n";
        for (int turn = 0; turn < 5; turn++)
            input += fen + "go\n";
        run_result r = run("-l- -o- -b- -r " + std::to_string(c.resign), input);
        EXPECT_EQ(r.status, 0) << c.what;
        const std::string out = after_startup(r.out);
        int turns = 0, resignations = 0;
        for (size_t at = out.find("my move is "); at != std::string::npos; at = out.find("my move is ", at + 1))
            turns++;
        const std::string resigns = "tellics resign\n1-0 {Black resigns}\nmy move is ";
        for (size_t at = out.find(resigns); at != std::string::npos; at = out.find(resigns, at + 1))
            resignations++;
        EXPECT_EQ(turns, 5) << c.what << "\n" << out;
        EXPECT_EQ(resignations, c.resignations) << c.what << "\n" << out;
    }
}

// A front end starts a game from a position with force, setboard, the
// opponent's move and go: in force mode the engine stays out of the game
// until go, whoever is to move after the setboard, and then plays once, for
// the side to move.  (It used to take the setboard as an order to play the
// side not to move: it answered the front end's move, and go made it move
// again, for its opponent.)  At the console a new position still gives the
// engine the side not to move.
TEST(Game, ForceModeSurvivesSetboard) {
    struct force_case {
        const char *what, *args, *input;
        int engine_moves;
        const char *fen;  // the position at the end
    } cases[] = {
        {"xboard: the front end's move, then go", "-l- -o- -b-",
         "xboard\nnew\nsd 3\nforce\nsetboard r1bqkb1r/pppp1ppp/2n2n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 1\n"
         "b1c3\ngo\nfen\n",
         1, " w KQkq - "},
        {"prompts on: a move after setboard stays unanswered", "-l- -o- -b-",
         "new\nforce\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\ne2e4\nfen\n", 0, "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1\n"},
        {"console: the engine takes the side not to move", "-l- -o- -b- -x-",
         "new\ndepth 2\nforce\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\ne2e4\nfen\n", 1, "/8/8/4K3 w - - "},
    };
    for (const force_case &c : cases) {
        run_result r = run(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.what;
        const std::string out = after_startup(r.out);
        int moves = 0;
        for (size_t at = out.find("my move is "); at != std::string::npos; at = out.find("my move is ", at + 1))
            moves++;
        EXPECT_EQ(moves, c.engine_moves) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.fen), std::string::npos) << c.what << "\n" << out;
        EXPECT_EQ(out.find("Illegal"), std::string::npos) << c.what << "\n" << out;
    }
}

// The king steps away and back: the start position had castling rights,
// its returns have none, so after two round trips the position has stood
// on the board twice under the rules, not three times (the front end
// scores a false claim as a loss).  The position after the king's first
// step, without those rights from the start, is the first to come a third
// time.
TEST(Game, DrawClaimCountsCastlingRights) {
    const std::string setup = "xboard\nnew\nsetboard r3k2r/pp2np1p/3p1Q2/q1pP1bN1/2P1p3/P7/P3PPPP/R3KB1R w KQkq - 1 8\n"
                              "force\n";
    const std::string trip = "e1d1\na5a4\nd1e1\na4a5\n";
    run_result two = run("-l- -o- -b-", setup + trip + trip);
    EXPECT_EQ(two.out.find("1/2-1/2"), std::string::npos) << two.out;
    run_result three = run("-l- -o- -b-", setup + trip + trip + "e1d1\n");
    EXPECT_NE(three.out.find("your move is Ke1-d1  \n1/2-1/2 {Drawn game}\n"), std::string::npos) << three.out;
    EXPECT_EQ(three.out.find("1/2-1/2"), three.out.rfind("1/2-1/2")) << three.out;
}

TEST(TestPositions, ScoreAndNotFoundFile) {
    // Rook to a8 mates: the first line names it, the second names a rook
    // move that is not the solution, the third is refused by the reader.
    const std::string solved = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 a1a8\n";
    const std::string unsolved = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 a1a2\n";
    const std::string refused = "6k1/5ppp/9/8/8/8/8/R5K1 w - - 0 1 a1a8\n";
    run_result r = run("-l- -o- -b-", "depth 3\n" + solved + unsolved + refused + unsolved + "fen\n");
    std::string out = after_startup(r.out);
    EXPECT_NE(out.find("\n" + solved), std::string::npos) << out;
    EXPECT_NE(out.find("[ Solution correct     100.00%, 1/1 ]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[ Solution incorrect   50.00%, 1/2 ]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tellusererror Illegal position\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[ Solution incorrect   33.33%, 1/3 ]\n"), std::string::npos) << out;
    // No prompt after a test; the engine does not go on playing: the last
    // test's move stays on the board, Black to move.
    EXPECT_EQ(out.find("]\n[ "), std::string::npos) << out;
    EXPECT_NE(out.find("R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1\n"), std::string::npos) << out;
    EXPECT_EQ(read_file(r.dir + "/notfound.fin"), unsolved + unsolved);
}

TEST(TestPositions, FirstUnsolvedStartsTheFileAnew) {
    std::string dir = make_work_dir();
    write_file(dir + "/notfound.fin", "old contents\n");
    run_result r = run("-l- -o- -b-", "depth 2\n6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 h2h3\n", dir);
    EXPECT_EQ(read_file(dir + "/notfound.fin"), "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 h2h3\n");
}

// ---- input during a search ------------------------------------------------------------

TEST(SearchInput, QuitEndsTheProgramAtOnce) {
    session s("-l- -b-");
    s.send("new\nlevel 60\ne2e4\n");
    ASSERT_NE(s.wait_for("your move is Pe2-e4"), std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(10), 0) << s.out;
    EXPECT_EQ(s.out.find("my move is"), std::string::npos) << s.out;
}

TEST(SearchInput, LeavingTheGameStopsWithoutPlaying) {
    session s("-l- -b-");
    s.send("new\nlevel 60\ne2e4\n");
    ASSERT_NE(s.wait_for("your move is Pe2-e4"), std::string::npos) << s.out;
    s.send("time 500\nforce\nfen\n");
    size_t at = s.wait_for("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n", 0, 15);
    EXPECT_NE(at, std::string::npos) << s.out;
    EXPECT_NE(s.out.find("you play both\n"), std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("my move is"), std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(10), 0);
}

TEST(SearchInput, MoveNowPlaysTheBestMoveSoFar) {
    session s("-l- -b-");
    s.send("new\nlevel 60\ne2e4\n");
    ASSERT_NE(s.wait_for("your move is Pe2-e4"), std::string::npos) << s.out;
    s.send("?\n");
    EXPECT_NE(s.wait_for("\n1. ... ", 0, 15), std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(10), 0);
}

// The end of input during the engine's search acts as quit: the program
// ends at once, without its move.  (It used to play the move first, which
// after a deep search left an engine whose front end had gone searching
// for minutes.)
TEST(SearchInput, EndOfInputEndsTheProgramAtOnce) {
    for (const char *limit : {"depth 40", "sd 40", "level 40 120 0"}) {
        session s("-l- -b-");
        s.send(std::string("xboard\nnew\n") + limit + "\ne2e4\n");
        ASSERT_NE(s.wait_for("your move is Pe2-e4"), std::string::npos) << limit << "\n" << s.out;
        s.close_input();
        EXPECT_EQ(s.finish(), 0) << limit;
        EXPECT_EQ(s.out.find("my move is"), std::string::npos) << limit << "\n" << s.out;
    }
}

TEST(SearchInput, AnalysisFollowsTheMoves) {
    session s("-l- -b-");
    s.send("post\nanalyze\n");
    ASSERT_NE(s.wait_for("analyze mode, type 'exit' to terminate\n"), std::string::npos) << s.out;
    // Thinking lines of White's analysis; "." changes nothing.
    ASSERT_NE(s.wait_for("  5 "), std::string::npos) << s.out;
    s.send(".\n");
    s.send("e2e4\n");
    size_t moved = s.wait_for("your move is Pe2-e4", 0, 15);
    ASSERT_NE(moved, std::string::npos) << s.out;
    // The analysis goes on for Black: its lines begin with black moves.
    size_t line = s.wait_for("\n  4 ", moved, 15);
    ASSERT_NE(line, std::string::npos) << s.out;
    ASSERT_NE(s.wait_for("\n", line + 1, 10), std::string::npos);
    std::string l = line_at(s.out, line + 1);
    ASSERT_GT(l.size(), 34u) << l;
    char rank = l[29];
    EXPECT_TRUE(rank == '7' || rank == '8') << l;
    s.send("exit\nbd\n");
    EXPECT_NE(s.wait_for("Black to move", moved, 15), std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(10), 0);
    EXPECT_EQ(s.out.find("my move is"), std::string::npos) << s.out;
}

// ---- pondering ---------------------------------------------------------------------------

// Play 1.e4, let the engine answer and ponder; returns the expected reply
// ("Hint: ") in coordinates.
std::string start_pondering(session &s) {
    s.send("new\nlevel 1\ne2e4\n");
    size_t hint = s.wait_for("Hint: ", 0, 30);
    if (hint == std::string::npos || s.wait_for("\n", hint, 10) == std::string::npos)
        return "";
    return coordinate_of(line_at(s.out, hint + 6));
}

TEST(Pondering, HitAnswersWithoutNewSearch) {
    session s("-l- -b- -p+ -s+");
    std::string hint = start_pondering(s);
    ASSERT_FALSE(hint.empty()) << s.out;
    size_t mark = s.out.size();
    s.send(hint + "\n");
    size_t answer = s.wait_for("\n2. ... ", mark, 30);
    ASSERT_NE(answer, std::string::npos) << s.out;
    // The move was the one pondered on: it is not made again as a user
    // move, and no new search starts.
    std::string segment = s.out.substr(mark, answer - mark);
    EXPECT_EQ(segment.find("your move is"), std::string::npos) << segment;
    EXPECT_EQ(segment.find("Illegal"), std::string::npos) << segment;
    s.send("quit\n");
    EXPECT_EQ(s.finish(10), 0);
}

TEST(Pondering, MissTakesBothMovesBackAndAnswers) {
    session s("-l- -b- -p+ -s+");
    std::string hint = start_pondering(s);
    ASSERT_FALSE(hint.empty()) << s.out;
    // Another legal move for White after 1.e4 and the reply.
    const char *candidates[] = {"a2a3", "h2h3", "a2a4"};
    std::string other;
    for (const char *c : candidates)
        if (hint != c) {
            other = c;
            break;
        }
    size_t mark = s.out.size();
    s.send(other + "\n");
    std::string echo = "your move is P" + other.substr(0, 2) + "-" + other.substr(2, 2);
    size_t taken = s.wait_for(echo, mark, 30);
    ASSERT_NE(taken, std::string::npos) << s.out;
    size_t answer = s.wait_for("\n2. ... ", taken, 30);
    EXPECT_NE(answer, std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("Illegal", mark), std::string::npos) << s.out;
    s.send("fen\n");
    // The game record holds e2e4, the reply, the other move and an answer:
    // the pondered move left no trace.
    EXPECT_NE(s.wait_for(" w KQkq", answer, 10), std::string::npos) << s.out;
    s.send("history\n");
    size_t hist = s.wait_for(" 2. P" + other.substr(0, 2), answer, 10);
    EXPECT_NE(hist, std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(10), 0);
}

}  // namespace

namespace {

// The engine's move leaves one node of room in the game record: it must not
// ponder into the full record (the turn refused it and kept the ponder
// state, so every later line was kept and handled again, and quit was
// never seen).  The engine answers, waits for the opponent, refuses to go
// on once the record is full, and quits on request.
TEST(Pondering, FullGameRecordStillAnswersQuit) {
    session s("-l- -b-");
    s.send("hard\nst 1\nsetboard 8/8/8/P7/7k/8/2K5/8 w - - 0 448\ngo\n");
    size_t moved = s.wait_for("my move is ", 0, 30);
    ASSERT_NE(moved, std::string::npos) << s.out;
    s.send("fen\n");
    size_t fen = s.wait_for(" b - - ", moved, 15);  // the ponder move is not on the board
    ASSERT_NE(fen, std::string::npos) << s.out;
    EXPECT_NE(s.wait_for(" 448\n", fen, 15), std::string::npos) << s.out;
    s.send("h4h5\n");
    EXPECT_NE(s.wait_for("game too long, the engine stops playing\n", moved, 15), std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(15), 0) << s.out;
}

}  // namespace
