// Which video driver the game asks SDL for, and the one line it says when
// the video cannot start.

#include "platform/display.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/user_folders.h"
#include "tests/support/scoped_slot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(VideoDriver, OnlyAWindowOrTheDummyAskedForByName) {
    struct Case {
        const char* requested;  // SDL_VIDEODRIVER ("" when unset)
        const char* chosen;     // "" when refused
    } cases[] = {
        // Left to itself SDL would fall back to a text-mode driver.
        {"", "x11"},
        {"x11", "x11"},
        {"X11", "x11"},
        {"dummy", "dummy"},
        {"Dummy", "dummy"},
        // Drivers that draw in the terminal or on the console.
        {"aalib", ""},
        {"caca", ""},
        {"fbcon", ""},
        {"directfb", ""},
        {"x11 ", ""},
        {"dummyx", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::chooseVideoDriver(c.requested), c.chosen) << '"' << c.requested << '"';
}

TEST(VideoDriver, EachFailureIsOneLineThatNamesTheCause) {
    struct Case {
        const char* requested;
        const char* driver;
        const char* display;
        const char* sdlError;
        const char* line;
    } cases[] = {
        {"caca", "", ":0", "",
         "Quorvel cannot show its window through SDL's \"caca\" video driver: "
         "unset SDL_VIDEODRIVER or set it to x11"},
        {"", "x11", "", "No available video device",
         "Quorvel cannot open its window: no X display (DISPLAY is not set)"},
        {"x11", "x11", ":99", "No available video device",
         "Quorvel cannot open its window: the X display \":99\" cannot be reached (No available "
         "video device)"},
        {"x11", "x11", ":99", "",
         "Quorvel cannot open its window: the X display \":99\" cannot be "
         "reached"},
        {"dummy", "dummy", "", "Out of memory",
         "Quorvel cannot start SDL's \"dummy\" video driver (Out of memory)"},
        // Outside text cannot break the one line.
        {"a\nb", "", "", "",
         "Quorvel cannot show its window through SDL's \"a b\" video driver: "
         "unset SDL_VIDEODRIVER or set it to x11"},
        {"x11", "x11", ":1\n", "two\nlines",
         "Quorvel cannot open its window: the X display \":1 \" cannot be reached (two lines)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::videoStartFailure(c.requested, c.driver, c.display, c.sdlError),
                  c.line);
}

// SDL_VIDEODRIVER and DISPLAY as a case wants them, put back afterwards.
class VideoStart : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY"})
            saved_.push_back(
                {name, std::getenv(name) != nullptr, platform::environmentValue(name)});
    }
    void TearDown() override {
        for (const Saved& s : saved_)
            set(s.name, s.was ? s.value.c_str() : nullptr);
    }
    static void set(const char* name, const char* value) {
        if (value)
            platform::setEnvironment(name, value);
        else
            unsetenv(name);
    }
    struct Saved {
        const char* name;
        bool was;
        std::string value;
    };
    std::vector<Saved> saved_;
    platform::FakeClock clock_;
    ScopedSlot<platform::Clock> clockSlot_{platform::setClock, &clock_};
};

// An X server resets when its last client leaves and refuses connections
// for a moment: SDL's probe of the display can be that last client. A
// refused display is asked again for a while; a failure that waiting cannot
// mend is said at once.
TEST_F(VideoStart, ARefusedDisplayIsAskedAgainForAWhileOtherFailuresAtOnce) {
    struct Case {
        const char* driver;   // SDL_VIDEODRIVER (null: unset)
        const char* display;  // DISPLAY (null: unset)
        const char* says;
        bool retried;
    } cases[] = {
        {"x11", ":59999", "\":59999\" cannot be reached", true},
        {nullptr, ":59998", "\":59998\" cannot be reached", true},
        {"x11", nullptr, "DISPLAY is not set", false},
        {"aalib", ":59999", "\"aalib\" video driver", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        set("SDL_VIDEODRIVER", c.driver);
        set("DISPLAY", c.display);
        clock_.clearDelays();
        const std::string failure = platform::startVideo();
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
        const std::vector<uint32_t>& delays = clock_.delays();
        const uint32_t waited = std::accumulate(delays.begin(), delays.end(), 0u);
        if (c.retried) {
            EXPECT_GE(waited, platform::kVideoRetryMs);
            EXPECT_LT(waited, platform::kVideoRetryMs + platform::kVideoRetryPauseMs);
            EXPECT_GT(delays.size(), 1u);
        } else {
            EXPECT_EQ(waited, 0u);
        }
    }
}

}  // namespace
