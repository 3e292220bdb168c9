// Names of the weights of the evaluation's records, and setting a weight by
// its name (the tuning file, the tuner's records).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/weights.h"

namespace {

// Every value stays within its bounds; so do the defaults, and the frame of
// a board table is 0.
constexpr bool defaults_in_bounds() {
    for (int id = 0; id < eval_weight_count; id++) {
        const teval_weight_group &g = eval_weight_group_of(id);
        const int v = default_eval_weights.v[id];
        if (eval_weight_real(id) ? (v < g.min || v > g.max) : (g.kind != eval_list && v != 0))
            return false;
    }
    return true;
}
static_assert(defaults_in_bounds(), "a default weight lies outside its bounds, or a board table off the board");

}  // namespace

void eval_weight_name(int id, char *out) {
    if (id < 0 || id >= eval_weight_count) {
        out[0] = 0;
        return;
    }
    const teval_weight_group &g = eval_weight_group_of(id);
    const int i = id - g.first;
    switch (g.kind) {
    case eval_board:
    case eval_pawn_board:
        snprintf(out, eval_weight_name_size, "%s_%c%c", g.name, 'a' + i % 10 - 1, '1' + i / 10 - 2);
        break;
    case eval_list: snprintf(out, eval_weight_name_size, "%s_%d", g.name, i); break;
    default: snprintf(out, eval_weight_name_size, "%s", g.name); break;
    }
}

int eval_weight_lookup(const char *name) {
    if (strlen(name) >= eval_weight_name_size)
        return -1;
    for (const teval_weight_group &g : eval_weight_groups) {
        const size_t n = strlen(g.name);
        if (strncmp(name, g.name, n) != 0)
            continue;
        const char *rest = name + n;
        int id = -1;
        if (g.kind == eval_scalar || g.kind == eval_scale) {
            if (*rest == 0)
                id = g.first;
        } else if (*rest == '_' && (g.kind == eval_board || g.kind == eval_pawn_board)) {
            if (rest[1] >= 'a' && rest[1] <= 'h' && rest[2] >= '1' && rest[2] <= '8' && rest[3] == 0)
                id = g.first + 21 + (rest[1] - 'a') + 10 * (rest[2] - '1');
        } else if (*rest == '_' && rest[1] >= '0' && rest[1] <= '9') {
            char *end = nullptr;
            const long i = strtol(rest + 1, &end, 10);
            if (*end == 0 && i >= 0 && i < g.count)
                id = g.first + static_cast<int>(i);
        }
        // Another group's name may start with this one's: go on looking.
        if (id >= 0 && eval_weight_real(id))
            return id;
    }
    return -1;
}

int eval_weight_set(teval_weights &w, const char *name, const char *text) {
    const int id = eval_weight_lookup(name);
    if (id < 0)
        return 0;
    const teval_weight_group &g = eval_weight_group_of(id);
    long v = atol(text);
    v = v < g.min ? g.min : (v > g.max ? g.max : v);
    w.v[id] = static_cast<int16_t>(v);
    return 1;
}
