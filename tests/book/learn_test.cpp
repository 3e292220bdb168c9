// The learning file: records on disk, the depth rules, the eight-slot probe
// and the replacement rule.
#include "fixture.h"

namespace {

class Learn : public testing::Test {
protected:
    std::string dir;
    long slots = 0;
    void SetUp() override {
        settings_defaults();
        settings.xboard = 0;
        dir = make_temp_dir();
        set_fen(start_fen);
        write_file(dir + "/learn.vantrel", std::string(262144, '\0'));
        open_data_in(dir, 1);
        ASSERT_NE(learn_file, nullptr);
        slots = learn_size / 8;
    }
    void TearDown() override {
        reset_data_files();
        std::string cmd = "rm -rf " + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Work on a made-up key (the probe only looks at the key).
    void at_key(uint32_t key) { G[gamecnt].hash = key; }
    std::string record(long slot) {
        fflush(learn_file);
        return read_file(dir + "/learn.vantrel").substr(slot * 8, 8);
    }
    static std::string bytes(uint32_t key, int d, int score) {
        std::string s;
        put_u32(s, key);
        put_u16(s, static_cast<uint16_t>(d));
        put_u16(s, static_cast<uint16_t>(score));
        return s;
    }
};

TEST_F(Learn, RecordsAndDepthRules) {
    const uint32_t key = 1000003;
    const long home = key % slots;
    at_key(key);
    depth = 100;
    EXPECT_EQ(learn_lookup(), learn_none);  // a new file knows nothing

    learn_store(400, 11);  // 400 and less: not stored
    EXPECT_EQ(learn_lookup(), learn_none);
    learn_store(401, -75);  // stored in the home slot
    EXPECT_EQ(record(home), bytes(key, 401, -75));
    EXPECT_EQ(learn_lookup(), -75);

    learn_store(500, 20);
    learn_store(450, 30);  // shallower: the 500 stays
    EXPECT_EQ(record(home), bytes(key, 500, 20));
    learn_store(600, 40);  // deeper: replaces it
    EXPECT_EQ(record(home), bytes(key, 600, 40));
    EXPECT_EQ(record(home + 1), std::string(8, '\0'));

    depth = 700;  // the record is not deep enough
    EXPECT_EQ(learn_lookup(), learn_none);
    depth = 600;
    EXPECT_EQ(learn_lookup(), 40);
}

TEST_F(Learn, SharedHomeSlotAndReplacement) {
    const uint32_t a = 77, b = 77 + static_cast<uint32_t>(slots);  // same home slot
    at_key(a);
    learn_store(500, 1);
    at_key(b);
    learn_store(500, 2);
    EXPECT_EQ(record(77), bytes(a, 500, 1));
    EXPECT_EQ(record(78), bytes(b, 500, 2));
    depth = 500;
    EXPECT_EQ(learn_lookup(), 2);
    at_key(a);
    EXPECT_EQ(learn_lookup(), 1);

    // Eight slots of other positions: the deepest (the first such) goes.
    const int depths[8] = {450, 900, 500, 600, 900, 700, 800, 460};
    const uint32_t home = 1000;
    for (int k = 0; k < 8; k++) {
        at_key(home + static_cast<uint32_t>(slots) * (k + 1));  // home slot `home`
        learn_store(depths[k], k);
    }
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(record(home + k), bytes(home + static_cast<uint32_t>(slots) * (k + 1), depths[k], k)) << k;
    at_key(home);
    learn_store(401, 99);
    EXPECT_EQ(record(home + 1), bytes(home, 401, 99));
    EXPECT_EQ(record(home + 4), bytes(home + static_cast<uint32_t>(slots) * 5, 900, 4));
}

TEST_F(Learn, WrapsAroundTheEndOfTheFile) {
    const uint32_t key = static_cast<uint32_t>(slots) - 1;  // the last slot
    for (int k = 0; k < 2; k++) {
        at_key(key + static_cast<uint32_t>(slots) * k);
        learn_store(500, k);
    }
    EXPECT_EQ(record(slots - 1), bytes(key, 500, 0));
    EXPECT_EQ(record(0), bytes(key + static_cast<uint32_t>(slots), 500, 1));
}

// What was stored is on disk for the next run.
TEST_F(Learn, StoresSurviveTheRun) {
    at_key(4242);
    learn_store(900, 123);
    open_data_in(dir, 1);  // a new run: the file is opened again
    at_key(4242);
    depth = 900;
    EXPECT_EQ(learn_lookup(), 123);
}

// Short, truncated and empty files: no slot or only the whole ones, and
// nothing is written past them.
TEST_F(Learn, ShortFiles) {
    struct {
        size_t size;
        long slots;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {43, 5}};
    for (auto &c : cases) {
        write_file(dir + "/learn.vantrel", std::string(c.size, '\0'));
        open_data_in(dir, 1);
        ASSERT_NE(learn_file, nullptr);
        for (uint32_t k = 1; k <= 20; k++) {
            at_key(k);
            learn_store(500 + static_cast<int>(k), static_cast<int>(k));
        }
        depth = 0;
        at_key(20);
        EXPECT_EQ(learn_lookup(), c.slots ? 20 : learn_none) << c.size;
        fflush(learn_file);
        EXPECT_EQ(read_file(dir + "/learn.vantrel").size(), c.size);
    }
    // Learning off: nothing at all.
    open_data_in(dir, 1);
    settings.learn = 0;
    at_key(20);
    EXPECT_EQ(learn_lookup(), learn_none);
}

}  // namespace
