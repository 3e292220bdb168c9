// Moves on the engine's board for the tests: the coordinate text of a move,
// finding a legal move by its text, and playing a line of moves.  Header
// only; the book, search and shell tests include it.
//
// It defines no set_position(): the shell has its own, and a test helper of
// the same name and parameters would be the same symbol to the linker.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/position.h"

// Coordinate text of a move as the front ends get it, without the trailing
// blank: "e2e4", "e7e8q", "o-o", "o-o-o".
inline std::string coord(const tmove &m) {
    char text[move_buffer_size];
    move_coord(m, text);
    std::string s(text);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Index in list of the move whose coordinate text is `text`, or -1.
inline int find_move(const tmove *list, int count, const char *text) {
    for (int i = 0; i < count; i++)
        if (coord(list[i]) == text)
            return i;
    return -1;
}

// The legal move of the current position with this coordinate text; the
// test fails when there is none.
inline tmove find_move(const char *text) {
    tmove list[max_moves];
    const int count = legal_moves(list);
    const int i = find_move(list, count, text);
    if (i < 0) {
        ADD_FAILURE() << "no legal move " << text;
        return tmove{};
    }
    return list[i];
}

// Play the moves of a line, separated by blanks, each in coordinates or in
// any notation the move parser reads ("e2e4", "Nf3", "O-O").  A move that is
// not legal where it stands fails the test and ends the line: false.
inline bool play(const char *line) {
    char buf[512];
    snprintf(buf, sizeof buf, "%s", line);
    char *rest = nullptr;
    for (char *t = strtok_r(buf, " ", &rest); t; t = strtok_r(nullptr, " ", &rest)) {
        tmove list[max_moves];
        const int count = legal_moves(list);
        const int i = find_move(list, count, t);
        const tmove *m = i >= 0 ? &list[i] : parse_move(t, count, list);
        if (!m) {
            ADD_FAILURE() << "no legal move " << t << " in the line " << line;
            return false;
        }
        make_move(*m);
    }
    return true;
}
