// Whole-file reading and writing for the tests (fixtures, work files,
// transcripts).  Header only; the test programs of several subsystems
// include it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The whole file as bytes; empty when it cannot be read.
inline std::string read_file(const std::string &path) {
    std::string s;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

// Writes the bytes as the whole file (the calling test fails when it cannot).
inline void write_file(const std::string &path, const std::string &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}
