// Console transcripts of the command interpreter: scripted input in, the
// exact output after the start-up lines out.  Every transcript ends with the
// prompt of the call that meets the end of input (which acts as quit).
#include <string>

#include "board/position.h"
#include "harness.h"
#include "vantrel_build.h"

using namespace shell_test;

namespace {

// Prompts are compared as plain text, so a transcript is built by joining each prompt with the
// answer to the command read after it. The number is the full move number, which rises after
// Black's move: after e2e4 the prompt is B1, and after e7e5 it is "[ white, 2 ]". Prompts for
// later moves are written out in the cases.
const std::string W1 = "[ white, 1 ]\n";
const std::string B1 = "[ black, 1 ]\n";
// The reply to "protover 2", two lines long. The space before the first line feed counts, because
// the whole output is compared exactly. An option added, renamed or given another default or range
// has to be changed here too.
const std::string FEATURES =
    "feature myname=\"Vantrel REZUZ QX\" analyze=1 setboard=1 sigint=1 time=1 draw=0 reuse=0 \n"
    "feature ping=1 memory=1 smp=1 colors=0 option=\"Book -check 1\" option=\"Learning -check 0\""
    " option=\"Resign threshold -spin 0 0 30000\" option=\"Easy level -spin 0 0 100\""
    " option=\"Search -combo *classic /// strong\" option=\"Tuned weights -check 1\" option=\"Limit strength -check 0\""
    " option=\"Elo -spin 2170 1350 2170\" option=\"Move Overhead -spin 30 0 5000\""
    " option=\"MultiPV -spin 1 1 32\" done=1\n";
// Also what "fen" has to show after a refused setboard: the case fen_and_setboard expects this
// start position, not the kings-only position that was on the board before.
const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n";

// One run of the engine. The name also becomes part of the GoogleTest test name, so it has to be
// unique and made of letters, digits and underscores.
struct transcript {
    const char *name;
    const char *args;
    std::string input;
    std::string expected;
};

// The echo of an accepted user move. The text is the long form with the piece letter, so the input
// e2e4 is expected as your_move("Pe2-e4"). The empty line before it and the two spaces after it
// are part of the output.
std::string your_move(const char *text) {
    return std::string("\nyour move is ") + text + "  \n";
}

// Black's pieces carry a star and White's a space in its place, so every square keeps the same
// width.
const std::string BOARD_START = "  +---+---+---+---+---+---+---+---+\n"
                                "  | *R| *N| *B| *Q| *K| *B| *N| *R|\n"
                                "  +---+---+---+---+---+---+---+---+\n"
                                "  | *P| *P| *P| *P| *P| *P| *P| *P|\n"
                                "  +---+---+---+---+---+---+---+---+\n"
                                "  |   |   |   |   |   |   |   |   |\n"
                                "  +---+---+---+---+---+---+---+---+\n"
                                "  |   |   |   |   |   |   |   |   |\n"
                                "  +---+---+---+---+---+---+---+---+\n"
                                "  |   |   |   |   |   |   |   |   |\n"
                                "  +---+---+---+---+---+---+---+---+\n"
                                "  |   |   |   |   |   |   |   |   |\n"
                                "  +---+---+---+---+---+---+---+---+\n"
                                "  | P | P | P | P | P | P | P | P |\n"
                                "  +---+---+---+---+---+---+---+---+\n"
                                "  | R | N | B | Q | K | B | N | R |\n"
                                "  +---+---+---+---+---+---+---+---+   White to move\n";

const std::string HELP = "COMMAND SUMMARY: about (shows settings), bd (displays position - same\n"
                         "as 'd'), bk (shows book info), book (enables/disables book), both\n"
                         "(machine plays both), depth <N> (set search depth), fen, force (user\n"
                         "plays both, go (start computing), help, history (show game moves),\n"
                         "level <moves> <minutes> <increment in seconds>, level <seconds per\n"
                         "move>, new (new game), post (show thinking), remove (take back last\n"
                         "move, two plies), nopost (do not show thinking), quit (same as 'exit'\n"
                         "or end of file character), score (show static evaluation), time <N>\n"
                         "(remaining time is N/100 s), undo (undo last ply - same as 'u'),\n"
                         "<FEN position> (set test position, start search, show result),\n"
                         "option Search=classic or option Search=strong (choose the search),\n"
                         "option Tuned weights=1 or 0 (fitted or hand-set weights for the strong\n"
                         "search),\n"
                         "# (comment)\n";

// Builds the settings report from the parts that differ between the cases; the rest is fixed to
// the values of a run without other options. The extra text goes between the table and resigning
// lines and must bring its own line feed, as the " Easy level" line of hard_ignored_at_easy_level
// does.
std::string about(const std::string &level, const std::string &table, const std::string &resign,
                  const std::string &brain = "off", const std::string &extra = "") {
    // VANTREL_VERSION is joined to its neighbours by the compiler, so it has to be a string
    // literal. Taking it from the build keeps this text right when the version changes.
    return " Vantrel REZUZ QX\n"
           " Version " VANTREL_VERSION ", a chess engine for the console and xboard front ends\n"
           " Level ................. " +
           level +
           "\n"
           " Time .................. elapsed\n"
           " Search ................ classic\n"
           " Tuned weights ......... on (strong search)\n"
           " Book .................. on\n"
           " Learning .............. off\n"
           " Permanent brain ....... " +
           brain +
           "\n"
           " Threads ............... 1\n"
           " Transposition table ... " +
           table + "\n" + extra + " Resigning ............. " + resign +
           "\n"
           " Primary book .......... none\n"
           " Secondary book ........ none\n"
           " ECO file .............. none\n"
           " Learning file ......... none\n\n";
}

// The two figures belong together: 70000 positions of 16 bytes each make 1120000 bytes.
const std::string TABLE_DEFAULT = "hashing 70000 positions in 1120000 bytes";

// These entries copy W1, FEATURES and the other strings during start-up, so those must stay
// defined above the array. The last two entries pin how long lines are split, at 254 characters:
// 300 letters arrive as 254 and 46, the first piece reported with no text and the second with its
// 46 letters. After exactly 254 letters the line feed is left over and reads as an empty line,
// which adds one bare prompt. In comment_echoed_and_skips_one_prompt no prompt stands between a
// comment's echo and the next answer.
const transcript cases[] = {
    {"protover_and_prompts", "-l-", "protover 2\n", W1 + FEATURES + W1},
    {"xboard_mode_drops_prompts", "-l-", "xboard\nprotover 2\nbook\n",
     W1 + "xboard mode on\n" + FEATURES + "book off\n"},
    {"console_mode_prompts", "-l- -x-", "book\n", W1 + "book off\n" + W1},
    {"comment_echoed_and_skips_one_prompt", "-l-", "# a comment\nbook\n# two\n",
     W1 + "# a comment\nbook off\n" + W1 + "# two\n"},
    {"empty_line", "-l-", "\n", W1 + W1},
    {"exit_outside_analyze_quits", "-l-", "exit\nbook\n", W1},
    {"side_commands", "-l-", "force\nwhite\nforce\nblack\n",
     W1 + "you play both\n" + W1 + "you do not play both\n" + W1 + "you play both\n" + W1 + "you do not play both\n" +
         W1},
    {"newgame_is_new", "-l-", "force\nnewgame\n",
     W1 + "you play both\n" + W1 + "initial position set, machine plays black\n" + W1},
    {"post_nopost_book", "-l-", "post\nnopost\nbook\nbook\n",
     W1 + "post on\n" + W1 + "post off\n" + W1 + "book off\n" + W1 + "book on\n" + W1},
    {"level_forms", "-l-", "level 40 5 0\nlevel 0 2 12\nlevel 40 0:30 0\nlevel 10\n",
     W1 + "level: 40 moves in 5:00, increment 0 seconds\n" + W1 + "level: all moves in 2:00, increment 12 seconds\n" +
         W1 + "level: 40 moves in 0:30, increment 0 seconds\n" + W1 + "fixed time 10 seconds\n" + W1},
    {"level_shown_by_about", "-l-", "level 40 5 0\nabout\n",
     W1 + "level: 40 moves in 5:00, increment 0 seconds\n" + W1 + about("40 moves in 5 minutes", TABLE_DEFAULT, "off") +
         W1},
    {"clocks_are_silent", "-l-", "time 1234\notim 0x10\ntime x\n", W1 + W1 + W1 + W1},
    {"rating_sets_draw_score", "-l-",
     "rating 2000 2400\nrating 2400 2000\nrating 2000 2100\nrating 2100 2000\nrating 2000\n",
     W1 + "setting draw score to 20\n" + W1 + "setting draw score to -20\n" + W1 + "setting draw score to 6\n" + W1 +
         "setting draw score to -6\n" + W1 + "Illegal move: rating 2000\n" + W1},
    {"hard_and_easy", "-l-", "easy\nhard\nhard\neasy\n",
     W1 + "pondering off\n" + W1 + "pondering on\n" + W1 + "pondering on\n" + W1 + "pondering off\n" + W1},
    {"hard_ignored_at_easy_level", "-l- -e 20", "hard\nabout\n",
     "\n" + W1 + W1 + about("average time 10 seconds", "not used", "off", "off", " Easy level ............ 20\n") + W1},
    {"ignored_words", "-l-",
     "beep\nbogus\ndraw\nname x y\nrandom\nnoise 100\naccepted setboard\nrejected foo\ncomputer\n.\n",
     W1 + W1 + W1 + W1 + W1 + W1 + W1 + W1 + W1 + W1 + W1},
    {"depth_clamps_and_reads_on", "-l-", "depth 1\ndepth 60\ndepth 7\ndepth\n5\n",
     W1 + "search depth 2\n" + W1 + "search depth 40\n" + W1 + "search depth 7\n" + W1 + "depth= search depth 5\n" +
         W1 + W1},
    {"st_average_time", "-l-", "st 5\nst x\n",
     W1 + "Setting average time to 5.000000 seconds\n" + W1 + "Error: \"st:\" expected float , but got x\n\n" +
         "Setting average time to 0.000000 seconds\n" + W1},
    {"board_display", "-l-", "bd\nd\n", W1 + BOARD_START + W1 + BOARD_START + W1},
    {"fen_and_setboard", "-l-", "setboard 8/8/8/8/8/8/8/K6k b - - 5 20\nfen\nundo\nsetboard nonsense\nfen\n",
     W1 + "[ black, 20 ]\n8/8/8/8/8/8/8/K6k b - - 5 20\n[ black, 20 ]\ncannot undo\n[ black, 20 ]\n" +
         "tellusererror Illegal position\n" + W1 + START_FEN + W1},
    {"illegal_position_in_console_mode", "-l- -x-", "setboard 9/8/8/8/8/8/8/K6k w\n", W1 + "Illegal position\n" + W1},
    {"help_text", "-l-", "help\n", W1 + HELP + W1},
    {"about_defaults", "-l-", "about\n", W1 + about("average time 10 seconds", TABLE_DEFAULT, "off") + W1},
    {"moves_take_backs_and_history", "-l-", "force\nundo\ne2e4\nremove\ne7e5\nNf3\nhistory\nundo\nremove\nhistory\n",
     W1 + "you play both\n" + W1 + "cannot undo\n" + W1 + your_move("Pe2-e4") + B1 + "cannot remove\n" + B1 +
         your_move("Pe7-e5") + "[ white, 2 ]\n" + your_move("Ng1-f3") + "[ black, 2 ]\n" +
         "\n 1. Pe2-e4  Pe7-e5   2. Ng1-f3  \n" + "[ black, 2 ]\n" + "halfmove back\n" + "[ white, 2 ]\n" +
         "move back\n" + W1 + "\n" + W1},
    {"history_from_black_to_move", "-l-", "setboard 4k3/8/8/8/8/8/4P3/4K3 b\nforce\ne8d8\ne2e4\nhistory\n",
     W1 + B1 + "you play both\n" + B1 + your_move("Ke8-d8") + W1 + your_move("Pe2-e4") + "[ black, 2 ]\n" +
         "\n 1. ... Ke8-d8   2. Pe2-e4  \n" + "[ black, 2 ]\n"},
    {"score_needs_its_line_feed", "-l-", "score x\nscored\n",
     W1 + "Illegal move: score x\n" + W1 + "Illegal move: scored\n" + W1},
    {"unknown_words_are_illegal_moves", "-l-", "hint\nresult 1-0 {x}\ne2e5\nE2E4\n?\n",
     W1 + "Illegal move: hint\n" + W1 + "Illegal move: result 1-0 {x}\n" + W1 + "Illegal move: e2e5\n" + W1 +
         "Illegal move: E2E4\n" + W1 + "Illegal move: ?\n" + W1},
    {"move_after_mate", "-l-", "force\nf2f3\ne7e5\ng2g4\nd8h4\ne2e4\n",
     W1 + "you play both\n" + W1 + your_move("Pf2-f3") + B1 + your_move("Pe7-e5") + "[ white, 2 ]\n" +
         your_move("Pg2-g4") + "[ black, 2 ]\n" + your_move("Qd8-h4") + "0-1 {Black mates}\n" + "[ white, 3 ]\n" +
         "Illegal move: e2e4\n" + "[ white, 3 ]\n"},
    {"stalemate", "-l-", "setboard 7k/8/8/8/8/8/5Q2/K7 w - - 0 1\nforce\nf2f7\n",
     W1 + W1 + "you play both\n" + W1 + your_move("Qf2-f7") + "1/2-1/2 {Stalemate}\n" + B1},
    {"threefold_repetition", "-l-", "force\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nf6g8\ne2e4\n",
     W1 + "you play both\n" + W1 + your_move("Ng1-f3") + B1 + your_move("Ng8-f6") + "[ white, 2 ]\n" +
         your_move("Nf3-g1") + "[ black, 2 ]\n" + your_move("Nf6-g8") + "[ white, 3 ]\n" + your_move("Ng1-f3") +
         "[ black, 3 ]\n" + your_move("Ng8-f6") + "[ white, 4 ]\n" + your_move("Nf3-g1") + "[ black, 4 ]\n" +
         your_move("Nf6-g8") + "1/2-1/2 {Drawn game}\n" + "[ white, 5 ]\n" + your_move("Pe2-e4") + "[ black, 5 ]\n"},
    {"over_long_line_in_pieces", "-l-", std::string(300, 'a') + "\n",
     W1 + "Illegal move: \n" + W1 + "Illegal move: " + std::string(46, 'a') + "\n" + W1},
    {"line_of_254_then_its_line_feed", "-l-", std::string(254, 'b') + "\n", W1 + "Illegal move: \n" + W1 + W1},
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as transcript. With it a failure shows the name of the case instead of a dump of
// the object's bytes.
void PrintTo(const transcript &t, std::ostream *os) {
    *os << t.name;
}

// Holds no state of its own; it only ties the parameter type to the test, and each case starts its
// own run.
class Transcript : public ::testing::TestWithParam<transcript> {};

TEST_P(Transcript, OutputMatches) {
    const transcript &t = GetParam();
    run_result r = run(t.args, t.input);
    // Most inputs stop without "quit", so this also requires that the end of input counts as a
    // normal exit.
    EXPECT_EQ(r.status, 0);
    // Equality over the whole text: a missing trailing space or one prompt too many fails the
    // case.
    EXPECT_EQ(after_startup(r.out), t.expected);
}

// The lambda names each test after its case instead of its index, so a case can be picked by name
// in a test filter and keeps that name when others are inserted before it.
INSTANTIATE_TEST_SUITE_P(Commands, Transcript, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<transcript> &i) { return std::string(i.param.name); });

// The score command prints the material, the total and the two knowledge
// lines; the breakdown between them only in the tuning configuration with
// show_scoring on (not the case here: no tuning file).
TEST(Score, ReportLines) {
    run_result r = run("-l-", "score\n");
    std::string out = after_startup(r.out);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It stops before the total, leaving the evaluation free to change, while the material
    // of the start position has to balance to 0.
    EXPECT_EQ(out.rfind(W1 + "\n (stm) material = 0\n TOTAL EVALUATION = ", 0), 0u) << out;
    EXPECT_NE(out.find("\nWknow.hung="), std::string::npos) << out;
    EXPECT_NE(out.find("\nBknow.hung="), std::string::npos) << out;
    // W1 is 13 characters long, so this takes the last 15: an empty line has to separate the
    // report from the final prompt.
    EXPECT_EQ(out.substr(out.size() - W1.size() - 2), "\n\n" + W1) << out;
}

// Garbage on standard input: binary bytes, NULs, endless lines.  The engine
// answers what it can and ends at the end of input, never crashing.
TEST(BadInput, BinaryGarbageEndsCleanly) {
    // Keeps a search short if some of the garbage happens to start one.
    std::string input = "depth 2\n";
    // A fixed start value gives the same bytes on every run, so a failure can be repeated.
    uint32_t x = 12345;
    for (int i = 0; i < 6000; i++) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        x = x * 1103515245u + 12345u;
        // The cast keeps bits 23 to 30. The low bits of such a generator repeat after short
        // periods and would make poorer garbage.
        char c = static_cast<char>(x >> 23);
        // A line feed is forced at i = 0, 97, 194 and so on, so the bytes reach the interpreter as
        // many lines; the generator may add further line feeds by chance.
        input += (i % 97 == 0) ? '\n' : c;
    }
    // The leading line feed closes the last garbage line, so that "fen" stands on a line of its
    // own.
    input += "\nfen\n";
    run_result r = run("-l- -o-", input, "", 120);
    EXPECT_EQ(r.status, 0);
    // Only one kind of answer is looked for, since the exact reply to the garbage is not what is
    // being tested.
    EXPECT_NE(r.out.find("Illegal move: "), std::string::npos);
}

}  // namespace

