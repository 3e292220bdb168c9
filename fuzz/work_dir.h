// A private working folder for a fuzz target.  The engine writes its files
// (work file, learning file, notfound.fin) in the current folder, so a
// target changes into its folder while one input runs.
//
// Two things keep that from hiding findings:
// - libFuzzer resolves its paths (artifact prefix, corpus folders) when it
//   uses them, which for a crash, a timeout or a leak is while the input
//   runs, inside the work folder.  LLVMFuzzerInitialize below therefore
//   makes every path of the command line absolute, and gives an absolute
//   artifact prefix (the starting folder) when none is given.
// - A crash ends the process without running atexit handlers.  A small
//   watcher process, started with the folder, waits for the end of a pipe
//   that only the fuzzer holds open and removes the folder however the
//   fuzzer ended.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

inline char fuzz_work_dir[256];

// Start the watcher of the work folder: it reads its standard input (the
// read end of a pipe) to its end, which comes when the fuzzer is gone, and
// then removes the folder.  It ignores the signals that end a run from the
// terminal or that end its whole process group (kill -- -PGID), which would
// otherwise take it along with the fuzzer and leave the folder behind.
inline void watch_fuzz_work_dir() {
    int p[2];
    if (pipe(p) != 0)
        abort();
    fcntl(p[1], F_SETFD, FD_CLOEXEC);  // held by this process alone
    pid_t pid = fork();
    if (pid < 0)
        abort();
    if (pid == 0) {
        dup2(p[0], 0);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        execl("/bin/sh", "sh", "-c", "trap '' INT HUP TERM; cat >/dev/null; rm -rf -- \"$0\"", fuzz_work_dir,
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(p[0]);
}

// Creates $TMPDIR/vantrel-fuzz-TAG-XXXXXX (/tmp without TMPDIR), removed
// when the run ends.  The targets write and remove small files with every
// input: a TMPDIR in memory (/dev/shm) spares them the disk.
inline void make_fuzz_work_dir(const char *tag) {
    const char *tmp = getenv("TMPDIR");
    if (!tmp || tmp[0] != '/' || strlen(tmp) > 160)
        tmp = "/tmp";
    snprintf(fuzz_work_dir, sizeof fuzz_work_dir, "%s/vantrel-fuzz-%s-XXXXXX", tmp, tag);
    if (!mkdtemp(fuzz_work_dir))
        abort();
    watch_fuzz_work_dir();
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

// The fuzzer's command line with absolute paths: positional arguments
// (corpus folders, inputs) and the values of the path flags.
inline std::string absolute_path(const std::string &path) {
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec)
        return path;
    std::string a = (cwd / path).string();
    // A prefix names a folder when it ends in '/'; keep that.
    if (path.back() == '/' && a.back() != '/')
        a += '/';
    return a;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static std::vector<std::string> args;
    static std::vector<char *> out;
    static const char *const path_flags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                             "-features_dir=",    "-stop_file=",           "-mutation_graph_file="};
    bool have_prefix = false;
    for (int i = 0; i < *argc; i++) {
        std::string a = (*argv)[i];
        if (i > 0 && a[0] != '-') {
            a = absolute_path(a);
        } else if (i > 0) {
            for (const char *f : path_flags) {
                size_t n = strlen(f);
                if (a.compare(0, n, f) == 0) {
                    a = f + absolute_path(a.substr(n));
                    if (strcmp(f, "-artifact_prefix=") == 0)
                        have_prefix = true;
                }
            }
        }
        args.push_back(a);
    }
    if (!have_prefix)
        args.push_back("-artifact_prefix=" + absolute_path("./"));
    for (auto &a : args)
        out.push_back(a.data());
    out.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = out.data();
    return 0;
}
