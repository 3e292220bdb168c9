// Shared set-up of the search tests: a quiet engine (no books, no learning,
// no polling, no thinking output), a fresh transposition table and an empty
// evaluation cache, so every test starts from the same state.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "board/position.h"
#include "core/settings.h"
#include "eval/eval.h"
#include "search/search.h"

// The tests' search host: no input ever waits; the kinds of the thinking
// lines the search reports are kept, one digit each, in reported_thinking.
inline std::string reported_thinking;
inline int no_input() { return 0; }
inline int go_on() { return search_go_on; }
inline void record_thinking(int kind) { reported_thinking += static_cast<char>('0' + kind); }
inline void no_progress(const tmove *, int, int) {}
inline void leave_interrupt(int) {}
inline constexpr tsearch_host test_host = {no_input, go_on, record_thinking, no_progress, leave_interrupt};

inline void engine_reset(int hash_entries = 70000)
{
    static bool once = false;
    if (!once) {
        settings_defaults();
        init_distances();
        alloc_eval_cache();
        once = true;
    }
    settings_defaults();
    set_search_host(&test_host);
    reported_thinking.clear();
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
    for (int i = 0; i < eval_cache_entries; i++)
        eval_cache[i] = eval_cache_empty;
    hash_age = 0;
    // What the previous search and evaluation left behind: the lines of the
    // PV table (the ordering's ply moves), the attack map and knowledge of the
    // last evaluation.
    std::memset(pv, 0, sizeof pv);
    std::memset(attack_map, 0, sizeof attack_map);
    std::memset(&Wknow, 0, sizeof Wknow);
    std::memset(&Bknow, 0, sizeof Bknow);
    std::memset(positional_part, 0, sizeof positional_part);
    std::memset(lazy_margin, 0, sizeof lazy_margin);
    abort_search = 0;
    draw_score = 0;
    root_score = 0;
    ply = 0;
}

// Set a position; fails the test when the FEN is refused.
inline void set_position(const char *fen)
{
    ASSERT_EQ(set_fen(fen), 0) << fen;
}

// Capture what a function prints to standard output.
template <class F> std::string printed(F f)
{
    std::fflush(stdout);
    FILE *tmp = std::tmpfile();
    int saved = dup(fileno(stdout));
    dup2(fileno(tmp), fileno(stdout));
    f();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::rewind(tmp);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, tmp)) > 0)
        out.append(buf, n);
    std::fclose(tmp);
    return out;
}

// Coordinate text of a move, e.g. "e2e4".
inline std::string coord(const tmove &m)
{
    char text[move_buffer_size];
    move_coord(m, text);
    std::string s(text);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Find a legal move of the current position by its coordinate text.
inline tmove find_move(const char *text)
{
    tmove list[max_moves];
    int count = 0;
    generate(list, count, attacked(plist[side].next, side ^ 3));
    for (int i = 0; i < count; i++)
        if (coord(list[i]) == text)
            return list[i];
    ADD_FAILURE() << "no legal move " << text;
    return tmove{};
}

inline void play(const char *text)
{
    tmove m = find_move(text);
    make_move(m);
}
