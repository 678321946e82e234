#pragma once
// A screen rectangle by its corners: left and top inclusive, right and bottom
// exclusive. The dirty list and the sprites' draw rectangles use this form,
// the same as the window layer's.

#include "platform/rect.h"

using CornerRect = platform::Rect;
