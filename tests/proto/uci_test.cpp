// The UCI mode, driven as a GUI drives it: the handshake and the options,
// positions with moves, every form of go, and the commands a GUI sends
// while a search runs (stop, ponderhit, isready, quit).
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "board/position.h"
#include "core/settings.h"
#include "harness.h"
#include "search/search.h"
#include "shell/options.h"

using namespace proto_test;

namespace {

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        v.push_back(l);
    return v;
}

// The output from "id name" on: every line must be a line of the protocol.
void expect_only_uci(const std::string &out) {
    size_t at = out.find("id name ");
    ASSERT_NE(at, std::string::npos) << out;
    static const char *const starts[] = {"id ", "option name ", "uciok", "readyok", "info ", "bestmove "};
    for (const std::string &l : lines_of(out.substr(at))) {
        bool ok = false;
        for (const char *s : starts)
            ok = ok || l.rfind(s, 0) == 0;
        EXPECT_TRUE(ok) << "not a UCI line: [" << l << "]";
    }
}

// Words of a line.
std::vector<std::string> words(const std::string &line) {
    std::vector<std::string> v;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        v.push_back(w);
    return v;
}

// A move in UCI form that is legal in the position set up; made when it is.
bool play(const std::string &move) {
    bool form = move.size() >= 4 && move.size() <= 5 && move[0] >= 'a' && move[0] <= 'h' && move[1] >= '1' &&
                move[1] <= '8' && move[2] >= 'a' && move[2] <= 'h' && move[3] >= '1' && move[3] <= '8' &&
                (move.size() == 4 || strchr("qrbn", move[4]) != nullptr);
    if (!form)
        return false;
    tmove list[max_moves];
    int count = 0;
    generate(list, count, attacked(plist[side].next, side ^ 3));
    const tmove *m = parse_move(move.c_str(), count, list);
    if (m == nullptr)
        return false;
    make_move(*m);
    return true;
}

// Set up the position of a UCI position command in this process.
void set_up(const std::string &position) {
    static bool once = false;
    if (!once) {
        settings_defaults();
        settings.xboard = 2;
        once = true;
    }
    std::vector<std::string> w = words(position);
    size_t i = 1;
    if (w[i] == "startpos") {
        set_fen(start_fen);
        i++;
    } else {
        std::string fen;
        for (i = 2; i < w.size() && w[i] != "moves"; i++)
            fen += (fen.empty() ? "" : " ") + w[i];
        ASSERT_EQ(set_fen(fen.c_str()), 0) << fen;
    }
    if (i < w.size() && w[i] == "moves") {
        for (i++; i < w.size(); i++) {
            ASSERT_TRUE(play(w[i])) << "move " << w[i] << " of " << position;
        }
    }
}

}  // namespace

TEST(Uci, HandshakeOptionsAndReady) {
    run_result r = run("", "uci\nisready\nquit\n");
    EXPECT_EQ(r.status, 0);
    for (const char *want :
         {"id name Vantrel REZUZ QX\n", "id author ", "option name Hash type spin default ",
          "option name Threads type spin default 1 min 1 max ", "option name Ponder type check default false\n",
          "option name OwnBook type check", "option name Book folder type string",
          "option name Learning folder type string", "option name Learning type check",
          "option name Easy level type spin default 0 min 0 max 100\n", "uciok\n", "readyok\n",
          "option name Hash type spin default 16 min 1 ", "option name Clear Hash type button\n",
          "option name MultiPV type spin default 1 min 1 max 32\n",
          "option name Move Overhead type spin default 30 min 0 max 5000\n",
          "option name UCI_AnalyseMode type check default false\n",
          "option name UCI_LimitStrength type check default false\n",
          "option name UCI_Elo type spin default 2170 min 1350 max 2170\n"})
        EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
    expect_only_uci(r.out);
    // Nothing comes before the handshake (a strict GUI rejects an engine
    // that talks first); the start-up lines follow it as information.
    EXPECT_EQ(r.out.rfind("id name Vantrel REZUZ QX\n", 0), 0u) << r.out;
    const size_t ok = r.out.find("uciok\n");
    EXPECT_NE(r.out.find("info string Vantrel REZUZ QX\n", ok), std::string::npos) << r.out;
    // The configuration line names the table of UCI mode, not the one of
    // start-up.
    EXPECT_NE(r.out.find("info string Vantrel REZUZ QX, 16384 kB hashtable, ", ok), std::string::npos) << r.out;
}