namespace {

// A game that fills the game record: further moves are refused with a
// message, the engine refuses to search, and take-backs still work.
TEST(BadInput, GameStackFull) {
    // In force mode the engine does not answer, so each line sent adds just one half-move.
    std::string input = "force\n";
    // Four half-moves bring both knights home again, so the cycle can be repeated for as long as
    // needed with every move legal. The position repeats early on, but a draw by repetition does
    // not stop further moves, as the case threefold_repetition shows.
    const char *cycle[] = {"g1f3\n", "g8f6\n", "f3g1\n", "f6g8\n"};
    // Taking the count from the constant keeps the record filled when the limit is changed.
    for (int i = 0; i < game_stack_limit; i++)
        input += cycle[i % 4];
    // The order matters: the move and "go" must meet the full record, and "undo" comes after them
    // because it makes room again.
    input += "e2e4\ngo\nundo\nfen\n";
    run_result r = run("-l- -o-", input);
    EXPECT_EQ(r.status, 0);
    // The message quotes the refused line, which ties it to e2e4 and not to one of the knight
    // moves.
    EXPECT_NE(r.out.find("Error (game too long, no more moves can be recorded): e2e4\n"), std::string::npos);
    EXPECT_NE(r.out.find("telluser Vantrel: game too long, the engine stops playing\n"), std::string::npos);
    EXPECT_NE(r.out.find("halfmove back\n"), std::string::npos);
    // The text must be absent: "go" may not lead to an engine move.
    EXPECT_EQ(r.out.find("my move is"), std::string::npos);
}

}  // namespace
