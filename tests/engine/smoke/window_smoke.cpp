// The frame end to end on a real X display: the program entry hands over to
// the engine's main routine, an empty App opens its window, runs frames, and
// the process ends cleanly when the window manager's close request arrives.
// The verdict is the exit status: 0 when everything was seen, 1 otherwise.

#include "engine/app.h"
#include "portal/portal_link.h"
#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int kCloseAtFrame = 10;
constexpr int kGiveUpAtFrame = 300;

std::atomic<int> framesRun{0};
std::atomic<int> startsHeard{0};
std::atomic<int> endsHeard{0};
std::atomic<bool> openedX11Window{false};
std::atomic<bool> closeRequested{false};
std::atomic<bool> gaveUp{false};
std::atomic<bool> shutDown{false};
std::atomic<bool> appDeleted{false};

platform::LResult shellProc(platform::WindowHandle, uint32_t message, platform::WParam,
                            platform::LParam) {
    if (message == kMsgGameStarted)
        ++startsHeard;
    if (message == kMsgGameEnded)
        ++endsHeard;
    return 0;
}

// Asks the window manager's way for the window to close.
bool requestClose() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11)
        return false;
    info.info.x11.lock_func();
    Display* display = info.info.x11.display;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = info.info.x11.wmwindow;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, info.info.x11.wmwindow, False, NoEventMask, &event);
    XFlush(display);
    info.info.x11.unlock_func();
    return true;
}

class SmokeApp : public App {
public:
    ~SmokeApp() override { appDeleted = true; }

    void startUp() override {
        // The shell stands in this process, on this thread.
        shellWindow = platform::createWindow(shellProc);
        standaloneMode = 0;
        connectPortal();
        // The X server may take a moment to accept its first clients.
        for (int attempt = 0; attempt < 50; ++attempt) {
            initVideo(640, 480, false);
            if (screen())
                break;
            if (backBuffer())
                SDL_FreeSurface(backBuffer());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        char driver[32] = "";
        SDL_VideoDriverName(driver, sizeof driver);
        openedX11Window = screen() != nullptr && std::strcmp(driver, "x11") == 0;
        std::printf("window smoke: video driver \"%s\", screen %s\n", driver,
                    screen() ? "open" : "missing");
        SDL_WM_SetCaption("Quorvel window smoke", nullptr);
        gameWindow = findGameWindow();
        inputEnabled = true;
    }

    void frame(float) override {
        int n = ++framesRun;
        if (screen()) {
            SDL_FillRect(screen(), nullptr, SDL_MapRGB(screen()->format, 20, 40, (n * 8) & 255));
            flip();
        }
        if (n == kCloseAtFrame)
            closeRequested = requestClose();
        if (n >= kGiveUpAtFrame) {
            gaveUp = true;
            quit = true;
        }
    }

    void shutdown() override {
        platform::pumpMessages();  // the shell takes what was posted to it
        shutDown = true;
        App::shutdown();
    }
};

// Registered before the engine's own exit handlers, so it runs after them.
void verdict() {
    bool ok = openedX11Window && closeRequested && !gaveUp && framesRun >= kCloseAtFrame &&
              startsHeard == 1 && endsHeard >= 1 && shutDown && appDeleted;
    std::printf(
        "window smoke: x11 window %d, frames %d, close requested %d, gave up %d, 11036 heard %d, "
        "11035 heard %d, shut down %d, app deleted %d: %s\n",
        openedX11Window.load(), framesRun.load(), closeRequested.load(), gaveUp.load(),
        startsHeard.load(), endsHeard.load(), shutDown.load(), appDeleted.load(),
        ok ? "ok" : "FAILED");
    std::fflush(stdout);
    if (!ok)
        std::_Exit(1);
}

// As the game does: the App exists before the program entry runs.
const bool registered = [] {
    App::setInstance(new SmokeApp);
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    std::atexit(verdict);
    return programEntry(argc, argv, runApplication);
}
