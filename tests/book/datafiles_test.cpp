// Start-up's data files: where each file is looked for, the messages, the
// created learning file and the configuration line.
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
    }
    void TearDown() override {
        reset_data_files();
        ASSERT_EQ(chdir(old.c_str()), 0);
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
        for (const char *v : {"VANTRELPBOOKDIR", "VANTRELSBOOKDIR", "VANTRELECODIR", "VANTRELLEARNDIR", "VT_TEST_DIR"})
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
        {"/opt", "VT_TEST_DIR", 4, "/opt/here.txt"},            // the option first
        {nullptr, "VT_TEST_DIR", 4, "/from/env/here.txt"},      // then the environment
        {nullptr, nullptr, 4, "./here.txt"},                    // then the current folder
        {nullptr, nullptr, 6, "./here.txt"},
        {nullptr, "VT_UNSET_VARIABLE", 4, "./here.txt"},
    };
    for (auto &c : cases)
        EXPECT_EQ(path_of(c.dir, "here.txt", c.env, "/default", c.mode), c.expected);
    EXPECT_EQ(path_of(nullptr, "missing.txt", nullptr, "/default", 4), "/default/missing.txt");
    chmod("here.txt", 0444);
    if (geteuid() != 0) {   // root may write anything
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

TEST_F(DataFiles, MissingBooksAndCreatedLearningFile) {
    struct {
        int xboard;
        const char *present;   // books written into the folder
        const char *message;
    } cases[] = {
        {1, "", "telluser Vantrel: Cannot open both [sbook.vantrel] and [pbook.vantrel]\n"},
        {0, "", "Cannot open both [sbook.vantrel] and [pbook.vantrel]\n"},
        {1, "p", "telluser Vantrel: Cannot open [sbook.vantrel]\n"},
        {0, "s", "Cannot open [pbook.vantrel]\n"},
    };
    for (auto &c : cases) {
        remove("pbook.vantrel");
        remove("sbook.vantrel");
        if (strchr(c.present, 'p'))
            write_file("pbook.vantrel", "header\n");
        if (strchr(c.present, 's'))
            write_file("sbook.vantrel", std::string(12, '\0'));
        settings.xboard = c.xboard;
        std::string out = open_data_in(dir);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }

    // Learning on and no learning file anywhere: one is made here.
    settings.xboard = 1;
    std::string out = open_data_in(dir + "/nothing-here", 1);
    EXPECT_NE(out.find("telluser Vantrel: created learn file ./learn.vantrel\n"), std::string::npos) << out;
    EXPECT_NE(out.find("learning file ./learn.vantrel, 262144 bytes\n"), std::string::npos) << out;
    EXPECT_EQ(read_file("learn.vantrel"), std::string(262144, '\0'));
    EXPECT_EQ(settings.learn, 1);

    // The learning folder named elsewhere has no file, but the current
    // folder has one: it is used, not truncated.
    write_file("learn.vantrel", std::string(800, '\x07'));
    out = open_data_in(dir + "/nothing-here", 1);
    EXPECT_NE(out.find("learning file ./learn.vantrel, 800 bytes\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("created"), std::string::npos) << out;
    EXPECT_EQ(read_file("learn.vantrel"), std::string(800, '\x07'));

    // Not creatable either: learning is switched off.
    remove("learn.vantrel");
    ASSERT_EQ(mkdir("learn.vantrel", 0755), 0);
    out = open_data_in(dir + "/nothing-here", 1);
    EXPECT_NE(out.find("telluser Vantrel: cannot open learn file\n"), std::string::npos) << out;
    EXPECT_EQ(settings.learn, 0);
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
    std::string expected = "primary book " + dir + "/pbook.vantrel, 3000 bytes\n" +
                           "secondary book " + dir + "/sbook.vantrel, 2412 bytes\n" +
                           "eco file " + dir + "/eco.vantrel, 8 bytes\n";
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
