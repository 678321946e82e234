#pragma once
// Where SDL's own window stands on the screen.

namespace platform {

// Moves SDL's window so that its top-left corner is at (x, y), keeping its
// size and stacking; nothing in full screen or on drivers without a window
// system.
void moveSdlWindow(int x, int y);

}  // namespace platform
