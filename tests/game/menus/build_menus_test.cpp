// The screen builder with the real content: every slot's menu, its place,
// slide, flags and background, the map's nodes, the sidebar's optional
// button, the dialogs' buttons and the volume sliders.

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "engine/ui/text_widget.h"
#include "game/game.h"
#include "game/menus/map_nodes.h"
#include "game/widgets/scroll_panel.h"
#include "game/widgets/slider.h"
#include "platform/message_box.h"
#include "tests/support/loaded_content.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// The menus are built once for the whole suite and shared by its tests, which otherwise only read
// them. That is why the members are static and why the one test that builds again has to come
// last.
class BuildMenusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game = Game::instance();
        App::setInstance(game);
        // An empty result means the content was loaded; otherwise it holds the reason, which each
        // test reports when it is skipped. Nothing may be built in that case.
        skip = testsupport::loadContent(archive);
        if (skip.empty()) {
            // Both volumes are set before the build, because the sliders take their starting
            // values from them at that moment.
            setMusicVolume(100);
            setSoundVolume(30);
            // Cleared just before the build, so that any box found later was raised by the build
            // itself.
            platform::clearShownMessageBoxes();
            game->buildMenus();
        }
    }
    static void TearDownTestSuite() {
        // The game outlives the suite, so its menus are released by hand, and before the content
        // they were built from is unloaded.
        for (auto& menu : game->menus)
            menu.reset();
        testsupport::unloadContent(archive);
    }
    void SetUp() override {
        if (!skip.empty())
            GTEST_SKIP() << skip;
    }

    // Null when the child is not a button, so a test must check the result before using it.
    static Button* button(Menu* menu, int index) {
        return dynamic_cast<Button*>(menu->child(index));
    }
    // Empty for a widget that is no button as well as for a button without a first image, so
    // callers can compare names without checking for null.
    static std::string imageName(Widget* widget) {
        Button* b = dynamic_cast<Button*>(widget);
        return b && b->images[0] ? b->images[0]->name.c_str() : "";
    }

    static Game* game;
    static std::unique_ptr<ArchiveChain> archive;
    static std::string skip;
};

Game* BuildMenusTest::game = nullptr;
std::unique_ptr<ArchiveChain> BuildMenusTest::archive;
std::string BuildMenusTest::skip;

