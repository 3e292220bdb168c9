// A quiet engine for the tests that search in-process: no books, no
// learning, no polling, no thinking output, a fresh transposition table and
// an empty evaluation cache, so every test starts from the same state.  The
// tests' search host answers that no input waits and keeps the kinds of the
// thinking lines the search reports.  Header only; the search and shell
// tests include it (it defines no set_position(), see moves.h).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/position.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"

// The kinds of the thinking lines reported, one digit each, and the
// interrupt requests, '1' for on and '0' for off.
inline std::string reported_thinking;
inline std::string reported_interrupt;
inline int no_input() {
    return 0;
}
inline int go_on() {
    return search_go_on;
}
inline void record_thinking(int kind) {
    reported_thinking += static_cast<char>('0' + kind);
}
inline void no_progress(const tmove *, int, int) {}
inline void record_interrupt(int on) {
    reported_interrupt += on ? '1' : '0';
}
// The search's messages are printed as the console prints them.
inline void print_message(int, const char *text) {
    printf("%s\n", text);
}
inline constexpr tsearch_host test_host = {no_input,         go_on,        record_thinking, no_progress,
                                           record_interrupt, print_message};

inline void engine_reset(int hash_entries = 70000) {
    static bool once = false;
    if (!once) {
        settings_defaults();
        init_distances();
        alloc_eval_cache(thread_eval_state());
        once = true;
    }
    settings_defaults();
    set_search_host(&test_host);
    reported_thinking.clear();
    reported_interrupt.clear();
    settings.post = 0;
    settings.polling = 0;
    settings.book = 0;
    settings.learn = 0;
    settings.ponder = 0;
    settings.xboard = 0;
    settings.analyze = 0;
    settings.easy = 0;
    settings.log = nullptr;
    settings.hash_entries = hash_entries;
    alloc_hash_table();
    empty_eval_cache(thread_eval_state());
    hash_age = 0;
    // What the previous search and evaluation left behind: the lines of the
    // PV table (the ordering's ply moves), the attack map and knowledge of the
    // last evaluation.
    memset(main_search_thread().pv, 0, sizeof main_search_thread().pv);
    memset(attack_map, 0, sizeof attack_map);
    memset(&thread_eval_state().Wknow, 0, sizeof thread_eval_state().Wknow);
    memset(&thread_eval_state().Bknow, 0, sizeof thread_eval_state().Bknow);
    // (Per-thread arrays, cleared element by element: the sanitizers'
    // check of memset's pointer misreads a thread-local array that lies at
    // the start of its file's thread-local block as a null pointer.)
    for (int32_t &v : thread_eval_state().search.positional_part)
        v = 0;
    for (int32_t &v : thread_eval_state().search.lazy_margin)
        v = 0;
    abort_search = 0;
    draw_score = 0;
    main_search_thread().root_score = 0;
    ply = 0;
}
