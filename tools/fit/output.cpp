// Writing the tuned record: as the C++ source of src/eval/tuned_weights.cpp
// and as a tuning file.
#include <cmath>
#include <cstring>
#include <string>

#include "fit/fit.h"

namespace {

// The tuning file's keys at their built-in values (the tunables of the
// tuning configuration, core/settings.cpp): a tuning file that exists sets
// every key it does not name to 0, so the tuner's file names them all.
struct tkey {
    const char *name;
    int value;
};
// These entries are written before the weights, in this order. The round-trip test counts them as
// the 20 names that eval_weight_set does not take, so a key added here changes that count.
constexpr tkey tuning_keys[] = {
    {"eval_extension_base", 60},
    {"eval_null_move_pruning", 300},
    {"forward_pruning_on", 1},
    {"recapture_extensions_on", 1},
    {"pee_extensions_on", 1},
    {"check_extensions_on", 1},
    {"pawnpush_extensions_on", 1},
    {"pawnstrike_extensions_on", 0},
    {"pawn_piece_value", 100},
    {"knight_piece_value", 300},
    {"bishop_piece_value", 300},
    {"rook_piece_value", 500},
    {"queen_piece_value", 900},
    {"raise_on", 1},
    {"show_scoring", 0},
    {"quiesce_captures_only", 0},
    {"ettc_on", 0},
    {"static_eval_cache_on", 1},
    {"time_reduce", 0},
    {"time_increase", 0},
};

// A text for a comment of the tuning file, where an asterisk would start an
// entry.
std::string without_stars(std::string t) {
    // A data pattern such as games*.pgn is written as games?.pgn. The C++ source shows the same
    // text, since write_summary serves both outputs.
    for (char &c : t)
        if (c == '*')
            c = '?';
    return t;
}

// Text as lines of at most about 90 characters after `lead`, broken at blanks.
void write_wrapped(FILE *f, const char *lead, const std::string &text) {
    // Start of the text not yet written. Every turn moves it forward, and an empty text writes no
    // line at all.
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.size();
        if (end - at > 90) {
            // Looks back for the last blank that leaves at most 90 characters on the line. If
            // there is none after the line's start, the search goes forward instead, so a longer
            // word, such as a long path, stays whole on a line of its own.
            end = text.rfind(' ', at + 90);
            if (end == std::string::npos || end <= at)
                end = text.find(' ', at + 90);
            if (end == std::string::npos)
                end = text.size();
        }
        fprintf(f, "%s%s\n", lead, text.substr(at, end - at).c_str());
        // Steps over the blank the line was broken at, so that the next line does not begin with
        // it.
        at = end < text.size() ? end + 1 : end;
    }
}

// The summary as comment lines, each started by `lead`.
void write_summary(FILE *f, const char *lead, const tfit_summary &s) {
    // Data and command are of unknown length and are therefore wrapped; the lines between them are
    // broken by hand.
    write_wrapped(f, lead, "Data: " + without_stars(s.data) + " (" + std::to_string(s.games) + " games read).");
    fprintf(f, "%sPositions: %ld fitted, %ld held out (every tenth game), the quiet positions after\n", lead,
            s.train_positions, s.validation_positions);
    fprintf(f, "%sthe first moves of each game, labelled with its result.\n", lead);
    // The formula uses x for the product because these lines also go into the tuning file, where
    // an asterisk would start an entry.
    fprintf(f, "%sScaling constant K = %.4f (expected result 1 / (1 + 10^(-K x score / 400))).\n", lead, s.K);
    fprintf(f, "%sLogistic loss, hand-set weights -> fitted: fitted positions %.6f -> %.6f,\n", lead, s.train_before,
            s.train_after);
    fprintf(f, "%sheld-out positions %.6f -> %.6f.\n", lead, s.validation_before, s.validation_after);
    fprintf(f, "%s%ld weights touched by too few positions kept their hand-set values.\n", lead, s.frozen);
    write_wrapped(f, lead,
                  "Made by: " + without_stars(s.command) + " (" + std::to_string(std::lround(s.seconds)) + " s).");
}

}  // namespace

