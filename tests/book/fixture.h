// Helpers shared by the book tests: temporary folders and the data files of
// a test run; moves on the board come from tests/common/moves.h.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "../common/files.h"
#include "../common/moves.h"
#include "book/book.h"
#include "core/settings.h"
#include "shell/shell.h"

// A fresh folder under /tmp.
inline std::string make_temp_dir() {
    char t[] = "/tmp/vantrel-book-XXXXXX";
    const char *d = mkdtemp(t);
    return d ? d : "/tmp";
}

// Close every data file and forget what start-up found.
inline void reset_data_files() {
    for (FILE **f : {&pbook_file, &sbook_file, &eco_file, &learn_file})
        if (*f) {
            fclose(*f);
            *f = nullptr;
        }
    for (char **p : {&pbook_path, &sbook_path, &eco_path, &learn_path}) {
        free(*p);
        *p = nullptr;
    }
    pbook_size = sbook_size = eco_size = learn_size = 0;
    sbook_first_key = sbook_last_key = 0;
    sbook_entries = 0;
    pbook_dir = sbook_dir = learn_dir = nullptr;
    eco_state = 1;
}

// Start-up's data-file step with all four directories set to `dir` through
// the environment; returns what it printed.  The folder of the shipped
// files, where a file missing from `dir` is looked for next, is
// `dir`/shipped (none unless the test makes it), never the project's data/.
inline std::string open_data_in(const std::string &dir, int learn = 0) {
    reset_data_files();
    setenv("VANTRELPBOOKDIR", dir.c_str(), 1);
    setenv("VANTRELSBOOKDIR", dir.c_str(), 1);
    setenv("VANTRELECODIR", dir.c_str(), 1);
    setenv("VANTRELLEARNDIR", dir.c_str(), 1);
    setenv("VANTRELDATADIR", (dir + "/shipped").c_str(), 1);
    settings.learn = learn;
    testing::internal::CaptureStdout();
    open_data_files();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Little-endian encoders for hand-made expected bytes.
inline void put_u16(std::string &s, uint32_t v) {
    s += static_cast<char>(v & 255);
    s += static_cast<char>((v >> 8) & 255);
}
inline void put_u32(std::string &s, uint32_t v) {
    put_u16(s, v & 0xffff);
    put_u16(s, v >> 16);
}
