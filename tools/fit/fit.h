// The steps of vantrel-fit, the tuner of the evaluation's weights: read
// games, keep their quiet positions with the games' results, trace each
// position's evaluation, fit the logistic scaling constant and then the
// weights by gradient descent on the logistic loss, and write the tuned
// record.
//
// The model.  A position's score s (centipawns, White's advantage) is the
// trace's linear form in the weights (eval.h), which is the evaluation up
// to the rounding of its divisions: constant + sum of coef x weight.  The
// expected result for White is p = 1 / (1 + 10^(-K s / 400)), and the loss
// of a position with result r (1, 1/2, 0 for White) is the logistic loss
// -(r ln p + (1 - r) ln(1 - p)), averaged over the positions.  K is fitted
// first with the default record, then held while the weights move.
//
// What stays fixed.  The evaluation's branches never read a weight, so the
// form's coefficients do not change as the weights move: the gradient is
// exact.  The evaluation's parts that are not linear in any weight (the
// king danger that is squared, the development lead, which pieces count as
// hung, the endgame knowledge) have their shape fixed; only their scale
// weights move them.  Positions decided by endgame knowledge have no form
// and are left out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "eval/eval.h"

// ---- games (pgn.cpp) ------------------------------------------------------------

// One game of a PGN file: where it starts, its moves as written, its
// result, and whether its Termination tag says it was stopped before it
// was played out (adjudicated by a rule of the event, a tablebase or a
// person, or lost on time): its last positions were decided, not played.
struct tfit_game {
    std::string fen;  // empty: the standard start
    std::vector<std::string> moves;
    int result;  // 2 White won, 1 drawn, 0 Black won, -1 unknown ("*" or none)
    bool cut_short;
};

// Read the next game from in; false at the end of the input.  Comments,
// variations, numeric annotations and move numbers are passed over; an
// over-long token is cut.
bool fit_read_game(FILE *in, tfit_game &g);

// ---- positions (pgn.cpp) ----------------------------------------------------------

struct tfit_select {
    int skip_moves = 10;  // moves of each game passed over at its start (the book's part)
    int skip_end = 10;    // plies passed over at the end of a game cut short
};

// A kept position: its trace, result and the side of the split.
struct tfit_position {
    float constant;
    uint32_t first;  // its terms in the data's arrays
    uint16_t n;
    uint8_t result;      // 0, 1, 2 = 0, 1/2, 1 for White
    uint8_t validation;  // held out
};

// Where a held-out position stands: its game among the held-out games and
// the moves made before it.
struct tfit_where {
    uint32_t game;
    uint16_t moves;
};

// What the tuner fits on.  Terms of all positions in two arrays; the
// held-out games and where in them each held-out position stands (in the
// order of the positions), to evaluate them again with a tuned record.
struct tfit_data {
    std::vector<tfit_position> positions;
    std::vector<uint16_t> ids;
    std::vector<float> coefs;
    std::vector<tfit_game> validation_games;
    std::vector<tfit_where> validation_at;
    long games = 0, games_used = 0, games_broken = 0;
    long seen = 0;       // positions looked at
    long not_quiet = 0;  // a capture, promotion or check in the quiescence line
    long decided = 0;    // decided by endgame knowledge
};

// Replay a game and keep its quiet positions: those after the first
// skip_moves moves, not among the last skip_end plies of a game cut short,
// not in check, whose quiescence search stands pat (no capture or
// promotion improves on the evaluation), not yet fading towards a
// fifty-move draw, and not decided by endgame knowledge.  Every tenth game
// (by its number) is held out for validation.  Returns false when a move
// could not be read or is illegal (the positions before it are kept).
bool fit_add_game(const tfit_game &g, long number, const tfit_select &sel, tfit_data &data);

// Set up a game's start position; false when its FEN is refused.
bool fit_start(const tfit_game &g);
// Make the game's move i on the board; false when it names no legal move.
bool fit_play(const tfit_game &g, int i);

// ---- the fit (fit.cpp) ----------------------------------------------------------------

// The descent minimises the training loss plus a Gaussian prior that holds
// each weight near its hand-set value, sum of (w - w0)^2 / (2 prior^2 N)
// over the weights (N training positions): a weight that few positions
// touch moves only as far as they show clearly, one that many touch as far
// as the data says.  prior 0: no prior.
struct tfit_options {
    int rounds = 300;
    double rate = 1.0;         // Adam's step in centipawns at the start (falls to a tenth at the end)
    double prior = 5.0;        // the prior's spread in centipawns (scale weights: sixteenths)
    long min_positions = 100;  // a weight touched by fewer training positions is not moved
    int threads = 6;
};

// The record as real numbers while it is fitted.
struct tfit_weights {
    double v[eval_weight_count];
};
tfit_weights fit_from_record(const teval_weights &w);
// Rounded to whole values within each weight's bounds.
teval_weights fit_to_record(const tfit_weights &w);

// Mean loss of the training or the held-out positions with scaling K.
double fit_loss(const tfit_data &data, const tfit_weights &w, double K, bool validation, int threads);
// The K with the least training loss for the weights w.
double fit_find_k(const tfit_data &data, const tfit_weights &w, int threads);

// How many training positions touch each weight; the weights to move are
// the real ones touched by at least min_positions.
std::vector<long> fit_touch_counts(const tfit_data &data);
std::vector<int> fit_frozen(const std::vector<long> &counts, long min_positions);

// Gradient descent on the training loss (with the prior) from w, moving
// only the weights not frozen; after each round report(round, training
// loss, validation loss), both without the prior.  Gives the weights of the
// last round and those of the round with the least held-out loss (round 0:
// the start).
struct tfit_report {
    virtual void round(int r, double train, double validation) = 0;
    virtual ~tfit_report() = default;
};
struct tfit_result {
    tfit_weights last, best;
    int best_round;
};
tfit_result fit_descend(const tfit_data &data, const tfit_weights &start, double K, const std::vector<int> &frozen,
                        const tfit_options &opt, tfit_report *report);

// The logistic loss of the held-out positions as the evaluation itself
// scores them with record w (evaluate_with), not through the form.
double fit_true_validation_loss(const tfit_data &data, const teval_weights &w, double K);

// ---- output (output.cpp) ---------------------------------------------------------------

// How the record was made, for the comment of the source file.
struct tfit_summary {
    std::string data;     // the input files
    std::string command;  // the command line
    long games = 0, train_positions = 0, validation_positions = 0;
    double K = 0;
    double train_before = 0, train_after = 0, validation_before = 0, validation_after = 0;
    long frozen = 0;
    double seconds = 0;
};

// The tuned record as the C++ source of tuned_weights.cpp.
bool fit_write_source(const char *path, const teval_weights &w, const tfit_summary &s);
// The record as a tuning file: the tuning configuration's keys at their
// built-in values, then every weight.
bool fit_write_ini(const char *path, const teval_weights &w, const tfit_summary &s);
