// The hint pages: each shown once, on its own page of the "Tooltip" menu.

#include <algorithm>

#include "engine/ui/menu.h"
#include "game/game.h"

void Game::showTooltip(int page) {
    if (currentStateIndex == kDemoState)
        return;
    // A level may ask for several pages at once: while one is up the others
    // wait their turn, or the player would only ever see the last.
    Menu* tooltip = menu(kTooltipMenu);
    const bool up =
        tooltip && (tooltip->state == Menu::kShown || tooltip->state == Menu::kSlidingIn);
    if (!up) {
        tooltipQueue.clear();
    } else if (page >= 0 && page < kTooltipPages && widgets.tooltipPages[page]) {
        if (widgets.tooltipPages[page]->state != Menu::kHidden)
            return;
        bool anotherShown = false;
        for (Menu* each : widgets.tooltipPages)
            anotherShown = anotherShown || (each && each->state != Menu::kHidden);
        if (anotherShown) {
            if (std::find(tooltipQueue.begin(), tooltipQueue.end(), page) == tooltipQueue.end())
                tooltipQueue.push_back(page);
            return;
        }
    }
    for (int i = 0; i < kTooltipPages; ++i) {
        if (!widgets.tooltipPages[i])
            continue;
        if (i == page)
            widgets.tooltipPages[i]->setState(Menu::kSlidingIn);
        else
            widgets.tooltipPages[i]->setState(Menu::kHidden);
    }
    if (Menu* tooltip = menu(kTooltipMenu))
        tooltip->setState(Menu::kSlidingIn);
    tooltipSeen |= 1u << (static_cast<unsigned>(page) % 32u);
}

void Game::closeTooltip() {
    Menu* tooltip = menu(kTooltipMenu);
    if (!tooltip)
        return;
    const bool up = tooltip->state == Menu::kShown || tooltip->state == Menu::kSlidingIn;
    if (up && !tooltipQueue.empty()) {
        const int next = tooltipQueue.front();
        tooltipQueue.erase(tooltipQueue.begin());
        // The closed page goes, so the next is shown rather than queued.
        for (Menu* page : widgets.tooltipPages)
            if (page)
                page->setState(Menu::kHidden);
        showTooltip(next);
        return;
    }
    tooltipQueue.clear();
    tooltip->setState(Menu::kSlidingOut);
}

bool Game::isTooltipSeen(int index) {
    return (tooltipSeen >> (static_cast<unsigned>(index) % 32u)) & 1u;
}
