// Perft count files in EPD form: a FEN, then "; Dn count" for each depth
// given, one position a line, '#' starting a comment line.  Header only;
// the board tests and bench-perft read the standard positions with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct tperft_position {
    std::string fen;
    uint64_t counts[16] = {};  // counts[d] for depth d, 0 where not given
    int max_depth = 0;

    // The base depth: the deepest count of at most five million leaves, the
    // size of a quick check; deeper ones are for slow runs and benchmarks.
    int base_depth() const {
        int d = 1;
        while (d < max_depth && counts[d + 1] && counts[d + 1] <= 5000000)
            d++;
        return d;
    }
};

// One line; false for a comment, a blank line or a line without counts.
inline bool parse_perft_line(const std::string &line, tperft_position &p) {
    if (line.empty() || line[0] == '#')
        return false;
    const size_t semi = line.find(';');
    if (semi == std::string::npos)
        return false;
    p = tperft_position{};
    p.fen = line.substr(0, semi);
    std::istringstream fields(line.substr(semi));
    std::string tok;
    while (std::getline(fields, tok, ';')) {
        int d;
        unsigned long long n;
        if (sscanf(tok.c_str(), " D%d %llu", &d, &n) == 2 && d > 0 && d < 16) {
            p.counts[d] = n;
            if (d > p.max_depth)
                p.max_depth = d;
        }
    }
    return p.max_depth > 0;
}

// Every position of the file; empty when it cannot be read.
inline std::vector<tperft_position> read_perft_file(const std::string &path) {
    std::vector<tperft_position> all;
    std::ifstream in(path);
    std::string line;
    tperft_position p;
    while (std::getline(in, line))
        if (parse_perft_line(line, p))
            all.push_back(p);
    return all;
}
