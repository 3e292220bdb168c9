// The fit: the logistic loss over the kept positions, the scaling constant,
// and gradient descent on the weights.
#include <algorithm>
#include <cmath>
#include <thread>

#include "board/position.h"
#include "core/settings.h"
#include "fit/fit.h"

namespace {

// Turns a scaled centipawn score into natural-log odds. With K = 1 and a score of 400, x = ln 10 =
// 2.303, an expected result of 1 / (1 + 0.1) = 0.909.
const double ln10_400 = std::log(10.0) / 400.0;

// White's score of one position from the linear form. The position owns the n consecutive entries
// from p.first in both ids and coefs, so the two arrays must stay in step.
double score_of(const tfit_data &d, const tfit_position &p, const double *w) {
    double s = p.constant;
    const uint16_t *ids = d.ids.data() + p.first;
    const float *coefs = d.coefs.data() + p.first;
    for (int i = 0; i < p.n; i++)
        s += coefs[i] * w[ids[i]];
    return s;
}

// The loss of a score x = K ln(10) / 400 x s for result r: softplus(x) - r x.
double loss_at(double x, double r) {
    // Softplus written so that the exponential never gets a positive argument: at x = 1000 the
    // plain ln(1 + e^x) would overflow, while this gives 1000 + 0. At x = 0 with a draw the loss
    // is ln 2 = 0.693.
    const double sp = (x > 0 ? x : 0) + std::log1p(std::exp(-std::fabs(x)));
    return sp - r * x;
}

// The derivative of softplus, so sigmoid(x) - r is the slope of loss_at in x; pass relies on that
// pairing.
double sigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// Run f(first, last, thread) over the positions in `threads` slices.
template <class F>
void in_slices(size_t n, int threads, F &&f) {
    // The same bounds as in pass, which sizes its per-slice arrays by them; if they differed, t
    // could index past those arrays.
    threads = std::max(1, std::min(threads, 64));
    // Small inputs run as one slice on the calling thread. The caller's other slots then keep
    // their zeros and add nothing.
    if (threads == 1 || n < 10000) {
        f(size_t{0}, n, 0);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        // Each slice ends where the next begins, so no position is lost or taken twice: n = 10001
        // in 3 slices gives 0-3333, 3333-6667 and 6667-10001.
        const size_t a = n * t / threads, b = n * (t + 1) / threads;
        // f is shared by reference between the threads, which holds because all are joined before
        // the return. f may write only to state that belongs to its own t.
        pool.emplace_back([&f, a, b, t] { f(a, b, t); });
    }
    for (std::thread &th : pool)
        th.join();
}

// Loss (and, when grad is given, the gradient) of one side of the split.
double pass(const tfit_data &d, const double *w, double K, bool validation, int threads, std::vector<double> *grad) {
    const size_t n = d.positions.size();
    const int slices = std::max(1, std::min(threads, 64));
    std::vector<double> sums(slices, 0.0);
    std::vector<long> counts(slices, 0);
    // A full gradient per slice, so threads never add into the same element; without grad no
    // buffers are made.
    std::vector<std::vector<double>> grads(grad ? slices : 0, std::vector<double>(grad ? eval_weight_count : 0, 0.0));
    in_slices(n, slices, [&](size_t a, size_t b, int t) {
        double sum = 0;
        long count = 0;
        double *g = grad ? grads[t].data() : nullptr;
        for (size_t i = a; i < b; i++) {
            const tfit_position &p = d.positions[i];
            if ((p.validation != 0) != validation)
                continue;
            const double x = K * ln10_400 * score_of(d, p, w);
            // Results 0, 1, 2 become 0, 1/2, 1 for White.
            const double r = p.result / 2.0;
            sum += loss_at(x, r);
            count++;
            if (g) {
                // Chain rule: the slope of the loss in x times the slope of x in the score. For a
                // White win at x = 0 it is -0.5 x K x ln(10) / 400, so descent raises the weights
                // with positive coefficients.
                const double dx = (sigmoid(x) - r) * K * ln10_400;
                const uint16_t *ids = d.ids.data() + p.first;
                const float *coefs = d.coefs.data() + p.first;
                for (int k = 0; k < p.n; k++)
                    g[ids[k]] += dx * coefs[k];
            }
        }
        sums[t] = sum;
        counts[t] = count;
    });
    double sum = 0;
    long count = 0;
    for (int t = 0; t < slices; t++) {
        sum += sums[t];
        count += counts[t];
    }
    if (grad) {
        grad->assign(eval_weight_count, 0.0);
        for (auto &g : grads)
            for (int i = 0; i < eval_weight_count; i++)
                (*grad)[i] += g[i];
        // Divides by the positions of the chosen side, not by all of them, to match the mean loss
        // returned. An empty side gives a loss and a gradient of 0.
        if (count)
            for (double &x : *grad)
                x /= count;
    }
    return count ? sum / count : 0.0;
}

}  // namespace