// Only a first line "uci" starts the mode.
TEST(Uci, LaterUciIsNoCommand) {
    run_result r = run("", "new\nuci\nquit\n");
    EXPECT_EQ(r.out.find("uciok"), std::string::npos);
    EXPECT_NE(r.out.find("Illegal move: uci"), std::string::npos) << r.out;
}

// Good values are taken silently, bad ones are reported and change nothing;
// unknown commands are ignored.
TEST(Uci, SetOptionValues) {
    struct option_case {
        const char *line;
        const char *reply;  // an info string, or "" for none
    };
    const option_case cases[] = {
        {"setoption name Hash value 8", ""},
        {"setoption name hash value 16", ""},
        {"setoption name Hash value 0", "info string bad value for Hash: 0"},
        {"setoption name Hash value lots", "info string bad value for Hash: lots"},
        {"setoption name Threads value 2", ""},
        {"setoption name Threads value 0", "info string bad value for Threads: 0"},
        {"setoption name Ponder value true", ""},
        {"setoption name Ponder value yes", "info string bad value for Ponder: yes"},
        {"setoption name OwnBook value false", ""},
        {"setoption name Easy level value 101", "info string bad value for Easy level: 101"},
        {"setoption name Easy level value 0", ""},
        {"setoption name Learning value false", ""},
        {"setoption name Learning value maybe", "info string bad value for Learning: maybe"},
        {"setoption name No Such Thing value 1", "info string unknown option No Such Thing"},
        {"setoption name MultiPV value 32", ""},
        {"setoption name MultiPV value 0", "info string bad value for MultiPV: 0"},
        {"setoption name Move Overhead value 100", ""},
        {"setoption name Move Overhead value -1", "info string bad value for Move Overhead: -1"},
        {"setoption name Clear Hash", ""},
        {"setoption name UCI_AnalyseMode value true", ""},
        {"setoption name UCI_LimitStrength value true", ""},
        {"setoption name UCI_Elo value 1800", ""},
        {"setoption name UCI_Elo value 1000", "info string bad value for UCI_Elo: 1000"},
        {"ucinewgame", ""},
        {"nonsense words", ""},
        {"debug on", ""},
    };
    for (const option_case &c : cases) {
        // (The first readyok comes after the start-up lines that follow uciok.)
        run_result r = run("", std::string("uci\nisready\n") + c.line + "\nisready\nquit\n");
        size_t at = r.out.find("readyok\n");
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string reply = r.out.substr(at + 8);
        EXPECT_EQ(reply, std::string(c.reply) + (c.reply[0] ? "\n" : "") + "readyok\n") << c.line;
    }
}

// Any byte but the line feed belongs to its line.  A NUL used to make the
// line look over-long (its length was taken up to the NUL), and the line
// after it was skipped as the rest of it.
TEST(Uci, AnyByteIsPartOfTheLine) {
    const std::string nul(1, '\0');
    for (const std::string &odd : {"hello" + nul, nul + nul + "x", "\xff\x01\x7f" + nul + "\xfe"}) {
        run_result r = run("", "uci\n" + odd + "\nisready\nposition startpos\ngo depth 2\n");
        EXPECT_NE(r.out.find("readyok\n", r.out.find("uciok\n")), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("bestmove "), std::string::npos) << r.out;
    }
}

// The Hash option reallocates the table: the process grows by its size.
TEST(Uci, HashOptionIsApplied) {
    session s("");
    s.send("uci\nsetoption name Hash value 200\nisready\n");
    ASSERT_NE(s.wait_for("readyok"), std::string::npos) << s.out;
    std::ifstream status("/proc/" + std::to_string(s.pid()) + "/status");
    long kb = 0;
    std::string key;
    while (status >> key)
        if (key == "VmSize:") {
            status >> kb;
            break;
        }
    EXPECT_GE(kb, 200L * 1024) << "VmSize " << kb << " kB";
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
}

