// The hint pages: each shown once, on its own page of the "Tooltip" menu.

#include "engine/ui/menu.h"
#include "game/game.h"

void Game::showTooltip(int page) {
    if (currentStateIndex == kDemoState)
        return;
    for (int i = 0; i < kTooltipPages; ++i) {
        if (!widgets.tooltipPages[i])
            continue;
        if (i == page)
            widgets.tooltipPages[i]->setState(Menu::SlidingIn);
        else
            widgets.tooltipPages[i]->setState(Menu::Hidden);
    }
    if (Menu* tooltip = menu(kTooltipMenu))
        tooltip->setState(Menu::SlidingIn);
    tooltipSeen |= 1u << (static_cast<unsigned>(page) % 32u);
}

bool Game::isTooltipSeen(int index) {
    return (tooltipSeen >> (static_cast<unsigned>(index) % 32u)) & 1u;
}
