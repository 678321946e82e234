/*
 * Hosts a movie control in a child window and reports the movie's end and clicks on it to the
 * parent by posted messages. createWindow hands the object to the new window, windowProc keeps it
 * as the window's user data and routes later messages through it, and onCreate builds the
 * container, the control and the event connection. startMovie then loads a path and starts the
 * timer that drives poll, which compares frame numbers and calls finish. The flags finished and
 * stoppedHere tie starting, stopping, resizing and polling together. The window has to exist
 * before startMovie, since without a control that call just stores the message numbers.
 */
#include "reelpane/flash_window.h"

#include "reelpane/container.h"
#include "reelpane/flash_events.h"

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace platform::com;
using platform::LParam;
using platform::LResult;
using platform::WindowHandle;
using platform::WParam;

void logLine(const char* text) {
    if (text == nullptr)
        return;
    // Binary mode keeps the "\r\n" below as written; text mode on Windows would expand its "\n"
    // and give "\r\r\n". The file is opened anew on each call, and a log that cannot be opened is
    // silently skipped.
    std::ofstream log("Reelpane.log", std::ios::app | std::ios::binary);
    if (!log)
        return;
    log << text << "\r\n";
}

namespace {

// Creates, runs and asks for the control's interface one class by its
// program identifier; null when any step fails.
IShockwaveFlash* createControlFrom(const char* progId) {
    Guid clsid;
    IUnknown* object = nullptr;
    if (!succeeded(clsidFromProgId(progId, clsid)) ||
        !succeeded(coCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                    IID_IUnknown, reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return nullptr;
    // Stays null when the query below fails, so that result needs no check of its own. A
    // successful query adds a reference for the caller, which is why object can be released before
    // returning.
    IShockwaveFlash* flash = nullptr;
    oleRun(object);
    object->QueryInterface(IID_IShockwaveFlash, reinterpret_cast<void**>(&flash));
    object->Release();
    return flash;
}

// The plain program identifier, then versions 10 down to 1.
IShockwaveFlash* createControl() {
    if (IShockwaveFlash* flash = createControlFrom("ShockwaveFlash.ShockwaveFlash"))
        return flash;
    // Finds a control registered under a numbered name alone, the highest number first. The
    // longest name, ending in ".10", takes 32 characters plus the terminator, within the 48 of the
    // buffer.
    for (int version = 10; version >= 1; --version) {
        char progId[48];
        std::snprintf(progId, sizeof progId, "ShockwaveFlash.ShockwaveFlash.%d", version);
        if (IShockwaveFlash* flash = createControlFrom(progId))
            return flash;
    }
    return nullptr;
}

// A string property's value, freed after the call.
void putText(HResult (IShockwaveFlash::*put)(Bstr), IShockwaveFlash* flash, const char* text) {
    Bstr value = bstrFromUtf8(text);
    (flash->*put)(value);
    sysFreeString(value);
}

}  // namespace

FlashWindow::FlashWindow(WindowHandle parent, const char* path, int x, int y, int width, int height)
    : parent(parent), x(x), y(y), width(width), height(height) {
    // The path must not be null. strncpy writes no terminator when the source fills the count, so
    // the last byte is set by hand: a path of 300 characters is cut to its first 259.
    std::strncpy(moviePath, path, sizeof moviePath - 1);
    moviePath[sizeof moviePath - 1] = '\0';
    eventSink = new (std::nothrow) FlashEventSink(this);
}

FlashWindow::~FlashWindow() {
    // onDestroy sets flash and eventSink to null, so nothing is released a second time here after
    // a normal teardown.
    if (flash != nullptr)
        flash->Release();
    // A window that was never made never ran its teardown.
    if (eventSink != nullptr)
        eventSink->Release();
}

bool FlashWindow::registerClass(platform::ModuleHandle instance) {
    platform::WindowClass windowClass;
    windowClass.name = kFlashClassName;
    windowClass.proc = windowProc;
    windowClass.instance = instance;
    windowClass.cursor = platform::PointerShape::kHand;
    windowClass.background = 0xF0F0F0;  // the system's menu colour
    return platform::registerWindowClass(windowClass);
}

int FlashWindow::createWindow(platform::ShowCommand show) {
    // The constructor leaves instance null, so the owner assigns it before this call. The
    // rectangle takes edges, not sizes: x 10 with width 200 gives a right edge of 210. Passing
    // this lets windowProc find the object.
    window = platform::createChildWindow(kFlashClassName, instance, parent,
                                         platform::Rect{x, y, x + width, y + height}, this);
    if (window == 0) {
        // Nothing will tear the sink down if the window is not there.
        if (eventSink != nullptr) {
            eventSink->Release();
            eventSink = nullptr;
        }
        return 0;
    }
    platform::showWindow(window, show);
    platform::updateWindow(window);
    clicked = 0;
    return 1;
}

void FlashWindow::startMovie(const char* path, uint32_t end, uint32_t click) {
    // Kept even without a control, so that a click never posts message 0.
    clickMessage = click;
    endMessage = end;
    if (flash == nullptr)
        return;
    // Both flags are cleared before playing: a finished left from an earlier movie would make poll
    // return at once, and a stale stoppedHere could hide the end of this one.
    finished = 0;
    stoppedHere = 0;
    putText(&IShockwaveFlash::put_Movie, flash, path);
    flash->Play();
    platform::setTimer(window, kPollTimerId, kPollTimerMs, pollTimerProc);
}

// Leaves finished alone and posts nothing. A paint can still call poll after the timer is gone,
// and stoppedHere then keeps a movie halted on its last frame from being reported as ended.
void FlashWindow::stop() {
    if (flash != nullptr) {
        flash->Stop();
        stoppedHere = 1;
    }
    platform::killTimer(window, kPollTimerId);
}

void FlashWindow::poll() {
    if (flash == nullptr || finished)
        return;
    bool playing = false;
    int32_t current = 0;
    int32_t total = 0;
    flash->IsPlaying(&playing);
    flash->CurrentFrame(&current);
    flash->TotalFrames(&total);
    // A movie that stopped itself on its last frame has ended too; one we
    // stopped has not. Without frames (nothing loaded, or not loaded yet)
    // there is no last frame to reach: "current >= total - 1" would hold at
    // once and post the end of a movie that never played.
    if (total > 0 && current >= total - 1 && (playing || !stoppedHere))
        finish();
}

void FlashWindow::finish() {
    // Makes poll return early from now on, so the end message is posted once for each startMovie
    // however many ticks or paints follow.
    finished = 1;
    platform::postMessage(parent, endMessage, 0, 0);
    platform::killTimer(window, kPollTimerId);
}

void FlashWindow::postClick() {
    platform::postMessage(parent, clickMessage, 0, 0);
}

bool FlashWindow::hitTest(int hx, int hy) const {
    // The borders do not count as hits: with a width of 100, hx from 1 to 99 is inside, while 0
    // and 100 are outside.
    return hx > 0 && hx < width && hy > 0 && hy < height;
}

LResult FlashWindow::windowProc(WindowHandle window, uint32_t message, WParam wParam,
                                LParam lParam) {
    // Null until the first case below has stored the pointer, and null again once onDestroy has
    // cleared it, so the cases that use it test it first.
    auto* self = static_cast<FlashWindow*>(platform::windowUserData(window));
    switch (message) {
        case platform::kMessageNcCreate: {
            auto* create = reinterpret_cast<platform::CreateParams*>(static_cast<intptr_t>(lParam));
            // The param is the this pointer given by createWindow. The break leads on to the
            // default procedure, whose result lets the creation go ahead.
            platform::setWindowUserData(window, create ? create->param : nullptr);
            break;
        }
        case platform::kMessageCreate:
            if (self != nullptr)
                self->onCreate(window);
            break;
        case platform::kMessageDestroy:
            if (self != nullptr)
                self->onDestroy();
            break;
        case platform::kMessageSize:
            if (self != nullptr) {
                self->resize(platform::lowWord(lParam), platform::highWord(lParam));
                self->onSize(wParam);
            }
            break;
        case platform::kMessagePaint:
            if (self != nullptr)
                self->paint();
            break;
        case platform::kMessageEraseBackground:
        case platform::kMessageDisplayChange:
            if (self != nullptr)
                self->eraseBackground();
            return 0;
        case platform::kMessageKeyDown:
        case platform::kMessageKeyUp:
        case platform::kMessageChar:
        case platform::kMessageSysKeyDown:
        case platform::kMessageSysKeyUp:
        case platform::kMessageLeftButtonDown:
            if (self != nullptr && self->container != nullptr)
                self->container->forwardMessage(message, wParam, lParam);
            return 1;
        case platform::kMessageMouseMove:
            // After a click inside the window the control gets no more mouse moves, until
            // createWindow clears the flag. Key and button messages are still forwarded.
            if (self != nullptr && !self->clicked && self->container != nullptr)
                self->container->forwardMessage(message, wParam, lParam);
            return 1;
        case platform::kMessageLeftButtonUp:
            if (self != nullptr) {
                if (self->container != nullptr)
                    self->container->forwardMessage(message, wParam, lParam);
                if (self->hitTest(platform::lowWord(lParam), platform::highWord(lParam))) {
                    self->postClick();
                    self->clicked = 1;
                }
            }
            return 1;
        default:
            break;
    }
    return platform::defWindowProc(window, message, wParam, lParam);
}

// Takes the handle from the message because the member window is assigned only after
// createChildWindow returns. When the container or the control cannot be made, the window stays up
// without a movie, and the other methods test for the null pointers.
void FlashWindow::onCreate(WindowHandle created) {
    container = new (std::nothrow) CContainer;
    logLine("new CContainer");
    if (container == nullptr)
        return;
    logLine("CContainer success");
    container->setWindow(created);
    flash = createControl();
    if (flash == nullptr)
        return;
    container->attach(flash);
    adviseEvents();
    flash->put_EmbedMovie(true);
    // Loads the path given to the constructor; startMovie later puts its own path in its place.
    putText(&IShockwaveFlash::put_Movie, flash, moviePath);
    putText(&IShockwaveFlash::put_WMode, flash, "Opaque");
    putText(&IShockwaveFlash::put_Quality2, flash, "High");
    container->activate(true);
}

void FlashWindow::onDestroy() {
    platform::showWindow(window, platform::ShowCommand::kHide);
    // Cleared before anything is released, so that a message or timer tick arriving during the
    // teardown finds no object.
    platform::setWindowUserData(window, nullptr);
    // The container holds and releases this reference.
    flash = nullptr;
    // Comes before the container is detached, because the connection point is reached through the
    // container's control. It does not need flash, which is already null here.
    unadviseEvents();
    if (eventSink != nullptr) {
        eventSink->Release();
        eventSink = nullptr;
    }
    if (container != nullptr) {
        container->detach();
        container->Release();
        container = nullptr;
    }
}

void FlashWindow::resize(int newWidth, int newHeight) {
    // Clicks are tested against the size the window has now.
    width = newWidth;
    height = newHeight;
    if (container != nullptr)
        container->setRect(platform::Rect{0, 0, newWidth, newHeight});
}

void FlashWindow::onSize(WParam sizeType) {
    if (flash == nullptr || finished)
        return;
    // A minimised movie is marked as stopped by us, so poll does not take the halt for its end;
    // restoring plays it again and lifts the mark. Other size types leave playback as it is.
    if (sizeType == platform::kSizeMinimized) {
        flash->Stop();
        stoppedHere = 1;
    } else if (sizeType == platform::kSizeRestored) {
        flash->Play();
        stoppedHere = 0;
    }
}

void FlashWindow::paint() {
    platform::PaintInfo info;
    platform::DeviceContext* dc = platform::beginPaint(window, info);
    // Polling here as well as on the timer lets a repaint notice the last frame. It runs before
    // drawing, and beginPaint and endPaint stay paired even when there is nothing to draw.
    poll();
    if (container != nullptr && flash != nullptr && dc != nullptr)
        container->draw(dc);
    platform::endPaint(window, info);
}

void FlashWindow::eraseBackground() {
    platform::DeviceContext* dc = platform::getDC(window);
    poll();
    if (container != nullptr && flash != nullptr && dc != nullptr)
        container->draw(dc);
    platform::releaseDC(window, dc);
}

// Gives the caller a reference to release, or null when there is no container, no control or no
// such connection point. The references to the control and to its point container are dropped on
// the way.
IConnectionPoint* FlashWindow::findConnectionPoint(const Guid& iid) {
    if (container == nullptr)
        return nullptr;
    IUnknown* control = container->control();
    if (control == nullptr)
        return nullptr;
    IConnectionPointContainer* points = nullptr;
    control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    control->Release();
    if (points == nullptr)
        return nullptr;
    IConnectionPoint* point = nullptr;
    points->FindConnectionPoint(iid, &point);
    points->Release();
    return point;
}

void FlashWindow::adviseEvents() {
    if (container == nullptr || eventSink == nullptr)
        return;
    if (IConnectionPoint* point = findConnectionPoint(DIID__IShockwaveFlashEvents)) {
        // Fills in eventCookie, the number unadviseEvents needs later to end this same connection.
        point->Advise(static_cast<IDispatch*>(eventSink), &eventCookie);
        point->Release();
    }
}

void FlashWindow::unadviseEvents() {
    if (IConnectionPoint* point = findConnectionPoint(DIID__IShockwaveFlashEvents)) {
        point->Unadvise(eventCookie);
        point->Release();
    }
}

void FlashWindow::onFSCommand(const char*, const char*) {}

void pollTimerProc(WindowHandle window, uint32_t, uintptr_t, uint32_t) {
    auto* self = static_cast<FlashWindow*>(platform::windowUserData(window));
    if (self != nullptr)
        self->poll();
}