// Every go form ends in one bestmove, legal in the position, with a legal
// expected reply, and the search line before it starting with that move.
TEST(Uci, GoFormsGiveLegalMoves) {
    struct go_case {
        const char *position;
        const char *go;
        int depth;               // the deepest info depth for a depth search, else 0
        const char *among = "";  // the moves the bestmove must be one of, "" for any
    };
    const go_case cases[] = {
        {"position startpos", "go depth 3", 3},
        {"position startpos moves e2e4", "go depth 1", 1},
        {"position startpos", "go searchmoves a2a3 h2h4 depth 4", 4, "a2a3 h2h4"},
        {"position startpos", "go depth 3 searchmoves g1f3 b1c3", 3, "g1f3 b1c3"},
        // A mate in one proves a mate in two: the search ends with it.
        {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 2", 0, "d1d8"},
        // A malformed limit gets an info string, and the shallowest search
        // answers at once (it searched without a limit).
        {"position startpos moves e2e4", "go nodes abc", 1},
        {"position startpos moves e2e4", "go movetime -5", 1},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6", "go depth 4", 4},
        // Both castlings in king-move form, then White moves.
        {"position fen r3k2r/pppq1ppp/2n2n2/2bpp3/2BPP1b1/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1 moves e1g1 e8c8",
         "go depth 3", 3},
        {"position fen 8/P7/8/8/8/8/6k1/4K3 w - - 0 1", "go depth 5", 5},
        {"position startpos moves d2d4", "go movetime 300", 0},
        {"position startpos moves d2d4 d7d5", "go wtime 2000 btime 2000 winc 100 binc 100", 0},
        {"position startpos", "go wtime 5000 btime 4000 movestogo 5", 0},
        // The largest number a line can hold as moves to go (overflowed the control's length).
        {"position startpos", "go wtime 5000 btime 4000 movestogo 9223372036854775807", 0},
        {"position startpos moves g1f3", "go nodes 20000", 0},
    };
    for (const go_case &c : cases) {
        session s("-b-");
        s.send(std::string("uci\n") + c.position + "\n" + c.go + "\n");
        size_t at = s.wait_for("bestmove", 0, 120);
        ASSERT_NE(at, std::string::npos) << c.go << "\n" << s.out;
        s.wait_for("\n", at);
        s.send("quit\n");
        EXPECT_EQ(s.finish(), 0);
        expect_only_uci(s.out);
        std::vector<std::string> best = words(s.out.substr(at, s.out.find('\n', at) - at));
        ASSERT_TRUE(best.size() == 2 || (best.size() == 4 && best[2] == "ponder")) << c.go;
        set_up(c.position);
        EXPECT_TRUE(play(best[1])) << c.position << " / " << best[1];
        if (best.size() == 4) {
            EXPECT_TRUE(play(best[3])) << c.position << " / " << best[1] << " " << best[3];
        }
        // The last search line leads with the move played.
        std::string before = s.out.substr(0, at);
        size_t pv_at = before.rfind(" pv ");
        ASSERT_NE(pv_at, std::string::npos) << c.go << "\n" << s.out;
        EXPECT_EQ(words(before.substr(pv_at + 4, before.find('\n', pv_at) - pv_at - 4))[0], best[1]) << c.go;
        if (c.among != nullptr && c.among[0] != 0) {
            EXPECT_NE(std::string(c.among).find(best[1]), std::string::npos) << c.go << ": " << best[1];
        }
        if (std::string(c.go).find("-5") != std::string::npos || std::string(c.go).find("abc") != std::string::npos) {
            EXPECT_NE(before.find("info string bad value for "), std::string::npos) << c.go << "\n" << before;
        }
        if (c.depth != 0) {
            EXPECT_NE(before.find("info depth " + std::to_string(c.depth) + " "), std::string::npos) << c.go;
            EXPECT_EQ(before.find("info depth " + std::to_string(c.depth + 1) + " "), std::string::npos) << c.go;
        }
        if (std::string(c.go) == "go nodes 20000") {
            std::vector<std::string> w = words(before.substr(before.rfind("info depth")));
            for (size_t i = 0; i + 1 < w.size(); i++) {
                if (w[i] == "nodes") {
                    EXPECT_LE(std::stoll(w[i + 1]), 20000 + 1024) << before;
                }
            }
        }
    }
}

// MultiPV in both searches: the best N root moves, each with its own line
// "multipv K" at the last depth, ranked by score, different first moves;
// the bestmove is the first line's.  The lines carry seldepth and hashfull.
TEST(Uci, MultiPvRanksTheBestMoves) {
    for (const char *search : {"classic", "strong"}) {
        session s("-b-");
        s.send(std::string("uci\nsetoption name Search value ") + search +
               "\nsetoption name MultiPV value 3\nposition startpos moves e2e4\ngo depth 5\n");
        const size_t at = s.wait_for("bestmove", 0, 120);
        ASSERT_NE(at, std::string::npos) << search << "\n" << s.out;
        s.wait_for("\n", at);
        const std::string before = s.out.substr(0, at);
        std::string first[4];
        int score[4] = {};
        for (int k = 1; k <= 3; k++) {
            size_t found = std::string::npos;
            for (size_t p = before.find("info depth 5 "); p != std::string::npos;
                 p = before.find("info depth 5 ", p + 1))
                if (before.find(" multipv " + std::to_string(k) + " ", p) < before.find('\n', p))
                    found = p;
            ASSERT_NE(found, std::string::npos) << search << " line " << k << "\n" << before;
            std::vector<std::string> w = words(before.substr(found, before.find('\n', found) - found));
            for (size_t i = 0; i + 1 < w.size(); i++) {
                if (w[i] == "pv")
                    first[k] = w[i + 1];
                if (w[i] == "cp")
                    score[k] = std::stoi(w[i + 1]);
            }
            EXPECT_NE(std::find(w.begin(), w.end(), "seldepth"), w.end()) << search;
            EXPECT_NE(std::find(w.begin(), w.end(), "hashfull"), w.end()) << search;
        }
        EXPECT_NE(first[1], first[2]) << search;
        EXPECT_NE(first[1], first[3]) << search;
        EXPECT_NE(first[2], first[3]) << search;
        EXPECT_GE(score[1], score[2]) << search;
        EXPECT_GE(score[2], score[3]) << search;
        EXPECT_EQ(words(s.out.substr(at, s.out.find('\n', at) - at))[1], first[1]) << search;
        s.send("quit\n");
        EXPECT_EQ(s.finish(), 0);
    }
}

// A search that runs longer than a second names the root move it is on.
TEST(Uci, CurrentMoveAfterASecond) {
    session s("-b-");
    s.send("uci\nposition startpos\ngo infinite\n");
    const size_t at = s.wait_for(" currmove ");
    ASSERT_NE(at, std::string::npos) << s.out;
    EXPECT_NE(s.wait_for(" currmovenumber ", at), std::string::npos) << s.out;
    s.send("stop\n");
    EXPECT_NE(s.wait_for("bestmove", at), std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
}

TEST(Uci, MateScoresCountMoves) {
    session s("");
    s.send("uci\nposition fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 4\n");
    EXPECT_NE(s.wait_for("bestmove d1d8"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("score mate 1 "), std::string::npos) << s.out;
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
}

// go infinite searches until stop: isready is answered meanwhile, and
// commands sent during the search wait for its end.
TEST(Uci, InfiniteUntilStopWithReadyAndKeptCommands) {
    session s("");
    s.send("uci\nposition startpos\ngo infinite\n");
    size_t info = s.wait_for("info depth 5");
    ASSERT_NE(info, std::string::npos) << s.out;
    s.send("isready\n");
    size_t ready = s.wait_for("readyok", info);
    ASSERT_NE(ready, std::string::npos) << s.out;
    s.send("position startpos moves e2e4\ngo depth 3\n");
    s.send("stop\n");
    size_t first = s.wait_for("bestmove", ready);
    ASSERT_NE(first, std::string::npos) << s.out;
    EXPECT_EQ(s.out.find("bestmove"), first) << "a bestmove before stop";
    size_t second = s.wait_for("bestmove", first + 1);
    ASSERT_NE(second, std::string::npos) << s.out;
    s.wait_for("\n", second);
    std::vector<std::string> w = words(s.out.substr(second, s.out.find('\n', second) - second));
    set_up("position startpos moves e2e4");
    EXPECT_TRUE(play(w[1])) << "reply to e2e4: " << w[1];
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
    expect_only_uci(s.out);
}

// go ponder: no bestmove until ponderhit (then the clock of the go ends it)
// or stop.
TEST(Uci, PonderUntilPonderhitOrStop) {
    for (const char *end : {"ponderhit", "stop"}) {
        session s("");
        s.send("uci\nsetoption name Ponder value true\nposition startpos moves e2e4 e7e5\n"
               "go ponder wtime 4000 btime 4000 winc 0 binc 0\n");
        size_t info = s.wait_for("info depth 5");
        ASSERT_NE(info, std::string::npos) << s.out;
        s.send("isready\n");
        size_t ready = s.wait_for("readyok", info);
        ASSERT_NE(ready, std::string::npos) << s.out;
        EXPECT_EQ(s.out.find("bestmove"), std::string::npos) << end;
        s.send(std::string(end) + "\n");
        size_t best = s.wait_for("bestmove", ready);
        ASSERT_NE(best, std::string::npos) << end << "\n" << s.out;
        s.wait_for("\n", best);
        std::vector<std::string> w = words(s.out.substr(best, s.out.find('\n', best) - best));
        set_up("position startpos moves e2e4 e7e5");
        EXPECT_TRUE(play(w[1])) << end << ": " << w[1];
        s.send("quit\n");
        EXPECT_EQ(s.finish(), 0);
        expect_only_uci(s.out);
    }
}

// The last info line before a bestmove at or after `from`: its words.
std::vector<std::string> last_info(const std::string &out, size_t best) {
    const size_t at = out.rfind("info depth", best);
    return at == std::string::npos ? std::vector<std::string>() : words(out.substr(at, out.find('\n', at) - at));
}

long long info_field(const std::vector<std::string> &w, const char *name) {
    for (size_t i = 0; i + 1 < w.size(); i++)
        if (w[i] == name)
            return std::stoll(w[i + 1]);
    return -1;
}

// At an easy level the clock counts nodes, so that movetime is a node
// budget.  After a search with a huge budget, the time check's node interval
// was left at billions of nodes and the next search ran on far past its
// budget (seconds, no bestmove).  The info lines also gave the node clock as
// milliseconds: never more than the time the test itself has waited.
TEST(Uci, EasyLevelKeepsToItsBudgetAfterAHugeOne) {
    const std::string position = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5 c2c3 d7d6 b2b4\n";
    session s("-b-");
    s.send("uci\n" + position + "go wtime 2147483647 btime 2147483647 movestogo 1\n");
    ASSERT_NE(s.wait_for("info depth"), std::string::npos) << s.out;
    s.send("stop\n");
    const size_t first = s.wait_for("bestmove");
    ASSERT_NE(first, std::string::npos) << s.out;
    s.send("setoption name Easy level value 50\n" + position + "isready\n");
    const size_t ready = s.wait_for("readyok\n", first);
    ASSERT_NE(ready, std::string::npos) << s.out;
    const auto sent = std::chrono::steady_clock::now();
    s.send("go movetime 300\n");
    const size_t best = s.wait_for("bestmove", ready);
    const auto waited = std::chrono::steady_clock::now() - sent;
    ASSERT_NE(best, std::string::npos) << s.out;
    const std::vector<std::string> info = last_info(s.out, best);
    ASSERT_GT(info.size(), 0u) << s.out.substr(ready);
    EXPECT_LT(info_field(info, "nodes"), static_cast<long long>(root_scoring_node_cap)) << s.out.substr(ready);
    // (Both clocks count whole milliseconds: one more for the rounding.)
    EXPECT_LE(info_field(info, "time"), std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() + 1)
        << s.out.substr(ready);
    s.send("quit\n");
    EXPECT_EQ(s.finish(), 0);
}

// A strength is a search and a budget of nodes that grows with the rating
// within each search: the classic search up to its top, the strong one
// above, whose node is worth more, so the budget starts lower again.  The
// top of the range is the highest measured rating, still a budget.
// UCI_LimitStrength applies the budget whatever the clock allows: with ten
// minutes on the clock each move ends within the budget of its rating, in
// either search.
TEST(Uci, EloIsASearchAndANodeBudgetThatGrowsWithTheRating) {
    uint64_t last = 0;
    int32_t kind = search_classic;
    for (long long elo = min_strength_elo; elo <= max_strength_elo; elo += 25) {
        ASSERT_EQ(set_strength_elo(elo), 0);
        const int32_t now = strength_search_kind(static_cast<int32_t>(elo));
        EXPECT_EQ(now, elo <= classic_strength_top_elo ? search_classic : search_strong) << elo;
        if (now == kind) {
            EXPECT_GT(strength_node_budget(), last) << elo;
        }
        kind = now;
        last = strength_node_budget();
    }
    for (int32_t elo : {classic_strength_top_elo, classic_strength_top_elo + 1, max_strength_elo}) {
        ASSERT_EQ(set_strength_elo(elo), 0);
        EXPECT_GT(strength_node_budget(), 0u) << elo;
    }
    EXPECT_EQ(strength_search_kind(classic_strength_top_elo + 1), search_strong);
    ASSERT_EQ(set_strength_elo(0), 0);
    EXPECT_EQ(strength_node_budget(), 0u) << "no limit, no budget";
    for (long long bad : {min_strength_elo - 1LL, max_strength_elo + 1LL, -1LL}) {
        EXPECT_EQ(set_strength_elo(bad), 1) << bad;
        EXPECT_EQ(strength_elo, 0) << bad;
    }

    // The budget holds in both searches, the Search option set against the
    // strength's choice.
    for (int elo : {1500, 1800, max_strength_elo}) {
        set_strength_elo(elo);
        const long long budget = static_cast<long long>(strength_node_budget());
        set_strength_elo(0);
        session s("-b-");
        s.send("uci\nsetoption name Search value " +
               std::string(elo > classic_strength_top_elo ? "classic" : "strong") +
               "\nsetoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + std::to_string(elo) +
               "\nposition startpos moves e2e4 e7e5\ngo wtime 600000 btime 600000\n");
        const size_t best = s.wait_for("bestmove", 0, 60);
        ASSERT_NE(best, std::string::npos) << elo << "\n" << s.out;
        const std::vector<std::string> info = last_info(s.out, best);
        ASSERT_GT(info.size(), 0u) << s.out;
        // (The search stops at its next node check after the budget.)
        EXPECT_LE(info_field(info, "nodes"), budget + 1024) << elo << "\n" << s.out;
        EXPECT_GT(info_field(info, "nodes"), budget / 2) << elo << "\n" << s.out;
        s.send("quit\n");
        EXPECT_EQ(s.finish(), 0);
    }
}

// A search without limits that has ended on its own (bare kings: the
// deepening runs to its last depth at once) still gives its move only
// after stop: a ponderhit does not release it, after go ponder infinite or
// after go infinite.
TEST(Uci, PonderhitDoesNotEndAnInfiniteSearch) {
    for (const char *go : {"go ponder infinite", "go infinite"}) {
        session s("");
        s.send(std::string("uci\nsetoption name Ponder value true\nposition fen 7k/8/8/8/8/8/1K6/8 w - - 0 1\n") + go +
               "\n");
        // The report of the last iteration (no score), then the final one.
        size_t last = s.wait_for("info depth 40 ");
        while (last != std::string::npos) {
            const size_t end = s.wait_for("\n", last);
            if (end != std::string::npos && s.out.substr(last, end - last).find(" score ") == std::string::npos)
                break;
            last = s.wait_for("info depth 40 ", last + 1);
        }
        ASSERT_NE(last, std::string::npos) << go << "\n" << s.out;
        const size_t final_line = s.wait_for("info depth 40 ", last + 1);
        ASSERT_NE(final_line, std::string::npos) << go << "\n" << s.out;
        ASSERT_NE(s.wait_for(" score ", final_line), std::string::npos) << go << "\n" << s.out;
        s.send("ponderhit\nisready\n");
        const size_t ready = s.wait_for("readyok\n", last);
        ASSERT_NE(ready, std::string::npos) << go << "\n" << s.out;
        EXPECT_EQ(s.out.find("bestmove"), std::string::npos) << go << "\n" << s.out;
        s.send("stop\n");
        EXPECT_NE(s.wait_for("bestmove b2", ready), std::string::npos) << go << "\n" << s.out;
        s.send("quit\n");
        EXPECT_EQ(s.finish(), 0);
    }
}

// quit ends the program during a search at once; the end of input stops
// any search, with limits or without, which then gives its move.  (A deep
// search went on to its end for minutes after the GUI had gone.)
TEST(Uci, QuitOrEndOfInputWhileSearching) {
    for (const char *go : {"go infinite", "go depth 40"}) {
        for (int close_input : {0, 1}) {
            session s("-b-");
            s.send(std::string("uci\nposition startpos\n") + go + "\n");
            ASSERT_NE(s.wait_for("info depth"), std::string::npos) << s.out;
            if (close_input)
                s.close_input();
            else
                s.send("quit\n");
            EXPECT_EQ(s.finish(), 0) << go;
            EXPECT_EQ(s.out.find("bestmove") != std::string::npos, close_input == 1) << go << "\n" << s.out;
        }
    }
}

// The folder options open the books and the learning file again, from there.
TEST(Uci, FolderOptionsReopenTheFiles) {
    std::string dir = make_work_dir();
    std::ofstream(dir + "/learn.vantrel", std::ios::binary) << std::string(262144, '\0');
    run_result r = run("", "uci\nsetoption name Learning folder value " + dir + "\nsetoption name Book folder value " +
                               dir + "/none\nisready\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("info string primary book not found, secondary book not found, learning file " + dir +
                         "/learn.vantrel\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("readyok"), std::string::npos);
    expect_only_uci(r.out);
}
