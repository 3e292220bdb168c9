// What the fuzz targets of the command readers share: a bound on every
// search and on the hash table, so that any setting of the clock (level, st, time, otim, depth,
// go wtime ...) can be fuzzed, and the process set-up.
//
// The bound: the program is linked with --wrap for root_search (see
// fuzz.cmake; the name is the mangled root_search(const tsearch_request *)),
// so that every search the shell or the UCI dialogue starts first passes
// through the wrapper below.  It sets the search's node budget (node_limit, which the node checks read at every node) to the
// smaller of a budget per search and what is left of a budget per input,
// and keeps a smaller budget the caller set (UCI's go nodes).  A search
// past its budget stops as a node budget stops it: it plays its best move
// so far, or ends the analysis or the ponder search, and the result is
// handled however the time control and the mode read.  The clock
// arithmetic (allocate_time, the hard limit) runs on whatever the input
// set, analysis included.  The root moves' first scoring runs to its end
// whatever the budget says, so a search costs at least that.
//
// Once the input's budget is spent, the target stops running the input
// (input_spent()): an input of many searches would otherwise cost a root
// scoring per search.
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

inline constexpr uint64_t search_node_budget = 200;
inline constexpr uint64_t input_node_budget = 600;
inline uint64_t input_nodes_left = input_node_budget;
inline int searches_run = 0;    // searches of the current input
inline int in_root_search = 0;  // set while a search runs
// Called as a search starts (nullptr: nothing), so that a target can hand
// the search input to meet.
inline void (*search_starting)() = nullptr;

extern "C" tmove __real__Z11root_searchPK15tsearch_request(const tsearch_request *request);

extern "C" tmove __wrap__Z11root_searchPK15tsearch_request(const tsearch_request *request) {
    const uint64_t caller_limit = node_limit;
    uint64_t limit = search_node_budget < input_nodes_left ? search_node_budget : input_nodes_left;
    if (limit == 0)
        limit = 1;
    node_limit = caller_limit != 0 && caller_limit < limit ? caller_limit : limit;
    searches_run++;
    // A book move returns before the search counts its nodes.
    main_search_thread().nodes = 0;
    if (search_starting)
        search_starting();
    in_root_search = 1;
    const tmove m = __real__Z11root_searchPK15tsearch_request(request);
    in_root_search = 0;
    node_limit = caller_limit;
    input_nodes_left -= main_search_thread().nodes < input_nodes_left ? main_search_thread().nodes : input_nodes_left;
    return m;
}

// The table: the program is also linked with --wrap for alloc_hash_table,
// and the wrapper keeps every table small whatever size a command asks for
// (memory, UCI's Hash: gigabytes, which would only measure the memory).
inline constexpr int32_t largest_table = 4096;

extern "C" bool __real__Z16alloc_hash_tablev();

extern "C" bool __wrap__Z16alloc_hash_tablev() {
    if (settings.hash_entries > largest_table)
        settings.hash_entries = largest_table;
    return __real__Z16alloc_hash_tablev();
}

// Whether the input's node budget is used up.
inline bool input_spent() {
    return input_nodes_left == 0;
}

// The engine's state at the start of an input: default settings with a
// small hash table, empty (the last input may have resized it, and what it
// left there would change the searches), the initial position, no kept
// line.
inline void reset_engine(int32_t hash_entries) {
    settings_defaults();
    settings.hash_entries = hash_entries;
    if (!alloc_hash_table())
        abort();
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
    searches_run = 0;
    main_search_thread().nodes = 0;
    node_limit = 0;
}

// Once per process: the tables of the engine.
inline void setup_engine(int32_t hash_entries) {
    install_shell_host();
    settings_defaults();
    settings.hash_entries = hash_entries;
    if (!alloc_hash_table() || !alloc_eval_cache(thread_eval_state()))
        abort();
    init_distances();
}
