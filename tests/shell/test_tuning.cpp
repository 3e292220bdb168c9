// The tuning file vantrel.ini: read at start-up by the tuning configuration
// only, echoing every value it sets.
#include <string>

#include "harness.h"

using namespace shell_test;

namespace {

const std::string FOUND = "\nvantrel.ini found. Loading values....   \n\n";
const std::string DONE = "\ndone. \n\n";

// The echo lines of every key set to 0, in table order, except those named.
std::string zeros_except(const std::string &skip1 = "", const std::string &skip2 = "") {
    struct {
        const char *key, *echo;
    } keys[] = {
        {"eval_extension_base", "\nextension base                = 0\n"},
        {"eval_null_move_pruning", "null move pruning             = 0\n"},
        {"forward_pruning_on", "forward pruning               = off\n"},
        {"recapture_extensions_on", "recapture extensions          = off\n"},
        {"pee_extensions_on", "pee extensions                = off\n"},
        {"check_extensions_on", "check extensions              = off\n"},
        {"pawnpush_extensions_on", "pawnpush extensions           = off\n"},
        {"pawnstrike_extensions_on", "pawnstrike extensions         = off\n"},
        {"pawn_piece_value", "pawn piece value              = 0\n"},
        {"knight_piece_value", "knight piece value            = 0\n"},
        {"bishop_piece_value", "bishop piece value            = 0\n"},
        {"rook_piece_value", "rook piece value              = 0\n"},
        {"queen_piece_value", "queen_piece_value             = 0\n"},
        {"raise_on", "raise                         = off\n"},
        {"show_scoring", "show scoring                  = off\n"},
        {"quiesce_captures_only", "quiesce captures only         = off\n"},
        {"ettc_on", "ettc                          = off\n"},
        {"static_eval_cache_on", "static_eval_cache_on          = off\n"},
        {"time_reduce", ""},  // 0 is not echoed
        {"time_increase", ""},
    };
    std::string s;
    for (auto &k : keys)
        if (skip1 != k.key && skip2 != k.key)
            s += k.echo;
    return s;
}

// What start-up prints after the configuration line, up to the first prompt.
std::string tuning_report(const std::string &ini, bool write_ini = true) {
    std::string dir = make_work_dir();
    if (write_ini)
        write_file(dir + "/vantrel.ini", ini);
    run_result r = run("-l-", "", dir);
    size_t at = r.out.find("tellics set 1");
    size_t from = r.out.find('\n', at) + 1;
    return r.out.substr(from, r.out.rfind("[ white, 1 ]\n") - from);
}

TEST(TuningFile, Cases) {
    if (!tuning_config()) {
        // The fixed configuration has no tuning file.
        EXPECT_EQ(tuning_report("*ettc_on 1\n"), "");
        return;
    }
    struct {
        const char *name;
        std::string ini;
        bool exists;
        std::string expected;
    } cases[] = {
        {"missing", "", false, "\nNo vantrel.ini file found - setting internal default values.\n\n"},
        {"empty", "", true, FOUND + DONE + zeros_except()},
        {"ettc_on", "*ettc_on 1\n", true,
         FOUND + "ettc                          = on\n" + DONE + zeros_except("ettc_on")},
        {"case_sensitive", "*Ettc_on 1\n", true, FOUND + DONE + zeros_except()},
        {"two_on_one_line", "*raise_on 0 *show_scoring 1\n", true,
         FOUND + "raise                         = off\n" + "show scoring                  = on\n" + DONE +
             zeros_except("raise_on", "show_scoring")},
        {"comments_numbers_and_last_wins",
         "extension settings:\n* eval_extension_base 75 (centi-plies)\n*time_reduce 20\n*time_reduce x\n"
         "*pawn_piece_value 110\n*unknown_key 5\n*",
         true,
         FOUND + "\nextension base                = 75\n" + "time_reduce                   = 20\n" +
             "pawn piece value              = 110\n" + DONE +
             // time_reduce was set to 0 by its second entry: it is seen, so
             // not set again, and 0 is not echoed
             zeros_except("eval_extension_base", "pawn_piece_value")},
    };
    for (auto &c : cases)
        EXPECT_EQ(tuning_report(c.ini, c.exists), c.expected) << c.name;
}

// The values reach the engine: show_scoring on gives the evaluation's
// breakdown lines between the material line and the total.
TEST(TuningFile, ShowScoringAddsTheBreakdown) {
    if (!tuning_config())
        GTEST_SKIP() << "tuning configuration only";
    std::string dir = make_work_dir();
    write_file(dir + "/vantrel.ini", "*show_scoring 1\n");
    std::string plain = after_startup(run("-l-", "score\n").out);
    std::string full = run("-l-", "score\n", dir).out;
    full = full.substr(full.rfind("[ white, 1 ]\n\n (stm) material"));
    EXPECT_GT(full.size(), plain.size()) << full;
}

}  // namespace