// Reports each box as a failure of its own, with its text, so that all the missing pieces show in
// one run.
TEST_F(BuildMenusTest, BuildingRaisesNoErrorBox) {
    for (const auto& box : platform::shownMessageBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

// One row for each menu expected after building. The times and the hidden position are compared
// even where a menu does not slide: slot 26 has no slide times but still a hidden place off to the
// right at 850.
struct Slot {
    int number;
    const char* name;  // null: the help menu, named by the archive
    int x, y;
    float slideIn, slideOut;
    int hiddenX, hiddenY;
    const char* flags;       // M modal, B blocking, H single hover
    const char* background;  // the first child's image, or null
    bool shown;
};

// Checks both directions: each row's slot must hold the menu described, and every slot without a
// row, such as 27 or 29, must be empty. A menu added to the builder therefore needs a row here.
TEST_F(BuildMenusTest, EverySlotHoldsItsMenu) {
    const Slot slots[] = {
        {0, "Game", 320, 240, 0, 0, 320, 240, "", nullptr, true},
        {1, "Mode", 400, 220, 0.5f, 0.7f, 400, 220, "H", nullptr, true},
        {2, "Scroll", 320, 240, 0, 0, 320, 240, "", nullptr, true},
        {3, "Editor", 80, 240, 0, 0, 80, 240, "", nullptr, false},
        {4, "Select Image", 410, 240, 0, 0, 410, 240, "M", nullptr, false},
        {5, "New Path", 410, 240, 0, 0, 410, 240, "M", "dialogSmall", false},
        {6, "New Trigger", 410, 240, 0, 0, 410, 240, "M", "dialogSmall", false},
        {7, "New Atmosphere", 410, 240, 0, 0, 410, 240, "M", "dialogSmall", false},
        {8, "Map Normal", 410, 240, 0, 0, 410, 240, "H", nullptr, false},
        {9, "Enter High Score", 400, 240, 0, 1.3f, 400, 240, "B", nullptr, false},
        {10, "Display High Scores", 410, 240, 0, 1.3f, 410, 240, "B", nullptr, false},
        {11, "Scroll Wipe", 410, 240, 0, 0, 410, 240, "M", nullptr, false},
        {12, "Sidebar", 95, 240, 0, 0, 95, 240, "", nullptr, true},
        {13, "Level Results", 400, 240, 0, 0, 400, 240, "MB", "dialog", false},
        {14, "Reset Breakout High Scores", 410, 240, 0.3f, 0.2f, 850, 240, "MB", "dialogSmall",
         false},
        {15, "Reset Normal High Scores", 410, 240, 0.3f, 0.2f, 850, 240, "MB", "dialogSmall",
         false},
        {16, "Pause", 400, 240, 0, 0, 400, 240, "MB", "dialogSmall", false},
        {17, "Game Over", 410, 240, 0, 0, 410, 240, "MB", "dialogSmall", false},
        {18, "Trophy", 410, 240, 0.3f, 0.3f, 410, 500, "MB", "dialog", false},
        {19, "Options", 410, 240, 0.3f, 0.3f, 850, 240, "MB", "dialog", false},
        {20, nullptr, 410, 240, 0.3f, 0.3f, 850, 240, "MB", "dialog", false},
        {21, "Credits", 410, 240, 0.3f, 0.3f, 850, 240, "MB", "dialog", false},
        {22, "Tooltip", 410, 240, 0.3f, 0.3f, 850, 240, "MB", "dialog", false},
        {23, "End Game", 410, 240, 0.3f, 0, 850, 240, "MB", "dialogSmall", false},
        {24, "End Application", 410, 240, 0.3f, 0.2f, 850, 240, "MB", "dialogSmall", false},
        {25, "Main Menu", 410, 240, 0.3f, 0.2f, 850, 240, "MB", "menuDialog", false},
        {26, "Upload Score", 410, 240, 0, 0, 850, 240, "MB", "dialog", false},
        {28, "Upload Score", 410, 240, 0.3f, 0, 850, 240, "MB", "dialogSmall", false},
        {30, "Upload Score", 410, 240, 0.3f, 0, 850, 240, "MB", "dialogSmall", false},
        {32, "Upload Ok", 410, 240, 0.3f, 0, 850, 240, "MB", "dialogSmall", false},
        {33, "Upload Failed", 410, 240, 0.3f, 0, 850, 240, "MB", "dialogSmall", false},
        {36, "Wait upload", 410, 240, 0, 0, 850, 240, "MB", "dialogSmall", false},
        // Started without the portal shell: the plain advertisement panel.
        {38, "AdCommon", 410, 240, 0, 0, 850, 240, "MB", "AdBG", false},
    };
    // Marks the slots the table names, so the loop at the end can tell a gap left on purpose from
    // a menu that was built.
    bool built[Game::kMenuCount] = {};
    for (const Slot& s : slots) {
        built[s.number] = true;
        Menu* m = game->menu(s.number);
        ASSERT_NE(nullptr, m) << "slot " << s.number;
        SCOPED_TRACE("slot " + std::to_string(s.number));
        EXPECT_STREQ(s.name ? s.name : game->helpMenuName.c_str(), m->name);
        EXPECT_EQ(nullptr, m->menu);
        EXPECT_EQ(s.x, m->shownPosition.x);
        EXPECT_EQ(s.y, m->shownPosition.y);
        EXPECT_FLOAT_EQ(s.slideIn, m->slideInTime);
        EXPECT_FLOAT_EQ(s.slideOut, m->slideOutTime);
        EXPECT_EQ(s.hiddenX, m->hiddenPosition.x);
        EXPECT_EQ(s.hiddenY, m->hiddenPosition.y);
        // A letter that is missing demands that the flag be off, so an unexpected flag fails just
        // like a missing one.
        const std::string flags = s.flags;
        EXPECT_EQ(flags.find('M') != std::string::npos, m->modal);
        EXPECT_EQ(flags.find('B') != std::string::npos, m->blocking);
        EXPECT_EQ(flags.find('H') != std::string::npos, m->singleHover);
        // Rows without a background say nothing about the first child; it is not checked for them.
        if (s.background) {
            Button* bg = button(m, 0);
            ASSERT_NE(nullptr, bg);
            EXPECT_EQ(s.background, imageName(bg));
            EXPECT_STREQ("placeholder text", bg->action.c_str());
        }
        EXPECT_EQ(s.shown ? Menu::kShown : Menu::kHidden, m->state);
    }
    for (int i = 0; i < Game::kMenuCount; ++i) {
        if (!built[i]) {
            EXPECT_EQ(nullptr, game->menu(i)) << "slot " << i << " stays empty";
        }
    }
    // Without this, slot 20 could pass with an empty name on both sides of the comparison.
    EXPECT_FALSE(game->helpMenuName.length() == 0) << "the help menu's name comes from the archive";
}

// Counts from 0 up to the first empty slot, so a gap in the middle would lower the count as well.
// The limit on the slots keeps the loop inside the array when all are filled.
TEST_F(BuildMenusTest, TheMapHas103NodesInPointOrder) {
    Menu* map = game->menu(Game::kMapMenu);
    int nodes = 0;
    while (nodes < Game::kMapNodeSlots && game->widgets.mapNodes[nodes])
        ++nodes;
    EXPECT_EQ(103, nodes);
    struct Node {
        int index, windowX, windowY;
    };
    // Node 52, the first of the second page, is at map point (10, 102).
    const Node cases[] = {{0, 26 + 210, 24 + 100}, {52, 220, 202}, {102, 350 + 210, 110 + 100}};
    for (const Node& c : cases) {
        Button* node = game->widgets.mapNodes[c.index];
        EXPECT_EQ(c.windowX, node->x + map->shownPosition.x) << c.index;
        EXPECT_EQ(c.windowY, node->y + map->shownPosition.y) << c.index;
        EXPECT_EQ("level: " + std::to_string(c.index), node->action.c_str());
        // All three must be set: hover and leave events are what drive the caption of the map.
        EXPECT_TRUE(node->stableBounds && node->hoverEvent && node->leaveEvent);
        // The three markers lie exactly on their node and start hidden; a refresh decides later
        // which of them to show.
        for (Widget* marker :
             {game->widgets.mapProgressMarkers[c.index], game->widgets.mapGemMarkers[c.index],
              game->widgets.mapAceMarkers[c.index]}) {
            ASSERT_NE(nullptr, marker);
            EXPECT_EQ(node->x, marker->x);
            EXPECT_EQ(node->y, marker->y);
            EXPECT_FALSE(marker->visible);
        }
    }
    // The entry after the last node has -1 as its x. Anything added to the table has to go before
    // it.
    EXPECT_EQ(-1, kMapNodePoints[103].x) << "the table ends with its mark";
}

TEST_F(BuildMenusTest, TheMapPageWidgetsStartOnTheFirstPage) {
    // The widgets come in pairs, first page then second: picture, page turn, way back. This order
    // is fixed, since visibility goes by index, with the even ones shown at the start and the odd
    // ones hidden.
    const char* const images[6] = {"map1",        "map2",       "mapNext",
                                   "mapPrevious", "backToMain", "backToMain"};
    const bool visible[6] = {true, false, true, false, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(images[i], imageName(game->widgets.mapPageWidgets[i])) << i;
        EXPECT_EQ(visible[i], game->widgets.mapPageWidgets[i]->visible) << i;
    }
}

// Slots 26 and 28 are both named Upload Score, so the name cannot tell them apart; the height of
// their buttons does, -50 against 50. Yes is at -75 and no at 75 in every one of these menus.
TEST_F(BuildMenusTest, YesAndNoLieAtTheirPlacesAndTheTwoUploadQuestionsDiffer) {
    struct Pair {
        int menu, y;
    };
    const Pair pairs[] = {{14, 50}, {15, 50}, {23, 50}, {24, 50}, {26, -50}, {28, 50}};
    for (const Pair& p : pairs) {
        Menu* m = game->menu(p.menu);
        int found = 0;
        for (int i = 0; i < m->childCount(); ++i) {
            const std::string image = imageName(m->child(i));
            if (image == "yes" || image == "no") {
                EXPECT_EQ(image == "yes" ? -75 : 75, m->child(i)->x) << "menu " << p.menu;
                EXPECT_EQ(p.y, m->child(i)->y) << "menu " << p.menu;
                ++found;
            }
        }
        // Without the count, a menu that had neither button would pass, because the loop would
        // find nothing to compare.
        EXPECT_EQ(2, found) << "menu " << p.menu;
    }
}

// The two volumes differ, so sliders that were swapped would be noticed.
TEST_F(BuildMenusTest, TheSlidersStartAtTheVolumesKnownWhenBuilding) {
    ASSERT_NE(nullptr, game->widgets.musicSlider);
    ASSERT_NE(nullptr, game->widgets.soundSlider);
    EXPECT_EQ(100, game->widgets.musicSlider->value());
    EXPECT_EQ(30, game->widgets.soundSlider->value());
    EXPECT_STREQ("music slider", game->widgets.musicSlider->action.c_str());
    EXPECT_EQ(-45, game->widgets.musicSlider->y);
    EXPECT_EQ(44, game->widgets.soundSlider->y);
}

TEST_F(BuildMenusTest, TheSidebarsPlayButtonSendsMenuAndTheWipeHasItsTwoPanels) {
    EXPECT_STREQ("menu", game->widgets.menuButton->action.c_str());
    EXPECT_EQ("play", imageName(game->widgets.menuButton));
    EXPECT_STREQ("main menu", button(game->menu(Game::kSidebarMenu), 1)->action.c_str());
    auto* upper = dynamic_cast<ScrollPanel*>(game->widgets.wipeUpper);
    auto* lower = dynamic_cast<ScrollPanel*>(game->widgets.wipeLower);
    // Both casts give null when the widget is not a scroll panel, so this has to hold before the
    // flags are read. Of the two panels only the upper one drives the clip.
    ASSERT_TRUE(upper && lower);
    EXPECT_TRUE(upper->drivesClip);
    EXPECT_FALSE(lower->drivesClip);
    EXPECT_EQ(23, game->menu(Game::kTooltipMenu)->childCount() - 3);  // picture, pages, ok
    for (Menu* page : game->widgets.tooltipPages)
        ASSERT_NE(nullptr, page);
}

// A topic the world names must have its page, or its hint would open an
// empty dialog: every topic's page shows a picture or a text, and each of
// its pictures has its image.
TEST_F(BuildMenusTest, EveryHintTopicHasItsFilledPage) {
    // Page 0 stands for no topic and stays empty, so topics are numbered from 1 and there is one
    // page more than there are topics.
    ASSERT_EQ(kTooltipTopicCount + 1, Game::kTooltipPages);
    EXPECT_EQ(0, game->widgets.tooltipPages[0]->childCount());
    for (int page = 1; page <= kTooltipTopicCount; ++page) {
        const char* topic = tooltipTopic(page);
        ASSERT_NE(nullptr, topic) << "page " << page;
        SCOPED_TRACE(topic);
        // Name and number must lead back to each other; if the two lookups disagreed, a hint would
        // open another topic's page.
        EXPECT_EQ(page, tooltipIndex(topic));
        Menu* shown = game->widgets.tooltipPages[page];
        EXPECT_GT(shown->childCount(), 0);
        for (int i = 0; i < shown->childCount(); ++i) {
            Widget* child = shown->child(i);
            // A button counts as a picture and needs its first image, a text needs at least one
            // character, and any other kind of widget fails the page.
            if (auto* picture = dynamic_cast<Button*>(child))
                EXPECT_NE(nullptr, picture->images[0]) << "child " << i;
            else if (auto* text = dynamic_cast<TextWidget*>(child))
                EXPECT_GT(text->text.length(), 0) << "child " << i;
            else
                ADD_FAILURE() << "child " << i << " is neither a picture nor a text";
        }
    }
}

// Runs last among these: it builds the menus again with other settings.
TEST_F(BuildMenusTest, TheMoreGamesButtonFollowsTheShowLinkSetting) {
    struct Case {
        const char* value;  // null: no such value
        int buttons;
    };
    // No value first: a setting once cached cannot be taken away again.
    const Case cases[] = {{nullptr, 4}, {"1", 4}, {"0", 3}, {"yes", 3}};
    for (const Case& c : cases) {
        if (c.value)
            game->settings.setString("SHOWLINK", new String(c.value));
        // The setting is read while building, so each row needs a new build. The last row leaves
        // the sidebar without the button, which a test running later would see.
        game->buildMenus();
        EXPECT_EQ(c.buttons, game->menu(Game::kSidebarMenu)->childCount())
            << (c.value ? c.value : "absent");
    }
}

}  // namespace
