// Book creation: the game reader, the position buffer and the work file,
// stage 2 with its thresholds, the options and the messages.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../common/files.h"
#include "board/movecode.h"
#include "book/book.h"
#include "bookgen/bookgen.h"
#include "core/settings.h"

namespace {

// forty-games.pgn: games 1-20 and 101-120 of the project data's
// sample-small.pgn (master games, then engine games; see data/SOURCES.md).
const std::string fixtures = std::string(VANTREL_SOURCE_DIR) + "/tests/bookgen/fixtures/";

void put16(std::string &s, uint32_t v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>((v >> 8) & 255);
}
void put32(std::string &s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

struct trecord {
    uint32_t key;
    uint32_t value;
    uint16_t move;
    bool operator==(const trecord &o) const { return key == o.key && value == o.value && move == o.move; }
};

std::vector<trecord> work_records(const std::string &bytes) {
    std::vector<trecord> v;
    for (size_t i = 0; i + 12 <= bytes.size(); i += 12) {
        auto b = reinterpret_cast<const uint8_t *>(bytes.data() + i);
        v.push_back({b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24,
                     b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24,
                     static_cast<uint16_t>(b[8] | b[9] << 8)});
    }
    return v;
}

// Key and move code of each position of a line of moves.
std::vector<std::pair<uint32_t, uint16_t>> replay(const char *moves) {
    std::vector<std::pair<uint32_t, uint16_t>> v;
    set_fen(start_fen);
    char buf[512];
    snprintf(buf, sizeof buf, "%s", moves);
    for (char *t = strtok(buf, " "); t; t = strtok(nullptr, " ")) {
        tmove list[max_moves];
        int count = 0;
        generate(list, count, attacked(plist[side].next, side ^ 3));
        const tmove *m = parse_move(t, count, list);
        EXPECT_NE(m, nullptr) << t;
        if (!m)
            break;
        v.push_back({G[gamecnt].hash, move_code(*m)});
        make_move(*m);
    }
    return v;
}

// Start the engine's bcreate mode in the current folder with its standard
// input and output on pipes (in_fd, out_fd: the test's ends), its address
// space limited to `memory` bytes when that is not 0.
pid_t spawn_bcreate(std::vector<std::string> args, long memory, int &in_fd, int &out_fd) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0)
        return -1;
    std::string exe =
        std::string(VANTREL_BINARY_DIR) + (std::string(VANTREL_TEST_CONFIG) == "_tune" ? "/vantrel-tune" : "/vantrel");
    args.insert(args.begin(), "bcreate");
    args.insert(args.begin(), exe);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to[0], 0);
        dup2(from[1], 1);
        close(to[1]);
        close(from[0]);
        if (memory) {
            rlimit r{static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)};
            setrlimit(RLIMIT_AS, &r);
        }
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    signal(SIGPIPE, SIG_IGN);
    close(to[0]);
    close(from[1]);
    in_fd = to[1];
    out_fd = from[0];
    return pid;
}

// All the output of a process whose input has been closed, and its exit
// status (-1 when it did not exit).
int finish(pid_t pid, int out_fd, std::string &text) {
    char buf[4096];
    ssize_t n;
    while ((n = read(out_fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out_fd);
    int st = 0;
    if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st))
        return -1;
    return WEXITSTATUS(st);
}

