// The native side of windows: ties a window handle to SDL's video window and
// acts on it through SDL and X11, and gives child windows their pixels,
// painting and timers.

#include "platform/window.h"
#include "platform/clock.h"
#include "platform/window_registry.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#define QUORVEL_SDL_X11 1
#endif

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

using namespace detail;

// Sets the flag that later decides whether showWindow and bringWindowToTop act on SDL's window,
// and whether a child of this window gets an X11 window of its own. An unknown handle is ignored.
void attachSdlWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record != nullptr)
        record->sdlWindow = true;
}

namespace {

// What is kept for one child window. The rect is relative to the parent, while painting uses
// coordinates that start at 0,0 in the child itself.
struct ChildWindow {
    WindowHandle parent = 0;
    Rect rect;
    bool visible = false;
    void* userData = nullptr;
    WindowClass windowClass;
    // The window owns its pixel buffer. getDC and beginPaint lend out the bare pointer, which ends
    // with this entry in forgetNativeWindow.
    std::unique_ptr<DeviceContext> dc;
    // Set while a paint is due; invalidRect has a meaning only during that time, and erase tells
    // beginPaint to have the background filled first.
    bool invalid = false;
    bool erase = false;
    Rect invalidRect;
#if QUORVEL_SDL_X11
    // The real X11 child of SDL's window, on a display connection of its own
    // so that it never shares SDL's; null without one.
    Display* display = nullptr;
    ::Window xWindow = 0;
    // Stays 0 unless the class asks for the hand pointer, and closeNativeChild frees it only when
    // it is set.
    unsigned long xCursor = 0;
    GC gc = nullptr;
#endif
};

struct Timer {
    // The thread that owns the window, not the one that called setTimer; takeGeneratedMessage
    // gives the timer's messages to that thread alone.
    ThreadId thread = 0;
    uint32_t interval = 0;
    uint32_t started = 0;  // ticks() when the current period began
    TimerProc proc = nullptr;
};

// Child windows, classes and timers; under the registry's lock.
struct NativeState {
    // The module is part of the key, so two modules can register the same class name without a
    // clash.
    std::map<std::pair<std::string, ModuleHandle>, WindowClass> classes;
    std::map<WindowHandle, ChildWindow> children;
    // A timer id counts within its window, so two windows may both use id 1.
    std::map<std::pair<WindowHandle, uintptr_t>, Timer> timers;
    WindowHandle capture = 0;
    WindowHandle focus = 0;
};

// The state is allocated once and never deleted, so it can still be reached while static objects
// are being destroyed at exit. Callers must hold the registry's lock for what it contains.
NativeState& native() {
    static NativeState* instance = new NativeState;
    return *instance;
}

// The caller must hold the registry's lock for as long as it uses the pointer, because
// forgetNativeWindow on another thread can erase the entry.
ChildWindow* findChild(WindowHandle window) {
    auto found = native().children.find(window);
    return found == native().children.end() ? nullptr : &found->second;
}

// Takes the lock itself, so it must not be called with the lock held: the mutex is not recursive.
bool isSdlWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    return record != nullptr && record->sdlWindow;
}

#if QUORVEL_SDL_X11
// SDL's window information when its video runs on an X11 display.
bool sdlX11Info(SDL_SysWMinfo& info) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    // SDL reads the version from the structure to learn which layout the caller was built with, so
    // it must be filled in before the call.
    SDL_VERSION(&info.version);
    return SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11;
}
#endif

// Maps and raises SDL's X11 window; nothing on drivers without one.
void raiseSdlWindow() {
#if QUORVEL_SDL_X11
    SDL_SysWMinfo info;
    if (!sdlX11Info(info))
        return;
    // This is SDL's own X11 connection, so the calls on it stay between SDL's lock and unlock
    // functions. The flush sends the request now instead of leaving it in Xlib's buffer.
    info.info.x11.lock_func();
    XMapRaised(info.info.x11.display, info.info.x11.wmwindow);
    XFlush(info.info.x11.display);
    info.info.x11.unlock_func();
#endif
}

