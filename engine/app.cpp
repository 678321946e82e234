/*
 * Runs the game on an application thread while the main thread relays messages to it.
 * runApplication starts that thread and waits for its ready signal; applicationThread then calls
 * startUp, run, shutdown and destroyInstance in that order, and skips run if startFailure was set.
 * Each pass of the loop pumps window messages, turns SDL events into queued InputEvent objects or
 * focus calls, waits out the pass time and, with input focus, advances one fixed step. The one App
 * pointer is shared with the lower layers through AppHomes, filled and emptied together with it.
 * The video part keeps the SDL screen, a back buffer in its format and the list of dirty
 * rectangles.
 */
#include "engine/app.h"

#include "engine/files/error_box.h"
#include "engine/files/resource_archive.h"
#include "engine/fx/effect_host.h"
#include "engine/fx/effect_layer.h"
#include "engine/gfx/screen_host.h"
#include "engine/playfield_base.h"
#include "engine/shell_link.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/widget_host.h"
#include "platform/clock.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Atomic because the main thread reads it in relayMessages while the application thread is
// running.
std::atomic<platform::WindowHandle> gameWindow{0};
platform::AutoResetEvent* appReadyEvent = nullptr;
platform::WindowProc previousGameWindowProc = nullptr;
std::atomic<int> applicationExitStatus{0};

namespace {

App* appInstance = nullptr;

// A wrapper gives the query the plain function type of AppStateQuery, whatever calling convention
// SDL declares for its own function.
uint8_t sdlAppState() {
    return SDL_GetAppState();
}
AppStateQuery appStateQuery = sdlAppState;

// SDL 1.2 button numbers to the engine's button bits; others give 0.
int buttonBit(int sdlButton) {
    // SDL 1.2 reports wheel notches as button presses and releases, so the wheel needs bits of its
    // own beside the real buttons.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return InputEvent::kButtonLeft;
        case SDL_BUTTON_MIDDLE:
            return InputEvent::kButtonMiddle;
        case SDL_BUTTON_RIGHT:
            return InputEvent::kButtonRight;
        case SDL_BUTTON_WHEELUP:
            return InputEvent::kButtonWheelUp;
        case SDL_BUTTON_WHEELDOWN:
            return InputEvent::kButtonWheelDown;
        default:
            return 0;
    }
}

// SDL's shift, control, alt and meta masks cover the left and right keys together, so either side
// sets the one engine bit.
int modifierBits(SDLMod mod) {
    int bits = 0;
    if (mod & KMOD_SHIFT)
        bits |= InputEvent::kModShift;
    if (mod & KMOD_CTRL)
        bits |= InputEvent::kModControl;
    if (mod & KMOD_ALT)
        bits |= InputEvent::kModAlt;
    if (mod & KMOD_META)
        bits |= InputEvent::kModMeta;
    if (mod & KMOD_NUM)
        bits |= InputEvent::kModNumLock;
    if (mod & KMOD_CAPS)
        bits |= InputEvent::kModCapsLock;
    return bits;
}

// The SDL window's own procedure: a close message, from the close button or
// from another program, ends the loop as SDL's window would; the rest is
// ignored.
platform::LResult sdlWindowProc(platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam) {
    // Zero reports the message as handled. The default procedure is not called for it, so closing
    // only asks the loop to end and leaves the teardown to applicationThread.
    if (message == platform::kMessageClose) {
        if (App* app = App::instance())
            app->quit = true;
        return 0;
    }
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

// The engine's layers below the App reach it only through these homes; this
// one object fills them all from the App in place.
class AppHomes final : public ErrorBoxHost,
                       public ArchiveHolder,
                       public ScreenHost,
                       public EffectHost,
                       public WidgetHost {
public:
    // These forwards use appInstance without a null check and read it afresh on each call. They
    // rely on fillHomes withdrawing the object whenever there is no App.
    void setFullScreen(bool on) override { appInstance->setFullScreen(on); }
    void log(const char* text) override { appInstance->log(text); }
    ArchiveChain* heldArchive() const override { return appInstance->archive; }
    SDL_Surface* screen() const override { return appInstance->screen(); }
    void addDirtyRect(const CornerRect& rect) override { appInstance->addDirtyRect(rect); }
    void addEmitter(SpoutEmitter* emitter) override {
        appInstance->effectLayer()->addEmitter(emitter);
    }
    IntPoint worldToScreen(const Vec2& world) const override {
        return appInstance->view.worldToScreen(world);
    }
    bool handleEvent(const String& name) override { return appInstance->handleEvent(name); }
    bool handleHoverEvent(const String& action) override {
        return appInstance->handleHoverEvent(action);
    }
    bool handleLeaveEvent(const String& action) override {
        return appInstance->handleLeaveEvent(action);
    }
    bool isButtonHeld(int mask) const override { return appInstance->isButtonHeld(mask); }
    IntPoint pointer() const override { return IntPoint(appInstance->mouseX, appInstance->mouseY); }
};
AppHomes appHomes;

// The homes are filled exactly while there is an App.
void fillHomes(bool filled) {
    AppHomes* homes = filled ? &appHomes : nullptr;
    ErrorBoxHost::setInstance(homes);
    ArchiveHolder::setInstance(homes);
    ScreenHost::setInstance(homes);
    EffectHost::setInstance(homes);
    WidgetHost::setInstance(homes);
}

}  // namespace