class Bcreate : public testing::Test {
protected:
    std::string dir, old;
    std::string out;
    void SetUp() override {
        char t[] = "/tmp/vantrel-bcreate-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir = t;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(old.c_str()), 0);
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Run `vantrel bcreate ARGS < games` in the test folder.
    int run(const std::string &games, std::vector<std::string> args = {}) {
        write_file(dir + "/input.pgn", games);
        if (!freopen((dir + "/input.pgn").c_str(), "r", stdin))
            return -1;
        std::vector<char *> argv;
        args.insert(args.begin(), "bcreate");
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        int status = bc_main(static_cast<int>(args.size()), argv.data());
        fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        return status;
    }
    std::string work() { return read_file(dir + "/rbook.vantrel"); }
    std::string book() { return read_file(dir + "/sbook.vantrel"); }
    void fresh() { remove((dir + "/rbook.vantrel").c_str()); }
};

// The work file of two short games, byte by byte: keys little-endian,
// values summed over the games, cells in (key, move) order, reserved bytes 0.
TEST_F(Bcreate, WorkFileAndBookBytes) {
    const char *pgn = "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
                      "[Event \"b\"]\n[Result \"0-1\"]\n\n1. e4 c5 0-1\n";
    ASSERT_EQ(run(pgn, {"-v", "0"}), 0);
    auto g1 = replay("e4 e5 Nf3");
    auto g2 = replay("e4 c5");
    std::map<std::pair<uint32_t, uint16_t>, uint32_t> sums;
    sums[g1[0]] += 5;  // White won game 1: 5 for White's moves, 1 for Black's
    sums[g1[1]] += 1;
    sums[g1[2]] += 5;
    sums[g2[0]] += 1;  // Black won game 2
    sums[g2[1]] += 5;
    std::string expected;
    for (auto &[cell, value] : sums) {
        put32(expected, cell.first);
        put32(expected, value);
        put16(expected, cell.second);
        put16(expected, 0);
    }
    EXPECT_EQ(work(), expected);
    EXPECT_NE(out.find("end of file, parsed 5 positions in 2 games\n"), std::string::npos) << out;

    // The book: per key the moves near the best, best first (threshold
    // 80 % of the best value with -v 0).
    std::string sbook;
    std::vector<std::tuple<uint32_t, uint16_t>> entries = {{g1[0].first, g1[0].second},   // 1. e4 (6)
                                                           {g2[1].first, g2[1].second},   // c5 (5); e5 (1) is dropped
                                                           {g1[2].first, g1[2].second}};  // Nf3 (5)
    std::sort(entries.begin(), entries.end());
    for (auto &[k, m] : entries) {
        put32(sbook, k);
        put16(sbook, m);
    }
    EXPECT_EQ(book(), sbook);
    EXPECT_NE(out.find("writing book  done\n"), std::string::npos) << out;
}

// Stage 2 from a hand-made work file: the threshold rule.
TEST_F(Bcreate, Thresholds) {
    struct {
        std::vector<std::string> args;
        std::vector<uint32_t> values;   // of one position, move codes 1, 2, ...
        std::vector<uint16_t> written;  // move codes in the book, in order
    } cases[] = {
        {{}, {40, 31}, {1}},                         // threshold 32
        {{}, {31, 40, 32}, {2, 3}},                  // best first
        {{"-g", "80"}, {5000, 3050, 3049}, {1, 2}},  // 61 %: 3050
        {{}, {5}, {}},                               // below -v 15
        {{}, {14, 15}, {2}},
        {{"-v", "0"}, {1}, {1}},
        {{"-g", "100"}, {100, 99}, {1}},
        {{"-g", "50"}, {200, 81, 80}, {1, 2, 3}},                        // 40 %: 80
        {{"-v", "0"}, {4000000000u, 1500000000u, 1100000000u}, {1, 2}},  // 28 %
    };
    for (auto &c : cases) {
        std::string w;
        uint16_t code = 1;
        for (uint32_t v : c.values) {
            put32(w, 0x12345678);
            put32(w, v);
            put16(w, code++);
            put16(w, 0);
        }
        write_file(dir + "/rbook.vantrel", w);
        remove((dir + "/sbook.vantrel").c_str());
        // No move in the book: no book, and the run fails.
        ASSERT_EQ(run("", c.args), c.written.empty() ? 1 : 0) << out;
        EXPECT_NE(out.find("rbook.vantrel exists, skipping stage 1\n"), std::string::npos);
        if (c.written.empty()) {
            EXPECT_NE(out.find("opening book not created\n"), std::string::npos) << out;
            EXPECT_EQ(access("sbook.vantrel", F_OK), -1);
            continue;
        }
        std::string expected;
        for (uint16_t m : c.written) {
            put32(expected, 0x12345678);
            put16(expected, m);
        }
        EXPECT_EQ(book(), expected) << "values " << c.values[0] << " args " << c.args.size();
    }
}

TEST_F(Bcreate, UsageForBadOptions) {
    const std::string usage = "Usage:   vantrel bcreate <buffer size in cells>\n"
                              "Options: -b <buffer size in cells>     one cell is 12 bytes\n"
                              "         -p <maxply>\n"
                              "         -c <max length of comment>\n"
                              "         -v <min value of move to add>\n"
                              "         -g <min value percentage of best move to add others>\n"
                              "         -w <winning move value>\n"
                              "         -d <drawing move value>\n"
                              "         -l <losing move value>\n"
                              "         -u <unknown result move value>\n";
    const std::vector<std::string> bad[] = {
        {"-g", "40"}, {"-g", "101"}, {"-w", "0"},  {"-w", "11"}, {"-b", "999"}, {"-p", "1"}, {"-c", "1"},
        {"-v", "-1"}, {"-d", "11"},  {"-l", "-1"}, {"-u", "x"},  {"-x", "5"},   {"-b"},      {"-p", ""},
    };
    for (auto &args : bad) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run("[Result \"1-0\"]\n\n1. e4 1-0\n", args), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, usage) << args[0];
        EXPECT_EQ(access("rbook.vantrel", F_OK), -1) << args[0];
    }
    // Values in the manner of %i: 0x3e8 is 1000, 0100 is 64; '/' also
    // introduces an option.
    EXPECT_EQ(run("", {"-b", "0x3e8", "/p", "0100", "-g50"}), 1);  // no game
    EXPECT_EQ(bc_options.buffer_size, 1000);
    EXPECT_EQ(bc_options.maxply, 64);
    EXPECT_EQ(bc_options.min_percent, 50);
}