// Rectangles that don't meet give a size of zero, not a negative one. Spans 0 to 10 and 20 to 30
// first give left 20 and right 10; right is then raised to 20, so the width is 0.
Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Gives the smallest rectangle around both, which may cover ground that neither had: (0,0,10,10)
// and (20,20,30,30) give (0,0,30,30). An empty rectangle is passed over, since its corner would
// otherwise stretch the result.
Rect unite(const Rect& a, const Rect& b) {
    if (a.width() <= 0 || a.height() <= 0)
        return b;
    if (b.width() <= 0 || b.height() <= 0)
        return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

#if QUORVEL_SDL_X11

// Makes the X11 child of SDL's drawing window when parent is tied to SDL's
// window on an X11 display; called on the thread that runs SDL, with the
// lock (SDL's display is only asked for its name and window).
void openNativeChild(bool parentIsSdl, ChildWindow& child) {
    SDL_SysWMinfo info;
    if (!parentIsSdl || !sdlX11Info(info))
        return;
    // The display's name and the window's id are copied out under SDL's lock; all that follows
    // runs on the new connection.
    info.info.x11.lock_func();
    std::string name = DisplayString(info.info.x11.display);
    ::Window sdlWindow = info.info.x11.window;
    info.info.x11.unlock_func();
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr)
        return;
    ::Window xWindow = XCreateSimpleWindow(display, sdlWindow, child.rect.left, child.rect.top,
                                           static_cast<unsigned>(child.rect.width()),
                                           static_cast<unsigned>(child.rect.height()), 0, 0,
                                           child.windowClass.background);
    XSelectInput(display, xWindow,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                     KeyPressMask | KeyReleaseMask);
    if (child.windowClass.cursor == PointerShape::kHand) {
        child.xCursor = XCreateFontCursor(display, XC_hand2);
        XDefineCursor(display, xWindow, child.xCursor);
    }
    child.gc = XCreateGC(display, xWindow, 0, nullptr);
    XFlush(display);
    // The display is stored only once everything has been made. The early returns leave it null,
    // which the other functions here take to mean that the child has just its pixel buffer.
    child.display = display;
    child.xWindow = xWindow;
}

void closeNativeChild(ChildWindow& child) {
    if (child.display == nullptr)
        return;
    // The window, cursor and graphics context belong to this connection, so they are released
    // before it is closed. The null display afterwards turns a second call into nothing.
    XDestroyWindow(child.display, child.xWindow);
    if (child.xCursor != 0)
        XFreeCursor(child.display, child.xCursor);
    XFreeGC(child.display, child.gc);
    XCloseDisplay(child.display);
    child.display = nullptr;
    child.xWindow = 0;
}

// Shows the buffer in the X11 window; with the lock. Only 24- and 32-bit
// true-colour screens take the buffer as it is.
void presentNativeChild(ChildWindow& child) {
    if (child.display == nullptr || child.dc->width() == 0 || child.dc->height() == 0)
        return;
    int screen = DefaultScreen(child.display);
    int depth = DefaultDepth(child.display, screen);
    if (depth != 24 && depth != 32)
        return;
    // This local copy must outlive the image, which points into it without owning it.
    std::vector<uint32_t> pixels = child.dc->pixels();
    // The last two arguments ask for rows padded to 32 bits and let Xlib work out their length.
    // With 32-bit pixels a row of 100 takes 400 bytes, which matches the buffer's unpadded rows.
    XImage* image = XCreateImage(
        child.display, DefaultVisual(child.display, screen), static_cast<unsigned>(depth), ZPixmap,
        0, reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(child.dc->width()),
        static_cast<unsigned>(child.dc->height()), 32, 0);
    if (image == nullptr)
        return;
    XPutImage(child.display, child.xWindow, child.gc, image, 0, 0, 0, 0,
              static_cast<unsigned>(child.dc->width()), static_cast<unsigned>(child.dc->height()));
    // XDestroyImage would otherwise free the vector's memory, which the vector then frees again.
    image->data = nullptr;  // the pixels are ours
    XDestroyImage(image);
    XFlush(child.display);
}

