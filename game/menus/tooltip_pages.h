#pragma once
// The hint pages inside the "Tooltip" menu, one per hint topic.

class Menu;

constexpr int kTooltipPageCount = 23;

// Makes the 23 pages as child menus of the tooltip menu, in page order.
void buildTooltipPages(Menu* tooltip, Menu* (&pages)[kTooltipPageCount]);
