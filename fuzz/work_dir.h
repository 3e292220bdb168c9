// A private working folder for a fuzz target.  The engine writes its files
// (work file, learning file, notfound.fin) in the current folder; the
// fuzzer's own paths (corpus, artifacts) are relative to where it was
// started, so a target changes into its folder only while one input runs.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

inline char fuzz_work_dir[64];

// Creates /tmp/vantrel-fuzz-TAG-XXXXXX and removes it when the run ends.
inline void make_fuzz_work_dir(const char *tag) {
    snprintf(fuzz_work_dir, sizeof fuzz_work_dir, "/tmp/vantrel-fuzz-%s-XXXXXX", tag);
    if (!mkdtemp(fuzz_work_dir))
        abort();
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(fuzz_work_dir, ec);
        if (ec)
            fprintf(stderr, "cannot remove %s\n", fuzz_work_dir);
    });
}

// While an object of this type lives, the current folder is the work folder.
struct tin_work_dir {
    int back;
    tin_work_dir() : back(open(".", O_RDONLY)) {
        if (back < 0 || chdir(fuzz_work_dir) != 0)
            abort();
    }
    ~tin_work_dir() {
        if (fchdir(back) != 0)
            abort();
        close(back);
    }
};