// Turns the X11 window's waiting input into posted messages of window;
// with the lock.
void pumpNativeChild(Registry& reg, ThreadId thread, WindowHandle window, ChildWindow& child) {
    if (child.display == nullptr)
        return;
    // XNextEvent waits when nothing has arrived, so asking XPending first keeps this loop from
    // blocking while the registry's lock is held.
    while (XPending(child.display) > 0) {
        XEvent event;
        XNextEvent(child.display, &event);
        uint32_t message = 0;
        int x = 0, y = 0;
        switch (event.type) {
            case ButtonPress:
            case ButtonRelease: {
                bool press = event.type == ButtonPress;
                x = event.xbutton.x;
                y = event.xbutton.y;
                if (event.xbutton.button == Button1)
                    message = press ? kMessageLeftButtonDown : kMessageLeftButtonUp;
                else if (event.xbutton.button == Button3)
                    message = press ? kMessageRightButtonDown : kMessageRightButtonUp;
                else if (event.xbutton.button == Button2 && press)
                    message = kMessageMiddleButtonDown;
                break;
            }
            case MotionNotify:
                message = kMessageMouseMove;
                x = event.xmotion.x;
                y = event.xmotion.y;
                break;
            case Expose:
                // An exposure posts nothing; it marks the whole window as due for painting.
                // Several exposures in a row therefore end in one paint message from
                // takeGeneratedMessage.
                child.invalid = true;
                child.invalidRect = Rect{0, 0, child.rect.width(), child.rect.height()};
                break;
            default:
                break;
        }
        // Zero marks an event with nothing to post, such as an exposure, the release of the middle
        // button or a button beyond the three handled here.
        if (message == 0)
            continue;
        QueueItem item;
        item.message = Message{window, message, 0,
                               makeLParam(static_cast<uint32_t>(x), static_cast<uint32_t>(y))};
        enqueue(reg, thread, item);
    }
}

#else

// Without X11 a child has only its pixel buffer. These empty versions let the callers below do
// without conditions of their own.
void openNativeChild(bool, ChildWindow&) {}
void closeNativeChild(ChildWindow&) {}
void presentNativeChild(ChildWindow&) {}
void pumpNativeChild(Registry&, ThreadId, WindowHandle, ChildWindow&) {}

#endif

}  // namespace

// Hide and show act on child windows alone, and the other commands on SDL's window alone; any
// other pairing of window and command does nothing.
void showWindow(WindowHandle window, ShowCommand command) {
    if (command == ShowCommand::kHide || command == ShowCommand::kShow) {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        if (ChildWindow* child = findChild(window)) {
            bool show = command == ShowCommand::kShow;
            // Only the change from hidden to visible asks for a full repaint, so showing a visible
            // window again costs no painting.
            if (show && !child->visible) {
                child->invalid = child->erase = true;
                child->invalidRect = Rect{0, 0, child->rect.width(), child->rect.height()};
            }
            child->visible = show;
#if QUORVEL_SDL_X11
            if (child->display != nullptr) {
                if (show)
                    XMapWindow(child->display, child->xWindow);
                else
                    XUnmapWindow(child->display, child->xWindow);
                XFlush(child->display);
            }
#endif
        }
        return;
    }
    if (!isSdlWindow(window) || SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    if (command == ShowCommand::kMinimize)
        SDL_WM_IconifyWindow();
    else
        raiseSdlWindow();
}

void bringWindowToTop(WindowHandle window) {
    // The test takes and releases the lock before it returns, which is why the lock can be taken
    // again further down.
    if (isSdlWindow(window)) {
        raiseSdlWindow();
        return;
    }
#if QUORVEL_SDL_X11
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    if (child != nullptr && child->display != nullptr) {
        XRaiseWindow(child->display, child->xWindow);
        XFlush(child->display);
    }
#endif
}

// The size starts at zero, and resize then sets it together with the buffer, so the two agree from
// the start.
DeviceContext::DeviceContext(WindowHandle window, int width, int height)
    : window_(window), width_(0), height_(0) {
    resize(width, height);
}

// A point outside the buffer gives 0, which can't be told from a black pixel. Rows lie one after
// another, so in a buffer 100 wide the point (5, 2) is entry 205.
uint32_t DeviceContext::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

// The rectangle is clipped to the buffer before any pixel is written, and the top byte of the
// colour is dropped so that stored pixels hold just their 24 colour bits.
void DeviceContext::fillRect(const Rect& rect, uint32_t rgb) {
    Rect r = intersect(rect, Rect{0, 0, width_, height_});
    for (int y = r.top; y < r.bottom; ++y)
        std::fill_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_ + r.left, r.width(),
                    rgb & 0xFFFFFFu);
}

