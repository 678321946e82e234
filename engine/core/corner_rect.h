#pragma once
// A screen rectangle by its corners: left and top inclusive, right and bottom
// exclusive. The dirty list and the sprites' draw rectangles use this form.

struct CornerRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
};