// ---- instance ----

App* App::instance() {
    return appInstance;
}
bool App::exists() {
    return appInstance != nullptr;
}
// The pointer is set before the homes are filled, so a layer that finds a home also finds the App
// behind it. An App registered earlier is not deleted here.
void App::setInstance(App* app) {
    appInstance = app;
    fillHomes(app != nullptr);
}

// The pointer and the homes are cleared before the delete, so code that runs inside the
// destructors already sees that there is no App.
void App::destroyInstance() {
    App* app = appInstance;
    appInstance = nullptr;
    fillHomes(false);
    delete app;
}

// Defined here rather than in the header because the unique_ptr members need the full EffectLayer
// and PlayfieldBase types, which the header only declares.
App::App() : effects(new EffectLayer) {}

App::~App() {
    // Events nobody took are still ours (the play field and the effect layer
    // go with their members).
    events.deleteAll();
    events.release();
}

// Only the back buffer is freed, since SDL owns the screen surface. Clearing the pointer keeps a
// second call from freeing it twice.
void App::shutdown() {
    if (backBuffer_)
        SDL_FreeSurface(backBuffer_);
    backBuffer_ = nullptr;
    SoundManager::stopAudio();
}

void App::setPlayfield(PlayfieldBase* playfield) {
    // Resetting a unique_ptr to the pointer it already holds would delete the play field and keep
    // a dangling pointer, so the same object is left alone.
    if (playfield != playfield_.get())
        playfield_.reset(playfield);
}

void App::flip() {
    if (screen_)
        SDL_Flip(screen_);
}

// ---- input ----

void App::queueEvent(InputEvent* event) {
    // The list owns the event from here on; whatever is still in it at the end is deleted by the
    // destructor.
    events.push(event);
}

void App::queueKeyEvent(int kind, int key, int modifiers) {
    InputEvent* event = new InputEvent(kind, mouseX, mouseY, heldButtons);
    event->key = key;
    event->modifiers = modifiers;
    queueEvent(event);
}

void App::queueButtonEvent(int kind, int x, int y, int button) {
    mouseX = x;
    mouseY = y;
    // The mask changes before the event is built, so the event carries the state after the change.
    // With left held, pressing right gives both bits in the held buttons and only right in button;
    // releasing right leaves only left. A button that buttonBit maps to 0 leaves the mask as it
    // was but is still queued.
    heldButtons = kind == InputEvent::kMouseDown ? (heldButtons | button) : (heldButtons & ~button);
    InputEvent* event = new InputEvent(kind, x, y, heldButtons);
    event->button = button;
    queueEvent(event);
}

void App::onKeyDown(int key, int modifiers) {
    if (!inputEnabled)
        return;
    // Alt+F4 ends the loop directly and is not queued, so the game does not see it as a key. It
    // works only while input is enabled.
    if (key == SDLK_F4 && (modifiers & InputEvent::kModAlt)) {
        quit = true;
        return;
    }
    queueKeyEvent(InputEvent::kKeyDown, key, modifiers);
}

void App::onKeyUp(int key, int modifiers) {
    if (inputEnabled)
        queueKeyEvent(InputEvent::kKeyUp, key, modifiers);
}