// Stretches the picture over rect by taking one source pixel for each target pixel, without
// blending. A picture 4 wide drawn into a rect 8 wide with left at 10 fills x = 13 from source
// column 3 * 4 / 8 = 1.
void DeviceContext::drawPicture(const Rect& rect, const uint32_t* picture, int width, int height) {
    if (picture == nullptr || width <= 0 || height <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return;
    const Rect r = intersect(rect, Rect{0, 0, width_, height_});
    for (int y = r.top; y < r.bottom; ++y) {
        // The offset counts from the unclipped rect, so a picture that is partly outside keeps its
        // scale and shows the right part. The product is taken in 64 bits because 50000 * 50000 no
        // longer fits in 32.
        const int64_t fromY = static_cast<int64_t>(y - rect.top) * height / rect.height();
        const uint32_t* line = picture + fromY * width;
        uint32_t* to = pixels_.data() + static_cast<ptrdiff_t>(y) * width_;
        for (int x = r.left; x < r.right; ++x)
            to[x] = line[static_cast<int64_t>(x - rect.left) * width / rect.width()] & 0xFFFFFFu;
    }
}

// The old picture is not kept: every pixel becomes 0, so a caller that changes the size must have
// the window painted again. Negative sizes count as 0.
void DeviceContext::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
}

bool registerWindowClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || windowClass.proc == nullptr || windowClass.instance == nullptr)
        return false;
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // emplace leaves an existing entry alone, so registering the same name and module twice
    // returns false and the first class stays in force.
    return native()
        .classes.emplace(std::make_pair(windowClass.name, windowClass.instance), windowClass)
        .second;
}

bool isWindowClassRegistered(const char* name, ModuleHandle instance) {
    if (name == nullptr)
        return false;
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return native().classes.count(std::make_pair(std::string(name), instance)) != 0;
}

// Works in stages: look up the class, make the handle, fill in the child's entry, then let the
// window procedure accept or refuse the window. The lock is held only around the table work,
// because the procedure that sendMessage runs may call functions here that take the same mutex.
WindowHandle createChildWindow(const char* className, ModuleHandle instance, WindowHandle parent,
                               const Rect& rect, void* param) {
    if (className == nullptr || rect.width() <= 0 || rect.height() <= 0 || !isLocalWindow(parent))
        return 0;
    WindowClass windowClass;
    {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        auto found = native().classes.find(std::make_pair(std::string(className), instance));
        if (found == native().classes.end())
            return 0;
        // A copy is taken because the lock is given up before the class is used.
        windowClass = found->second;
    }
    WindowHandle window = createWindow(windowClass.proc);
    if (window == 0)
        return 0;
    {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        ChildWindow& child = native().children[window];
        child.parent = parent;
        child.rect = rect;
        child.windowClass = windowClass;
        child.dc = std::make_unique<DeviceContext>(window, rect.width(), rect.height());
        WindowRecord* parentRecord = findRecord(reg, parent);
        openNativeChild(parentRecord != nullptr && parentRecord->sdlWindow, child);
    }
    // This lives on the stack, so a window procedure may use the pointer during the creation
    // messages but must copy what it wants to keep.
    CreateParams create{param, parent, rect};
    LParam createParam = static_cast<LParam>(reinterpret_cast<intptr_t>(&create));
    // A 0 from the first message or a -1 from the second refuses the window, which is then
    // destroyed. After a refusal of the first, the second is not sent. defWindowProc answers 1 and
    // 0, which accepts both.
    if (sendMessage(window, kMessageNcCreate, 0, createParam) == 0 ||
        sendMessage(window, kMessageCreate, 0, createParam) == -1) {
        destroyWindow(window);
        return 0;
    }
    // Tells the window its first size in the same way moveWindow reports later ones, so a
    // procedure can do its layout in one place.
    sendMessage(window, kMessageSize, kSizeRestored, makeLParam(rect.width(), rect.height()));
    return window;
}

