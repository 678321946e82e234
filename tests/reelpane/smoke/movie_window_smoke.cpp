// The movie window on a real X display: the library's child window lies
// over the game's window at (225, 220), 370 by 205, in the movie's
// background colour; a click on it reaches the game as the click message;
// hidden, it is gone, and shown again it is back. The program works in the
// folder given as its argument (made afresh): the movie, the log and a
// screenshot of the game window, "movie_window.png", go there. The verdict
// is the exit status: 0 when everything was seen, 1 otherwise.

#include "platform/window.h"
#include "reelpane/reelpane.h"

#include "content/tools/art/swf_writer.h"
#include "tests/support/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Handed to ShowIEWindow beside kClick. gameProc returns 0 for it without counting, so it cannot
// disturb the click check.
constexpr uint32_t kEnd = platform::kMessageUser;
constexpr uint32_t kClick = 11044;
// Both colours are 0xRRGGBB, the form screenshot() reduces pixels to, so the two compare directly.
// The fill in main has to stay equal to kGameColour.
constexpr uint32_t kMovieColour = 0x3366CC;
constexpr uint32_t kGameColour = 0x202020;
const int kModule = 0;

// Raised by gameProc and compared with exactly 1 in main, so a click delivered twice fails as
// surely as a lost one.
int clicks = 0;

platform::LResult gameProc(platform::WindowHandle, uint32_t message, platform::WParam,
                           platform::LParam) {
    if (message == kClick)
        ++clicks;
    return 0;
}

bool failed = false;

// One failure sticks in failed while the later checks still run and print their own lines.
void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failed = failed || !ok;
}

// Serves SDL's event queue and the platform's messages in turn, since the test has no main loop of
// its own. pumpFor(500) makes 50 rounds of at least 10 ms, so ms is a lower bound.
void pumpFor(int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        SDL_PumpEvents();
        platform::pumpMessages();
        SDL_Delay(10);
    }
}

struct XScreen {
    Display* display = nullptr;
    ::Window sdlWindow = 0;
};

// On failure display stays null, which main tests before it uses the result.
XScreen openScreen() {
    XScreen s;
    SDL_SysWMinfo info;
    // SDL_GetWMInfo refuses a structure whose version is not filled in.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return s;
    // SDL's own connection may only be touched between lock_func and unlock_func. It is used just
    // for its server name: XOpenDisplay makes a separate connection to the same server, so later X
    // calls need no lock, and main closes it itself.
    info.info.x11.lock_func();
    s.sdlWindow = info.info.x11.window;
    s.display = XOpenDisplay(DisplayString(info.info.x11.display));
    info.info.x11.unlock_func();
    return s;
}

// The game window's 640 by 480 pixels as the screen shows them (0xRRGGBB).
std::vector<uint32_t> screenshot(const XScreen& s) {
    std::vector<uint32_t> pixels;
    ::Window root = DefaultRootWindow(s.display);
    int x = 0, y = 0;
    ::Window ignored;
    // The picture is taken from the root window, so the game window's corner is needed in root
    // coordinates. Reading the root yields what is on screen there, child windows included. The
    // whole 640 by 480 area must lie on the screen, or XGetImage raises an X error.
    XTranslateCoordinates(s.display, s.sdlWindow, root, 0, 0, &x, &y, &ignored);
    XImage* image = XGetImage(s.display, root, x, y, 640, 480, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    for (int row = 0; row < 480; ++row)
        for (int col = 0; col < 640; ++col)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFF);
    // The relative name lands in the work folder because main has already moved there.
    x11support::writePng("movie_window.png", image);
    XDestroyImage(image);
    return pixels;
}

// Pixels lie row by row, so (410, 322) is element 322 * 640 + 410 = 206490. Without a picture the
// result is 0xFFFFFFFF, which no 24-bit pixel equals, so every colour check fails.
uint32_t at(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels.empty() ? 0xFFFFFFFF : pixels[static_cast<size_t>(y) * 640 + x];
}

