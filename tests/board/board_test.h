// Helpers shared by the board tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/position.h"
#include "core/settings.h"

// Fresh settings (console mode, so messages carry no protocol prefix), the
// distance table and the start position.
inline void board_setup() {
    settings_defaults();
    settings.xboard = 0;
    init_distances();
    set_fen(start_fen);
}

class Board : public ::testing::Test {
protected:
    void SetUp() override { board_setup(); }
};

inline int sq(const char *name) {
    return (name[0] - 'a' + 1) + 10 * (name[1] - '0' + 1);
}

inline std::string sqname(int s) {
    return std::string{static_cast<char>('a' + s % 10 - 1), static_cast<char>('0' + s / 10 - 1)};
}

// Coordinate text of a move; castling as O-O / O-O-O, promotions with the piece letter.
// Built here from the move's fields rather than with the board's own move
// printer (which tests/common/moves.h uses): the notation tests check that
// printer, so the board tests name their moves independently of it.
inline std::string coord(const tmove &m) {
    if (m.special == 1)
        return "O-O";
    if (m.special == 2)
        return "O-O-O";
    std::string s = sqname(m.from) + sqname(m.to);
    if (m.newpiece != m.piece)
        s += "pnbrqk"[(m.newpiece >> 4) - 1];
    return s;
}

inline int in_check() {
    return attacked(plist[side].next, side ^ 3);
}

inline std::vector<tmove> legal_moves() {
    tmove list[max_moves];
    const int n = legal_moves(list);
    return std::vector<tmove>(list, list + n);
}

inline std::vector<std::string> texts(const std::vector<tmove> &moves) {
    std::vector<std::string> out;
    for (const tmove &m : moves)
        out.push_back(coord(m));
    return out;
}

inline std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &x : v)
        s += (s.empty() ? "" : " ") + x;
    return s;
}

// Squares of a colour's piece list in list order.
inline std::vector<int> list_of(int c) {
    std::vector<int> v;
    for (int s = plist[c].next; s; s = plist[s].next)
        v.push_back(s);
    return v;
}

// Plays a coordinate move (as printed by coord) from the legal moves; false if none matches.
inline bool play(const std::string &text) {
    for (const tmove &m : legal_moves()) {
        if (coord(m) == text) {
            make_move(m);
            return true;
        }
    }
    return false;
}

// Captures what printf writes to standard output during f().
template <class F>
std::string stdout_of(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}