void App::onMouseDown(int x, int y, int button) {
    if (inputEnabled)
        queueButtonEvent(InputEvent::kMouseDown, x, y, button);
}

void App::onMouseUp(int x, int y, int button) {
    if (inputEnabled)
        queueButtonEvent(InputEvent::kMouseUp, x, y, button);
}

void App::onMouseMotion(int x, int y, int relX, int relY) {
    if (!inputEnabled)
        return;
    // The shift must be taken before mouseX and mouseY are overwritten. It is measured from the
    // last recorded pointer position, while dx and dy below carry SDL's own relative values.
    motionX = x - mouseX;
    motionY = y - mouseY;
    mouseX = x;
    mouseY = y;
    InputEvent* event = new InputEvent(InputEvent::kMouseMotion, x, y, heldButtons);
    event->dx = relX;
    event->dy = relY;
    queueEvent(event);
}

void App::translateEvent(const SDL_Event& event) {
    // Focus changes call handleEvent at once and quitting acts at once, both regardless of
    // inputEnabled; key and mouse input is queued, and only while that flag is set.
    switch (event.type) {
        case SDL_ACTIVEEVENT:
            // Mouse focus alone says nothing about whether the game may run.
            if (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE))
                handleEvent(String(event.active.gain ? "gain focus" : "lose focus"));
            break;
        case SDL_KEYDOWN:
            onKeyDown(event.key.keysym.sym, modifierBits(event.key.keysym.mod));
            break;
        case SDL_KEYUP:
            onKeyUp(event.key.keysym.sym, modifierBits(event.key.keysym.mod));
            break;
        case SDL_MOUSEMOTION:
            onMouseMotion(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            onMouseDown(event.button.x, event.button.y, buttonBit(event.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            onMouseUp(event.button.x, event.button.y, buttonBit(event.button.button));
            break;
        case SDL_QUIT:
            // The close button reaches the window's procedure first, as the close
            // message, so that the shell hears of the end.
            platform::sendMessage(gameWindow.load(), platform::kMessageClose, 0, 0);
            quit = true;
            break;
        default:
            break;
    }
}

// ---- loop ----

void setAppStateQuery(AppStateQuery query) {
    // Null falls back to SDL's query, so runPass can call the pointer without a check.
    appStateQuery = query ? query : sdlAppState;
}

void App::runPass() {
    // Cleared before polling, so a pass without mouse motion reports none instead of repeating the
    // last shift.
    motionX = 0;
    motionY = 0;
    // Messages for the game window are handled where the system would run
    // its window procedure: while the loop polls its events.
    platform::pumpMessages();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translateEvent(event);

    // The first pass has no earlier stamp to measure from, so it starts the count now and waits
    // for nearly the full interval.
    if (!paceStarted_) {
        paceStamp_ = platform::ticks();
        paceStarted_ = true;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF6 to 10 gives
    // 20. With 20 ms gone, the wait is the remaining 10; a pass that took 30 ms or more does not
    // wait.
    uint32_t elapsed = platform::ticks() - paceStamp_;
    if (elapsed < kPassMilliseconds)
        platform::delay(kPassMilliseconds - elapsed);
    paceStamp_ = platform::ticks();

    // Without input focus the loop still polls and paces, but clock, stepCount and frame stand
    // still, so the game is paused.
    if (appStateQuery() & SDL_APPINPUTFOCUS) {
        // Both counters advance before the call, so the first frame sees stepCount 1 and a clock
        // of 0.033.
        clock += kStep;
        ++stepCount;
        frame(kStep);
    }
}

void App::run() {
    platform::WindowHandle window = gameWindow.load();
    // The check keeps gameWindowProc from being saved as its own predecessor, which would make it
    // call itself without end.
    if (platform::windowProc(window) != gameWindowProc)
        previousGameWindowProc = platform::setWindowProc(window, gameWindowProc);
    if (appReadyEvent)
        appReadyEvent->set();
    if (ShellLink* link = shellLink())
        link->gameStarted();
    // The flag is tested between passes only, so a quit that arrives while polling still lets that
    // pass finish, its frame included.
    while (!quit)
        runPass();
    // Leaving full screen, SDL gives the desktop its own mode back.
}

// ---- threads ----

void applicationThread() {
    App* app = App::instance();
    if (!app)
        return;
    app->startUp();
    if (app->startFailure.empty()) {
        app->run();
    } else {
        std::fprintf(stderr, "%s\n", app->startFailure.c_str());
        applicationExitStatus = 1;
    }
    // Called while the object is whole, so the game's override runs; from the base destructor the
    // virtual call would no longer reach it. It also runs after a failed start-up.
    app->shutdown();
    App::destroyInstance();
}

void relayMessages(const platform::Thread& appThread) {
    const platform::ThreadId target = appThread.id();
    while (platform::waitForThreadOrMessage(appThread) == platform::WaitResult::kMessageWaiting) {
        platform::Message message;
        // The queue is emptied before waiting again, and the outer loop ends once the wait reports
        // something other than a waiting message.
        while (platform::peekMessage(message)) {
            if (message.message < platform::kMessageUser)
                platform::postThreadMessage(target, message.message, message.wParam,
                                            message.lParam);
            else
                platform::postMessage(gameWindow.load(), message.message, message.wParam,
                                      message.lParam);
        }
    }
}

void runApplication(int argc, char** argv) {
    (void)argc;
    (void)argv;
    // Lives as long as the process: the application thread may still be
    // leaving set() when the wait below returns.
    static platform::AutoResetEvent readyEvent;
    // Must be set before the thread starts, because run signals through this pointer.
    appReadyEvent = &readyEvent;
    platform::Thread thread;
    if (!thread.start(applicationThread)) {
        std::fprintf(stderr, "Quorvel cannot start its application thread\n");
        std::exit(1);
    }
    // A failed start-up never reaches run and so never signals. The wait therefore wakes every 100
    // ms to see whether the thread has already ended.
    while (!readyEvent.waitFor(100)) {
        if (thread.finished())
            break;
    }
    relayMessages(thread);
    thread.join();
    // The exit handlers (SDL_Quit among them) run here, after the
    // application thread is done with SDL.
    std::exit(applicationExitStatus);
}

// ---- window procedure ----

platform::LResult gameWindowProc(platform::WindowHandle window, uint32_t message,
                                 platform::WParam wParam, platform::LParam lParam) {
    // The shell link sees each message first, then it passes on to the procedure that was
    // replaced, or to the default one while none has been saved.
    if (ShellLink* link = shellLink())
        link->windowMessage(window, message, wParam, lParam);
    platform::WindowProc previous =
        previousGameWindowProc ? previousGameWindowProc : platform::defaultWindowProc;
    return platform::callWindowProc(previous, window, message, wParam, lParam);
}

platform::WindowHandle findGameWindow() {
    static platform::WindowHandle window = 0;
    // The handle is remembered between calls, and a new window is made only when there is none yet
    // or the old one no longer exists as a local window.
    if (window == 0 || !platform::isLocalWindow(window)) {
        // Launchers find the game's window under SDL's window class name.
        window = platform::createWindow(sdlWindowProc, "SDL_app");
        platform::attachSdlWindow(window);
    }
    return window;
}

// ---- video ----

SDL_Surface* App::openVideoMode(int width, int height, int depth, uint32_t flags) {
    SDL_Surface* surface = SDL_SetVideoMode(width, height, depth, flags);
    // Some drivers (the dummy one) answer depth 0 with a palettised screen
    // that the blitters cannot draw on.
    if (surface && surface->format->BitsPerPixel == 8) {
        // Each SDL_SetVideoMode call can invalidate the surface of the one before, so if 32 bits
        // are refused the first mode is opened again instead of returning the old pointer.
        SDL_Surface* deeper = SDL_SetVideoMode(width, height, 32, flags);
        surface = deeper ? deeper : SDL_SetVideoMode(width, height, depth, flags);
    }
    return surface;
}

void App::makeBackBuffer() {
    // SDL_DisplayFormat makes a new surface of the screen's size in the display's format, so the
    // mode must be open first. A former back buffer is not freed here; the caller does that.
    backBuffer_ = screen_ ? SDL_DisplayFormat(screen_) : nullptr;
}

void App::initVideo(int width, int height, bool fullScreenMode) {
    static bool quitRegistered = false;
    // initVideo may be called more than once, but the exit handler should be registered a single
    // time.
    if (!quitRegistered) {
        std::atexit(SDL_Quit);
        quitRegistered = true;
    }
    // Without a window the game has nothing to show: the start-up ends here.
    startFailure = platform::startVideo();
    if (!startFailure.empty())
        return;
    fullScreen = fullScreenMode;
    uint32_t flags = SDL_ANYFORMAT | (fullScreenMode ? SDL_FULLSCREEN : 0);
    // Depth 0 lets SDL use the display's current depth, which is what a window wants.
    int depth = fullScreenMode ? chooseDisplayMode(width, height) : 0;
    screen_ = openVideoMode(width, height, depth, flags);
    makeBackBuffer();
    if (!screen_ || !backBuffer_) {
        startFailure = "Quorvel cannot open its " + std::to_string(width) + "x" +
                       std::to_string(height) + " window: " + SDL_GetError();
        return;
    }
    SoundManager::startAudio();
}

int bestDisplayMode(const std::vector<platform::DisplayMode>& modes, int width, int height,
                    bool (*accept)(const platform::DisplayMode&)) {
    int best = -1;
    for (size_t i = 0; i < modes.size(); ++i) {
        const platform::DisplayMode& mode = modes[i];
        // Size and depth are checked first, so accept is asked only about modes that could be
        // taken.
        if (mode.width != width || mode.height != height || mode.bitsPerPixel < 15)
            continue;
        if (!accept(mode))
            continue;
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const platform::DisplayMode& held = modes[best];
        // These two tests come before the depth comparison, so a grayscale 32-bit mode cannot
        // displace a colour 16-bit one.
        if (mode.grayscale && !held.grayscale)
            continue;
        if (mode.interlaced && !held.interlaced)
            continue;
        // For depths listed as 24, 16, 32, the 16 replaces the 24 and the 32 replaces the 16.
        // Listed as 16, 24, the 16 stays.
        if ((held.bitsPerPixel == 24 && mode.bitsPerPixel != 24) ||
            (mode.bitsPerPixel == 32 && held.bitsPerPixel != 32))
            best = static_cast<int>(i);
    }
    return best;
}

int App::chooseDisplayMode(int width, int height) {
    // Read only once, before the first switch, because a later reading could return the game's own
    // mode instead of the desktop's.
    if (savedDesktopMode.width == 0)
        savedDesktopMode = platform::desktopDisplayMode();
    std::vector<platform::DisplayMode> modes = platform::listDisplayModes();
    int best = bestDisplayMode(modes, width, height, platform::testDisplayMode);
    // SDL switches the display itself when the full-screen mode is opened.
    return best < 0 ? 0 : modes[best].bitsPerPixel;
}

void App::setFullScreen(bool on) {
    if (!screen_ || on == fullScreen)
        return;
    // Size and flags are copied out now because the surface may be gone once SDL_SetVideoMode is
    // called. The old flags are also needed to go back after a refusal.
    const int width = screen_->w;
    const int height = screen_->h;
    const uint32_t oldFlags = screen_->flags;
    const uint32_t flags = on ? (oldFlags | SDL_FULLSCREEN) : (oldFlags & ~SDL_FULLSCREEN);
    const int depth = on ? chooseDisplayMode(width, height) : 0;
    SDL_Flip(screen_);
    if (backBuffer_)
        SDL_FreeSurface(backBuffer_);
    backBuffer_ = nullptr;
    screen_ = openVideoMode(width, height, depth, flags);
    const bool switched = screen_ != nullptr;
    // A refused mode must not leave the frame without a screen: go back to
    // the mode it came from.
    if (!switched)
        screen_ = openVideoMode(width, height, 0, oldFlags);
    makeBackBuffer();
    // The new back buffer is only a copy of the newly opened screen, so whatever was drawn in the
    // old one is lost.
    backdropValid = false;
    if (switched)
        fullScreen = on;
}

// ---- dirty rectangles ----

void App::addDirtyRect(const CornerRect& rect) {
    if (!dirtyTracking)
        return;
    // There is always a free slot here: the rectangle that fills the last of the 2048 collapses
    // the list to one covering the whole screen, and later ones are added after it.
    dirtyRects_[dirtyCount_++] = rect;
    if (dirtyCount_ >= static_cast<unsigned>(kMaxDirtyRects))
        markAllDirty();
}

void App::markAllDirty() {
    CornerRect& whole = dirtyRects_[0];
    whole.left = 0;
    whole.top = 0;
    whole.right = kScreenWidth;
    whole.bottom = kScreenHeight;
    dirtyCount_ = 1;
}