// A second run finds the work file and only rewrites the book; no game in
// the input writes no book and leaves no work file.
TEST_F(Bcreate, SecondRunAndEmptyInput) {
    std::string games = read_file(fixtures + "forty-games.pgn");
    ASSERT_EQ(run(games), 0);
    std::string w = work(), b = book();
    ASSERT_GT(b.size(), 0u);
    remove("sbook.vantrel");
    write_file("rbook.vantrel.part", "older than the work file");
    ASSERT_EQ(run("this is not read"), 0);
    EXPECT_EQ(access("rbook.vantrel.part", F_OK), -1);
    EXPECT_EQ(out.rfind("rbook.vantrel exists, skipping stage 1\nwriting book ...11%..21%", 0), 0u) << out;
    EXPECT_EQ(out.substr(out.size() - 6), " done\n");
    EXPECT_EQ(work(), w);
    EXPECT_EQ(book(), b);

    fresh();
    remove("sbook.vantrel");
    ASSERT_EQ(run("no games here\n"), 1);
    EXPECT_NE(out.find("end of file, parsed 0 positions in 0 games\nopening book not created\n"), std::string::npos);
    EXPECT_EQ(access("rbook.vantrel", F_OK), -1);
    EXPECT_EQ(access("sbook.vantrel", F_OK), -1);
}

// A small buffer flushes in the middle of games; the merged work file is
// the same as with one large buffer.
TEST_F(Bcreate, FlushesMergeIntoTheWorkFile) {
    std::string games = read_file(fixtures + "forty-games.pgn");
    ASSERT_EQ(run(games, {"-v", "0"}), 0);
    std::string one = work(), book_one = book();
    size_t flushes = 0;
    for (size_t p = out.find("adding to file"); p != std::string::npos; p = out.find("adding to file", p + 1))
        flushes++;
    EXPECT_EQ(flushes, 1u);

    fresh();
    ASSERT_EQ(run(games, {"-b", "1000", "-v", "0"}), 0);
    flushes = 0;
    for (size_t p = out.find("adding to file"); p != std::string::npos; p = out.find("adding to file", p + 1))
        flushes++;
    EXPECT_GE(flushes, 3u);
    EXPECT_EQ(work(), one);
    EXPECT_EQ(book(), book_one);
    // Sorted, without two equal cells.
    auto r = work_records(one);
    for (size_t i = 1; i < r.size(); i++)
        EXPECT_TRUE(r[i - 1].key < r[i].key || (r[i - 1].key == r[i].key && r[i - 1].move < r[i].move)) << i;
    // The same games as CR LF text read the same.
    std::string crlf;
    for (char c : games) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    fresh();
    ASSERT_EQ(run(crlf, {"-v", "0"}), 0);
    EXPECT_EQ(work(), one);
}