bool isChildWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return findChild(window) != nullptr;
}

WindowHandle parentWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    return child ? child->parent : 0;
}

// Reports the child's own flag and does not look at its parent; a window that is not a child
// counts as not visible.
bool isWindowVisible(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    return child != nullptr && child->visible;
}

// On failure out is left as it was.
bool windowRect(WindowHandle window, Rect& out) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    if (child == nullptr)
        return false;
    out = child->rect;
    return true;
}

bool clientRect(WindowHandle window, Rect& out) {
    Rect rect;
    if (!windowRect(window, rect))
        return false;
    // A child at (50,20,250,120) gives (0,0,200,100).
    out = Rect{0, 0, rect.width(), rect.height()};
    return true;
}

bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
    bool resized = false;
    {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        ChildWindow* child = findChild(window);
        if (child == nullptr || width < 0 || height < 0)
            return false;
        // Compared before the rect is overwritten, as the old size is gone afterwards. A pure move
        // keeps the pixels and sends no size message.
        resized = width != child->rect.width() || height != child->rect.height();
        child->rect = Rect{x, y, x + width, y + height};
        if (resized)
            child->dc->resize(width, height);
#if QUORVEL_SDL_X11
        if (child->display != nullptr) {
            // X11 refuses a window of size zero, so the real window stays at least 1 by 1 while
            // the stored rect keeps the true size.
            XMoveResizeWindow(child->display, child->xWindow, x, y,
                              static_cast<unsigned>(std::max(width, 1)),
                              static_cast<unsigned>(std::max(height, 1)));
            XFlush(child->display);
        }
#endif
        // A new size has just cleared the buffer, so a repaint is due even when the caller asked
        // for none.
        if (repaint || resized) {
            child->invalid = child->erase = true;
            child->invalidRect = Rect{0, 0, width, height};
        }
    }
    // Sent after the lock is released, since the procedure may well ask for clientRect, which
    // takes the lock again.
    if (resized)
        sendMessage(window, kMessageSize, kSizeRestored, makeLParam(width, height));
    return true;
}

void setWindowUserData(WindowHandle window, void* data) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    if (ChildWindow* child = findChild(window))
        child->userData = data;
}

void* windowUserData(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    return child ? child->userData : nullptr;
}

PointerShape windowCursor(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    return child ? child->windowClass.cursor : PointerShape::kArrow;
}

// Gives the answers a window procedure can fall back on for messages it does not handle itself.
LResult defWindowProc(WindowHandle window, uint32_t message, WParam, LParam) {
    switch (message) {
        case kMessageNcCreate:
            return 1;
        case kMessageEraseBackground: {
            Registry& reg = registry();
            std::lock_guard<std::mutex> lock(reg.mutex);
            if (ChildWindow* child = findChild(window))
                child->dc->fillRect(Rect{0, 0, child->dc->width(), child->dc->height()},
                                    child->windowClass.background);
            return 1;
        }
        case kMessagePaint: {
            // Painting nothing still has to go through beginPaint, which clears the invalid mark.
            // Without that, takeGeneratedMessage would produce the same paint message again and
            // again.
            PaintInfo info;
            if (beginPaint(window, info) != nullptr)
                endPaint(window, info);
            return 0;
        }
        default:
            return 0;
    }
}

