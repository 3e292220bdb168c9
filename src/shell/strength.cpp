// Playing strength set in Elo (UCI's UCI_LimitStrength and UCI_Elo, the
// xboard options "Limit strength" and "Elo" and the -y switch).  A rating
// becomes a search and a budget of nodes for every move: the search stops
// there and plays its best move so far (the clock still ends a move that
// would overrun it).  Up to classic_strength_top_elo the classic search
// plays; its full strength reaches no further, so the ratings above it are
// played by the strong search, which gets more out of a node and goes on
// gaining with more of them.  Within each search the budget grows by a
// constant factor for every step of rating between the points of a table
// measured in games against opponents of known rating (README, "Playing
// strength").  Budgets, unlike times, play the same on any machine and
// under any load.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/settings.h"
#include "search/search.h"
#include "shell/options.h"

int32_t strength_elo = 0;
int32_t chosen_search = search_classic;

namespace {

// Rating measured at a node budget a move, in games at 40 moves in 20
// seconds against opponents of known rating (README); interpolated
// geometrically in between, and beyond a table's end along its last step.
struct tstrength_point {
    int32_t elo;
    double nodes;
};
constexpr tstrength_point classic_table[] = {
    {1350, 400},
    {1500, 1500},
    {1800, 12000},
    {1900, 48990},
};
constexpr tstrength_point strong_table[] = {
    {1990, 48990},
    {2100, 80000},
    {2170, 185000},
};
static_assert(classic_table[sizeof classic_table / sizeof classic_table[0] - 1].elo == classic_strength_top_elo);
static_assert(strong_table[sizeof strong_table / sizeof strong_table[0] - 1].elo == max_strength_elo);

template <int n>
double budget_from(const tstrength_point (&table)[n], int32_t e) {
    int i = 0;
    while (i < n - 2 && e > table[i + 1].elo)
        i++;
    const tstrength_point &a = table[i];
    const tstrength_point &b = table[i + 1];
    const double f = static_cast<double>(e - a.elo) / (b.elo - a.elo);
    return a.nodes * std::pow(b.nodes / a.nodes, f);
}

}  // namespace

int set_strength_elo(long long elo) {
    if (elo == 0) {
        strength_elo = 0;
        return 0;
    }
    if (elo < min_strength_elo || elo > max_strength_elo)
        return 1;
    strength_elo = static_cast<int32_t>(elo);
    return 0;
}

int32_t strength_search_kind(int32_t elo) {
    return elo > classic_strength_top_elo ? search_strong : search_classic;
}

int32_t playing_search_kind() {
    return strength_elo != 0 ? strength_search_kind(strength_elo) : chosen_search;
}

void play_wanted_search() {
    const int32_t kind = playing_search_kind();
    if (kind != search_kind && !set_search_kind(kind)) {
        printf("cannot alloc hashtable\n");
        settings.hash_entries = 0;
    }
}

uint64_t strength_node_budget() {
    if (strength_elo == 0)
        return 0;
    const double n = strength_search_kind(strength_elo) == search_strong ? budget_from(strong_table, strength_elo)
                                                                         : budget_from(classic_table, strength_elo);
    // (Rounded, so that a table's own points give their budgets exactly.)
    return n < 1 ? 1 : static_cast<uint64_t>(std::llround(n));
}
