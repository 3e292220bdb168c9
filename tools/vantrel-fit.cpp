// vantrel-fit: fits the evaluation's weights to game results.
//
//   vantrel-fit [options] GAMES.pgn ...
//
// (Options as POSIX getopt reads them: unlike the engine's command line, a
// leading '/' is a path here.)
//
// Reads the games, keeps their quiet positions labelled with each game's
// result (every tenth game held out), fits the logistic scaling constant K
// with the hand-set weights, then every weight that enough positions touch
// by gradient descent on the logistic loss, and writes the tuned record as
// the source of src/eval/tuned_weights.cpp and as a tuning file for
// vantrel-tune.  fit/fit.h describes the model.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "board/position.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "fit/fit.h"

namespace {

// The defaults in this text are typed by hand. The working numbers come from tfit_select and
// tfit_options and the two file names from main, so a change there has to be repeated here.
void usage() {
    printf("usage: vantrel-fit [options] GAMES.pgn ...\n"
           "  -s N     moves passed over at the start of each game (default 10)\n"
           "  -e N     plies passed over at the end of a game ended by adjudication\n"
           "           or a time forfeit (default 10)\n"
           "  -g N     read at most N games (default all)\n"
           "  -r N     rounds of gradient descent (default 300)\n"
           "  -l X     step of the descent in centipawns at the start (default 1.0)\n"
           "  -p X     spread of the prior that holds the weights near their hand-set\n"
           "           values, in centipawns (default 5; 0 for none)\n"
           "  -m N     least training positions a weight must be touched by to move\n"
           "           (default 100)\n"
           "  -j N     threads (default 6)\n"
           "  -o FILE  the tuned record as C++ source (default tuned_weights.cpp)\n"
           "  -i FILE  the tuned record as a tuning file (default vantrel-fit.ini)\n");
}

// Accepts text only when strtol used all of it and the value lies in lo..hi: "12" passes, while
// "", "12x" and "1.5" fail. A number too large for a long is clamped by strtol and then fails the
// range check. On failure out keeps its old value.
bool number(const char *text, long lo, long hi, long &out) {
    char *end = nullptr;
    const long v = strtol(text, &end, 10);
    if (!*text || *end || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// The steady clock is used so that a change of the system time during a long run cannot distort
// the figure.
double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Handed to fit_descend as a tfit_report to print progress. The caller must fill in t0 and rounds
// first, since round() reads both and neither has a default.
struct tprint_rounds : tfit_report {
    std::chrono::steady_clock::time_point t0;
    int rounds;
    void round(int r, double train, double validation) override {
        printf("round %4d/%d  loss: training %.6f  held out %.6f  (%.0f s)\n", r, rounds, train, validation,
               seconds_since(t0));
        // Without the flush, the progress lines would sit in the buffer when the output goes to a
        // pipe or file.
        fflush(stdout);
    }
};

}  // namespace

// Exit status: 2 for a bad command line, 1 when a file, memory or the amount of data stops the
// run, 0 on success or after -h. The stages below run in order, and each adds its figures to sum,
// which the record writers get at the end.
int main(int argc, char **argv) {
    tfit_select sel;
    tfit_options opt;
    long max_games = 0;
    const char *source_path = "tuned_weights.cpp";
    const char *ini_path = "vantrel-fit.ini";
    int c;
    long v;
    while ((c = getopt(argc, argv, "s:e:g:r:l:p:m:j:o:i:h")) != -1) {
        switch (c) {
        case 's':
            // usage() returns nothing, so the comma operator is what makes 2 the returned value;
            // the other options use the same form.
            if (!number(optarg, 0, 200, v))
                return usage(), 2;
            sel.skip_moves = static_cast<int>(v);
            break;
        case 'e':
            if (!number(optarg, 0, 500, v))
                return usage(), 2;
            sel.skip_end = static_cast<int>(v);
            break;
        case 'g':
            // Read straight into max_games, which is already a long. 0 is in range and means no
            // limit, the same as leaving the option out.
            if (!number(optarg, 0, 100000000, max_games))
                return usage(), 2;
            break;
        case 'r':
            if (!number(optarg, 0, 100000, v))
                return usage(), 2;
            opt.rounds = static_cast<int>(v);
            break;
        case 'l': {
            char *end = nullptr;
            opt.rate = strtod(optarg, &end);
            // Written as a negated range so that "nan" is refused too: comparisons with NaN are
            // false, and the ! turns that into a rejection. Empty text converts to 0 and fails the
            // lower bound.
            if (*end || !(opt.rate > 0 && opt.rate < 100))
                return usage(), 2;
            break;
        }
        case 'p': {
            char *end = nullptr;
            opt.prior = strtod(optarg, &end);
            // Unlike the step, 0 is allowed here, as it switches the prior off.
            if (*end || !(opt.prior >= 0 && opt.prior < 10000))
                return usage(), 2;
            break;
        }
        case 'm':
            if (!number(optarg, 1, 100000000, opt.min_positions))
                return usage(), 2;
            break;
        case 'j':
            if (!number(optarg, 1, 64, v))
                return usage(), 2;
            opt.threads = static_cast<int>(v);
            break;
        case 'o': source_path = optarg; break;
        case 'i': ini_path = optarg; break;
        case 'h': usage(); return 0;
        default: usage(); return 2;
        }
    }
    // getopt leaves optind at the first argument that is not an option; from there to argc they
    // are all game files.
    if (optind >= argc) {
        usage();
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    settings_defaults();
    init_distances();
    if (!alloc_eval_cache(thread_eval_state())) {
        printf("cannot alloc static eval cache!\n");
        return 1;
    }

    // 1. The games and their quiet positions.
    // The command as the record's comment gives it: the program and the
    // game files by their names, without the folders they were in here.
    tfit_summary sum;
    // With optind at 3, "bin/vantrel-fit -r 50 games/a.pgn" is recorded as "vantrel-fit -r 50
    // a.pgn". Option arguments lie below optind and keep their folders.
    for (int i = 0; i < argc; i++) {
        const char *slash = strrchr(argv[i], '/');
        if (i)
            sum.command += ' ';
        sum.command += (i == 0 || i >= optind) && slash ? slash + 1 : argv[i];
    }
    tfit_data data;
    tfit_game g;
    long number_read = 0;
    for (int a = optind; a < argc; a++) {
        FILE *in = fopen(argv[a], "r");
        if (!in) {
            printf("vantrel-fit: cannot read %s\n", argv[a]);
            return 1;
        }
        const char *base = strrchr(argv[a], '/');
        if (!sum.data.empty())
            sum.data += ", ";
        sum.data += base ? base + 1 : argv[a];
        // The limit is tested first, so no further game is read once it is reached. number_read is
        // not reset between files, which makes the limit count for all of them together.
        while ((max_games == 0 || number_read < max_games) && fit_read_game(in, g)) {
            // The game's number starts at 0 and runs on across the files, so it is passed before
            // the increment.
            fit_add_game(g, number_read, sel, data);
            number_read++;
            if (number_read % 1000 == 0) {
                printf("read %ld games, %zu positions kept (%.0f s)\n", number_read, data.positions.size(),
                       seconds_since(t0));
                fflush(stdout);
            }
        }
        fclose(in);
    }
    long held = 0;
    for (const tfit_position &p : data.positions)
        held += p.validation;
    sum.games = data.games;
    sum.validation_positions = held;
    sum.train_positions = static_cast<long>(data.positions.size()) - held;
    printf("games: %ld read, %ld with a result, %ld with a move that could not be read\n", data.games, data.games_used,
           data.games_broken);
    printf("positions: %ld looked at, %ld not quiet, %ld decided by endgame knowledge; kept %ld to fit,"
           " %ld held out (%.0f s)\n",
           data.seen, data.not_quiet, data.decided, sum.train_positions, sum.validation_positions, seconds_since(t0));
    printf("terms: %zu, %.1f a position (%.0f MB)\n", data.ids.size(),
           static_cast<double>(data.ids.size()) / static_cast<double>(data.positions.size()),
           static_cast<double>(data.ids.size()) * 6 / 1e6);
    // Both sets are needed: the training positions drive the descent, and the held-out ones decide
    // which round is best.
    if (sum.train_positions == 0 || sum.validation_positions == 0) {
        printf("vantrel-fit: too few positions to fit\n");
        return 1;
    }

    // 2. The scaling constant, with the hand-set weights.
    const tfit_weights start = fit_from_record(default_eval_weights);
    // K is found once and then stays fixed for every loss below, so that the figures before and
    // after the fit can be compared.
    sum.K = fit_find_k(data, start, opt.threads);
    sum.train_before = fit_loss(data, start, sum.K, false, opt.threads);
    sum.validation_before = fit_loss(data, start, sum.K, true, opt.threads);
    printf("K = %.4f  loss with the hand-set weights: training %.6f  held out %.6f\n", sum.K, sum.train_before,
           sum.validation_before);

    // 3. The weights that too few positions touch stay.
    const std::vector<long> counts = fit_touch_counts(data);
    // frozen holds weight ids, which also index counts and give the names printed below.
    const std::vector<int> frozen = fit_frozen(counts, opt.min_positions);
    sum.frozen = static_cast<long>(frozen.size());
    printf("%zu weights touched by fewer than %ld positions keep their hand-set values:\n", frozen.size(),
           opt.min_positions);
    char name[eval_weight_name_size];
    for (size_t i = 0; i < frozen.size(); i++) {
        eval_weight_name(frozen[i], name);
        printf("%s%s(%ld)", i % 6 ? "  " : "  ", name, counts[frozen[i]]);
        // Six names go on a line. With 8 frozen weights the breaks come after i = 5 and i = 7;
        // with exactly 6 the two conditions meet and only one break is printed.
        if (i % 6 == 5 || i + 1 == frozen.size())
            printf("\n");
    }

    // 4. Gradient descent.
    tprint_rounds report;
    report.t0 = t0;
    report.rounds = opt.rounds;
    const tfit_result fit = fit_descend(data, start, sum.K, frozen, opt, &report);
    printf("the least held-out loss came at round %d\n", fit.best_round);
    // Takes the weights of the best held-out round, not those of the last one. Going to the
    // record's whole numbers and back makes the losses below include the rounding, so they
    // describe what is written out.
    const teval_weights tuned = fit_to_record(fit.best);
    const tfit_weights rounded = fit_from_record(tuned);
    sum.train_after = fit_loss(data, rounded, sum.K, false, opt.threads);
    sum.validation_after = fit_loss(data, rounded, sum.K, true, opt.threads);
    printf("tuned record (rounded): loss training %.6f  held out %.6f\n", sum.train_after, sum.validation_after);

    // 5. The held-out loss as the evaluation itself scores the positions.
    const double true_before = fit_true_validation_loss(data, default_eval_weights, sum.K);
    const double true_after = fit_true_validation_loss(data, tuned, sum.K);
    printf("held-out loss by the evaluation: hand-set %.6f  tuned %.6f\n", true_before, true_after);
    // Replaces the held-out losses computed from the fitted terms with those of the evaluation
    // itself. The training losses in sum remain the fitted ones, so the two pairs are measured
    // differently.
    sum.validation_before = true_before;
    sum.validation_after = true_after;
    // Taken before the files are written because the writers receive sum; the closing message
    // repeats this same time.
    sum.seconds = seconds_since(t0);

    // 6. The record.
    printf("moved the most:\n");
    std::vector<std::pair<int, int>> moved;
    for (int id = 0; id < eval_weight_count; id++)
        if (tuned.v[id] != default_eval_weights.v[id])
            moved.emplace_back(abs(tuned.v[id] - default_eval_weights.v[id]), id);
    // Pairs are (size of change, id), and sorting through reverse iterators puts the largest
    // first. A weight going from 100 to 90 (10) is listed before one going from 50 to 57 (7);
    // equal changes come with the higher id first.
    std::sort(moved.rbegin(), moved.rend());
    for (size_t i = 0; i < moved.size() && i < 24; i++) {
        eval_weight_name(moved[i].second, name);
        printf("  %-32s %5d -> %5d\n", name, default_eval_weights.v[moved[i].second], tuned.v[moved[i].second]);
    }
    // The second file is not attempted when the first fails, and the message names both because
    // the test does not tell which one it was.
    if (!fit_write_source(source_path, tuned, sum) || !fit_write_ini(ini_path, tuned, sum)) {
        printf("vantrel-fit: cannot write %s or %s\n", source_path, ini_path);
        return 1;
    }
    printf("wrote %s and %s (%.0f s)\n", source_path, ini_path, sum.seconds);
    return 0;
}