// The pointer is used after the lock is released, and drawing goes to the buffer alone. On X11 the
// result reaches the screen when releaseDC or endPaint presents it.
DeviceContext* getDC(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    return child ? child->dc.get() : nullptr;
}

namespace {

void present(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    if (ChildWindow* child = findChild(window))
        presentNativeChild(*child);
}

}  // namespace

// Presents the whole buffer of the window; the context passed in is not looked at.
void releaseDC(WindowHandle window, DeviceContext*) {
    present(window);
}

// Returns null for a window that is not a child. For a child with nothing invalid it still returns
// the context, with an empty paint rectangle.
DeviceContext* beginPaint(WindowHandle window, PaintInfo& info) {
    bool erase = false;
    {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        ChildWindow* child = findChild(window);
        if (child == nullptr)
            return nullptr;
        info.dc = child->dc.get();
        info.paint = child->invalid ? child->invalidRect : Rect{};
        info.erase = erase = child->invalid && child->erase;
        // The marks are cleared before any painting, so an invalidation that arrives while the
        // window paints is kept and leads to another paint.
        child->invalid = child->erase = false;
        child->invalidRect = Rect{};
    }
    // The erase message goes out without the lock because defWindowProc takes that lock to fill
    // the background.
    if (erase)
        sendMessage(window, kMessageEraseBackground,
                    static_cast<WParam>(reinterpret_cast<uintptr_t>(info.dc)), 0);
    return info.dc;
}

// The whole buffer is shown, not just the rectangle that beginPaint reported.
void endPaint(WindowHandle window, const PaintInfo&) {
    present(window);
}

bool invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    if (child == nullptr)
        return false;
    Rect whole{0, 0, child->rect.width(), child->rect.height()};
    Rect area = rect ? intersect(*rect, whole) : whole;
    // Areas add up until the next beginPaint. When nothing was due, the old rectangle has no
    // meaning and is replaced.
    child->invalidRect = child->invalid ? unite(child->invalidRect, area) : area;
    child->invalid = true;
    // Once one caller has asked for an erase, a later call without it does not cancel the request.
    child->erase = child->erase || erase;
    return true;
}

// Paints at once by a direct message, without waiting for the thread's posted messages to run out.
// Nothing is sent when no paint is due.
void updateWindow(WindowHandle window) {
    bool invalid = false;
    {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        ChildWindow* child = findChild(window);
        invalid = child != nullptr && child->invalid;
    }
    if (invalid)
        sendMessage(window, kMessagePaint, 0, 0);
}

// The pixels are copied under the lock, so the caller's picture does not change when the window is
// resized or closed later.
bool windowPixels(WindowHandle window, std::vector<uint32_t>& out, int& width, int& height) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ChildWindow* child = findChild(window);
    if (child == nullptr)
        return false;
    out = child->dc->pixels();
    width = child->dc->width();
    height = child->dc->height();
    return true;
}

uintptr_t setTimer(WindowHandle window, uintptr_t id, uint32_t ms, TimerProc proc) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    WindowRecord* record = findRecord(reg, window);
    if (record == nullptr)
        return 0;
    // Using the same window and id again overwrites the entry, which restarts the period with the
    // new interval and procedure.
    Timer& timer = native().timers[std::make_pair(window, id)];
    timer.thread = record->owner;
    timer.interval = ms;
    timer.started = ticks();
    timer.proc = proc;
    return id;
}

bool killTimer(WindowHandle window, uintptr_t id) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return native().timers.erase(std::make_pair(window, id)) != 0;
}

namespace {

// Swaps one of the process's window slots (capture, focus) under the lock;
// returns what it held.
WindowHandle exchangeSlot(WindowHandle NativeState::*slot, WindowHandle value) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return std::exchange(native().*slot, value);
}

WindowHandle readSlot(WindowHandle NativeState::*slot) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return native().*slot;
}

}  // namespace

