// The xboard protocol's additions: ping by the protocol's rules (in turn,
// at once while pondering or analysing, after the move while thinking),
// memory, and option with its error replies.
#include "harness.h"

using namespace proto_test;

namespace {

const std::string start = "xboard\nprotover 2\n";

// A thinking line of the xboard mode ("  5     18    52     1234  Pe2-e4 ...")
// at or after `from`: a line starting with blanks and a number.
size_t wait_thinking(session &s, size_t from) {
    for (;;) {
        size_t at = s.wait_for("\n ", from);
        if (at == std::string::npos)
            return at;
        size_t p = at + 1;
        while (p < s.out.size() && s.out[p] == ' ')
            p++;
        if (s.wait_for("\n", p) != std::string::npos && p < s.out.size() && s.out[p] >= '0' && s.out[p] <= '9')
            return at + 1;
        from = at + 1;
    }
}

}  // namespace

// The pong comes after everything sent before the ping has been done.
TEST(Cecp, PingAfterNewGame) {
    run_result r = run("", start + "force\nnew\nping 5\nping abc 7\n");
    size_t set = r.out.find("initial position set");
    size_t pong = r.out.find("pong 5\n");
    ASSERT_NE(set, std::string::npos) << r.out;
    ASSERT_NE(pong, std::string::npos) << r.out;
    EXPECT_LT(set, pong);
    EXPECT_NE(r.out.find("pong abc 7\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Illegal move"), std::string::npos) << r.out;
}

// While the engine thinks on its own move, "?" forces the move and a ping
// after it is answered after the move.
TEST(Cecp, PingAfterForcedMove) {
    session s("");
    s.send(start + "new\npost\nst 60\ngo\n");
    size_t think = wait_thinking(s, 0);
    ASSERT_NE(think, std::string::npos) << s.out;
    s.send("?\nping 6\n");
    size_t move = s.wait_for("my move is", think);
    size_t pong = s.wait_for("pong 6\n", think);
    ASSERT_NE(move, std::string::npos) << s.out;
    ASSERT_NE(pong, std::string::npos) << s.out;
    EXPECT_LT(move, pong);
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
}

// A ping during pondering or analysis is answered at once and the search
// goes on: more thinking lines follow the pong.
TEST(Cecp, PingWhilePonderingOrAnalysing) {
    struct ping_case {
        const char *name;
        const char *setup;  // after the start
        const char *after;  // a text the search prints before the ping
    };
    // The engine's own move is forced with "?"; the ponder search that
    // follows has the long clock's time.
    const ping_case cases[] = {
        {"pondering", "new\nhard\npost\nlevel 40 30 0\ntime 180000\notim 180000\ngo\n", "my move is"},
        {"analysing", "post\nanalyze\n", "analyze mode"},
    };
    for (const ping_case &c : cases) {
        session s("");
        s.send(start + c.setup);
        if (c.after[0] == 'm') {
            ASSERT_NE(wait_thinking(s, 0), std::string::npos) << s.out;
            s.send("?\n");
        }
        size_t after = s.wait_for(c.after, 0, 120);
        ASSERT_NE(after, std::string::npos) << c.name << "\n" << s.out;
        size_t think = wait_thinking(s, after);
        ASSERT_NE(think, std::string::npos) << c.name << "\n" << s.out;
        s.send("ping 9\n");
        size_t pong = s.wait_for("pong 9\n", think);
        ASSERT_NE(pong, std::string::npos) << c.name << "\n" << s.out;
        EXPECT_NE(wait_thinking(s, pong), std::string::npos) << c.name << ": the search stopped\n" << s.out;
        EXPECT_EQ(s.out.find("my move is", after + 1), std::string::npos) << c.name;
        s.send("quit\n");
        EXPECT_EQ(s.finish(), 0);
    }
}

