// The high-score table's ranking and insertion.

#include "game/high_score_table.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

namespace {

// The tables are shared instances that outlive a test, so they are destroyed both before and after
// each one; otherwise scores inserted by one test would change the ranks in the next.
class HighScoreTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        HighScoreTable::destroyInstances();
        table = HighScoreTable::instance(0);
        table->resetToDefaults();  // no archive here: scores without pictures
    }
    void TearDown() override { HighScoreTable::destroyInstances(); }

    // Joins the entries from best to worst, so one comparison covers order and count.
    std::string scores() const {
        std::string out;
        for (int i = 0; i < HighScoreTable::kEntries; ++i)
            out += std::string(i ? "|" : "") + table->scoreText(i);
        return out;
    }

    HighScoreTable* table = nullptr;
};

TEST_F(HighScoreTableTest, OnlyModesZeroAndOneHaveTables) {
    EXPECT_NE(nullptr, HighScoreTable::instance(1));
    EXPECT_NE(table, HighScoreTable::instance(1));
    EXPECT_EQ(nullptr, HighScoreTable::instance(2));
    EXPECT_EQ(nullptr, HighScoreTable::instance(-1));
}

TEST_F(HighScoreTableTest, ATieRanksAfterTheScoreAlreadyKept) {
    struct Case {
        int score, rank;
    };
    // The defaults are 500, 250, 100, 50, 20 and 10. A score of 11 takes the last rank, 5, while
    // 10 only ties it and gets 6, which means it has no place.
    const Case cases[] = {{501, 0}, {500, 1}, {250, 2}, {11, 5}, {10, 6}, {5, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(c.rank, table->rankOf(c.score)) << c.score;
}

TEST_F(HighScoreTableTest, InsertShiftsTheLowerEntriesAndTheLastDropsOut) {
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 392, 192, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    EXPECT_TRUE(table->insert(250, picture));
    EXPECT_EQ("500|250|250|100|50|20", scores());
    ASSERT_NE(nullptr, table->signature(2));
    EXPECT_NE(picture, table->signature(2)) << "the table keeps its own copy";
    // The picture of 392 by 192 is kept scaled to 100 by 50.
    EXPECT_EQ(100, table->signature(2)->w);
    EXPECT_EQ(50, table->signature(2)->h);
    // The picture moves down with its score.
    SDL_Surface* kept = table->signature(2);
    EXPECT_TRUE(table->insert(600, picture));
    // The same surface moves from rank 2 to 3; it is not copied again.
    EXPECT_EQ(kept, table->signature(3));
    SDL_FreeSurface(picture);
}

TEST_F(HighScoreTableTest, AScoreBelowTheTableChangesNothing) {
    EXPECT_FALSE(table->insert(5, nullptr));
    EXPECT_EQ("500|250|100|50|20|10", scores());
    // Entry 6 is one past the last and gives an empty text and no picture.
    EXPECT_STREQ("", table->scoreText(6));
    EXPECT_EQ(nullptr, table->signature(6));
}

}  // namespace