// Only records the holder and returns the previous one; no message goes to either window, and
// neither SDL nor X11 is told.
WindowHandle setCapture(WindowHandle window) {
    return exchangeSlot(&NativeState::capture, window);
}

// Clears the slot whichever window holds it.
void releaseCapture() {
    exchangeSlot(&NativeState::capture, 0);
}

WindowHandle captureWindow() {
    return readSlot(&NativeState::capture);
}

// Like the capture, the focus is a note in the shared state that others read through focusWindow.
WindowHandle setFocus(WindowHandle window) {
    return exchangeSlot(&NativeState::focus, window);
}

WindowHandle focusWindow() {
    return readSlot(&NativeState::focus);
}

namespace detail {

// Picks the thread's next message in a fixed order: posted messages first, then paints, then
// timers. X11 input is read beforehand and joins the posted ones. The caller must already hold the
// registry's lock, as this function uses the shared state without taking it.
bool takeGeneratedMessage(Registry& reg, ThreadId thread, Message& out) {
    NativeState& state = native();
    for (auto& entry : state.children) {
        WindowRecord* record = findRecord(reg, entry.first);
        if (record != nullptr && record->owner == thread)
            pumpNativeChild(reg, thread, entry.first, entry.second);
    }
    Queue& queue = reg.queues[thread];
    if (!queue.posted.empty()) {
        out = queue.posted.front().message;
        queue.posted.pop_front();
        return true;
    }
    for (const auto& entry : state.children) {
        WindowRecord* record = findRecord(reg, entry.first);
        // A paint is not used up by being returned here. It keeps coming back, after posted
        // messages, until beginPaint clears the mark.
        if (entry.second.invalid && record != nullptr && record->owner == thread) {
            out = Message{entry.first, kMessagePaint, 0, 0};
            return true;
        }
    }
    uint32_t now = ticks();
    for (auto& entry : state.timers) {
        Timer& timer = entry.second;
        // The unsigned difference stays right when the tick count wraps: started at 4294967290 and
        // now at 10 gives 16 ticks passed.
        if (timer.thread != thread || now - timer.started < timer.interval)
            continue;
        // The next period counts from now, so missed periods are not made up. With an interval of
        // 100 started at 1000, a call at 1350 gives one message, and the next is due at 1450.
        timer.started = now;
        out = Message{entry.first.first, kMessageTimer, static_cast<WParam>(entry.first.second),
                      static_cast<LParam>(reinterpret_cast<intptr_t>(timer.proc))};
        return true;
    }
    return false;
}

// Gives null when the timer is gone or was set without a procedure.
TimerProc timerProcedure(WindowHandle window, uintptr_t id) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto found = native().timers.find(std::make_pair(window, id));
    return found == native().timers.end() ? nullptr : found->second.proc;
}

// Returns a copy of the handles, so the caller can destroy these windows one by one after the lock
// is released. Only direct children are listed.
std::vector<WindowHandle> childWindowsOf(WindowHandle window) {
    std::vector<WindowHandle> children;
    if (window == 0)
        return children;
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (const auto& entry : native().children)
        if (entry.second.parent == window)
            children.push_back(entry.first);
    return children;
}

// Drops all that is kept here for the window, including its pixel buffer, so contexts obtained
// from getDC end here too.
void forgetNativeWindow(WindowHandle window) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    NativeState& state = native();
    auto child = state.children.find(window);
    if (child != state.children.end()) {
        // The entry has no destructor that closes the X11 side, so this must come before the
        // erase.
        closeNativeChild(child->second);
        state.children.erase(child);
    }
    // Erasing gives the iterator after the removed entry, so the loop never steps from one that no
    // longer exists.
    for (auto it = state.timers.begin(); it != state.timers.end();)
        it = it->first.first == window ? state.timers.erase(it) : std::next(it);
    // A slot must not go on naming a window that is gone.
    if (state.capture == window)
        state.capture = 0;
    if (state.focus == window)
        state.focus = 0;
}

}  // namespace detail

}  // namespace platform