// How many positions the reader records from one game.
TEST_F(Bcreate, ReaderCases) {
    const std::string ten = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 1-0\n";
    struct {
        std::string movetext;
        std::vector<std::string> args;
        int positions;
    } cases[] = {
        {ten, {}, 10},
        {ten, {"-p", "4"}, 4},
        {ten, {"-p", "3"}, 4},  // odd maxply: Black's reply is read too
        {ten, {"-l", "0"}, 5},  // the loser's moves are not recorded
        {"1. e4 {a comment} e5 2. Nf3 1-0\n", {}, 3},
        {"1. e4 {abcd e5 2. Nf3} 1-0\n", {}, 1},
        {"1. e4 {abcd e5 2. Nf3} 1-0\n", {"-c", "4"}, 3},  // the rest of the comment is movetext
        {"1. e4 e5 2. " + std::string(200, 'N') + " Nc6 1-0\n", {}, 2},
        {"1. e4 e5 2. Ke3 1-0\n", {}, 2},  // an illegal move ends the game
        {"1.e4 e5 2.Nf3 1-0\n", {}, 3},
        {"1. e4\n\n\ne5 1-0\n", {}, 2},
        // Variations are passed over with what they hold, a result too
        // (which used to end the game there).
        {"1. e4 e5 (1... c5 2. Nf3 *) 2. Nf3 Nc6 1-0\n", {}, 4},
        {"1. e4 (1. d4 d5 (1... Nf6 {a (b}) 2. c4 1-0) 1... e5 2. Nf3 1-0\n", {}, 3},
        {"(1. d4 d5) 1. e4 e5 1-0\n", {}, 2},
        {"1. e4 $1 e5 $2 2. Nf3 $14 Nc6 1-0\n", {}, 4},
    };
    for (auto &c : cases) {
        fresh();
        std::vector<std::string> args = c.args;
        args.push_back("-v");
        args.push_back("0");
        ASSERT_EQ(run("[Event \"x\"]\n[Result \"1-0\"]\n\n" + c.movetext, args), 0);
        char expect[80];
        snprintf(expect, sizeof expect, "parsed %d positions in 1 games", c.positions);
        EXPECT_NE(out.find(expect), std::string::npos) << c.movetext << out;
    }
}

// The tag section ends where a line neither a tag nor empty begins: the
// movetext often follows a blank line, but not always (0 games were read
// then), and the Result tag need not be the last tag.  A lone CR ends a
// line as LF does (CR-only files gave 0 games).
TEST_F(Bcreate, TagSectionsAndLineEnds) {
    const std::string games = "[Event \"x\"]\n[Result \"1-0\"]\n1. e4 e5 2. Nf3 1-0\n"
                              "[Event \"y\"]\n[Result \"0-1\"]\n[WhiteElo \"2000\"]\n\n\n1. d4 d5 0-1\n";
    std::string cr = games;
    for (char &c : cr)
        if (c == '\n')
            c = '\r';
    for (const std::string &text : {games, cr}) {
        fresh();
        ASSERT_EQ(run(text, {"-v", "0"}), 0);
        EXPECT_NE(out.find("parsed 5 positions in 2 games"), std::string::npos) << out;
    }
}

