// Evaluation speed: evaluations per second over a fixed set of positions
// from real games and every position one legal move away from them, first
// through static_eval alone (cache off), then through evaluate with the
// cache (cache on; each position's children are evaluated several rounds
// over, so later rounds hit the cache, as re-searches do in a game).  Also
// prints a checksum of the scores, so that a change of the evaluation shows
// as a change of the number.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/position.h"
#include "core/settings.h"
#include "eval/eval.h"

namespace {

// Positions from the games of the project's test fixture
// (tests/eval/game_positions.fen: master and engine games, replayed).
const char *const positions[] = {
    "r1bq1rk1/ppppbppp/2n4n/3NP3/2B5/5N1P/PB3PP1/R2Q1RK1 b - - 2 11",
    "3r1nk1/r1q3pp/2n1p3/p1ppP3/5P2/2P1NN2/P2Q2PP/3R1RK1 w - - 2 23",
    "8/2R5/4p1k1/P2p4/8/1P6/2P3PK/2r5 b - - 2 44",
    "r1bqk2r/1ppp1ppp/pbn2n2/4p3/PPB1P3/2N2N2/2PP1PPP/R1BQK2R w KQkq - 2 7",
    "8/4B2p/1PkPp1p1/5rP1/p4p2/P7/1Q5K/4q3 b - - 5 48",
    "R7/5rk1/1R6/6K1/6P1/8/2r5/8 w - - 7 70",
    "6rk/pQp3pp/2B5/3R2rq/4p1b1/8/PPP2PPP/4K2R b K - 2 22",
    "rn2k2r/p1pp2pp/1p2p3/5p2/2PP4/2QBP3/P4PRP/R1Bq3K w kq - 1 15",
    "r1qb3k/p5Bp/5n2/4Q3/3pP3/1P4R1/1PP3PP/r5NK b - - 2 27",
    "4r2k/4r2p/1p3Rp1/pP1Rn3/P1p5/1P4NP/6P1/7K w - - 0 40",
    "2r1kb1r/pp1b1ppp/1qn1pn2/3p4/P2P1B2/2PB1N2/1PQN1PPP/R3K2R w KQk - 3 13",
    "r5k1/pp1b1ppp/8/2qP4/8/PB5P/5PP1/RQ4K1 w - - 3 25",
    "r3k2r/pp1b1ppp/8/q2pPp2/n1pP1P2/P1P3PB/2PB3P/R2Q1RK1 w kq - 0 17",
    "r2q1r2/pp3pk1/4pn1p/2pP2bP/2P5/6N1/PP2QPP1/1K1R3R w - - 4 20",
    "rnb2rk1/pp1nqpbp/3p2p1/1BpP4/P3PP2/2N2NP1/1P5P/R1BQ1RK1 b - - 4 12",
    "1r4k1/3r1pbp/q2pn1p1/pp1R4/P3P2Q/1P2BP2/6PP/2R2BK1 b - a3 0 34",
    "8/7p/3p4/4b3/1B2k1P1/8/4K3/8 b - - 2 56",
    "2qrr1k1/3n1pp1/2Qp3p/2b1p3/8/P2PP1PP/1B3PBK/2R2R2 b - - 0 28",
    "r1bq1rk1/4bppp/p1p1pn2/3p4/4PB2/2NB4/PPP2PPP/R2QR1K1 w - - 6 11",
    "r1bq1rk1/5ppp/p1pb4/1p1n4/8/1BP3P1/PP1P1P1P/RNBQR1K1 b - - 0 13",
    "2B5/8/5k2/5R1p/4pP1p/3p4/3r2PK/8 b - - 4 64",
    "1q6/6R1/4k3/K7/P7/1P4R1/5r2/8 w - - 3 56",
    "3r4/2p3p1/1p3k2/p1p2n1p/5P2/2P5/PP3KPP/2B1R3 w - a6 0 28",
    "5k2/3B1p1p/p3p1p1/8/Pb2b3/2r4P/5PP1/2RR2K1 w - - 2 29",
    "8/1P5R/3k4/1r2p3/8/5P2/2K5/8 b - - 12 80",
    "r3k2r/2qnbpp1/n1p1p2p/p1P4P/Pp1P2P1/5N1R/1P1BNP2/1QKR4 b kq - 0 22",
    "8/5B2/p1k5/P2pp1K1/2p1bp2/B1P5/8/8 w - - 92 113",
    "6k1/7p/3Q4/3p1b2/1P1q1p2/7P/5P2/5BK1 b - - 1 34",
    "8/2k2p2/Pp3K1p/2n4P/8/8/8/3B4 b - - 0 95",
    "8/8/r7/3k4/2p3P1/2K5/p3P3/R7 b - - 0 56",
    "8/5p2/1p2b1k1/rPp3p1/P1PpPn1p/1B3PqP/2R3P1/1R1Q3K w - - 42 78",
    "r1r3k1/1q1b3p/p2p2pP/Pp1Pnp2/1Q2p3/1P2b1P1/R1P1BP2/1K1N3R w - - 0 29",
    "8/8/Kp4p1/p1b3k1/Pr6/3Q4/6P1/8 w - - 38 80",
    "8/kp5p/p1b3p1/2P5/1P6/P3q2P/6P1/3Q1BK1 w - - 1 61",
    "8/1R6/4ppp1/5k1p/3p3P/4r3/5K2/8 b - - 1 62",
    "3qr3/2pbnpbk/1p1p2pp/1Pn5/2PNPN2/R3B1PP/2Q2PBK/8 b - - 16 33",
    "rnbqk1nr/pp3ppp/4p3/2ppP3/1b1P4/2N5/PPP2PPP/R1BQKBNR w KQkq c6 0 5",
    "3rbrk1/1p2q2n/pN1bpp1R/P1pPp1p1/2P1P1P1/2BBQ3/5PK1/1R6 b - - 3 26",
    "r7/4nk1R/2p1p1p1/2Nn2P1/3P4/8/3B1PK1/8 b - - 2 37",
    "8/8/1p2b1k1/p1p5/PrP2Q2/7p/8/5K2 w - - 11 59",
    "3q1r2/5pk1/1p1b1rpp/p1pPp2P/P1Q1P1B1/6P1/5PK1/R6R w - - 32 100",
    "rnb1kb1r/pp2np2/2p4p/3P4/2NP1Ppq/2N5/PPP1K2P/R1BQ1B1R b kq - 2 11",
    "r1bq1rk1/1pb2ppp/2pp1nn1/p3p3/PPN1P3/1BPP1N2/2Q2PPP/R1B2RK1 w - - 2 13",
    "1k1rr3/pp1qb3/5p1p/nP1p4/3P1NbP/P2QB3/3N1PP1/R4RK1 b - - 11 24",
    "6nk/6r1/7p/p1R2Q1n/P2P3P/1P4P1/3q1BK1/8 w - - 0 46",
    "r1bqk2r/pppp1ppp/8/2b1n3/2P5/4P3/PP2BPPP/RNBQK2R w KQkq - 0 8",
    "8/5p1k/P3p1p1/7p/1q1b1P1P/3QN1P1/4K3/8 b - - 2 48",
    "r1bq1rk1/p3bppp/2p1pn2/3p4/4P3/2NB4/PPP2PPP/R1BQR1K1 w - - 4 10",
    "8/6p1/1k5p/2p1r2P/1pR3P1/pP3P2/P4K2/8 w - - 65 81",
    "rrb3k1/7p/1pp2qpP/3p2N1/PQ1PpP2/4P3/2R2P2/1R4K1 w - - 54 72",
    "7r/5R2/3k4/1B6/3pp3/P5K1/8/8 b - - 3 63",
    "1r1r1k2/4bp1p/pq1ppnp1/2p5/Q1P5/PnNBPPBP/1P3PK1/1R1R4 w - - 0 25",
    "8/5k2/R3p1p1/1pBpPpPp/1P3P2/4KB2/8/2q5 w - - 1 76",
    "5r2/5k2/2R4P/p1p2B1K/P1Pb4/1P6/8/8 w - - 9 97",
    "rnbq1rk1/pp3pbp/3p1np1/3pp3/2P1P3/2N1BP2/PP2N1PP/R2QKB1R w KQ - 0 9",
    "rnb4r/pp2kppp/3b1p2/2p5/3P4/2PB4/PP2NPPP/R1B1K2R b KQ - 1 10",
    "8/8/Pb5p/8/4K1Bk/7P/8/8 w - - 5 71",
    "r3k2r/1p1nppbp/p2p1np1/2pP4/PqB1P3/2N4P/1PPBQPP1/R3K2R b KQkq - 6 12",
    "2n2r1k/1q4pp/3p1r2/1p6/pP2P3/P2QRNP1/5PK1/2R5 b - - 2 33",
    "4b3/3k4/1p3pp1/5p1p/1KBP3P/4P1P1/5P2/8 b - - 25 44",
    "3R1r1k/6p1/1p4Bp/2n1R3/p4P2/P5P1/7P/6K1 b - - 0 35",
    "r2r2k1/1p1b1ppp/3B4/1p1p4/3P4/2P2P2/P3RKPP/4R3 b - - 2 26",
    "8/3R1pk1/3N2p1/7p/7P/5KP1/r7/8 b - - 16 77",
    "8/5P1R/1k5P/p4p2/2p2Kp1/6P1/r1n5/8 b - - 2 78",
};

// Rounds over each position's children; `bench-eval N` runs N instead
// (1 to 100000), for timings long enough to compare on a busy machine.
int rounds = 40;

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

enum { none, uncached, cached };

// For every position, its children are evaluated `rounds` times over (made
// and unmade each time).  Returns the seconds spent in the evaluation loops
// and adds the scores to sum; n counts the evaluations.
template <int how>
double run(int64_t &sum, long &n) {
    double t = 0;
    n = 0;
    for (const char *fen : positions) {
        if (set_fen(fen) != 0)
            continue;
        tmove list[max_moves];
        int count = legal_moves(list);
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; r++)
            for (int i = -1; i < count; i++) {
                if (i >= 0)
                    make_move(list[i]);
                thread_eval_state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
                if (how == uncached)
                    sum += static_eval(thread_eval_state(), game);
                if (how == cached)
                    sum += evaluate(thread_eval_state(), game);
                n++;
                if (i >= 0)
                    unmake_move(list[i]);
            }
        t += seconds_since(t0);
    }
    return t;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1) {
        char *end = nullptr;
        const long n = strtol(argv[1], &end, 10);
        if (*end != '\0' || n < 1 || n > 100000) {
            printf("usage: bench-eval [rounds, 1 to 100000]\n");
            return 1;
        }
        rounds = static_cast<int>(n);
    }
    settings_defaults();
    init_distances();
    if (!alloc_eval_cache(thread_eval_state())) {
        printf("cannot alloc static eval cache!\n");
        return 0;
    }
    printf("evaluation benchmark%s: %d positions and their children, %d rounds\n",
           tuning_build ? " (tuning configuration)" : "", static_cast<int>(sizeof positions / sizeof *positions),
           rounds);

    // The time of making and unmaking the moves is measured on its own and
    // taken off the figures below.
    int64_t sum_off = 0, sum_on = 0, sum_none = 0;
    long n = 0;
    const double t_none = run<none>(sum_none, n);
    const double t_off = run<uncached>(sum_off, n) - t_none;
    const double t_on = run<cached>(sum_on, n) - t_none;

    printf("evaluations per run       %ld\n", n);
    // A loop faster than the timing noise of the move loop gets no figure.
    if (t_off > 0)
        printf("cache off (static_eval)   %.0f evaluations per second\n", n / t_off);
    else
        printf("cache off (static_eval)   below the timing noise\n");
    if (t_on > 0)
        printf("cache on (evaluate)       %.0f evaluations per second (first round of each position fills the cache)\n",
               n / t_on);
    else
        printf("cache on (evaluate)       below the timing noise\n");
    printf("score checksum            %lld\n", static_cast<long long>(sum_off / rounds));
    return 0;
}
