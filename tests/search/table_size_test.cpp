// A transposition table larger than the machine can give: the engine takes
// the largest halving of the size asked for that it can allocate, says so,
// and plays with it instead of with no table at all.
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>

#include "fixture.h"
#include "search/search.h"

namespace {

// The process's address space in bytes.
uint64_t address_space() {
    FILE *f = fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (f == nullptr)
        return 0;
    if (fscanf(f, "%llu", &pages) != 1)
        pages = 0;
    fclose(f);
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

TEST(TableSize, AnUnavailableSizeIsHalvedUntilItFits) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves the address space that this test limits";
#endif
    const uint64_t headroom = 512ull << 20;
    const int32_t wanted = 1 << 28;  // 4 GB of slots
    int pipe_fd[2];
    ASSERT_EQ(pipe(pipe_fd), 0);
    fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child: an address space that holds at most half a gigabyte
        // more than it uses now.
        close(pipe_fd[0]);
        dup2(pipe_fd[1], fileno(stdout));
        const uint64_t now = address_space();
        const rlimit limit{now + headroom, now + headroom};
        if (now == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        set_search_host(&test_host);
        settings.hash_entries = wanted;
        const bool ok = alloc_hash_table();
        printf("entries %d\n", settings.hash_entries);
        // The smaller table is in use: a stored position is found again.
        set_fen(start_fen);
        tt_store(main_search_thread(), 37, -100, 100);
        thashentry copy;
        const thashentry *e = tt_find(main_search_thread(), copy);
        printf("found %d\n", e != nullptr && e->key == G[gamecnt].hash ? 1 : 0);
        fflush(stdout);
        _exit(ok ? 0 : 1);
    }
    close(pipe_fd[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(pipe_fd[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(pipe_fd[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    ASSERT_NE(WEXITSTATUS(status), 2) << "the address space could not be limited";
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;

    int entries = 0;
    ASSERT_EQ(sscanf(out.c_str() + out.find("entries "), "entries %d", &entries), 1) << out;
    // A halving of the size asked for, that fits in the room left and is
    // not needlessly small.
    int32_t halving = wanted;
    while (halving > entries)
        halving /= 2;
    EXPECT_EQ(entries, halving) << out;
    EXPECT_LT(entries, wanted);
    EXPECT_LE(static_cast<uint64_t>(entries) * 16, headroom);
    EXPECT_GE(static_cast<uint64_t>(entries) * 16, headroom / 4);
    EXPECT_NE(out.find("cannot alloc hashtable of 4194304 kB, using " + std::to_string(entries / 64) + " kB\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("found 1\n"), std::string::npos) << out;
}

// A size that can be had is taken as it is, without a message.
TEST(TableSize, AnAvailableSizeIsKept) {
    settings.hash_entries = 70000;
    const std::string out = printed([] { EXPECT_TRUE(alloc_hash_table()); });
    EXPECT_EQ(settings.hash_entries, 70000);
    EXPECT_EQ(out, "");
}

}  // namespace
