// Start-up and the command line: the option parser itself, then the
// engine's options and trailing arguments as the running program shows them.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/options.h"
#include "harness.h"
#include "shell/shell.h"
#include "vantrel_build.h"

using namespace shell_test;

namespace {

// ---- the option parser ----------------------------------------------------------

struct parsed {
    std::string letters;  // options returned, with their arguments in brackets
    int optind;
};

parsed parse(std::vector<std::string> args, const char *optstring) {
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    vt_optind = 1;
    vt_optpos = 1;
    vt_opterr = 0;
    parsed p{"", 0};
    int c;
    while ((c = vt_getopt(static_cast<int>(args.size()), argv.data(), optstring)) != -1) {
        p.letters += static_cast<char>(c);
        if (c != '?' && vt_optarg) {
            p.letters += '[';
            p.letters += vt_optarg;
            p.letters += ']';
        }
    }
    p.optind = vt_optind;
    return p;
}

TEST(Getopt, Forms) {
    struct {
        std::vector<std::string> args;
        std::string letters;
        int optind;
    } cases[] = {
        {{"p", "-t", "4000"}, "t[4000]", 3},
        {{"p", "-t4000"}, "t[4000]", 2},
        {{"p", "/t", "4000"}, "t[4000]", 3},
        {{"p", "-vx+", "30"}, "vx[+]", 2},        // a cluster, the last letter taking the rest
        {{"p", "-v", "-v", "40", "5"}, "vv", 3},  // trailing arguments are not consumed
        {{"p", "--", "-v"}, "", 2},               // "--" ends the options and is consumed
        {{"p", "//", "-v"}, "", 2},
        {{"p", "-", "-v"}, "", 1},     // a lone prefix is an argument
        {{"p", "-q", "-v"}, "?v", 3},  // an unknown letter
        {{"p", "-:"}, "?", 2},         // ':' is never an option
        {{"p", "-t"}, "?", 2},         // missing argument: optind past the end
        {{"p", "-vt"}, "v?", 2},
    };
    for (auto &c : cases) {
        parsed p = parse(c.args, "vt:x:");
        EXPECT_EQ(p.letters, c.letters) << c.args[1];
        EXPECT_EQ(p.optind, c.optind) << c.args[1];
    }
}

// ---- the program's command line --------------------------------------------------

const std::string BANNER = "Vantrel REZUZ QX\n";
const std::string USAGE = "\n"
                          "Usage:    vantrel [options] [<moves> <minutes> [<increment in seconds>]]\n"
                          "          vantrel [options] [<seconds per move>]\n"
                          "          vantrel bench\n"
                          "          vantrel bcreate [options]\n"
                          "Options:  -t <transposition table size in kilobytes>\n"
                          "          -f <fixed search time in seconds>\n"
                          "          -x <+/->  xboard mode on/off        default: on\n"
                          "          -p <+/->  permanent brain on/off    default: off\n"
                          "          -s <+/->  show thinking on/off      default: off\n"
                          "           -c <+/->  cpu time                  default: off\n"
                          "          -o <+/->  polling input             default: on\n"
                          "          -b <+/->  opening book              default: on\n"
                          "          -r <resign value in centipawns>     default: 0 (no resigning)\n"
                          "          -e <easy level 0...100>             default: 0 (best play)\n"
                          "          -l <+/->  learning on/off           default: on\n"
                          "          -a <classic/strong> search          default: classic\n"
                          "          -w <+/->  tuned weights (strong)    default: on\n"
                          "          -y <strength in Elo, 1350...2170>   default: 0 (no limit)\n"
                          "          -j <threads of the search>          default: 1\n"
                          "          -v        print version and exit\n"
                          "          -P <primary book directory>\n"
                          "          -S <secondary book directory>\n"
                          "          -L <learning file directory>\n"
                          "          -E <ECO file directory>\n"
                          "          -g <log file name>\n"
                          "Examples: vantrel -c+ -s+ -o - -x- -f 60 -t4000\n"
                          "          xboard -fcp \"vantrel -l+ -r800\"\n";

TEST(CommandLine, VersionOnly) {
    run_result r = run("-v", "about\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, BANNER);
    // The version number, as the build sets it, for packagers.
    r = run("--version", "about\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vantrel " VANTREL_VERSION "\n");
    r = run("-l- --version -x-", "about\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, BANNER + "vantrel " VANTREL_VERSION "\n");
}

TEST(CommandLine, ErrorsPrintTheUsage) {
    const char *bad[] = {
        "-x x",       // a switch needs + or -
        "-t",         // missing argument
        "-t abc",     // no number
        "-e 101",     // easy levels end at 100
        "-e -1",      // nor are they negative
        "-j 0",       // at least one search thread
        "-j 100000",  // at most one a processor
        "-y 1349",    // strengths run from 1350
        "-y 2171",    // to the highest one measured
        "-q",         // unknown option
        "1 2 3 4",    // four trailing numbers
        "-l- bench",  // bench only alone
        "40 x",
    };
    for (const char *args : bad) {
        run_result r = run(args, "about\n");
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.out, BANNER + USAGE) << args;
    }
}

// The settings an option line leaves, as `about` shows them.
std::string about_line(const std::string &args, const std::string &label) {
    run_result r = run("-l- " + args, "about\n");
    size_t at = r.out.find(label);
    if (at == std::string::npos)
        return "<" + label + " missing>";
    return r.out.substr(at + label.size(), r.out.find('\n', at) - at - label.size());
}

TEST(CommandLine, OptionsReachTheSettings) {
    struct {
        const char *args, *label, *value;
    } cases[] = {
        {"-t 4000", " Transposition table ... ", "hashing 256000 positions in 4096000 bytes"},
        {"-t4000", " Transposition table ... ", "hashing 256000 positions in 4096000 bytes"},
        {"/t 4000", " Transposition table ... ", "hashing 256000 positions in 4096000 bytes"},
        {"-t 0x10", " Transposition table ... ", "hashing 1024 positions in 16384 bytes"},
        {"-T 1000", " Transposition table ... ", "hashing 1000 positions in 16000 bytes"},
        {"-t 0", " Transposition table ... ", "not used"},
        {"-e 20", " Transposition table ... ", "not used"},
        {"-e 20", " Easy level ............ ", "20"},
        {"-j 1", " Threads ............... ", "1"},
        {"-j 2", " Threads ............... ", "2"},
        {"-e 100", " Easy level ............ ", "100"},
        {"-e 20 -p+", " Permanent brain ....... ", "off"},
        {"-p+", " Permanent brain ....... ", "on"},
        {"-r -300", " Resigning ............. ", "3.00"},
        {"-r 850", " Resigning ............. ", "8.50"},
        {"-c+", " Time .................. ", "cpu"},
        {"-b-", " Book .................. ", "off"},
        {"-b- -b+", " Book .................. ", "on"},
        {"-f 60", " Level ................. ", "fixed time 60 seconds"},
        {"40 5", " Level ................. ", "40 moves in 5 minutes"},
        {"40 5 12", " Level ................. ", "40 moves in 5 minutes"},
        {"30", " Level ................. ", "average time 30 seconds"},
        {"-- 30", " Level ................. ", "average time 30 seconds"},
        {"// 30", " Level ................. ", "average time 30 seconds"},
        // A strength chooses the search whichever way round the switches
        // come; a table point gives its own budget, not one node less.
        {"-y 2100 -a classic", " Search ................ ",
         "strong (chosen by the strength; reads and writes no learning file)"},
        {"-a strong -y 1500", " Search ................ ", "classic (chosen by the strength)"},
        {"-y 1500 -y 0 -a strong", " Search ................ ", "strong (reads and writes no learning file)"},
        {"-y 1900", " Strength .............. ", "1900 Elo, 48990 nodes a move"},
    };
    for (auto &c : cases)
        EXPECT_EQ(about_line(c.args, c.label), c.value) << c.args;
}

TEST(CommandLine, EasyLevelConfigurationLine) {
    run_result r = run("-l- -e 20", "");
    EXPECT_NE(r.out.find("tellics set 1 Vantrel REZUZ QX, easy level 20\n\n"), std::string::npos) << r.out;
}

TEST(CommandLine, ConsoleSwitchAndPost) {
    // -x- gives console mode: the missing-book line has no telluser prefix.
    run_result r = run("-l- -x- -s+", "post\n");
    EXPECT_NE(r.out.find("\nCannot open both [sbook.vantrel] and [pbook.vantrel] (looked in "), std::string::npos)
        << r.out;
    EXPECT_EQ(after_startup(r.out), "[ white, 1 ]\npost on\n[ white, 1 ]\n");
}

TEST(CommandLine, LogFile) {
    std::string dir = make_work_dir();
    run_result r = run("-l- -g game.log", "setboard 8/8/8/8/8/8/8/K6k w\n", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("log file game.log\n"), std::string::npos) << r.out;
    // The positions set are logged.
    EXPECT_NE(read_file(dir + "/game.log").find("8/8/8/8/8/8/8/K6k w"), std::string::npos);

    run_result bad = run("-l- -g /nonexistent/dir/game.log", "");
    EXPECT_NE(bad.out.find("log file /nonexistent/dir/game.log\ntelluser Vantrel: cannot open log file\n"),
              std::string::npos)
        << bad.out;
    EXPECT_NE(bad.out.find("tellics set 1"), std::string::npos);
}

// ---- where the data files are found and made ------------------------------------
//
// These runs choose the environment themselves: none of the VANTREL...DIR
// variables unless a case sets it, and HOME and XDG_DATA_HOME inside the
// case's folder.

std::string shell_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Output of the engine started in `dir` with the environment assignments
// `env` (e.g. "HOME=/x"; "-u HOME" removes one), the arguments and the input.
void remove_tree(const std::string &dir) {
    if (system(("rm -rf " + shell_quote(dir)).c_str()) != 0)
        ADD_FAILURE() << "cannot remove " << dir;
}

std::string run_in(const std::string &dir, const std::string &env, const std::string &args, const std::string &input) {
    write_file(dir + "/.input", input);
    std::string cmd = "cd " + shell_quote(dir) +
                      " && env -u VANTRELPBOOKDIR -u VANTRELSBOOKDIR -u VANTRELECODIR -u VANTRELLEARNDIR"
                      " -u VANTRELDATADIR -u XDG_DATA_HOME " +
                      env + " timeout 60 " + shell_quote(engine_path()) + " " + args + " < .input 2>/dev/null";
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// A new learning file goes to the folder -L or VANTRELLEARNDIR names, else to
// the user's data folder; never into the folder the engine was started in.
// The next run finds it there.
TEST(DataFolders, LearningFileCreationPlace) {
    struct {
        const char *env, *args;
        const char *made;  // under the case's folder
    } cases[] = {
        {"HOME=@/home", "", "home/.local/share/vantrel"},
        {"HOME=@/home XDG_DATA_HOME=@/xdg", "", "xdg/vantrel"},
        {"HOME=@/home XDG_DATA_HOME=relative/xdg", "", "home/.local/share/vantrel"},
        {"HOME=@/home VANTRELLEARNDIR=@/env", "", "env"},
        {"HOME=@/home VANTRELLEARNDIR=@/env", "-L @/option", "option"},
    };
    for (auto &c : cases) {
        std::string d = make_work_dir();
        auto fill = [&](std::string t) {
            for (size_t at; (at = t.find('@')) != std::string::npos;)
                t.replace(at, 1, d);
            return t;
        };
        ASSERT_EQ(mkdir((d + "/cwd").c_str(), 0755), 0);
        std::string file = d + "/" + c.made + "/learn.vantrel";
        std::string out = run_in(d + "/cwd", fill(c.env), fill(c.args), "quit\n");
        EXPECT_NE(out.find("telluser Vantrel: created learn file " + file + "\n"), std::string::npos) << c.made << out;
        EXPECT_NE(out.find("learning file " + file + ", 262144 bytes\n"), std::string::npos) << out;
        EXPECT_EQ(read_file(file), std::string(262144, '\0')) << c.made;
        EXPECT_NE(access((d + "/cwd/learn.vantrel").c_str(), F_OK), 0) << c.made;
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0022, 0u) << c.made << ": writable by others";

        out = run_in(d + "/cwd", fill(c.env), fill(c.args), "quit\n");
        EXPECT_EQ(out.find("created learn file"), std::string::npos) << c.made << out;
        EXPECT_NE(out.find("learning file " + file + ", 262144 bytes\n"), std::string::npos) << out;
        remove_tree(d);
    }

    // A learning file in the current folder is still found there.
    std::string d = make_work_dir();
    write_file(d + "/learn.vantrel", std::string(800, '\0'));
    std::string out = run_in(d, "HOME=" + d + "/home", "", "quit\n");
    EXPECT_NE(out.find("learning file ./learn.vantrel, 800 bytes\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("created"), std::string::npos) << out;
    remove_tree(d);

    // No folder named and no user folder known: learning goes off and
    // nothing is written here.
    d = make_work_dir();
    out = run_in(d, "-u HOME", "", "quit\n");
    EXPECT_NE(out.find("telluser Vantrel: cannot open learn file\n"), std::string::npos) << out;
    EXPECT_NE(access((d + "/learn.vantrel").c_str(), F_OK), 0);
    remove_tree(d);
}

// Run from its build folder with nothing set, the engine reads the books and
// the ECO file of the project's data/ folder; -P, -S and -E name others,
// and `about` shows the files in use.
TEST(DataFolders, BuildTreeDataAndFolderOptions) {
    std::string d = make_work_dir();
    std::string data = VANTREL_SOURCE_DATA;
    std::string out = run_in(d, "HOME=" + d, "-l-", "quit\n");
    for (std::string line : {"primary book " + data + "/pbook.vantrel, ", "secondary book " + data + "/sbook.vantrel, ",
                             "eco file " + data + "/eco.vantrel, "})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(out.find("Cannot open"), std::string::npos) << out;

    ASSERT_EQ(mkdir((d + "/mine").c_str(), 0755), 0);
    write_file(d + "/mine/eco.vantrel", "[A00 Mine]\ne4\n");
    write_file(d + "/mine/pbook.vantrel", "; header\n");
    out = run_in(d, "HOME=" + d + " VANTRELECODIR=/nowhere", "-l- -x- -E " + d + "/mine -P " + d + "/mine",
                 "about\nbk\nforce\ne4\nbk\n");
    EXPECT_NE(out.find("eco file " + d + "/mine/eco.vantrel, 14 bytes\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" ECO file .............. " + d + "/mine/eco.vantrel\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Primary book .......... " + d + "/mine/pbook.vantrel\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Secondary book ........ " + data + "/sbook.vantrel\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Learning file ......... none\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n A00 Mine\n"), std::string::npos) << out;
    remove_tree(d);
}

}  // namespace