// Results: the values each side's moves get.
TEST_F(Bcreate, ResultValues) {
    struct {
        const char *result;
        uint32_t white, black;
    } cases[] = {{"1-0", 5, 1}, {"0-1", 1, 5}, {"1/2-1/2", 2, 2}, {"*", 1, 1}, {"?", 1, 1}};
    auto line = replay("e4 e5");
    for (auto &c : cases) {
        fresh();
        ASSERT_EQ(run(std::string("[Result \"") + c.result + "\"]\n\n1. e4 e5 *\n", {"-v", "0"}), 0);
        auto r = work_records(work());
        ASSERT_EQ(r.size(), 2u) << c.result;
        for (auto &rec : r)
            EXPECT_EQ(rec.value, rec.key == line[0].first ? c.white : c.black) << c.result;
    }
    // A game without a Result tag is not a game: its movetext is passed over.
    fresh();
    ASSERT_EQ(run("[Event \"a\"]\n\n1. d4 d5 1-0\n\n[Event \"b\"]\n[Result \"0-1\"]\n\n1. e4 e5 0-1\n", {"-v", "0"}),
              0);
    EXPECT_NE(out.find("parsed 2 positions in 1 games"), std::string::npos) << out;
}

// A result token ends a game: the reader does not look for the next move
// number past it into the next game's tags.  A tag where a move number is
// due ends a game that lacks its result token.
TEST_F(Bcreate, GamesEndAtTheirResult) {
    const std::string second = "[Result \"0-1\"]\n\n1. d4 d5 0-1\n";
    struct {
        std::string first;  // the game before `second`
        int positions, games;
    } cases[] = {
        {"[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n", 4, 2},
        {"[Result \"1-0\"]\n\n1. e4 1-0\n\n", 3, 2},
        {"[Result \"1/2-1/2\"]\n\n1. e4 e5 2. Nf3 1/2-1/2\n\n", 5, 2},
        {"[Result \"*\"]\n\n*\n\n", 2, 2},  // a game without moves
        {"[Result \"1-0\"]\n\n1-0\n\n", 2, 2},
        {"[Result \"1-0\"]\n\n1. e4 e5 {done} 1-0 {really}\n\n", 4, 2},
        {"[Result \"1-0\"]\n\n1. e4 e5\n\n", 4, 2},  // no result token
    };
    auto d4 = replay("d4 d5");
    for (auto &c : cases) {
        fresh();
        ASSERT_EQ(run(c.first + second, {"-v", "0"}), 0);
        char expect[80];
        snprintf(expect, sizeof expect, "parsed %d positions in %d games", c.positions, c.games);
        EXPECT_NE(out.find(expect), std::string::npos) << c.first << out;
        // 1. d4 and its reply carry the second game's result: White lost.
        uint32_t white = 0, black = 0;
        for (auto &r : work_records(work())) {
            if (r.key == d4[0].first && r.move == d4[0].second)
                white = r.value;
            if (r.key == d4[1].first && r.move == d4[1].second)
                black = r.value;
        }
        EXPECT_EQ(white, 1u) << c.first;
        EXPECT_EQ(black, 5u) << c.first;
    }
}

// Replaying the games leaves the engine's state as it was: the moves are
// taken back, and with them the search's depth and ply counters that making
// a move changes (a large database used to overflow the depth counter).
TEST_F(Bcreate, ReplayLeavesTheEngineState) {
    std::string games = read_file(fixtures + "forty-games.pgn");
    depth = 1234;
    ply = 3;
    ASSERT_EQ(run(games + "[Result \"1-0\"]\n\n1. e4 e5 2. Ke3 1-0\n", {"-b", "1000"}), 0);
    EXPECT_EQ(depth, 1234);
    EXPECT_EQ(ply, 3);
    EXPECT_EQ(gamecnt, 0);
    EXPECT_TRUE(board_ok());
    uint32_t after = G[0].hash;
    set_fen(start_fen);
    EXPECT_EQ(after, G[0].hash);
}

