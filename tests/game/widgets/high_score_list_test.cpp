// The high-score list and the trophy's signature: where the title, the rows
// and the pictures go, and the commas in the scores.

#include "game/widgets/high_score_list.h"

#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/saves/high_score_table.h"
#include "game/widgets/signature_view.h"
#include "widget_test_support.h"

namespace {

// Records what is drawn instead of drawing it: texts with their top-left
// corner, pictures with the point they are centred on (draw offset added).
class RecordingCanvas : public Canvas {
public:
    // The base gets no target surface; the two overrides below only record, so they need none.
    RecordingCanvas() : Canvas(nullptr) {}
    struct Text {
        std::string text;
        int x, y;
    };
    // The surface is borrowed and compared by address, so its owner must outlive the check.
    struct Picture {
        SDL_Surface* surface;
        int x, y;
    };
    // The position is stored as it comes, without drawOffset: the list has to pass window
    // coordinates for texts, unlike for sprites.
    void drawText(const char* text, BitmapFont&, int x, int y) override {
        texts.push_back(Text{text, x, y});
    }
    void drawAlphaSurfaceSprite(AlphaSurfaceSprite& sprite) override {
        pictures.push_back(
            Picture{sprite.surface, sprite.x + drawOffset.x, sprite.y + drawOffset.y});
    }
    std::vector<Text> texts;
    std::vector<Picture> pictures;
};

// A comma needs a digit before it: 123456 gets one comma and none in front, and empty text stays
// empty.
TEST(GroupScoreText, PutsACommaBeforeEveryThirdDigitFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"123456", "123,456"},    {"1000", "1,000"}, {"999", "999"},
        {"1234567", "1,234,567"}, {"0", "0"},        {"", ""}};
    for (const auto& c : cases) {
        String out;
        groupScoreText(c.first, out);
        EXPECT_STREQ(c.second, out.c_str()) << c.first;
    }
}

class HighScoreListTest : public WidgetTest {
protected:
    // The menu owns both widgets, so the raw pointers are valid only until it is reset. The list
    // stands at 410, 240 + 10 = 250, the base of the expected places below. Tables are dropped so
    // that scores from an earlier test cannot show up.
    void SetUp() override {
        WidgetTest::SetUp();
        menu.reset(new Menu("Display High Scores", nullptr, 410, 240));
        menu->setState(Menu::kShown);
        list = new HighScoreList(menu.get(), 0, 10);
        signatureView = new SignatureView(menu.get(), -3, -93);
        HighScoreTable::destroyInstances();
        Game::instance()->highScorePage = 0;
    }
    void TearDown() override {
        // The widgets go first, before the tables and the signature whose pictures they draw.
        menu.reset();
        HighScoreTable::destroyInstances();
        Game::instance()->lastSignature.reset();
        Game::instance()->highScorePage = 0;
        WidgetTest::TearDown();
    }

    std::unique_ptr<Menu> menu;
    HighScoreList* list = nullptr;
    SignatureView* signatureView = nullptr;
};

TEST_F(HighScoreListTest, TitleAndRowsStandAtTheirPlacesWithTheMenusOffset) {
    HighScoreTable* table = HighScoreTable::instance(0);
    table->insert(123456, nullptr);
    RecordingCanvas canvas;
    menu->draw(canvas);
    // One title and six rows: a single score was inserted, and the unused places are still drawn,
    // with a score of 0.
    ASSERT_EQ(7u, canvas.texts.size());
    // The title "过关", centred on x 410, 35 pixels above the first row.
    EXPECT_EQ("\xB9\xFD\xB9\xD8", canvas.texts[0].text);
    EXPECT_EQ(410 - 20, canvas.texts[0].x);  // four bytes at 10 pixels each
    EXPECT_EQ(250 - 195, canvas.texts[0].y);
    EXPECT_EQ(" 1) 123,456", canvas.texts[1].text);
    EXPECT_EQ(" 6) 0", canvas.texts[6].text);
    // Rows are 50 pixels apart, so the first is at y 90 and the sixth at 340.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(410 - 100, canvas.texts[1 + r].x) << "row " << r + 1;
        EXPECT_EQ(250 - 160 + 50 * r, canvas.texts[1 + r].y) << "row " << r + 1;
    }
    // This 250 is five steps of 50 between the first and last row, not the list's own y.
    EXPECT_EQ(250, canvas.texts[6].y - canvas.texts[1].y);
    EXPECT_EQ(35, canvas.texts[1].y - canvas.texts[0].y);
    EXPECT_TRUE(canvas.pictures.empty()) << "entries without pictures show their text only";
}

TEST_F(HighScoreListTest, PicturesAreCentredBesideTheirRowsOnThePagesTable) {
    // Set after the list was built, so the list must look up its page when it draws.
    Game::instance()->highScorePage = 1;
    SDL_Surface* drawn = makeRgbaSurface(200, 100, 0xFF00FF00);
    HighScoreTable::instance(1)->insert(900, drawn);
    HighScoreTable::instance(1)->insert(800, drawn);
    // Freed before the drawing, so the table must keep pictures of its own and not this surface.
    SDL_FreeSurface(drawn);
    RecordingCanvas canvas;
    menu->draw(canvas);
    EXPECT_EQ("\xC8\xAB\xD6\xD0", canvas.texts[0].text);  // 全中
    EXPECT_EQ(" 2) 800", canvas.texts[2].text);
    ASSERT_EQ(2u, canvas.pictures.size());
    // The first picture lands at (470, 105) and the second at (470, 155).
    for (int r = 0; r < 2; ++r) {
        // Scaled to 100 by 50; centred at (x + 60, row y + (50 - 20) / 2).
        EXPECT_EQ(HighScoreTable::instance(1)->signature(r), canvas.pictures[r].surface);
        EXPECT_EQ(50, canvas.pictures[r].surface->h);
        EXPECT_EQ(410 + 60, canvas.pictures[r].x);
        EXPECT_EQ(250 - 160 + 50 * r + 15, canvas.pictures[r].y);
    }
}

TEST_F(HighScoreListTest, HiddenWidgetsDrawNothing) {
    // With a signature present the view would have something to draw, so an empty record proves
    // that hiding works.
    Game::instance()->lastSignature.reset(makeRgbaSurface(100, 50, 0xFF0000FF));
    list->setVisible(false);
    signatureView->setVisible(false);
    RecordingCanvas canvas;
    menu->draw(canvas);
    EXPECT_TRUE(canvas.texts.empty());
    EXPECT_TRUE(canvas.pictures.empty());
}

TEST_F(HighScoreListTest, TheSignatureViewShowsTheLastSignatureWhenThereIsOne) {
    // With the list hidden, a recorded picture can only come from the signature view.
    list->setVisible(false);
    RecordingCanvas none;
    menu->draw(none);
    EXPECT_TRUE(none.pictures.empty());

    Game::instance()->lastSignature.reset(makeRgbaSurface(100, 50, 0xFF0000FF));
    RecordingCanvas canvas;
    menu->draw(canvas);
    ASSERT_EQ(1u, canvas.pictures.size());
    // The same pointer is expected: the view draws the game's surface itself, not a scaled copy.
    EXPECT_EQ(Game::instance()->lastSignature.get(), canvas.pictures[0].surface);
    // The menu's place plus the view's offset of (-3, -93) gives (407, 147).
    EXPECT_EQ(410 - 3, canvas.pictures[0].x);
    EXPECT_EQ(240 - 93, canvas.pictures[0].y);
}

}  // namespace
