// Which video driver the game asks SDL for, and the one line it says when
// the video cannot start.

#include "platform/display.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