tfit_weights fit_from_record(const teval_weights &w) {
    tfit_weights f;
    for (int i = 0; i < eval_weight_count; i++)
        f.v[i] = w.v[i];
    return f;
}

teval_weights fit_to_record(const tfit_weights &f) {
    // Starts from the default record so that entries that are no real weights keep their default
    // values.
    teval_weights w = default_eval_weights;
    for (int i = 0; i < eval_weight_count; i++) {
        if (!eval_weight_real(i))
            continue;
        const teval_weight_group &g = eval_weight_group_of(i);
        // Rounds halves away from zero (2.5 to 3, -2.5 to -3), then clamps while still a long,
        // before the narrowing to 16 bits.
        const long v = std::lround(f.v[i]);
        w.v[i] = static_cast<int16_t>(std::clamp<long>(v, g.min, g.max));
    }
    return w;
}

double fit_loss(const tfit_data &data, const tfit_weights &w, double K, bool validation, int threads) {
    return pass(data, w.v, K, validation, threads, nullptr);
}

double fit_find_k(const tfit_data &data, const tfit_weights &w, int threads) {
    // The loss is convex in K (each position's loss is convex in its score
    // times K): a golden-section search finds the least.
    double a = 0.05, b = 5.0;
    // The golden ratio's inverse, 0.618. Since phi squared is 1 - phi, one inner point of the old
    // interval falls on an inner point of the new one, and each step costs one loss pass instead
    // of two. The first points are c = 1.941 and d = 3.109.
    const double phi = (std::sqrt(5.0) - 1) / 2;
    double c = b - phi * (b - a), d = a + phi * (b - a);
    double fc = fit_loss(data, w, c, false, threads), fd = fit_loss(data, w, d, false, threads);
    // The width shrinks by 0.618 a step, so 4.95 falls below 1e-5 after 28 steps; 60 is only a
    // cap.
    for (int i = 0; i < 60 && b - a > 1e-5; i++) {
        // With fc below fd the least lies left of d, so d becomes the upper end and c takes its
        // place as the right inner point.
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - phi * (b - a);
            fc = fit_loss(data, w, c, false, threads);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + phi * (b - a);
            fd = fit_loss(data, w, d, false, threads);
        }
    }
    return (a + b) / 2;
}

std::vector<long> fit_touch_counts(const tfit_data &data) {
    std::vector<long> counts(eval_weight_count, 0);
    for (const tfit_position &p : data.positions) {
        // Held-out positions do not count, as they give the descent no gradient.
        if (p.validation)
            continue;
        for (int k = 0; k < p.n; k++)
            if (data.coefs[p.first + k] != 0.0f)
                counts[data.ids[p.first + k]]++;
    }
    return counts;
}

// The limit itself is enough: with min_positions 100, a count of 99 freezes a weight and 100 lets
// it move. Entries that are no real weights are not listed; fit_descend excludes them by itself.
std::vector<int> fit_frozen(const std::vector<long> &counts, long min_positions) {
    std::vector<int> frozen;
    for (int i = 0; i < eval_weight_count; i++)
        if (eval_weight_real(i) && counts[i] < min_positions)
            frozen.push_back(i);
    return frozen;
}

