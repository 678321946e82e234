#pragma once
// The hint pages inside the "Tooltip" menu, one per hint topic.

#include "world/obstacles/obstacle_def.h"

class Menu;

// One page per hint topic, and page 0 without one.
constexpr int kTooltipPageCount = kTooltipTopicCount + 1;

// Makes the 23 pages as child menus of the tooltip menu, in page order.
void buildTooltipPages(Menu* tooltip, Menu* (&pages)[kTooltipPageCount]);
