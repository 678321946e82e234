/*
 * These tests check the typed pointer lists: growth, removal and who deletes the entries. PtrList
 * merely holds pointers, so locals can go in it, while OwnedPtrList deletes what it still holds
 * when destroyed. The Logged objects turn each deletion into a number, so the log shows both order
 * and count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ptr_list.h"

namespace {

// Writes its number into a shared log when deleted.
struct Logged {
    Logged(std::vector<int>* log, int number) : log_(log), number_(number) {}
    ~Logged() { log_->push_back(number_); }
    std::vector<int>* log_;
    int number_;
};

TEST(PtrList, GrowsAndRemovesAsTheUntypedVectorDoes) {
    PtrList<int> list;
    int a = 1, b = 2, c = 3;
    EXPECT_EQ(list.push(&a), 0);
    EXPECT_EQ(list.capacity(), 2);
    list.push(&b);
    list.push(&c);
    // The first push makes room for 2, and the third doubles that to 4.
    EXPECT_EQ(list.capacity(), 4);
    EXPECT_EQ(list.back(), &c);
    EXPECT_EQ(list.at(3), nullptr);
    EXPECT_EQ(list.removeSwap(0), &a);  // [c, b]
    EXPECT_EQ(list.at(0), &c);
    EXPECT_EQ(list.at(1), &b);
    EXPECT_FALSE(list.removeFirstSwap(&a));
    EXPECT_EQ(list.removeAt(0), &c);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.removeAt(5), nullptr);
}

TEST(OwnedPtrList, DeletesWhatItStillHoldsInIndexOrderWhenItGoes) {
    // The log is declared outside the block because the destructors write to it as the list goes.
    std::vector<int> log;
    {
        OwnedPtrList<Logged> list;
        for (int i = 0; i < 3; ++i)
            list.push(new Logged(&log, i));
        delete list.removeAt(1);  // taken out: the list no longer owns it
    }
    EXPECT_EQ(log, (std::vector<int>{1, 0, 2}));
}

TEST(OwnedPtrList, DeleteAllEmptiesTheListSoNothingIsDeletedTwice) {
    std::vector<int> log;
    {
        OwnedPtrList<Logged> list;
        list.push(new Logged(&log, 7));
        list.push(new Logged(&log, 8));
        list.deleteAll();
        EXPECT_EQ(list.size(), 0);
        EXPECT_EQ(list.capacity(), 2);  // the array is kept for reuse
        list.push(new Logged(&log, 9));
    }
    EXPECT_EQ(log, (std::vector<int>{7, 8, 9}));
}

}  // namespace
