// Shared set-up of the search tests: the quiet engine and the move helpers
// of tests/common, setting a position, and capturing what is printed.
//
// set_position() here has the name and parameters of the shell's
// set_position(), which returns a status instead of failing the test: it
// has internal linkage, so that a test program that links the shell still
// calls this one (with external linkage the two would be one symbol, and
// the linker would keep the shell's).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "../common/engine.h"
#include "../common/moves.h"

namespace {

// Set a position; fails the test when the FEN is refused.
inline void set_position(const char *fen) {
    ASSERT_EQ(set_fen(fen), 0) << fen;
}

}  // namespace

// Capture what a function prints to standard output.
template <class F>
std::string printed(F f) {
    fflush(stdout);
    FILE *tmp = std::tmpfile();
    int saved = dup(fileno(stdout));
    dup2(fileno(tmp), fileno(stdout));
    f();
    fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::rewind(tmp);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, tmp)) > 0)
        out.append(buf, n);
    fclose(tmp);
    return out;
}
