// Shared helpers of the evaluation tests: set a position the way the search
// does before it evaluates (total material of the node, root ply), and build
// the colour-mirrored twin of a FEN.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "core/settings.h"
#include "eval/eval.h"

// The evaluation state the tests evaluate with: the test thread's.
inline teval_state &state() {
    return thread_eval_state();
}

// Set a position and the inputs the evaluation reads.
inline bool load(const std::string &fen) {
    if (set_fen(fen.c_str()) != 0)
        return false;
    state().search.total_material = G[gamecnt].mtrl + G[gamecnt].xmtrl;
    ply = 0;
    draw_score = 0;
    return true;
}

// The same position seen from the other side: ranks flipped, colours and
// the side to move exchanged, castling rights and the en-passant square
// mirrored.  The move counters are kept.
inline std::string mirror_fen(const std::string &fen) {
    std::string fields[6];
    size_t pos = 0;
    for (int i = 0; i < 6 && pos <= fen.size(); i++) {
        size_t sp = fen.find(' ', pos);
        if (sp == std::string::npos)
            sp = fen.size();
        fields[i] = fen.substr(pos, sp - pos);
        pos = sp + 1;
    }
    std::string ranks[8];
    int r = 0;
    for (char c : fields[0]) {
        if (c == '/') {
            r++;
            continue;
        }
        if (r < 8)
            ranks[r] +=
                isupper(static_cast<unsigned char>(c)) ? static_cast<char>(tolower(c)) : static_cast<char>(toupper(c));
    }
    std::string out;
    for (int i = 7; i >= 0; i--) {
        out += ranks[i];
        if (i)
            out += '/';
    }
    out += fields[1] == "w" ? " b " : " w ";
    std::string castle;
    for (char c : std::string("KQkq"))
        for (char d : fields[2])
            if (d == (isupper(static_cast<unsigned char>(c)) ? static_cast<char>(tolower(c))
                                                             : static_cast<char>(toupper(c))))
                castle += c;
    out += castle.empty() ? "-" : castle;
    std::string ep = fields[3];
    if (ep.size() == 2)
        ep[1] = static_cast<char>('9' - ep[1] + '0');
    out += ' ';
    out += ep;
    out += ' ';
    out += fields[4].empty() ? "0" : fields[4].c_str();
    out += ' ';
    out += fields[5].empty() ? "1" : fields[5].c_str();
    return out;
}

struct EvalTest : ::testing::Test {
    static void SetUpTestSuite() {
        settings_defaults();
        init_distances();
        alloc_eval_cache(state());
    }
};

// The FEN lines of a fixture file in tests/eval (blank lines and # comments
// left out).
inline std::vector<std::string> fixture_fens(const char *name) {
    std::vector<std::string> out;
    std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/tests/eval/" + name);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            out.push_back(line);
    return out;
}