// Hostile input: binary garbage, endless tokens, truncated tags.
TEST_F(Bcreate, GarbageInput) {
    std::string noise;
    uint32_t x = 1;
    for (int i = 0; i < 200000; i++) {
        x = x * 1664525u + 1013904223u;
        noise += static_cast<char>(x >> 24);
    }
    const std::string inputs[] = {
        noise,
        "[Result \"1-0\"]\n\n" + noise,
        "[Result \"1-0\"]\n\n1. " + std::string(100000, 'e') + "\n",
        "[Result \"1-0\"]\n\n1. e4 {" + std::string(100000, 'x'),
        "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 1-0\n" + noise,
        "[Res",
        "[Result \"1-",
        std::string("[Result \"1-0\"]\n\n1. e4\0e5 2. d4\0\0\0", 33),
    };
    for (auto &in : inputs) {
        fresh();
        remove("sbook.vantrel");
        // Success exactly when a book was written.
        int status = run(in, {"-p", "5000", "-b", "1000"});
        EXPECT_EQ(status == 0, access("sbook.vantrel", F_OK) == 0) << status;
    }
}

// What an interrupted or failed run leaves: a work file cut short (an
// earlier version created it empty and merged into it), or the part file of
// stage 1.  The next run says so, reads its games again and makes the same
// book as a clean run; until then the old book stays.
TEST_F(Bcreate, InterruptedWorkIsRedone) {
    std::string games = read_file(fixtures + "forty-games.pgn");
    ASSERT_EQ(run(games, {"-b", "1000"}), 0);
    const std::string w = work(), b = book();
    ASSERT_GT(w.size(), 240u);
    struct {
        const char *file;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"rbook.vantrel", "", "rbook.vantrel is incomplete (0 bytes), redoing stage 1\n"},
        {"rbook.vantrel", w.substr(0, 12 * 20 + 5), "rbook.vantrel is incomplete (245 bytes), redoing stage 1\n"},
        {"rbook.vantrel.part", w.substr(0, 12 * 20),
         "rbook.vantrel.part is left from an interrupted run, redoing stage 1\n"},
    };
    for (auto &c : cases) {
        fresh();
        write_file(c.file, c.bytes);
        // No games: no book is made, and the old one stays.
        EXPECT_EQ(run(""), 1) << c.file;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("opening book not created\n"), std::string::npos) << out;
        EXPECT_EQ(book(), b);
        EXPECT_EQ(access("rbook.vantrel.part", F_OK), -1);
        // The games: the same work file and book as a clean run.
        write_file(c.file, c.bytes);
        remove("sbook.vantrel");
        EXPECT_EQ(run(games, {"-b", "1000"}), 0) << c.file;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(work(), w) << c.file;
        EXPECT_EQ(book(), b) << c.file;
        EXPECT_EQ(access("rbook.vantrel.part", F_OK), -1);
        EXPECT_EQ(access("rbook.vantrel.tmp", F_OK), -1);
    }
}

