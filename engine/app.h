#pragma once
// The application frame: the one App object through which the engine drives
// the game, the main loop with its fixed step, input events, the game window's
// procedure, the video mode with its back buffer and the dirty list.

#include "engine/core/corner_rect.h"
#include "engine/core/ptr_list.h"
#include "engine/core/string.h"
#include "engine/gfx/view_transform.h"
#include "engine/input_event.h"
#include "platform/display.h"
#include "platform/thread.h"
#include "platform/window.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
union SDL_Event;
class ArchiveChain;
class EffectLayer;
class PlayfieldBase;

class App {
public:
    static constexpr int kMaxDirtyRects = 2048;
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;
    // The simulation always advances by this step, whatever the wall time.
    static constexpr float kStep = 0.033f;
    // Frames of two passes are at least this far apart.
    static constexpr uint32_t kPassMilliseconds = 30;

    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Virtual operations, in this order (the game overrides all but log).
    virtual ~App();
    virtual void startUp() {}
    virtual void frame(float dt) { (void)dt; }
    virtual void shutdown();
    virtual void addScore(int points) { (void)points; }
    virtual int score() { return 0; }
    virtual void addLives(int count) { (void)count; }
    virtual int lives() { return 0; }
    virtual bool isTooltipSeen(int index) {
        (void)index;
        return false;
    }
    virtual void showTooltip(int index) { (void)index; }
    virtual void log(const char* text) { (void)text; }
    virtual bool handleEvent(const String& name) {
        (void)name;
        return false;
    }
    virtual bool handleHoverEvent(const String& action) {
        (void)action;
        return false;
    }
    virtual bool handleLeaveEvent(const String& action) {
        (void)action;
        return false;
    }
    virtual void loadAll() {}
    virtual void loadSurfaces() {}
    virtual void drawProgress(float fraction) { (void)fraction; }

    // The one instance, registered by the game's static initializer.
    static App* instance();
    static bool exists();
    static void setInstance(App* app);
    // Deletes the instance and clears the pointer (exit handlers may still ask
    // for it afterwards).
    static void destroyInstance();

    SDL_Surface* screen() const { return screen_; }
    SDL_Surface* backBuffer() const { return backBuffer_; }
    PlayfieldBase* playfield() const { return playfield_.get(); }
    // Takes ownership; a play field already held is deleted.
    void setPlayfield(PlayfieldBase* playfield);
    EffectLayer* effectLayer() const { return effects.get(); }
    void flip();
    bool isButtonHeld(int mask) const { return (heldButtons & mask) != 0; }

    // The main loop; returns once quit is set.
    void run();

    // Opens the video mode and the back buffer, and starts the audio kit.
    // When SDL's video cannot start on a driver that shows the game, or the
    // window cannot be opened, it stops there and says why in startFailure.
    void initVideo(int width, int height, bool fullScreen);
    void setFullScreen(bool on);
    // Bits per pixel of the full-screen mode chosen for this size, or 0.
    int chooseDisplayMode(int width, int height);

    // Dirty list: screen areas to restore from the back buffer.
    void addDirtyRect(const CornerRect& rect);
    void markAllDirty();
    void clearDirty() { dirtyCount_ = 0; }
    const CornerRect* dirtyRects() const { return dirtyRects_; }
    unsigned dirtyCount() const { return dirtyCount_; }

    // Input, as the loop translates SDL's events.
    void onKeyDown(int key, int modifiers);
    void onKeyUp(int key, int modifiers);
    void onMouseDown(int x, int y, int button);
    void onMouseUp(int x, int y, int button);
    void onMouseMotion(int x, int y, int relX, int relY);

    // One SDL event handed to the matching operation above (focus changes
    // become "gain focus" and "lose focus", the quit event closes the game
    // window and sets quit).
    void translateEvent(const SDL_Event& event);
    // One pass of the loop: poll, pace, then one step when focused.
    void runPass();

    OwnedPtrList<InputEvent> events;  // in arrival order
    ArchiveChain* archive = nullptr;  // not owned
    // The desktop's mode before the first switch to full screen; width 0 while
    // it has not been read.
    platform::DisplayMode savedDesktopMode;
    bool quit = false;
    bool inputEnabled = false;
    int stepCount = 0;
    int mouseX = 0, mouseY = 0;
    int motionX = 0, motionY = 0;
    int heldButtons = 0;
    bool fullScreen = false;
    std::unique_ptr<EffectLayer> effects;
    ViewTransform view;
    float clock = 0.0f;
    bool backdropValid = false;
    bool dirtyTracking = false;
    // Why the start-up could not bring the game up, in one line; empty while
    // it could. The application thread then writes it to stderr, skips the
    // loop and ends the process with status 1.
    std::string startFailure;

private:
    void queueEvent(InputEvent* event);
    // Key events carry the last pointer position and the held buttons.
    void queueKeyEvent(int kind, int key, int modifiers);
    // Button events move the pointer and update the held buttons first.
    void queueButtonEvent(int kind, int x, int y, int button);
    // SDL_SetVideoMode that never leaves an 8-bit palettised screen when a
    // deeper one can be had.
    SDL_Surface* openVideoMode(int width, int height, int depth, uint32_t flags);
    void makeBackBuffer();

    std::unique_ptr<PlayfieldBase> playfield_;
    SDL_Surface* screen_ = nullptr;
    SDL_Surface* backBuffer_ = nullptr;
    CornerRect dirtyRects_[kMaxDirtyRects];
    unsigned dirtyCount_ = 0;
    // Stamp of the last pacing wait; unset until the loop's first pass.
    uint32_t paceStamp_ = 0;
    bool paceStarted_ = false;
};

// The program's main routine, on the main thread: starts the application
// thread, waits until its loop runs, then only relays messages. Never returns:
// the process ends with applicationExitStatus once the application thread is
// done (status 1 at once when that thread cannot be started).
[[noreturn]] void runApplication(int argc, char** argv);
// The application thread's body: start-up, the loop, shut-down.
void applicationThread();
// Relays the calling thread's messages until appThread has ended: numbers
// below the user range go to the application thread, the rest to gameWindow.
void relayMessages(const platform::Thread& appThread);

// The procedure put on the game window: tells the shell of the window's end
// and keeps the shell's and the movie window's messages in the inbox.
platform::LResult gameWindowProc(platform::WindowHandle window, uint32_t message,
                                 platform::WParam wParam, platform::LParam lParam);

// The game window (the window tied to SDL's video window), set by the game's
// start-up; read by the relaying main thread.
extern std::atomic<platform::WindowHandle> gameWindow;
// The process's exit status once the application thread is done: 0, or 1
// when the start-up failed.
extern std::atomic<int> applicationExitStatus;
// Signalled by the loop once it runs, so that the main thread starts relaying.
extern platform::AutoResetEvent* appReadyEvent;
// The procedure gameWindowProc replaced.
extern platform::WindowProc previousGameWindowProc;

// The handle of the window tied to SDL's video window, made on first use on
// the calling thread (the application thread).
platform::WindowHandle findGameWindow();

// The full-screen mode to take among modes for this size, as an index, or -1.
// Candidates have the size, at least 15 bits and pass accept; 32 bits beat
// 15 and 16, which beat 24; among equals the first stays; a grayscale or
// interlaced mode never replaces one that is not.
int bestDisplayMode(const std::vector<platform::DisplayMode>& modes, int width, int height,
                    bool (*accept)(const platform::DisplayMode&));

// Where the loop reads the window's focus: SDL_GetAppState unless replaced
// (tests). Null restores SDL's.
using AppStateQuery = uint8_t (*)();
void setAppStateQuery(AppStateQuery query);
