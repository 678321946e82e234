// The portal's addresses: a player's name can never change the address.

#include "game/web_pages.h"

#include <gtest/gtest.h>

namespace {

// Each byte is encoded by itself as two upper-case hex digits, so a two-byte character becomes six
// characters. The percent sign is escaped too, which keeps an input such as %26 from passing as an
// encoded ampersand.
TEST(PercentEncode, KeepsOnlyUnreservedBytes) {
    const std::pair<const char*, const char*> cases[] = {{"Abc-1._~", "Abc-1._~"},
                                                         {"a b", "a%20b"},
                                                         {"&name=x#y", "%26name%3Dx%23y"},
                                                         {"\xD5\xC5", "%D5%C5"},  // 张 in GBK
                                                         {"%", "%25"},
                                                         {"/?", "%2F%3F"},
                                                         {"", ""},
                                                         {nullptr, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, percentEncode(c.first)) << (c.first ? c.first : "null");
}

// Null leaves the name parameter out, while an empty name still sends it with no value.
TEST(ScoreListAddress, NamesThePlayerOnlyWhenThereIsOne) {
    EXPECT_EQ("https://www.example.com/quorvel/interface/ScoreList.jsp?id=qzvm&type=0",
              scoreListAddress(nullptr));
    EXPECT_EQ("https://www.example.com/quorvel/interface/ScoreList.jsp?id=qzvm&type=0&name=",
              scoreListAddress(""));
    // The ampersand and equals sign become %26 and %3D, so the name cannot add a second type
    // parameter.
    EXPECT_EQ(
        "https://www.example.com/quorvel/interface/ScoreList.jsp?id=qzvm&type=0&name=a%26type%3D1",
        scoreListAddress("a&type=1"));
}

}  // namespace
