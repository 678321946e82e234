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

#include "platform/thread.h"

#include <cstddef>
#include <cstdint>
#include <string>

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

enum class WaitResult { ThreadEnded, MessageWaiting };
// Blocks until the thread has ended (ThreadEnded) or the calling thread's
// queue has something waiting (MessageWaiting). Ended wins when both hold.
WaitResult waitForThreadOrMessage(const Thread& thread);

enum class ShowCommand { Minimize, Normal };
// Ties a local window to SDL's video window, so that showWindow and
// bringWindowToTop act on it (through SDL and X11; call them on the thread
// that runs SDL). For other windows both do nothing.
void attachSdlWindow(WindowHandle window);
void showWindow(WindowHandle window, ShowCommand command);
void bringWindowToTop(WindowHandle window);

// The wire format between processes: exactly 32 bytes, little-endian.
namespace wire {

constexpr uint32_t kMagic = 0x314D5751;
constexpr size_t kDatagramSize = 32;
enum Kind : uint32_t { Post = 1, Send = 2, Reply = 3 };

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
// The socket file of a handle: the handle in decimal inside the message
// folder; empty when the folder is unusable.
std::string socketPath(WindowHandle window);

}  // namespace wire

}  // namespace platform
