// What the fuzz targets of the command interpreter share: a bound on every
// search, so that any setting of the clock (level, st, time, otim, depth)
// can be fuzzed, and the process set-up.
//
// The bound: the program is linked with --wrap for poll_input (see
// fuzz.cmake), so that the search's periodic check, which asks the input
// poll about once per poll interval, first passes through
// __wrap__Z10poll_inputv.  Past a node budget per search (and per input)
// the wrapper stops the search the way input would: "?" for the engine's
// own move (stop and play the best move so far), a stop without a move for
// analysis and pondering.  Searches then end however their time control
// reads, analysis included, and the clock arithmetic runs on whatever the
// input set.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"
#include "shell/shell.h"

inline constexpr uint64_t search_node_budget = 2500;
inline constexpr uint64_t input_node_budget = 8000;
inline uint64_t input_nodes_left = input_node_budget;

extern "C" int __real__Z10poll_inputv();

extern "C" int __wrap__Z10poll_inputv() {
    if (searching) {
        uint64_t limit = search_node_budget < input_nodes_left ? search_node_budget : input_nodes_left;
        if (nodes >= limit) {
            if (abort_search == 0)
                abort_search = settings.ponder >= 2 || settings.analyze ? 1 : 2;
            return 0;
        }
    }
    return __real__Z10poll_inputv();
}

// Account for a finished search and ready the poll for the next one: the
// poll's pacing adapts from search to search (faster searches stretch it),
// which would let a budget check come late.
inline void after_search() {
    uint64_t used = nodes < input_nodes_left ? nodes : input_nodes_left;
    input_nodes_left -= used;
    nodes = 0;
    poll_interval = 400;
    nodes_at_poll = 0;
}

// The engine's state at the start of an input: default settings with a
// small hash table, the initial position, no kept line.
inline void reset_engine(int32_t hash_entries) {
    settings_defaults();
    settings.hash_entries = hash_entries;
    settings.book = 0;
    settings.learn = 0;
    set_position(start_fen);
    input_line[0] = 0;
    quiet_prompt = 0;
    abort_search = 0;
    search_cancelled = 0;
    analysis_interrupted = 0;
    searching = 0;
    engine_clock = opponent_clock = 0;
    level_base_time = settings.time_budget;
    draw_score = 0;
    resign_count = 0;
    input_nodes_left = input_node_budget;
    nodes = 0;
    poll_interval = 400;
    nodes_at_poll = 0;
}

// Once per process: the tables of the engine.
inline void setup_engine(int32_t hash_entries) {
    install_shell_host();
    settings_defaults();
    settings.hash_entries = hash_entries;
    if (!alloc_hash_table() || !alloc_eval_cache())
        abort();
    init_distances();
}
