// Move ordering values and the easy-level pruning.
#include "fixture.h"

namespace {

int value_of(const tmove *list, int count, const char *move) {
    for (int i = 0; i < count; i++)
        if (coord(list[i]) == move)
            return list[i].value;
    ADD_FAILURE() << "no move " << move;
    return 0;
}

class Ordering : public ::testing::Test {
protected:
    tmove list[max_moves];
    int count = 0;
    void SetUp() override {
        engine_reset();
        // The black queen has just come to d5, where the pawn can take it.
        set_position("3qk3/8/8/8/4P3/8/8/Q3K3 b - - 0 1");
        play("d8d5");
        static_eval(thread_eval_state(), game);  // the attack map of this position
        ply = 1;
        main_search_thread().follow_pv = 0;
        count = 0;
        generate(list, count, 0);
    }
};

TEST_F(Ordering, CaptureThreatExchangeAndRecapture) {
    depth = 150;
    order_moves(main_search_thread(), count, list, nullptr);
    // 1050 + 100 (d5 undefended) + 50 (the pawn stands attacked) + 950
    // (material balance) + 150 (takes on the last move's square).
    EXPECT_EQ(value_of(list, count, "e4d5"), 2300);
    // A quiet queen move loses the queen's value in the balance; the king's
    // costs nothing.
    EXPECT_EQ(value_of(list, count, "a1b1"), -1050);
    EXPECT_EQ(value_of(list, count, "e1f1"), 0);
}

TEST_F(Ordering, PvMoveTableMoveAndPlyMove) {
    depth = 150;
    main_search_thread().pv[0][1] = find_move("a1a2");
    main_search_thread().pv[1][1] = find_move("e1f1");
    thashentry entry{};
    entry.move = move_code(find_move("e1e2"));

    // While following the previous line only its move is preferred.
    main_search_thread().follow_pv = 1;
    order_moves(main_search_thread(), count, list, &entry);
    EXPECT_EQ(value_of(list, count, "a1a2"), 30000);
    EXPECT_EQ(value_of(list, count, "e1e2"), 0);
    EXPECT_EQ(value_of(list, count, "e1f1"), 0);

    main_search_thread().follow_pv = 0;
    generate(list, count, 0);
    order_moves(main_search_thread(), count, list, &entry);
    EXPECT_EQ(value_of(list, count, "e1e2"), 30000);
    EXPECT_EQ(value_of(list, count, "e1f1"), 350);
    EXPECT_EQ(value_of(list, count, "a1a2"), -1050);
}

TEST_F(Ordering, HistoryAndReplyCountOnlyAboveTheHorizon) {
    clear_ordering(main_search_thread());
    depth = 400;
    // A cut-off by Ke1-f2 after ...Qd8-d5.
    record_cutoff(main_search_thread(), find_move("e1f2"));
    EXPECT_EQ(main_search_thread().history[E1][F2], 41u);
    EXPECT_EQ(main_search_thread().history_max, 41u);
    EXPECT_EQ(main_search_thread().reply_move[D8][D5].from, static_cast<uint32_t>(E1));
    EXPECT_EQ(main_search_thread().reply_move[D8][D5].to, static_cast<uint32_t>(F2));

    depth = 150;
    order_moves(main_search_thread(), count, list, nullptr);
    // Reply bonus (depth) + history 41 * 500 / 41 + 1.
    EXPECT_EQ(value_of(list, count, "e1f2"), 150 + 501);
    generate(list, count, 0);
    depth = 0;
    order_moves(main_search_thread(), count, list, nullptr);
    EXPECT_EQ(value_of(list, count, "e1f2"), 0);

    // Passing 16000 halves every counter and history_max.
    depth = 200000;
    record_cutoff(main_search_thread(), find_move("a1b1"));
    EXPECT_EQ(main_search_thread().history[A1][B1], 20001u / 2);
    EXPECT_EQ(main_search_thread().history_max, 20001u / 2);
    EXPECT_EQ(main_search_thread().history[E1][F2], 20u);
    clear_ordering(main_search_thread());
    EXPECT_EQ(main_search_thread().history_max, 1u);
}

TEST(EasyLevel, PrunesLongListsDownToFour) {
    engine_reset();
    set_position(start_fen);
    play("e2e4");
    play("e7e5");
    tmove list[max_moves];
    int count = 0;
    generate(list, count, 0);
    ASSERT_GT(count, 10);
    // A huge base: every move is dropped while more than four remain.
    settings.easy = 100;
    ply = 30;
    depth = -1000;
    easy_prune(game, list, count);
    EXPECT_EQ(count, 4);
    // No pruning in the first half-moves of a game.
    set_position(start_fen);
    play("e2e4");
    count = 0;
    generate(list, count, 0);
    const int before = count;
    easy_prune(game, list, count);
    EXPECT_EQ(count, before);
    settings.easy = 0;
    ply = 0;
}

}  // namespace
