#pragma once
// One movie window: a child window of its own class over the caller's
// window, hosting the movie control, telling the caller when the movie has
// reached its last frame and when it was clicked.

#include "platform/com/ole.h"

class CContainer;
class FlashEventSink;

// Appends one line to "Reelpane.log" in the current folder.
void logLine(const char* text);

// The class name and caption of the movie window.
constexpr const char* kFlashClassName = "FlashClass";
constexpr uintptr_t kPollTimerId = 10;
constexpr uint32_t kPollTimerMs = 10;

class FlashWindow {
public:
    FlashWindow(platform::WindowHandle parent, const char* moviePath, int x, int y, int width,
                int height);
    virtual ~FlashWindow();

    static bool registerClass(platform::ModuleHandle instance);
    int createWindow(platform::ShowCommand show);
    void startMovie(const char* path, uint32_t endMessage, uint32_t clickMessage);
    void stop();
    void poll();
    void finish();
    void postClick();
    bool hitTest(int x, int y) const;
    static platform::LResult windowProc(platform::WindowHandle window, uint32_t message,
                                        platform::WParam wParam, platform::LParam lParam);
    void onCreate(platform::WindowHandle window);
    void onDestroy();
    void resize(int width, int height);
    void onSize(platform::WParam sizeType);
    void paint();
    void eraseBackground();
    void adviseEvents();
    void unadviseEvents();
    platform::com::IConnectionPoint* findConnectionPoint(const platform::com::Guid& iid);
    void onFSCommand(const char* command, const char* arguments);

    platform::ModuleHandle instance = nullptr;
    platform::WindowHandle window = 0;
    platform::WindowHandle parent = 0;
    CContainer* container = nullptr;
    uint32_t eventCookie = 0;
    FlashEventSink* eventSink = nullptr;
    platform::com::IShockwaveFlash* flash = nullptr;
    char moviePath[260] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t finished = 0;
    uint32_t endMessage = 0;
    uint32_t clickMessage = 0;
    int32_t clicked = 0;
    // We stopped the movie (minimised or stopping): a stopped movie at its
    // last frame has only ended when it stopped itself.
    int32_t stoppedHere = 0;
};

// The poll timer's procedure.
void pollTimerProc(platform::WindowHandle window, uint32_t message, uintptr_t id, uint32_t time);

// The library's current movie window, or null.
FlashWindow* currentFlashWindow();
