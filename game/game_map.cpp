// The map screen: its level nodes and their markers, its two pages, the
// caption under the pointer and the progress shown before a level.

#include "engine/core/int_text.h"
#include "engine/text/font_slot.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "engine/ui/text_widget.h"
#include "game/game.h"

#include <cstdio>

// A caller that only wants to know whether the action names a level may pass a null index. The
// index is left untouched when the prefix does not match.
bool parseLevelAction(const String& action, int* index) {
    if (!action.startsWith(kLevelActionPrefix))
        return false;
    // sizeof counts the terminating zero of the prefix, hence the minus one to land on the first
    // digit.
    if (index)
        *index = parseInt(action.c_str() + sizeof kLevelActionPrefix - 1, 0);
    return true;
}

void Game::levelCaption(int index, String& out) const {
    if (mode != 0 && mode != 1) {
        out = String("");
        return;
    }
    char text[32];
    // Indices start at 0 and captions at 1, so index 4 is shown as level 5.
    std::snprintf(text, sizeof text, "\xb5\xda%d\xb9\xd8", index + 1);  // 第%d关
    out = String(text);
}

bool Game::isNodeOnPage(int page, int node) {
    // kMapSecondPage is the first node of the second page. Any page other than 0 is treated as the
    // second.
    return page == 0 ? node < kMapSecondPage : node >= kMapSecondPage;
}

void Game::refreshMapNodes() {
    // Nodes past the mode's last level name no level: they stay out of reach
    // (neither shown nor clickable), whatever the highest level says.
    const int count = levelCount(mode);
    // The node array may be partly filled; the first null entry ends the walk, so nodes must be
    // stored without gaps.
    for (int i = 0; i < kMapNodeLimit && widgets.mapNodes[i]; ++i) {
        // Progress markers belong to the view shown before a level, so a refresh for selection
        // takes them away.
        setWidgetVisible(widgets.mapProgressMarkers[i], false);
        if (!isNodeOnPage(mapPage, i) || i >= count) {
            widgets.mapNodes[i]->setVisible(false);
            setWidgetVisible(widgets.mapGemMarkers[i], false);
            setWidgetVisible(widgets.mapAceMarkers[i], false);
            continue;
        }
        widgets.mapNodes[i]->setVisible(true);
        // The highest level itself is open. With a highest level of 4, nodes 0 to 4 can be clicked
        // and node 5 is shown disabled, without gem or ace marker.
        if (i > highestLevel(mode)) {
            widgets.mapNodes[i]->setDisabled(true);
            setWidgetVisible(widgets.mapGemMarkers[i], false);
            setWidgetVisible(widgets.mapAceMarkers[i], false);
        } else {
            widgets.mapNodes[i]->setDisabled(false);
            setWidgetVisible(widgets.mapGemMarkers[i], levelFlag(kAllGemsBlock, mode, i));
            setWidgetVisible(widgets.mapAceMarkers[i], levelFlag(kBeatAceBlock, mode, i));
        }
    }
}

bool Game::handleHoverEvent(const String& action) {
    int index = 0;
    if (!parseLevelAction(action, &index))
        return false;
    // An index outside the mode's list gives a null level, and the caption then shows the number
    // alone. The event still counts as handled.
    setMapCaption(index, level(mode, index));
    return true;
}

bool Game::handleLeaveEvent(const String& action) {
    if (!parseLevelAction(action, nullptr))
        return false;
    clearMapCaption();
    return true;
}

void Game::setMapCaption(int number, const PlayLevel* shown) {
    String caption;
    levelCaption(number, caption);
    // A level without a first line still gets its number.
    const char* firstLine = "";
    bool moreLines = false;
    if (shown && !shown->introTexts.empty()) {
        // Only the first intro line is shown, and dots are added when more follow. Two lines
        // starting with "Hello" give the number, a colon and "Hello...", while a single line gets
        // no dots.
        firstLine = shown->introTexts[0]->c_str();
        moreLines = shown->introTexts.size() > 1;
    }
    char text[512];
    std::snprintf(text, sizeof text, moreLines ? "%s: %s..." : "%s: %s", caption.c_str(),
                  firstLine);
    mapCaption = String(text);
    if (widgets.mapCaptionLabel)
        widgets.mapCaptionLabel->setText(mapCaption.c_str(), kFontChineseDark);
}

void Game::clearMapCaption() {
    mapCaption = String("");
    if (widgets.mapCaptionLabel)
        widgets.mapCaptionLabel->setText(mapCaption.c_str(), kFontChineseDark);
}

void Game::showMapForSelection(int m) {
    if (Menu* map = menu(kMapMenu))
        map->acceptsInput = true;
    setWidgetVisible(widgets.mapPlayMarker, false);
    // The current mode takes over the highest level of mode m, which must happen before the
    // refresh that reads it. With m equal to the current mode nothing changes.
    if (mode >= 0 && mode < kModeCount && m >= 0 && m < kModeCount)
        highestLevels[mode] = highestLevels[m];
    refreshMapNodes();
    setWidgetVisible(widgets.mapHint, true);
    clearMapCaption();
}

void Game::showMapProgress() {
    // The map is only looked at here, so its menu takes no input until showMapForSelection turns
    // it on again.
    if (Menu* map = menu(kMapMenu))
        map->acceptsInput = false;
    setWidgetVisible(widgets.mapPlayMarker, false);
    // The walk covers the normal mode's list (the longer one); a node past
    // the current mode's own list stays hidden.
    const int walked = levelCount(0);
    for (int i = 0; i < walked && i < kMapNodeSlots && widgets.mapNodes[i]; ++i) {
        Button* node = widgets.mapNodes[i];
        node->setVisible(false);
        setWidgetVisible(widgets.mapProgressMarkers[i], false);
        // On the second page the nodes of the first stay hidden and get no progress markers.
        if (mapPage == 1 && i < kMapSecondPage)
            continue;
        // With levelToPlay at 3, nodes 0 to 2 get progress markers, the play marker stands on node
        // 3, and later nodes on this page appear as plain buttons.
        if (i < levelToPlay) {
            setWidgetVisible(widgets.mapProgressMarkers[i], true);
        } else if (i == levelToPlay) {
            if (widgets.mapPlayMarker) {
                widgets.mapPlayMarker->setPosition(node->x, node->y);
                // The target is set along with the position, so the marker rests on the node and
                // does not head for an earlier target.
                widgets.mapPlayMarker->targetX = node->x;
                widgets.mapPlayMarker->targetY = node->y;
                widgets.mapPlayMarker->setVisible(true);
            }
        } else if (isNodeOnPage(mapPage, i) && i < levelCount(mode)) {
            node->setVisible(true);
        }
    }
    setWidgetVisible(widgets.mapHint, false);
    // The number comes from levelToPlay but the text from the selected level, so the two match
    // only if that level has been selected before this call.
    setMapCaption(levelToPlay, currentLevel());
}

void Game::showMapPage(int page) {
    const bool second = page == 1;
    // map1, map2, next, previous, and the two "close map" buttons.
    const bool visible[kMapPageWidgets] = {!second, second, !second, second, !second, second};
    for (int i = 0; i < kMapPageWidgets; ++i)
        setWidgetVisible(widgets.mapPageWidgets[i], visible[i]);
    // The page must be stored before the refresh, which reads it to decide which nodes to show.
    mapPage = page;
    refreshMapNodes();
}