tfit_result fit_descend(const tfit_data &data, const tfit_weights &start, double K, const std::vector<int> &frozen,
                        const tfit_options &opt, tfit_report *report) {
    std::vector<bool> moves(eval_weight_count, false);
    for (int i = 0; i < eval_weight_count; i++)
        moves[i] = eval_weight_real(i);
    for (int id : frozen)
        moves[id] = false;

    // Adam: a step of about `rate` centipawns in the direction of the mean
    // gradient, each weight scaled by its own gradient's size.
    const double b1 = 0.9, b2 = 0.999, eps = 1e-12;
    std::vector<double> m(eval_weight_count, 0.0), v(eval_weight_count, 0.0), grad;
    tfit_weights w = start;
    // Best begins as the start at round 0 and is replaced only by a strictly lower held-out loss.
    // With no held-out positions that loss is always 0, so best stays the start.
    tfit_result out{start, start, 0};
    double best_loss = fit_loss(data, start, K, true, opt.threads);
    double p1 = 1, p2 = 1;
    long n = 0;
    for (const tfit_position &p : data.positions)
        n += !p.validation;
    // The prior's slope factor, 1 / (prior^2 N): a prior of 5 and 1000 positions give 0.00004 per
    // centipawn of distance from the start. Dividing by N puts it on the scale of the mean loss.
    const double hold = opt.prior > 0 && n > 0 ? 1.0 / (opt.prior * opt.prior * static_cast<double>(n)) : 0.0;
    for (int r = 1; r <= opt.rounds; r++) {
        const double train = pass(data, w.v, K, false, opt.threads, &grad);
        for (int i = 0; i < eval_weight_count; i++)
            grad[i] += hold * (w.v[i] - start.v[i]);
        // Falls in a straight line from the full rate in round 1 to a tenth of it in the last; the
        // max avoids dividing by zero when there is one round.
        const double rate = opt.rate * (1.0 - 0.9 * (r - 1) / std::max(1, opt.rounds - 1));
        p1 *= b1;
        p2 *= b2;
        for (int i = 0; i < eval_weight_count; i++) {
            if (!moves[i])
                continue;
            m[i] = b1 * m[i] + (1 - b1) * grad[i];
            v[i] = b2 * v[i] + (1 - b2) * grad[i] * grad[i];
            // Undoes the pull towards the zero start of both running means. In round 1, m is 0.1 x
            // grad and 1 - p1 is 0.1, so mh is the gradient itself and the step is one full rate,
            // whatever the gradient's size.
            const double mh = m[i] / (1 - p1), vh = v[i] / (1 - p2);
            const teval_weight_group &g = eval_weight_group_of(i);
            w.v[i] = std::clamp(w.v[i] - rate * mh / (std::sqrt(vh) + eps), static_cast<double>(g.min),
                                static_cast<double>(g.max));
        }
        const double val = fit_loss(data, w, K, true, opt.threads);
        if (val < best_loss) {
            best_loss = val;
            out.best = w;
            out.best_round = r;
        }
        // train was measured before this round's step and val after it.
        if (report)
            report->round(r, train, val);
    }
    out.last = w;
    return out;
}

double fit_true_validation_loss(const tfit_data &data, const teval_weights &w, double K) {
    double sum = 0;
    long count = 0;
    // The held-out positions in their order, game by game.
    size_t at = 0, next = 0;
    std::vector<const tfit_position *> held;
    for (const tfit_position &p : data.positions)
        if (p.validation)
            held.push_back(&p);
    // Entry i of validation_at belongs to held[i], so at and next advance together. Each outer
    // turn sets up one game and scores all its entries.
    while (at < data.validation_at.size() && next < held.size()) {
        const tfit_where where = data.validation_at[at];
        const tfit_game &g = data.validation_games[where.game];
        if (!fit_start(g))
            break;
        int made = 0;
        for (; at < data.validation_at.size() && data.validation_at[at].game == where.game; at++, next++) {
            // Goes on from the moves already made, so a game is replayed once: entries at 20, 21
            // and 24 moves play 20, 1 and 3. This needs entries in rising order, as fit_add_game
            // adds them.
            while (made < data.validation_at[at].moves && fit_play(g, made))
                made++;
            ply = 0;
            thread_eval_state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
            const int32_t stm = evaluate_with(thread_eval_state(), game, w);
            // The evaluation is from the side to move's view; the loss needs White's.
            const double s = side == WHITE ? stm : -stm;
            sum += loss_at(K * ln10_400 * s, held[next]->result / 2.0);
            count++;
        }
    }
    ply = 0;
    return count ? sum / count : 0.0;
}
