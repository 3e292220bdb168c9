// The parallel search: helper threads search the root beside the main
// thread on the shared table, and the engine still plays a legal move of
// the position it was given, finds what one thread finds, and searches as
// before once it is back at one thread.
#include "fixture.h"

#include "search/strong.h"

extern const char *const bench_positions[10];

namespace {

struct tkind_case {
    const char *name;
    int32_t kind;
    int plies;
};
constexpr tkind_case kinds[] = {{"classic", search_classic, 6}, {"strong", search_strong, 9}};

class Threads : public testing::TestWithParam<tkind_case> {
protected:
    void SetUp() override {
        engine_reset();
        ASSERT_TRUE(set_search_kind(GetParam().kind));
    }
    void TearDown() override {
        EXPECT_TRUE(set_search_threads(1));
        set_search_kind(search_classic);
    }
};

// The move of a fixed-depth search, taken back; the nodes of the main
// thread in `main_nodes`.
tmove search_to(int plies, uint64_t *main_nodes = nullptr) {
    settings.time_mode = 3;
    settings.depth_limit = 100 * plies;
    tmove m = root_search();
    if (main_nodes != nullptr)
        *main_nodes = main_search_thread().nodes;
    unmake_move(m);
    return m;
}

bool is_legal(const tmove &m) {
    tmove list[max_moves];
    const int count = legal_moves(list);
    for (int i = 0; i < count; i++)
        if (list[i].from == m.from && list[i].to == m.to && list[i].newpiece == m.newpiece)
            return true;
    return false;
}

// Four threads on the benchmark positions: every search ends, plays a legal
// move of its root, leaves the position as it was, and the helpers worked.
// The depth shown is at least the one asked for, also when a helper's line
// is played because the helper completed the depth first.
TEST_P(Threads, FourThreadsPlayLegalMovesOfTheRoot) {
    if (processor_count() < 4)
        GTEST_SKIP() << "fewer than 4 processors";
    ASSERT_TRUE(set_search_threads(4));
    for (const char *fen : {bench_positions[1], bench_positions[4], bench_positions[7]}) {
        set_position(fen);
        const uint32_t key = G[gamecnt].hash;
        const tmove m = search_to(GetParam().plies);
        EXPECT_EQ(G[gamecnt].hash, key) << fen;
        EXPECT_TRUE(is_legal(m)) << fen;
        EXPECT_GT(helper_nodes(), 0u) << fen;
        EXPECT_GE(main_search_thread().iteration, GetParam().plies) << fen;
        EXPECT_EQ(abort_search.load(), 0) << fen;
    }
}

// A search asked to run on one thread (a strength budget) leaves the
// helpers idle at four threads.
TEST_P(Threads, OneThreadRequestLeavesTheHelpersIdle) {
    if (processor_count() < 4)
        GTEST_SKIP() << "fewer than 4 processors";
    ASSERT_TRUE(set_search_threads(4));
    set_position(bench_positions[1]);
    settings.time_mode = 3;
    settings.depth_limit = 100 * GetParam().plies;
    tsearch_request request;
    request.one_thread = true;
    const tmove m = root_search(&request);
    unmake_move(m);
    EXPECT_TRUE(is_legal(m));
    EXPECT_EQ(helper_nodes(), 0u);
}

// The line a helper hands back is a line of this root: a mate that every
// thread sees is played, whichever thread's line wins.
TEST_P(Threads, MateIsPlayedAtFourThreads) {
    if (processor_count() < 4)
        GTEST_SKIP() << "fewer than 4 processors";
    ASSERT_TRUE(set_search_threads(4));
    // The queen takes the rook on f8 with mate (the king is shut in by
    // its own pawns); every other move lets Black off.
    set_position("5r1k/6pp/8/8/8/8/5Q2/5RK1 w - - 0 1");
    const tmove m = search_to(GetParam().plies);
    char text[move_buffer_size];
    move_coord(m, text);
    EXPECT_EQ(std::string(text).substr(0, 4), "f2f8") << "mate in one";
}

// Back at one thread the search is the one-thread search again: the same
// node count from the same fresh state as before any threaded search.
TEST_P(Threads, OneThreadAfterFourSearchesAsBefore) {
    uint64_t before = 0, after = 0;
    set_position(bench_positions[2]);
    const tmove m1 = search_to(GetParam().plies - 1, &before);
    if (processor_count() >= 4) {
        ASSERT_TRUE(set_search_threads(4));
        search_to(GetParam().plies - 1);
        ASSERT_TRUE(set_search_threads(1));
    }
    engine_reset();
    clear_search_state();
    set_position(bench_positions[2]);
    const tmove m2 = search_to(GetParam().plies - 1, &after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(move_code(m1), move_code(m2));
}

INSTANTIATE_TEST_SUITE_P(Search, Threads, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<tkind_case> &param) { return std::string(param.param.name); });

TEST(ThreadCount, OutsideOneToTheProcessorsIsRefused) {
    EXPECT_FALSE(set_search_threads(0));
    EXPECT_FALSE(set_search_threads(-3));
    EXPECT_FALSE(set_search_threads(processor_count() + 1));
    EXPECT_EQ(search_threads(), 1);
    EXPECT_TRUE(set_search_threads(1));
}

}  // namespace
