// Start-up's data files: where each file is looked for, the messages, the
// created learning file and the configuration line.
#include <cerrno>

#include "fixture.h"

namespace {

class DataFiles : public testing::Test {
protected:
    std::string dir, old;
    void SetUp() override {
        settings_defaults();
        dir = make_temp_dir();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        set_fen(start_fen);
        // The shipped files' folder: none unless a test makes it.
        setenv("VANTRELDATADIR", (dir + "/shipped").c_str(), 1);
    }
    void TearDown() override {
        reset_data_files();
        eco_dir = nullptr;
        ASSERT_EQ(chdir(old.c_str()), 0);
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
        for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR", "VANTRELLEARNDIR",
                              "VANTRELDATADIR", "VT_TEST_DIR"})
            unsetenv(v);
    }
};

std::string path_of(const char *dir, const char *name, const char *env, const char *def, int mode) {
    char *p = data_path(dir, name, env, def, mode);
    std::string s = p ? p : "(none)";
    free(p);
    return s;
}

TEST_F(DataFiles, WhereAFileIsLookedFor) {
    write_file("here.txt", "x");
    setenv("VT_TEST_DIR", "/from/env", 1);
    struct {
        const char *dir, *env;
        int mode;
        const char *expected;
    } cases[] = {
        {"/opt", "VT_TEST_DIR", 4, "/opt/here.txt"},        // the option first
        {nullptr, "VT_TEST_DIR", 4, "/from/env/here.txt"},  // then the environment
        {nullptr, nullptr, 4, "./here.txt"},                // then the current folder
        {nullptr, nullptr, 6, "./here.txt"},
        {nullptr, "VT_UNSET_VARIABLE", 4, "./here.txt"},
    };
    for (auto &c : cases)
        EXPECT_EQ(path_of(c.dir, "here.txt", c.env, "/default", c.mode), c.expected);
    EXPECT_EQ(path_of(nullptr, "missing.txt", nullptr, "/default", 4), "/default/missing.txt");
    chmod("here.txt", 0444);
    if (geteuid() != 0) {  // root may write anything
        EXPECT_EQ(path_of(nullptr, "here.txt", nullptr, "/default", 6), "/default/here.txt");
    }
}

TEST_F(DataFiles, OverlongPathsAreRefused) {
    std::string d240(240, 'd');
    EXPECT_EQ(path_of(("/" + d240).c_str(), "pbook.vantrel", nullptr, "/x", 4), "/" + d240 + "/pbook.vantrel");
    std::string d250(250, 'd');
    testing::internal::CaptureStdout();
    EXPECT_EQ(path_of(("/" + d250).c_str(), "pbook.vantrel", nullptr, "/x", 4), "(none)");
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("too long"), std::string::npos) << out;

    // At start-up: the book is absent and the run goes on.
    std::string huge(5000, 'x');
    reset_data_files();
    pbook_dir = huge.c_str();
    settings.learn = 0;
    testing::internal::CaptureStdout();
    open_data_files();
    fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(pbook_file, nullptr);
    EXPECT_NE(out.find("Cannot open "), std::string::npos);
}

