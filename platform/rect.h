#pragma once
// A rectangle by its corners: left and top inclusive, right and bottom
// exclusive. Windows, device contexts and the engine's drawing all use it.

namespace platform {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
};

}  // namespace platform