// The X11 children of SDL's window.
std::vector<::Window> children(const XScreen& s) {
    return x11support::childrenOf(s.display, s.sdlWindow);
}

// Sends a press and a release made up here, without moving the pointer; x and y count from the
// target's own corner.
void click(const XScreen& s, ::Window target, int x, int y) {
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent event = {};
        event.xbutton.type = type;
        event.xbutton.display = s.display;
        event.xbutton.window = target;
        event.xbutton.root = DefaultRootWindow(s.display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(s.display, target, True,
                   type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // XSendEvent only queues the request; the flush gets it to the server before main starts
    // waiting.
    XFlush(s.display);
}

// The last covered pixel is (225 + 370 - 1, 220 + 205 - 1) = (594, 424). Testing it and its
// diagonal neighbour (595, 425), and likewise at the top left, pins down both place and size.
void checkMovieShown(const XScreen& s) {
    std::vector<uint32_t> pixels = screenshot(s);
    check(at(pixels, 225 + 185, 220 + 102) == kMovieColour, "movie colour in the middle");
    check(at(pixels, 225, 220) == kMovieColour, "movie colour at the top left corner");
    check(at(pixels, 594, 424) == kMovieColour, "movie colour at the bottom right corner");
    check(at(pixels, 224, 219) == kGameColour, "game colour just outside the top left");
    check(at(pixels, 595, 425) == kGameColour, "game colour just outside the bottom right");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("FAILED: no work folder given\n");
        return 1;
    }
    // Everything already in the given folder is deleted. The test below sees the last call's
    // result; a folder that could not be made shows up as a failed move into it.
    std::error_code error;
    std::filesystem::remove_all(argv[1], error);
    std::filesystem::create_directories(argv[1], error);
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::printf("FAILED: cannot work in %s\n", argv[1]);
        return 1;
    }
    // The X server may take a moment to accept its first clients.
    SDL_Surface* surface = nullptr;
    // Up to 50 tries with 100 ms between them, about five seconds of waiting. SDL_Quit makes every
    // try start from a fresh SDL_Init.
    for (int attempt = 0; attempt < 50 && surface == nullptr; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == 0)
            surface = SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE);
        if (surface == nullptr) {
            SDL_Quit();
            SDL_Delay(100);
        }
    }
    if (surface == nullptr) {
        std::printf("FAILED: no video mode: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x20, 0x20, 0x20));
    SDL_Flip(surface);
    XScreen s = openScreen();
    if (s.display == nullptr) {
        std::printf("FAILED: no X11 window\n");
        return 1;
    }
    platform::WindowHandle game = platform::createWindow(gameProc);
    platform::attachSdlWindow(game);
    art::SwfSpec spec;
    spec.rgb = kMovieColour;
    std::vector<uint8_t> movie = art::makeSwf(spec);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ShowIEWindow is given its name.
    std::ofstream("movie.swf", std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()),
               static_cast<std::streamsize>(movie.size()));

    check(ShowIEWindow(&kModule, game, 225, 220, 370, 205, "movie.swf", kEnd, kClick) == 0,
          "shown");
    pumpFor(500);
    std::vector<::Window> kids = children(s);
    check(kids.size() == 1, "one child window over the game");
    checkMovieShown(s);

    // Point (100, 50) of the child is (325, 270) of the game window, well inside the movie. With
    // no child the click is left out and the count check fails.
    if (!kids.empty())
        click(s, kids[0], 100, 50);
    pumpFor(300);
    check(clicks == 1, "a click on the movie reaches the game");

    check(HideIEWindow() == 0, "hidden");
    pumpFor(100);
    check(children(s).empty(), "no child window after hiding");

    check(ShowIEWindow(&kModule, game, 225, 220, 370, 205, "movie.swf", kEnd, kClick) == 0,
          "shown again");
    pumpFor(500);
    checkMovieShown(s);
    HideIEWindow();
    platform::destroyWindow(game);
    XCloseDisplay(s.display);
    SDL_Quit();
    return failed ? 1 : 0;
}