// A missing book or ECO file is named with the folders it was looked for
// in: the one named for it and then the shipped files' folder.
TEST_F(DataFiles, MissingBooksAndCreatedLearningFile) {
    struct {
        int xboard;
        const char *present;  // files written into the folder
        const char *message;  // "" for no message about the books
    } cases[] = {
        {1, "", "telluser Vantrel: Cannot open both [sbook.vantrel] and [pbook.vantrel]"},
        {0, "", "Cannot open both [sbook.vantrel] and [pbook.vantrel]"},
        {1, "pe", "telluser Vantrel: Cannot open [sbook.vantrel]"},
        {0, "s", "Cannot open [pbook.vantrel]"},
        {1, "ps", ""},
    };
    const std::string looked = " (looked in " + dir + " and " + dir + "/shipped)\n";
    for (auto &c : cases) {
        for (const char *f : {"pbook.vantrel", "sbook.vantrel", "eco.vantrel"})
            remove(f);
        if (strchr(c.present, 'p'))
            write_file("pbook.vantrel", "header\n");
        if (strchr(c.present, 's'))
            write_file("sbook.vantrel", std::string(12, '\0'));
        if (strchr(c.present, 'e'))
            write_file("eco.vantrel", "[A00 x]\n");
        settings.xboard = c.xboard;
        std::string out = open_data_in(dir);
        if (c.message[0])
            EXPECT_NE(out.find(c.message + looked), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("book.vantrel]"), std::string::npos) << out;
        const std::string eco =
            std::string(c.xboard ? "telluser Vantrel: " : "") + "Cannot open [eco.vantrel]" + looked;
        EXPECT_EQ(out.find(eco) != std::string::npos, strchr(c.present, 'e') == nullptr) << out;
    }

    // Learning on and no learning file in the folder named: one is made
    // there (the folder too), not in the current folder.
    settings.xboard = 1;
    std::string named = dir + "/named";
    std::string out = open_data_in(named, 1);
    EXPECT_NE(out.find("telluser Vantrel: created learn file " + named + "/learn.vantrel\n"), std::string::npos) << out;
    EXPECT_NE(out.find("learning file " + named + "/learn.vantrel, 262144 bytes\n"), std::string::npos) << out;
    EXPECT_EQ(read_file(named + "/learn.vantrel"), std::string(262144, '\0'));
    EXPECT_NE(access("learn.vantrel", F_OK), 0);
    EXPECT_EQ(settings.learn, 1);

    // A file that is there holds what earlier runs learnt: used, not truncated.
    write_file(named + "/learn.vantrel", std::string(800, '\x07'));
    out = open_data_in(named, 1);
    EXPECT_NE(out.find("learning file " + named + "/learn.vantrel, 800 bytes\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("created"), std::string::npos) << out;
    EXPECT_EQ(read_file(named + "/learn.vantrel"), std::string(800, '\x07'));

    // A file in the current folder does not stand in for the named folder's.
    write_file("learn.vantrel", std::string(800, '\x07'));
    out = open_data_in(dir + "/other", 1);
    EXPECT_NE(out.find("created learn file " + dir + "/other/learn.vantrel\n"), std::string::npos) << out;
    EXPECT_EQ(read_file("learn.vantrel"), std::string(800, '\x07'));

    // Not creatable (no parent folder, or a folder in the file's place):
    // learning is switched off.
    ASSERT_EQ(mkdir((dir + "/blocked").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/blocked/learn.vantrel").c_str(), 0755), 0);
    for (std::string bad : {dir + "/no/such/folder", dir + "/blocked"}) {
        out = open_data_in(bad, 1);
        EXPECT_NE(out.find("telluser Vantrel: cannot open learn file\n"), std::string::npos) << bad << out;
        EXPECT_EQ(settings.learn, 0);
    }
}

// Data files that the readers could not handle are turned away where they
// are opened, with a message: a FIFO (opening it would wait for a writer),
// a device (reading it never ends), a folder, a learning file reached
// through a symbolic link (a dangling link would have its target created),
// and a file larger than its format can address.  The run goes on without
// the file.
TEST_F(DataFiles, SpecialFilesAreRefused) {
    write_file("target", std::string(800, '\x05'));
    struct {
        const char *name, *kind;  // kind: fifo, zero (link to /dev/zero), folder, link, dangling
        const char *message;
    } cases[] = {
        {"pbook.vantrel", "fifo", "primary book %s is not a regular file, not used"},
        {"sbook.vantrel", "folder", "secondary book %s is not a regular file, not used"},
        {"eco.vantrel", "zero", "eco file %s is not a regular file, not used"},
        {"eco.vantrel", "fifo", "eco file %s is not a regular file, not used"},
        {"learn.vantrel", "fifo", "learning file %s is not a regular file, not used"},
        {"learn.vantrel", "link", "learning file %s is a symbolic link, not used"},
        {"learn.vantrel", "dangling", "learning file %s is a symbolic link, not used"},
    };
    for (auto &c : cases) {
        std::string sub = dir + "/" + c.kind + "-" + c.name;
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        std::string path = sub + "/" + c.name;
        std::string kind = c.kind;
        if (kind == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else if (kind == "folder")
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else if (kind == "zero")
            ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
        else if (kind == "link")
            ASSERT_EQ(symlink((dir + "/target").c_str(), path.c_str()), 0);
        else
            ASSERT_EQ(symlink((dir + "/created-through-link").c_str(), path.c_str()), 0);
        std::string out = open_data_in(sub, 1);
        char expected[512];
        snprintf(expected, sizeof expected, c.message, path.c_str());
        EXPECT_NE(out.find(std::string("telluser Vantrel: ") + expected + "\n"), std::string::npos) << out;
        std::string base = c.name;
        if (base == "learn.vantrel") {
            EXPECT_EQ(learn_file, nullptr);
            EXPECT_NE(out.find("telluser Vantrel: cannot open learn file\n"), std::string::npos) << out;
        }
        if (base == "eco.vantrel") {
            EXPECT_EQ(eco_file, nullptr);
            // The first bk meets no ECO file and comes back.
            tmove list[max_moves];
            int n = legal_moves(list);
            testing::internal::CaptureStdout();
            bk(list, n);
            fflush(stdout);
            EXPECT_EQ(testing::internal::GetCapturedStdout().find("ECO"), std::string::npos);
        }
    }
    EXPECT_EQ(read_file("target"), std::string(800, '\x05'));
    EXPECT_NE(access((dir + "/created-through-link").c_str(), F_OK), 0);
}

// Size bounds: the text files up to 2^31 - 1 bytes (the ECO index keeps
// signed 32-bit offsets), the secondary book below 2^31 entries, the
// learning file below 2^32 slots.  Sparse files, so no disk space is used.
TEST_F(DataFiles, FilesTooLargeForTheirFormat) {
    struct {
        const char *name, *what;
        long long size;
        bool used;
    } cases[] = {
        {"eco.vantrel", "eco file", 2147483647LL, true},
        {"eco.vantrel", "eco file", 2147483648LL, false},
        {"pbook.vantrel", "primary book", 2147483648LL, false},
        {"sbook.vantrel", "secondary book", 6LL * 2147483647LL + 5, true},
        {"sbook.vantrel", "secondary book", 6LL * 2147483647LL + 6, false},
        {"learn.vantrel", "learning file", 8LL * 4294967295LL + 7, true},
        {"learn.vantrel", "learning file", 8LL * 4294967295LL + 8, false},
    };
    for (auto &c : cases) {
        std::string sub = dir + "/" + std::to_string(c.size) + c.name;
        ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
        std::string path = sub + "/" + c.name;
        write_file(path, "");
        if (truncate(path.c_str(), static_cast<off_t>(c.size)) != 0)
            GTEST_SKIP() << "no sparse files of " << c.size << " bytes here";
        std::string out = open_data_in(sub, 1);
        std::string refusal = std::string(c.what) + " " + path + " is larger than its format can hold, not used\n";
        std::string size_line = std::string(c.what) + " " + path + ", " + std::to_string(c.size) + " bytes\n";
        if (c.used) {
            EXPECT_NE(out.find(size_line), std::string::npos) << out;
            EXPECT_EQ(out.find(refusal), std::string::npos) << out;
        } else {
            EXPECT_NE(out.find("telluser Vantrel: " + refusal), std::string::npos) << out;
            EXPECT_EQ(out.find(size_line), std::string::npos) << out;
        }
        reset_data_files();
        remove(path.c_str());
    }
}

// -P, -S, -E and -L come before the environment.
TEST_F(DataFiles, OptionsNameTheFolders) {
    for (const char *sub : {"p", "s", "e", "l"})
        ASSERT_EQ(mkdir((dir + "/" + sub).c_str(), 0755), 0);
    write_file(dir + "/p/pbook.vantrel", "header\n");
    write_file(dir + "/s/sbook.vantrel", std::string(6, '\0'));
    write_file(dir + "/e/eco.vantrel", "[A00 x]\n");
    write_file(dir + "/l/learn.vantrel", std::string(16, '\0'));
    std::string p = dir + "/p", s = dir + "/s", e = dir + "/e", l = dir + "/l";
    reset_data_files();
    pbook_dir = p.c_str();
    sbook_dir = s.c_str();
    eco_dir = e.c_str();
    learn_dir = l.c_str();
    for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR", "VANTRELLEARNDIR"})
        setenv(v, "/nowhere", 1);
    settings.learn = 1;
    testing::internal::CaptureStdout();
    open_data_files();
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    eco_dir = nullptr;
    EXPECT_EQ(out, "primary book " + p +
                       "/pbook.vantrel, 7 bytes\n"
                       "secondary book " +
                       s +
                       "/sbook.vantrel, 6 bytes\n"
                       "learning file " +
                       l +
                       "/learn.vantrel, 16 bytes\n"
                       "eco file " +
                       e + "/eco.vantrel, 8 bytes\n");
}

// A folder named by an option or the environment need not hold every
// file: what it lacks, or holds in an unusable form, is read from the
// shipped files' folder.  Without a named folder the current folder comes
// first when it holds the file.
TEST_F(DataFiles, MissingFilesComeFromTheShippedFolder) {
    // (open_data_in() makes FOLDER/shipped the shipped files' folder.)
    const std::string mine = dir + "/mine", shipped = mine + "/shipped";
    ASSERT_EQ(mkdir(mine.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shipped.c_str(), 0755), 0);
    for (const std::string &d : {mine, shipped}) {
        write_file(d + "/pbook.vantrel", "header\n");
        write_file(d + "/sbook.vantrel", std::string(12, '\0'));
        write_file(d + "/eco.vantrel", "[A00 x]\n");
    }
    struct {
        const char *what;
        const char *remove;     // files taken from mine: p, s, e
        bool fifo_sbook;        // mine's secondary book is a FIFO
        const char *option;     // -P given (for the primary book) instead of the environment
        const char *p, *s, *e;  // the folders used: m(ine), s(hipped), .(current)
    } cases[] = {
        {"all in the named folder", "", false, nullptr, "m", "m", "m"},
        {"the secondary book missing", "s", false, nullptr, "m", "s", "m"},
        {"all missing", "pse", false, nullptr, "s", "s", "s"},
        {"an unusable secondary book", "", true, nullptr, "m", "s", "m"},
        {"-P naming a folder without it", "p", false, "mine", "s", "m", "m"},
    };
    for (auto &c : cases) {
        for (const char *f : {"pbook.vantrel", "sbook.vantrel", "eco.vantrel"})
            remove((mine + "/" + f).c_str());
        if (!strchr(c.remove, 'p'))
            write_file(mine + "/pbook.vantrel", "header\n");
        if (c.fifo_sbook)
            ASSERT_EQ(mkfifo((mine + "/sbook.vantrel").c_str(), 0644), 0);
        else if (!strchr(c.remove, 's'))
            write_file(mine + "/sbook.vantrel", std::string(12, '\0'));
        if (!strchr(c.remove, 'e'))
            write_file(mine + "/eco.vantrel", "[A00 x]\n");
        std::string out;
        if (c.option) {
            reset_data_files();
            pbook_dir = mine.c_str();
            setenv("VANTRELDATADIR", shipped.c_str(), 1);
            testing::internal::CaptureStdout();
            open_data_files();
            fflush(stdout);
            out = testing::internal::GetCapturedStdout();
        } else {
            out = open_data_in(mine);
        }
        auto folder = [&](const char *k) { return *k == 'm' ? mine : shipped; };
        EXPECT_NE(out.find("primary book " + folder(c.p) + "/pbook.vantrel, 7 bytes\n"), std::string::npos)
            << c.what << "\n"
            << out;
        EXPECT_NE(out.find("secondary book " + folder(c.s) + "/sbook.vantrel, 12 bytes\n"), std::string::npos)
            << c.what << "\n"
            << out;
        EXPECT_NE(out.find("eco file " + folder(c.e) + "/eco.vantrel, 8 bytes\n"), std::string::npos) << c.what << "\n"
                                                                                                      << out;
        EXPECT_EQ(out.find("Cannot open"), std::string::npos) << c.what << "\n" << out;
        EXPECT_EQ(out.find("is not a regular file") != std::string::npos, c.fifo_sbook) << c.what << "\n" << out;
        pbook_dir = nullptr;
    }

    // No folder named: the current folder's file, else the shipped one.
    remove((mine + "/pbook.vantrel").c_str());
    ASSERT_EQ(chdir(mine.c_str()), 0);
    reset_data_files();
    for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR", "VANTRELLEARNDIR"})
        unsetenv(v);
    testing::internal::CaptureStdout();
    open_data_files();
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("primary book " + shipped + "/pbook.vantrel, "), std::string::npos) << out;
    EXPECT_NE(out.find("eco file ./eco.vantrel, "), std::string::npos) << out;

    // The named folder and the shipped one the same: looked in once.
    const std::string empty = dir + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
    reset_data_files();
    for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR"})
        setenv(v, (empty + "/").c_str(), 1);
    setenv("VANTRELDATADIR", empty.c_str(), 1);
    settings.xboard = 0;
    testing::internal::CaptureStdout();
    open_data_files();
    fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Cannot open both [sbook.vantrel] and [pbook.vantrel] (looked in " + empty + "/)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Cannot open [eco.vantrel] (looked in " + empty + "/)\n"), std::string::npos) << out;
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

TEST_F(DataFiles, SizesAndConfigurationLine) {
    write_file("pbook.vantrel", std::string(3000, 'p'));
    std::string s;
    put_u32(s, 7);
    put_u16(s, 1);
    put_u32(s, 9);
    put_u16(s, 2);
    write_file("sbook.vantrel", s + std::string(6 * 400, '\x01'));
    write_file("eco.vantrel", "[A00 x]\n");
    std::string out = open_data_in(dir);
    std::string expected = "primary book " + dir + "/pbook.vantrel, 3000 bytes\n" + "secondary book " + dir +
                           "/sbook.vantrel, 2412 bytes\n" + "eco file " + dir + "/eco.vantrel, 8 bytes\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(sbook_first_key, 7u);
    EXPECT_EQ(sbook_last_key, 0x01010101u);
    EXPECT_EQ(sbook_entries, 402);

    testing::internal::CaptureStdout();
    show_configuration();
    settings.hash_entries = 0;
    show_configuration();
    settings.easy = 20;
    show_configuration();
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tellics set 1 Vantrel REZUZ QX, 1093 kB hashtable, 2/2 kB P/S opening book\n"
              "tellics set 1 Vantrel REZUZ QX, 0 kB hashtable, 2/2 kB P/S opening book\n"
              "tellics set 1 Vantrel REZUZ QX, easy level 20\n\n");
}

}  // namespace
