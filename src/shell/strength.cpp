// Playing strength set in Elo (UCI's UCI_LimitStrength and UCI_Elo, the
// xboard option "Elo" and the -y switch).  A rating below the engine's full
// strength becomes a budget of nodes for every move: the search stops there
// and plays its best move so far, whatever the clock allows.  The budget
// grows by a constant factor for every step of rating between the points
// of a table measured in games against opponents of known rating (README,
// "Playing strength").  The top of the range is the full strength, which
// plays without a budget.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "search/search.h"
#include "shell/options.h"

int32_t strength_elo = 0;

namespace {

// Rating measured at a node budget a move, in games at 40 moves in 20
// seconds against opponents of known rating (README); interpolated
// geometrically in between.
struct tstrength_point {
    int32_t elo;
    double nodes;
};
constexpr tstrength_point strength_table[] = {
    {1350, 400},
    {1500, 1500},
    {1800, 12000},
    {2100, 200000},
};
constexpr int strength_points = sizeof strength_table / sizeof strength_table[0];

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

uint64_t strength_node_budget() {
    if (strength_elo == 0 || strength_elo >= max_strength_elo)
        return 0;
    const int32_t e = strength_elo;
    int i = 0;
    while (i < strength_points - 2 && e > strength_table[i + 1].elo)
        i++;
    const tstrength_point &a = strength_table[i];
    const tstrength_point &b = strength_table[i + 1];
    const double f = static_cast<double>(e - a.elo) / (b.elo - a.elo);
    const double n = a.nodes * std::pow(b.nodes / a.nodes, f);
    return n < 1 ? 1 : static_cast<uint64_t>(n);
}
