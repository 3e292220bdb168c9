// The folder options of the UCI mode keep a copy of the folder named; a
// GUI that names a folder again (or sets the option back to <empty>) must
// not leave the old copy behind.  The copies went unfreed: under the
// sanitizer build (make asan) the leak check at the end of the run turns
// the exit status non-zero, and this test fails.
#include <fstream>

#include "harness.h"

using namespace proto_test;

TEST(UciFolderCopies, RenamedFoldersLeaveNoCopyBehind) {
    std::string dir = make_work_dir();
    std::ofstream(dir + "/learn.vantrel", std::ios::binary) << std::string(262144, '\0');
    std::string script = "uci\n";
    for (int i = 0; i < 3; i++)
        script += "setoption name Book folder value " + dir + "/none" + std::to_string(i) +
                  "\nsetoption name Learning folder value " + dir + "\n";
    script += "setoption name Book folder value <empty>\nsetoption name Learning folder value <empty>\n"
              "setoption name Book folder value " +
              dir + "\nisready\n";
    run_result r = run("", script);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("info string primary book not found, secondary book not found, learning file " + dir +
                         "/learn.vantrel\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("readyok\n"), std::string::npos) << r.out;
}
