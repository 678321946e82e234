// The parchment panels of the scroll wipe: the texture that stays put while
// the panel moves, the wipe clip the upper panel keeps, and the rollers.

#include "game/widgets/scroll_panel.h"

#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "widget_test_support.h"

namespace {

const int kPaperWidth = 500;
const int kPaperHeight = 128;

class ScrollPanelTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        SurfaceManager::instance()->addSurface("newScroll", makeTarget(kPaperWidth, kPaperHeight));
        // A red roller and a faint shading over it.
        addAlphaImage("newScrollEdge", 30, kPaperHeight, 0xFFFF0000);
        addAlphaImage("scrollLightmap", kPaperWidth, 64, 0x20000000);
        menu.reset(new Menu("Scroll Wipe", nullptr, 410, 240));
        menu->setState(Menu::kShown);
    }
    void TearDown() override {
        menu.reset();
        WidgetTest::TearDown();
    }

    std::unique_ptr<Menu> menu;
};

CornerRect source(const Sprite& s) {
    return s.sourceRect();
}

TEST_F(ScrollPanelTest, ThePaperShowsABandOfTheImageBetweenTwoShadedChildren) {
    ScrollPanel& panel = *new ScrollPanel(menu.get(), 0, 0, false);  // the menu owns it
    const CornerRect r = source(*panel.parchment);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(440, r.right);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(kPaperHeight, r.bottom);
    ASSERT_EQ(2, panel.parchment->childCount());
    EXPECT_EQ(-32, panel.parchment->child(0)->y);
    EXPECT_EQ(32, panel.parchment->child(1)->y);
    EXPECT_EQ(2, panel.parchment->child(1)->flip);
    EXPECT_EQ(2, panel.lightmap->blend);
}

TEST_F(ScrollPanelTest, ScrollingWrapsTheSourceAroundTheImage) {
    ScrollPanel& panel = *new ScrollPanel(menu.get(), 0, 0, false);  // the menu owns it
    struct Case {
        int dx, dy;
        int left, top;  // of the paper's rectangle afterwards, from (0, 0)
    };
    const Case cases[] = {{0, kPaperHeight, 0, 0},        {0, -kPaperHeight, 0, 0},
                          {0, -10, 0, kPaperHeight - 10}, {0, 3 * kPaperHeight + 5, 0, 5},
                          {-1, 0, kPaperWidth - 1, 0},    {kPaperWidth + 7, 0, 7, 0}};
    for (const Case& c : cases) {
        panel.parchment->setSourceRect(0, 440, 0, kPaperHeight);
        panel.scrollTexture(c.dx, c.dy);
        const CornerRect r = source(*panel.parchment);
        EXPECT_EQ(c.left, r.left) << c.dx << "," << c.dy;
        EXPECT_EQ(c.left + 440, r.right) << "the rectangle keeps its size";
        EXPECT_EQ(c.top, r.top) << c.dx << "," << c.dy;
        EXPECT_EQ(c.top + kPaperHeight, r.bottom);
    }
}

TEST_F(ScrollPanelTest, MovingThePanelMovesItsTextureTheOtherWay) {
    ScrollPanel& panel = *new ScrollPanel(menu.get(), 0, 0, false);  // the menu owns it
    panel.moveBy(0, 12);
    EXPECT_EQ(12, panel.y);
    EXPECT_EQ(kPaperHeight - 12, source(*panel.parchment).top);
    EXPECT_EQ(kPaperHeight - 12, source(*panel.edge).top);
}

TEST_F(ScrollPanelTest, TheUpperPanelKeepsTheWipeClipOnTheOpening) {
    ScrollPanel& upper = *new ScrollPanel(menu.get(), 0, -64, true);  // the menu owns it
    ScrollPanel& lower = *new ScrollPanel(menu.get(), 0, 64, false);  // the menu owns it
    SDL_Surface* target = makeTarget(640, 480);
    Canvas canvas(target);
    menu->draw(canvas);  // the clip follows the paper's last drawn place
    Game* game = Game::instance();
    game->wipeClip = Rect();
    lower.moveBy(0, 0);
    EXPECT_EQ(0, game->wipeClip.w) << "only the upper panel drives the clip";
    upper.moveBy(0, 0);
    EXPECT_EQ(180, game->wipeClip.x);
    EXPECT_EQ(176, game->wipeClip.y);
    EXPECT_EQ(460, game->wipeClip.w);
    EXPECT_EQ(128, game->wipeClip.h);
    SDL_FreeSurface(target);
}

TEST_F(ScrollPanelTest, RollersAreDrawnBesideThePaper453PixelsApart) {
    new ScrollPanel(menu.get(), 0, 0, false);  // the menu owns it
    SDL_Surface* target = makeTarget(640, 480);
    Canvas canvas(target);
    menu->draw(canvas);
    // The paper (black) is centred at (410, 240); the red rollers, 30 wide,
    // are centred at 410 - 227 and 410 + 226.
    for (int cx : {410 - 227, 410 + 226}) {
        EXPECT_GT(pixelAt(target, cx, 240).r, 150) << "roller at " << cx;
        EXPECT_GT(pixelAt(target, cx, 240 - 60).r, 150) << "roller top at " << cx;
    }
    EXPECT_EQ(0, pixelAt(target, 410, 240).r);
    EXPECT_EQ(0, pixelAt(target, 410 - 227 - 20, 240).r) << "nothing left of the left roller";
    SDL_FreeSurface(target);
}

}  // namespace
