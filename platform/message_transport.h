#pragma once
// The cross-process side of the message layer: one Unix datagram socket per
// window in the per-user message folder, a receiver thread that turns
// arriving datagrams into queued messages, and title files by which other
// processes find a window. Only platform/ sources use it.

#include "platform/window_registry.h"

#include <string>

namespace platform::detail {

// Binds the window's socket and makes sure the receiver runs; with the lock.
// The window still works in-process when no socket can be made.
void bindSocket(Registry& reg, WindowHandle window, WindowRecord& record);
// Closes and removes the window's socket file; with the lock.
void closeSocket(WindowRecord& record);
// Wakes the receiver so that it polls the current set of sockets again.
void wakeReceiver(Registry& reg);
// Sends one datagram to the socket of target; false when it did not go out.
bool sendDatagram(WindowHandle target, const wire::Datagram& datagram);
// True when a socket is bound at path.
bool socketIsServed(const std::string& path);
// Removes a title file only while it still names window.
void removeTitleFile(const std::string& path, WindowHandle window);

}  // namespace platform::detail