// memory sets the table size; option sets the settings of the feature line,
// and a bad value or name is reported and changes nothing.
TEST(Cecp, MemoryOptionsAndOtherCommands) {
    struct option_case {
        const char *line;
        const char *reply;  // "" for none
        const char *about;  // a text "about" shows afterwards, "" to skip
    };
    const option_case cases[] = {
        {"memory 4", "", "hashing 262144 positions"},
        {"memory 0", "Error (bad value): memory 0\n", "hashing 70000 positions"},
        {"memory lots", "Error (bad value): memory lots\n", "hashing 70000 positions"},
        {"cores 2", "", " Threads ............... 2"},
        {"cores 0", "Error (bad value): cores 0\n", " Threads ............... 1"},
        {"cores 100000", "Error (bad value): cores 100000\n", " Threads ............... 1"},
        {"option Book=0", "", " Book .................. off"},
        {"option Book=2", "Error (bad value): option Book=2\n", " Book .................. on"},
        {"option Resign threshold=500", "", " Resigning ............. 5.00"},
        {"option Resign threshold=-1", "Error (bad value): option Resign threshold=-1\n",
         " Resigning ............. off"},
        {"option Easy level=20", "", " Easy level ............ 20"},
        {"option Easy level=abc", "Error (bad value): option Easy level=abc\n", "hashing 70000 positions"},
        {"option Easy level=101", "Error (bad value): option Easy level=101\n", "hashing 70000 positions"},
        {"option Learning=1", "Error (bad value): option Learning=1\n", " Learning .............. off"},
        {"option Nonsense=1", "Error (unknown option): option Nonsense=1\n", ""},
        // Other front-end commands: xboard's depth limit, a "?" that crossed
        // the engine's move and the end of a game are no moves.
        {"sd 7", "search depth 7\n", " Level ................. 7 search depth"},
        // A word that is no command gets the protocol's error reply, and
        // only a word shaped like a move is an illegal move.
        {"egtpath syzygy /tmp", "Error (unknown command): egtpath\n", ""},
        {"pause", "Error (unknown command): pause\n", ""},
        {"e2e5", "Illegal move: e2e5\n", ""},
        {"Nf6", "Illegal move: Nf6\n", ""},
        {"O-O", "Illegal move: O-O\n", ""},
        // st is a time per move (the front end flags a slower one), a
        // fractional increment is kept.
        {"st 1", "Setting average time to 1.000000 seconds\n", " Level ................. fixed time 1 seconds"},
        {"level 0 0:05 0.05", "level: all moves in 0:05, increment 0.05 seconds\n", ""},
        {"option Elo=1800", "", " Resigning"},
        {"option Limit strength=1", "", " Strength .............. 2170 Elo"},
        // A strength chooses the search, whatever Search says, and lifting
        // it gives back the one chosen.
        {"option Limit strength=1", "", " Search ................ strong (chosen by the strength; reads and writes no"},
        {"option Search=strong\noption Elo=1500\noption Limit strength=1", "",
         " Search ................ classic (chosen by the strength)\n"},
        {"option Search=strong\noption Limit strength=1\noption Elo=1500\noption Limit strength=0", "",
         " Search ................ strong (reads"},
        {"option Limit strength=1\noption Limit strength=0", "", " Search ................ classic\n"},
        {"option Elo=1000", "Error (bad value): option Elo=1000\n", ""},
        {"option Move Overhead=100", "", ""},
        {"option Move Overhead=-3", "Error (bad value): option Move Overhead=-3\n", ""},
        {"option MultiPV=3", "", ""},
        {"option MultiPV=33", "Error (bad value): option MultiPV=33\n", ""},
        {"?", "", ""},
        {"result 1-0 {White mates}", "", ""},
    };
    for (const option_case &c : cases) {
        // Without learning (-l-), so the learning file cannot be switched on.
        run_result r = run("-l-", start + c.line + "\nping 1\nabout\n");
        size_t features = r.out.find("done=1\n");
        ASSERT_NE(features, std::string::npos) << r.out;
        size_t pong = r.out.find("pong 1\n");
        ASSERT_NE(pong, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(features + 7, pong - features - 7), c.reply) << c.line;
        if (c.about[0] != 0) {
            EXPECT_NE(r.out.find(c.about, pong), std::string::npos) << c.line << "\n" << r.out;
        }
    }
}