// A kill -9 during stage 1, while the engine waits for more games after a
// merge, leaves the old book and no work file; the next run starts over.
TEST_F(Bcreate, KillDuringStageOne) {
    // The reader takes its input in blocks of 64 KiB: three copies of the
    // games, of which two are sent before the kill, give merges and then a
    // wait for the rest.
    std::string one = read_file(fixtures + "forty-games.pgn");
    std::string games = one + one + one;
    ASSERT_EQ(run(games, {"-b", "1000"}), 0);
    const std::string w = work(), b = book();
    fresh();

    int to = -1, from = -1;
    pid_t pid = spawn_bcreate({"-b", "1000"}, 0, to, from);
    ASSERT_GT(pid, 0);
    size_t half = 2 * one.size();
    ASSERT_EQ(write(to, games.data(), half), static_cast<ssize_t>(half));
    std::string text;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (text.find("adding to file ............ done") == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        pollfd p{from, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(from, buf, sizeof buf);
        if (n <= 0)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    EXPECT_NE(text.find("adding to file ............ done"), std::string::npos) << text;
    kill(pid, SIGKILL);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(st));
    close(to);
    close(from);

    EXPECT_EQ(book(), b);
    EXPECT_EQ(access("rbook.vantrel", F_OK), -1);
    EXPECT_GT(read_file("rbook.vantrel.part").size(), 0u);
    EXPECT_EQ(run(games, {"-b", "1000"}), 0);
    EXPECT_EQ(out.rfind("rbook.vantrel.part is left from an interrupted run, redoing stage 1\n", 0), 0u) << out;
    EXPECT_EQ(work(), w);
    EXPECT_EQ(book(), b);
}

// A buffer that cannot be allocated makes no book: exit status 1.  (The
// address-space limit does not suit a sanitizer build, whose shadow memory
// needs far more.)
TEST_F(Bcreate, BufferCannotBeAllocated) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limit under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "address-space limit under AddressSanitizer";
#endif
#endif
    int in = -1, out_fd = -1;
    pid_t pid = spawn_bcreate({"-b", "200000000"}, 256L << 20, in, out_fd);
    ASSERT_GT(pid, 0);
    close(in);
    std::string text;
    EXPECT_EQ(finish(pid, out_fd, text), 1);
    EXPECT_NE(text.find("cannot alloc 2400000000 bytes of memory\n"), std::string::npos) << text;
    EXPECT_EQ(access("rbook.vantrel.part", F_OK), -1);
}

// Stage 2 refuses a work file out of cell order, and keeps the old book.
TEST_F(Bcreate, DamagedWorkFileKeepsTheBook) {
    write_file("sbook.vantrel", "old book");
    std::string w;
    for (uint32_t key : {5u, 3u}) {
        put32(w, key);
        put32(w, 100);
        put16(w, 1);
        put16(w, 0);
    }
    write_file("rbook.vantrel", w);
    EXPECT_EQ(run(""), 1);
    EXPECT_NE(out.find("work file rbook.vantrel is damaged (records out of order), book not written\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(book(), "old book");
    EXPECT_EQ(access("sbook.vantrel.tmp", F_OK), -1);
}

// In a folder that others can write to, links planted at the work-file
// names pointed the run at any file the user can write: it truncated and
// overwrote them, and the renames made the books links to them.  The work
// files are now made afresh where the links stood; the files behind the
// links are left alone, and the work file and book are plain files.
TEST_F(Bcreate, PlantedLinksAreNotFollowed) {
    const std::string games = read_file(fixtures + "forty-games.pgn");
    ASSERT_EQ(run(games, {"-b", "1000"}), 0);
    const std::string w = work(), b = book();
    for (const char *name : {"sbook.vantrel.tmp", "rbook.vantrel.part", "rbook.vantrel.tmp"}) {
        fresh();
        remove("sbook.vantrel");
        const std::string victim = dir + "/victim-" + name;
        write_file(victim, "not yours to overwrite");
        ASSERT_EQ(symlink(victim.c_str(), name), 0) << name;
        // A small buffer: several merges through the tmp file of stage 1.
        EXPECT_EQ(run(games, {"-b", "1000"}), 0) << name << "\n" << out;
        EXPECT_EQ(read_file(victim), "not yours to overwrite") << name;
        struct stat st;
        for (const char *made : {"rbook.vantrel", "sbook.vantrel"}) {
            ASSERT_EQ(lstat(made, &st), 0) << name << " " << made;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << name << " " << made;
        }
        EXPECT_EQ(work(), w) << name;
        EXPECT_EQ(book(), b) << name;
        EXPECT_NE(lstat(name, &st), 0) << name << ": left behind";
    }
}

TEST_F(Bcreate, BookFileCannotBeCreated) {
    ASSERT_EQ(mkdir("sbook.vantrel", 0755), 0);
    EXPECT_EQ(run("[Result \"1-0\"]\n\n1. e4 e5 1-0\n", {"-v", "0"}), 1);
    EXPECT_NE(out.find("cannot create book file sbook.vantrel\n"), std::string::npos) << out;
    rmdir("sbook.vantrel");
}

}  // namespace