// Writes a complete source file, replacing what is at path. False means it could not be opened or
// that closing it failed.
bool fit_write_source(const char *path, const teval_weights &w, const tfit_summary &s) {
    FILE *f = fopen(path, "w");
    if (!f)
        return false;
    fprintf(f, "// The evaluation's weights fitted to game results by vantrel-fit, the\n");
    fprintf(f, "// logistic fit of the static evaluation to the results of the games its\n");
    fprintf(f, "// positions come from.  Written by the tuner; fit again rather than edit.\n//\n");
    write_summary(f, "// ", s);
    fprintf(f, "#include \"eval/weights.h\"\n\nnamespace {\n\n");
    // The generated function starts from an all-zero record, and each group's values are then put
    // in by name.
    fprintf(f, "constexpr teval_weights make_tuned_eval_weights() {\n    teval_weights w{};\n");
    fprintf(f, "    // clang-format off\n");
    for (const teval_weight_group &g : eval_weight_groups) {
        if (g.kind == eval_board || g.kind == eval_pawn_board) {
            fprintf(f, "    eval_put_board(w, ew_%s, {\n", g.name);
            // Ranks go from the eighth down to the first, so the table reads like a board seen
            // from White's side.
            for (int rank = 7; rank >= 0; rank--) {
                fprintf(f, "       ");
                // Boards are stored ten entries to a rank inside a frame, with the first square at
                // offset 21. File 3 on rank 4 (both from 0) is 21 + 3 + 40 = 64, and the last
                // square is 21 + 7 + 70 = 98. Frame entries are not printed.
                for (int file = 0; file < 8; file++)
                    fprintf(f, " %4d,", w.v[g.first + 21 + file + 10 * rank]);
                fprintf(f, "\n");
            }
            fprintf(f, "    });\n");
        } else {
            fprintf(f, "    eval_put(w, ew_%s, {", g.name);
            // The separator goes before every value but the first, so a group of one gives {333}.
            for (int i = 0; i < g.count; i++)
                fprintf(f, "%s%d", i ? ", " : "", w.v[g.first + i]);
            fprintf(f, "});\n");
        }
    }
    fprintf(f, "    // clang-format on\n    return w;\n}\n\n}  // namespace\n\n");
    // Under VANTREL_TUNE the record is written without const, so it can be changed while the
    // program runs; otherwise it is constant.
    fprintf(f, "#if VANTREL_TUNE\nteval_weights tuned_eval_weights = make_tuned_eval_weights();\n#else\n");
    fprintf(f, "const teval_weights tuned_eval_weights = make_tuned_eval_weights();\n#endif\n");
    // Buffered text may reach the disk only here, so a full disk can first show as a failed close.
    return fclose(f) == 0;
}

bool fit_write_ini(const char *path, const teval_weights &w, const tfit_summary &s) {
    FILE *f = fopen(path, "w");
    if (!f)
        return false;
    // This text stands in the file as comment, so it must spell out the word asterisk and never
    // contain the character.
    fprintf(f, "vantrel.ini written by vantrel-fit: the evaluation's weights fitted to game results,\n");
    fprintf(f, "for the tuning configuration (vantrel-tune), which reads this file from its current\n");
    fprintf(f, "folder at start-up.  Each entry is an asterisk, a key and a value; all other text is\n");
    fprintf(f, "comment.  The weights set the tuned record; the first keys are the tuning file's own\n");
    fprintf(f, "at their built-in values.\n\n");
    // No lead is needed, as text outside the entries is comment already.
    write_summary(f, "", s);
    fprintf(f, "\n");
    for (const tkey &k : tuning_keys)
        fprintf(f, "*%s %d\n", k.name, k.value);
    fprintf(f, "\n");
    char name[eval_weight_name_size];
    for (int id = 0; id < eval_weight_count; id++) {
        // Entries that are no real weights have no line here, so a reader keeps whatever its
        // record held for them. The round trip in the test starts from the default record for this
        // reason.
        if (!eval_weight_real(id))
            continue;
        // Fills the buffer with the key for this id, the name by which eval_weight_set finds the
        // weight again on reading.
        eval_weight_name(id, name);
        fprintf(f, "*%s %d\n", name, w.v[id]);
    }
    return fclose(f) == 0;
}
