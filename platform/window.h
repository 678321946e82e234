#pragma once
// Window handles, their replaceable procedures, per-thread message queues,
// post and send (in-process and to other processes of the same user over
// Unix datagram sockets), and finding a window by its title.
//
// A handle is a non-zero 32-bit number: the owning process id times 256 plus
// a window number 1..255. 0 means "no window": every call on it does nothing.
// A window belongs to the thread that created it; its procedure runs only on
// that thread, when the thread pumps its queue (peekMessage/pumpMessages) or
// when that same thread sends to it.

#include "platform/rect.h"
#include "platform/thread.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using WindowHandle = uint32_t;
using WParam = uint64_t;
using LParam = int64_t;
using LResult = int64_t;

using WindowProc = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Message numbers with a system meaning.
constexpr uint32_t kMessageDestroy = 0x0002;
constexpr uint32_t kMessageClose = 0x0010;
constexpr uint32_t kMessageQuit = 0x0012;
constexpr uint32_t kMessageUser = 0x0400;  // first number free for applications

// The procedure of a window that was given none: ignores everything, returns 0.
LResult defaultWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Makes a window owned by the calling thread, with proc (null: the default
// procedure) and, when title is not null, registers that title. Binds its
// message socket so that other processes can reach it (the window still works
// in-process when the socket cannot be made). 0 when no handle is left.
WindowHandle createWindow(WindowProc proc, const char* title = nullptr);
// Forgets the window, removes its socket and title file; its queued messages
// are dropped. Sends no message.
void destroyWindow(WindowHandle window);
// True for a live window of this process.
bool isLocalWindow(WindowHandle window);

// Registers (or changes) the title by which findWindow finds the window. A
// title must be a plain file name part (no '/', not empty, not "." or "..").
bool setWindowTitle(WindowHandle window, const char* title);
// The handle of a window of any process of this user registered under title,
// or 0 (also when the process that registered it has ended).
WindowHandle findWindow(const char* title);

// Subclassing: installs proc and returns the procedure it replaces (null when
// the window is not a live local window). The replaced procedure is called
// through callWindowProc.
WindowProc setWindowProc(WindowHandle window, WindowProc proc);
WindowProc windowProc(WindowHandle window);
LResult callWindowProc(WindowProc proc, WindowHandle window, uint32_t message, WParam wParam,
                       LParam lParam);

// Queues the message for the window and returns at once; false when it could
// not be queued (no such window, no socket, or the datagram was refused).
// Posts to other processes carry no sender.
bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Runs the window's procedure and returns its result. On the owning thread
// the procedure is called directly; otherwise the call waits for the owner to
// pump it, at most sendTimeout() ms, and gives 0 when no answer came (also for
// a missing window or socket). While it waits, sends that reach the calling
// thread's own windows are run, so that two sides sending to each other do
// not lock up. A send to another process goes out from a reply window that
// the calling thread gets on its first such send.
LResult sendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// The bound of a waiting send, in ms (5000 unless changed).
uint32_t sendTimeout();
void setSendTimeout(uint32_t ms);

// Queues a message with no window for the given thread of this process.
bool postThreadMessage(ThreadId thread, uint32_t message, WParam wParam, LParam lParam);

struct Message {
    WindowHandle window = 0;  // 0 for a thread message
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// Runs every send waiting for the calling thread's windows, then takes the
// oldest posted message of the calling thread's queue into out. False when no
// posted message is waiting.
bool peekMessage(Message& out);
// Calls the window procedure of out.window (nothing for thread messages or
// dead windows; then 0).
LResult dispatchMessage(const Message& message);
// peekMessage + dispatchMessage until the queue is empty; returns how many
// posted messages were taken (thread messages included, which are dropped).
int pumpMessages();
// Blocks the calling thread until its queue holds a posted message or a
// waiting send, or ms have passed; true when something is waiting.
bool waitMessage(uint32_t ms);

enum class WaitResult { kThreadEnded, kMessageWaiting };
// Blocks until the thread has ended (kThreadEnded) or the calling thread's
// queue has something waiting (MessageWaiting). Ended wins when both hold.
WaitResult waitForThreadOrMessage(const Thread& thread);

enum class ShowCommand { kMinimize, kNormal, kHide, kShow };
// Ties a local window to SDL's video window, so that showWindow and
// bringWindowToTop act on it (through SDL and X11; call them on the thread
// that runs SDL). On child windows Hide and Show set whether it is seen and
// bringWindowToTop raises it over its siblings; for other windows both do
// nothing.
void attachSdlWindow(WindowHandle window);
void showWindow(WindowHandle window, ShowCommand command);
void bringWindowToTop(WindowHandle window);

// Child windows, painting and timers.
//
// A child window lies over its parent at a rectangle in the parent's client
// coordinates and paints into its own RGB buffer, the device context. Over
// SDL's window on an X11 display it is also a real X11 child window, with a
// display connection of its own: what is painted is shown there, and its
// mouse input arrives as messages. Elsewhere (tests, the dummy driver) it
// has the buffer only, and input is whatever is posted or sent to it.

constexpr uint32_t kMessageCreate = 0x0001;
constexpr uint32_t kMessageSize = 0x0005;
constexpr uint32_t kMessagePaint = 0x000F;
constexpr uint32_t kMessageEraseBackground = 0x0014;
constexpr uint32_t kMessageDisplayChange = 0x007E;
constexpr uint32_t kMessageNcCreate = 0x0081;
constexpr uint32_t kMessageKeyDown = 0x0100;
constexpr uint32_t kMessageKeyUp = 0x0101;
constexpr uint32_t kMessageChar = 0x0102;
constexpr uint32_t kMessageDeadChar = 0x0103;
constexpr uint32_t kMessageSysKeyDown = 0x0104;
constexpr uint32_t kMessageSysKeyUp = 0x0105;
constexpr uint32_t kMessageTimer = 0x0113;
constexpr uint32_t kMessageMouseMove = 0x0200;
constexpr uint32_t kMessageLeftButtonDown = 0x0201;
constexpr uint32_t kMessageLeftButtonUp = 0x0202;
constexpr uint32_t kMessageRightButtonDown = 0x0204;
constexpr uint32_t kMessageRightButtonUp = 0x0205;
constexpr uint32_t kMessageMiddleButtonDown = 0x0207;
constexpr uint32_t kMessageMouseWheel = 0x020A;

// wParam of kMessageSize.
constexpr WParam kSizeRestored = 0;
constexpr WParam kSizeMinimized = 1;

// Two 16-bit halves in one lParam, as the mouse and size messages carry them.
inline LParam makeLParam(uint32_t low, uint32_t high) {
    return static_cast<LParam>(((high & 0xFFFFu) << 16) | (low & 0xFFFFu));
}
inline uint16_t lowWord(LParam value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}
inline uint16_t highWord(LParam value) {
    return static_cast<uint16_t>((value >> 16) & 0xFFFF);
}

// A module instance: any non-null value that names the code registering a
// window class.
using ModuleHandle = const void*;

enum class PointerShape { kArrow, kHand };

struct WindowClass {
    std::string name;
    WindowProc proc = nullptr;
    ModuleHandle instance = nullptr;
    PointerShape cursor = PointerShape::kArrow;
    uint32_t background = 0;  // 0xRRGGBB, painted by defWindowProc on erase
};
// False for an empty name, no procedure, no instance, or a class of that
// name already registered for the instance.
bool registerWindowClass(const WindowClass& windowClass);
bool isWindowClassRegistered(const char* name, ModuleHandle instance);

// What kMessageNcCreate and kMessageCreate carry in lParam (a pointer to it).
struct CreateParams {
    void* param = nullptr;
    WindowHandle parent = 0;
    Rect rect;
};

// Makes a hidden child window of the class over parent, owned by the calling
// thread. Its procedure gets kMessageNcCreate (a 0 result refuses the
// window), kMessageCreate (-1 refuses it) and then kMessageSize. 0 when the
// class or the parent (a live window of this process) is missing, the size
// is not positive, or the procedure refused. destroyWindow sends a child
// window kMessageDestroy before it goes, and takes a window's children
// along first.
WindowHandle createChildWindow(const char* className, ModuleHandle instance, WindowHandle parent,
                               const Rect& rect, void* param);
bool isChildWindow(WindowHandle window);
WindowHandle parentWindow(WindowHandle window);
bool isWindowVisible(WindowHandle window);
// The rectangle in the parent's client coordinates; the client rectangle
// is (0, 0, width, height).
bool windowRect(WindowHandle window, Rect& out);
bool clientRect(WindowHandle window, Rect& out);
// Moves and sizes a child window; kMessageSize follows when the size
// changed, and with repaint the whole window is to be painted again.
bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);
void setWindowUserData(WindowHandle window, void* data);
void* windowUserData(WindowHandle window);
// The cursor shown over a child window, from its class.
PointerShape windowCursor(WindowHandle window);

// The procedure's fallback for what it does not handle: kMessageNcCreate
// gives 1, kMessageEraseBackground fills the class background and gives 1,
// kMessagePaint validates the window; everything else gives 0.
LResult defWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// A child window's pixels: 0xRRGGBB, row by row.
class DeviceContext {
public:
    DeviceContext(WindowHandle window, int width, int height);
    WindowHandle window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t pixel(int x, int y) const;
    // Fills the part of rect inside the context.
    void fillRect(const Rect& rect, uint32_t rgb);
    // Stretches a picture of width x height pixels (0xRRGGBB, row by row)
    // over rect, nearest pixel; only the part inside the context is drawn.
    void drawPicture(const Rect& rect, const uint32_t* picture, int width, int height);
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    void resize(int width, int height);

private:
    WindowHandle window_;
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

// The device context of a child window (null for others); what is drawn
// into it shows when it is released.
DeviceContext* getDC(WindowHandle window);
void releaseDC(WindowHandle window, DeviceContext* dc);

struct PaintInfo {
    DeviceContext* dc = nullptr;
    Rect paint;  // what was invalid
    bool erase = false;
};
// Takes the invalid area (sending kMessageEraseBackground first when it asks
// for erasing) and validates it; endPaint shows what was painted.
DeviceContext* beginPaint(WindowHandle window, PaintInfo& info);
void endPaint(WindowHandle window, const PaintInfo& info);
// Marks rect (null: the whole client area) to be painted; the owning thread
// gets kMessagePaint when its queue has nothing else posted.
bool invalidateRect(WindowHandle window, const Rect* rect, bool erase);
// Sends kMessagePaint now when something of the window is invalid.
void updateWindow(WindowHandle window);
// A copy of a child window's pixels (for tests and screenshots); false for
// other windows.
bool windowPixels(WindowHandle window, std::vector<uint32_t>& out, int& width, int& height);

// A timer procedure; time is ticks() when the timer message was dispatched.
using TimerProc = void (*)(WindowHandle window, uint32_t message, uintptr_t id, uint32_t time);
// Starts (or restarts, for the same window and id) a timer: every ms
// milliseconds of ticks() the owning thread gets one kMessageTimer (wParam
// the id, lParam the procedure) when its queue has nothing else posted; a
// late timer fires once, not once per missed period. dispatchMessage calls
// the procedure of the timer registered for the window and id when there is
// one, never an address taken from the message. Returns id, or 0 when window
// is not a live local window.
uintptr_t setTimer(WindowHandle window, uintptr_t id, uint32_t ms, TimerProc proc);
bool killTimer(WindowHandle window, uintptr_t id);

// Mouse capture and keyboard focus, by window.
WindowHandle setCapture(WindowHandle window);
void releaseCapture();
WindowHandle captureWindow();
WindowHandle setFocus(WindowHandle window);
WindowHandle focusWindow();

// The wire format between processes: exactly 32 bytes, little-endian.
namespace wire {

constexpr uint32_t kMagic = 0x314D5751;
constexpr size_t kDatagramSize = 32;
enum Kind : uint32_t { kPost = 1, kSend = 2, kReply = 3 };

// A send's reply goes to the send's sender handle and names the answering
// window as its sender and the answered message number; a reply that names
// another window or message is not taken as the answer.
struct Datagram {
    uint32_t kind = 0;
    WindowHandle sender = 0;  // where a send's reply goes; 0 in posts
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;  // for a reply: the result
};

void encode(const Datagram& datagram, unsigned char (&out)[kDatagramSize]);
// False (and out untouched) for a wrong size, a wrong magic or an unknown kind.
bool decode(const void* bytes, size_t size, Datagram& out);
// A peer is accepted only when it runs as the same user as this process.
bool acceptPeer(uint32_t peerUid);
// The message numbers that posts and sends from other processes may carry:
// the close message and the launcher shell's range (kMessageUser + 10000 to
// kMessageUser + 10021). Everything else a peer sends is dropped, so that no
// other process can make a window act on system messages (a timer message's
// lParam, a paint, a destroy).
bool acceptMessage(uint32_t message);
// The socket file of a handle: the handle in decimal inside the message
// folder; empty when the folder is unusable.
std::string socketPath(WindowHandle window);

}  // namespace wire

}  // namespace platform