// The console keeps its replies: no protocol error, st an average.
TEST(Cecp, ConsoleKeepsItsReplies) {
    run_result r = run("-l-", "hint\npause\nst 1\nabout\n");
    EXPECT_NE(r.out.find("Illegal move: hint\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Illegal move: pause\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Level ................. average time 1 seconds"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Error (unknown command)"), std::string::npos) << r.out;
}

// hint names the reply the engine expects: the second move of the line it
// played, else a short search's choice; a move of the side to move.
TEST(Cecp, HintNamesALegalReply) {
    for (const char *moves : {"", "e2e4\n"}) {
        run_result r = run("-l- -b-", start + "new\nsd 4\n" + moves + "hint\nping 2\n");
        const size_t hint = r.out.find("Hint: ");
        ASSERT_NE(hint, std::string::npos) << r.out;
        const size_t pong = r.out.find("pong 2\n");
        ASSERT_LT(hint, pong) << r.out;
        const std::string move = r.out.substr(hint + 6, r.out.find('\n', hint) - hint - 6);
        ASSERT_EQ(move.size(), 4u) << move;
        // White's move in the start position, White's again after Black's reply.
        EXPECT_TRUE(move[1] == '1' || move[1] == '2') << move;
    }
}

// Analysis searches the position even where the book knows it: the start
// position with the shipped books gives thinking lines.
TEST(Cecp, AnalysisSearchesBookPositions) {
    const std::string data = std::string(VANTREL_SOURCE_DIR) + "/data";
    session s("-l- -P " + data + " -S " + data);
    s.send(start + "new\nforce\npost\nanalyze\n");
    ASSERT_NE(s.wait_for("analyze mode"), std::string::npos) << s.out;
    EXPECT_NE(wait_thinking(s, s.wait_for("analyze mode")), std::string::npos) << s.out;
    s.send("exit\nquit\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.out.find("book1"), std::string::npos) << s.out;
}

// After force, a position with Black to move, White's reply and go, the
// engine plays exactly one move, from the book or not.
TEST(Cecp, OneMoveAfterSetUpAndGo) {
    const std::string data = std::string(VANTREL_SOURCE_DIR) + "/data";
    run_result r = run("-l- -o- -P " + data + " -S " + data,
                       start + "new\nforce\nsetboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n"
                               "e7e5\nsd 3\ngo\nping 3\n");
    const size_t first = r.out.find("move ");
    ASSERT_NE(first, std::string::npos) << r.out;
    size_t count = 0;
    for (size_t p = r.out.find("\nmove "); p != std::string::npos; p = r.out.find("\nmove ", p + 1))
        count++;
    for (size_t p = r.out.find("my move is "); p != std::string::npos; p = r.out.find("my move is ", p + 1))
        count++;
    EXPECT_EQ(count, 1u) << r.out;
}

// Leaving an easy level brings the table of the memory command back.
TEST(Cecp, EasyLevelAndBack) {
    run_result r = run("-l-", start + "memory 2\noption Easy level=30\nabout\noption Easy level=0\nabout\n");
    size_t easy = r.out.find(" Easy level ............ 30");
    ASSERT_NE(easy, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" Transposition table ... not used"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("hashing 131072 positions", easy), std::string::npos) << r.out;
}

// ---- input during a search ----------------------------------------------------------

namespace {

// The engine plays White's first move (forced with "?") and ponders on the
// reply it expects; returns that reply in coordinates ("" when no ponder
// search started), with `after` set past the hint.
std::string ponder_after_first_move(session &s, size_t &after) {
    s.send(start + "new\nhard\npost\nlevel 40 30 0\ntime 180000\notim 180000\ngo\n");
    if (wait_thinking(s, 0) == std::string::npos)
        return "";
    s.send("?\n");
    const size_t hint = s.wait_for("Hint: ");
    if (hint == std::string::npos || s.wait_for("\n", hint) == std::string::npos)
        return "";
    after = s.out.find('\n', hint) + 1;
    // The ponder search is under way once it shows a thinking line.
    if (wait_thinking(s, after) == std::string::npos)
        return "";
    return coordinate_of(s.out.substr(hint + 6));
}

// A Black reply other than `hint`.
std::string other_reply(const std::string &hint) {
    for (const char *m : {"a7a6", "h7h6", "a7a5"})
        if (hint != m)
            return m;
    return "";
}

}  // namespace

// Lines that arrive while the engine ponders: the clock readings act at
// once and the search goes on; the opponent's move decides (the expected
// one makes the ponder search the real one, another is made after the
// ponder move is taken back); a line that changes the game stops the
// ponder search and runs after it, the lines behind it in their turn;
// quit ends the program.
TEST(Cecp, LinesDuringAPonderSearch) {
    struct ponder_case {
        const char *what;
        const char *lines;  // "%" stands for the other reply, "@" for the expected one
        const char *in_order[4];
        bool moves;   // the engine answers with a move
        bool echoed;  // the opponent's move is made as a move of its own
    };
    const ponder_case cases[] = {
        {"clocks, then another move", "otim 5000\ntime 5000\n%\n", {"your move is P", "my move is "}, true, true},
        {"clocks, then the expected move", "otim 5000\ntime 5000\n@\n", {"my move is "}, true, false},
        {"force, a ping, the position",
         "force\nping 7\nfen\nping 8\n",
         {"you play both\n", "pong 7\n", " b KQkq ", "pong 8\n"},
         false,
         false},
        {"a display, then ping", "bd\nping 9\n", {"   Black to move\n", "pong 9\n"}, false, false},
    };
    for (const ponder_case &c : cases) {
        session s("-l- -b-");
        size_t after = 0;
        const std::string hint = ponder_after_first_move(s, after);
        ASSERT_FALSE(hint.empty()) << c.what << "\n" << s.out;
        std::string lines = c.lines;
        for (size_t p = lines.find_first_of("%@"); p != std::string::npos; p = lines.find_first_of("%@"))
            lines.replace(p, 1, lines[p] == '%' ? other_reply(hint) : hint);
        s.send(lines + "ping 99\n");
        ASSERT_NE(s.wait_for("pong 99\n", after), std::string::npos) << c.what << "\n" << s.out;
        size_t at = after;
        for (const char *text : c.in_order) {
            if (text == nullptr)
                break;
            at = s.out.find(text, at);
            ASSERT_NE(at, std::string::npos) << c.what << ": " << text << "\n" << s.out.substr(after);
        }
        const std::string segment = s.out.substr(after);
        EXPECT_EQ(segment.find("my move is ") != std::string::npos, c.moves) << c.what << "\n" << segment;
        EXPECT_EQ(segment.find("your move is ") != std::string::npos, c.echoed) << c.what << "\n" << segment;
        EXPECT_EQ(segment.find("Illegal"), std::string::npos) << c.what << "\n" << segment;
        EXPECT_EQ(segment.find("Error"), std::string::npos) << c.what << "\n" << segment;
        s.send("quit\n");
        EXPECT_EQ(s.finish(), 0) << c.what;
    }
    // quit during the ponder search ends the program without a move.
    session s("-l- -b-");
    size_t after = 0;
    ASSERT_FALSE(ponder_after_first_move(s, after).empty()) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.out.find("my move is", after), std::string::npos) << s.out.substr(after);
}

// While the engine thinks on its own move, a display waits for the move,
// and the lines behind it follow in order: the board shows the position
// after the move, the pong comes after the board, and the "?" that came
// too late changes nothing.
TEST(Cecp, LinesQueuedBehindAWaitingLine) {
    session s("-l- -b-");
    s.send(start + "new\npost\nst 2\ngo\n");
    const size_t think = wait_thinking(s, 0);
    ASSERT_NE(think, std::string::npos) << s.out;
    s.send("bd\nping 3\n?\n");
    const size_t move = s.wait_for("my move is ", think);
    const size_t board = s.wait_for("   Black to move\n", think);
    const size_t pong = s.wait_for("pong 3\n", think);
    ASSERT_NE(move, std::string::npos) << s.out;
    ASSERT_NE(board, std::string::npos) << s.out;
    ASSERT_NE(pong, std::string::npos) << s.out;
    EXPECT_LT(move, board);
    EXPECT_LT(board, pong);
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.out.find("Illegal"), std::string::npos) << s.out;
}

// An analysis answers "." with its status line and goes on; force stops it
// for the line and the ping behind it, and it analyses again; the end of
// input ends the program.
TEST(Cecp, LinesDuringAnAnalysis) {
    session s("-l- -b-");
    s.send(start + "post\nanalyze\n");
    const size_t think = wait_thinking(s, s.wait_for("analyze mode"));
    ASSERT_NE(think, std::string::npos) << s.out;
    s.send(".\n");
    const size_t stat = s.wait_for("stat01: ", think);
    ASSERT_NE(stat, std::string::npos) << s.out;
    ASSERT_NE(s.wait_for("\n", stat), std::string::npos);
    // time, nodes, depth, moves left, moves in all, and the move searched.
    const std::string line = s.out.substr(stat, s.out.find('\n', stat) - stat);
    long long time_cs = -1, node_count = -1;
    int depth = -1, left = -1, total = -1;
    char move[16] = "";
    ASSERT_EQ(
        sscanf(line.c_str(), "stat01: %lld %lld %d %d %d %15s", &time_cs, &node_count, &depth, &left, &total, move), 6)
        << line;
    EXPECT_GE(time_cs, 0);
    EXPECT_GT(node_count, 0);
    EXPECT_EQ(total, 20) << line;
    EXPECT_LT(left, total);
    EXPECT_TRUE(move[1] == '2' || move[1] == '1') << line;
    s.send("force\nping 4\n");
    const size_t forced = s.wait_for("you play both\n", stat);
    const size_t pong = s.wait_for("pong 4\n", stat);
    ASSERT_NE(forced, std::string::npos) << s.out;
    ASSERT_NE(pong, std::string::npos) << s.out;
    EXPECT_LT(forced, pong);
    EXPECT_NE(wait_thinking(s, pong), std::string::npos) << "no analysis after force\n" << s.out.substr(stat);
    s.close_input();
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(s.out.find("my move is"), std::string::npos) << s.out;
}
