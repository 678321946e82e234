// The game's own ads and movie link with no ads library beside the program
// and no movie library: no advertisement is answered and no movie shown,
// and nothing claims success.

#include "game/advert_link.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AdvertLink, WithoutTheLibrariesNothingIsAnsweredOrShown) {
    AdvertLink* own = advertLink();
    ASSERT_NE(nullptr, own);
    int id = 5;
    char path[kMoviePathSize];
    std::memset(path, 'x', sizeof path);
    EXPECT_LT(own->queryAd(1, &id, path, sizeof path), 1);
    EXPECT_EQ(-1, id);
    EXPECT_STREQ("", path);
    EXPECT_LT(own->showMovie(0, 225, 220, 370, 205, "movie.swf", 1024, 11044), 0);
}

}  // namespace
