// Running the built engine for the shell tests: a whole session with
// scripted standard input, or a live session whose input is written while
// it runs (for searches that input interrupts).
//
// Every run happens in a fresh folder of its own, with the data-file
// directories pointed at an empty folder, so that no book, learning file or
// tuning file of the machine takes part.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../common/files.h"

namespace shell_test {

inline bool tuning_config() {
    return std::string(VANTREL_TEST_CONFIG) == "_tune";
}

inline std::string engine_path() {
    return std::string(VANTREL_BINARY_DIR) + (tuning_config() ? "/vantrel-tune" : "/vantrel");
}

// A fresh working folder.
inline std::string make_work_dir() {
    char name[] = "/tmp/vantrel-shell-XXXXXX";
    char *d = mkdtemp(name);
    return d ? std::string(d) : std::string("/tmp");
}

struct run_result {
    std::string out;  // standard output
    int status;       // exit status, -1 when killed or not run
    std::string dir;  // the working folder (files the run left)
};

// Split a command line on blanks (the tests' arguments hold none inside).
inline std::vector<std::string> split_args(const std::string &args) {
    std::vector<std::string> v;
    size_t i = 0;
    while (i < args.size()) {
        while (i < args.size() && args[i] == ' ')
            i++;
        size_t j = i;
        while (j < args.size() && args[j] != ' ')
            j++;
        if (j > i)
            v.push_back(args.substr(i, j - i));
        i = j;
    }
    return v;
}

// Start the engine in `dir` with its standard input and output on pipes.
// Returns the process id; in_fd/out_fd are the parent's ends.
inline pid_t spawn(const std::string &dir, const std::string &args, int &in_fd, int &out_fd) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0)
        return -1;
    std::vector<std::string> argv_s = split_args(args);
    std::string exe = engine_path();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 2);
        close(to_child[0]);
        close(to_child[1]);
        close(from_child[0]);
        close(from_child[1]);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        std::string none = dir + "/no-data";
        setenv("VANTRELPBOOKDIR", none.c_str(), 1);
        setenv("VANTRELSBOOKDIR", none.c_str(), 1);
        setenv("VANTRELECODIR", none.c_str(), 1);
        setenv("VANTRELLEARNDIR", none.c_str(), 1);
        setenv("VANTRELDATADIR", none.c_str(), 1);  // no shipped books to fall back on
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(exe.c_str()));
        for (auto &a : argv_s)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_fd = to_child[1];
    out_fd = from_child[0];
    signal(SIGPIPE, SIG_IGN);
    return pid;
}

// Every wait gives up only after a generous time, whatever its caller
// asks: on a loaded machine a step may take many times longer than on an
// idle one, and a wait that succeeds ends as soon as its event comes.
constexpr double min_patience_seconds = 120;

inline std::chrono::steady_clock::time_point deadline_after(double seconds) {
    if (seconds < min_patience_seconds)
        seconds = min_patience_seconds;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// A live session.  Output is collected as it comes; wait_for() waits until a
// text appears after a given offset.
class session {
public:
    explicit session(const std::string &args, std::string dir = "") {
        dir_ = dir.empty() ? make_work_dir() : dir;
        pid_ = spawn(dir_, args, in_, out_);
    }
    ~session() {
        if (in_ >= 0)
            close(in_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }
    void send(const std::string &text) {
        if (write(in_, text.data(), text.size()) < 0) {
        }
    }
    void close_input() {
        close(in_);
        in_ = -1;
    }
    // Read what is there, waiting up to ms milliseconds for something.
    bool pump(int ms) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return false;
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
        return true;
    }
    // Position of `text` in the output at or after `from`, waiting up to
    // `seconds` (at least the generous minimum); npos when it does not come.
    size_t wait_for(const std::string &text, size_t from = 0, double seconds = 30) {
        auto end = deadline_after(seconds);
        for (;;) {
            size_t at = out.find(text, from);
            if (at != std::string::npos)
                return at;
            if (eof_ || std::chrono::steady_clock::now() > end)
                return std::string::npos;
            pump(50);
        }
    }
    // Wait for the process to end; its exit status, or -1 after `seconds`
    // (at least the generous minimum).
    int finish(double seconds = 30) {
        auto end = deadline_after(seconds);
        for (;;) {
            pump(20);
            int st;
            pid_t r = waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                while (pump(20)) {
                }
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            if (std::chrono::steady_clock::now() > end)
                return -1;
        }
    }
    const std::string &dir() const { return dir_; }
    pid_t pid() const { return pid_; }
    std::string out;

private:
    std::string dir_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool eof_ = false, reaped_ = false;
};

// A whole session: the input is written at once and closed (end of input
// acts as quit); returns the output and the exit status.
inline run_result run(const std::string &args, const std::string &input, std::string dir = "", double seconds = 60) {
    session s(args, dir);
    s.send(input);
    s.close_input();
    int status = s.finish(seconds);
    return {s.out, status, s.dir()};
}

// What follows the start-up lines: everything after the configuration line
// ("tellics set 1 ..."), without the tuning configuration's report of a
// missing tuning file.
inline std::string after_startup(const std::string &out) {
    size_t at = out.find("tellics set 1 Vantrel REZUZ QX");
    if (at == std::string::npos)
        return "<no configuration line>\n" + out;
    std::string rest = out.substr(out.find('\n', at) + 1);
    const std::string no_ini = "\nNo vantrel.ini file found - setting internal default values.\n\n";
    for (size_t skip = 0; skip < 2; skip++)
        if (rest.compare(skip, no_ini.size(), no_ini) == 0) {
            rest.erase(skip, no_ini.size());
            break;
        }
    return rest;
}

// The coordinate text ("e2e4", "e7e8q", "O-O") of a long move text such as
// "Pe2-e4", "Pe7-e8Q" or "O-O" at the start of `text`.
inline std::string coordinate_of(const std::string &text) {
    if (text.size() < 6)
        return "";
    if (text.compare(0, 5, "O-O-O") == 0)
        return "O-O-O";
    if (text.compare(0, 3, "O-O") == 0)
        return "O-O";
    std::string c = text.substr(1, 2) + text.substr(4, 2);
    if (text.size() > 6 && text[6] >= 'A' && text[6] <= 'Z')
        c += static_cast<char>(text[6] - 'A' + 'a');
    return c;
}

}  // namespace shell_test
