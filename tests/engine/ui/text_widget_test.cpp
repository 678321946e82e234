// Text widgets: measured bounds, hover fonts, activation and keyboard editing.

#include "engine/ui/text_widget.h"
#include "engine/gfx/canvas.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/text_label.h"
#include "engine/ui/menu.h"
#include "widget_test_support.h"

namespace {

class TextWidgetTest : public WidgetTest {
protected:
    // Fonts are compared by address in these tests, so the index identifies the exact font object
    // a label uses.
    static BitmapFont* font(int index) { return FontTable::instance()->font(index); }
};

// The three letters measure 30 by 20 and are centred on (50, 60), so the corner is (50 - 15, 60 -
// 10) = (35, 50), relative to the menu. The label holds screen coordinates instead: 300 + 50 and
// 200 + 60.
TEST_F(TextWidgetTest, BoundsComeFromTheDoubleByteLabelOnceAndStay) {
    Menu menu("m", nullptr, 300, 200);
    TextWidget* text = new TextWidget(&menu, "abc", 50, 60, "go");
    EXPECT_EQ(font(5), text->label->font);
    EXPECT_EQ(35, text->bounds.x);
    EXPECT_EQ(50, text->bounds.y);
    EXPECT_EQ(30, text->bounds.w);
    EXPECT_EQ(20, text->bounds.h);
    EXPECT_EQ(350, text->label->x);
    EXPECT_EQ(260, text->label->y);
    // The new text has 18 characters and another font, yet the hit area keeps the width measured
    // for "abc". On screen it runs from 335 to 365, both edges included.
    text->setText("a much longer text", 5);
    EXPECT_EQ(30, text->bounds.w);
    EXPECT_TRUE(text->contains(335, 250));
    EXPECT_TRUE(text->contains(365, 270));
    EXPECT_FALSE(text->contains(366, 270));
}

TEST_F(TextWidgetTest, TextIsCopiedAndTheLabelShowsTheCopy) {
    char source[] = "abc";
    TextWidget text(nullptr, source, 0, 0, nullptr);
    source[0] = 'x';
    EXPECT_STREQ("abc", text.text.c_str());
    // This compares addresses, not characters: the label points into the widget's own string.
    // Whatever changes that string must therefore point the label at it again.
    EXPECT_EQ(text.text.text(), text.label->text);
    text.setText(source, 2);
    EXPECT_STREQ("xbc", text.label->text);
    EXPECT_NE(static_cast<const char*>(source), text.label->text);
    EXPECT_EQ(font(2), text.label->font);
}

TEST_F(TextWidgetTest, HoverFontsAndActivationDependOnTheActionOnly) {
    struct Case {
        const char* action;
        bool disabled;
        bool clickable;
    };
    // A disabled widget with an action still behaves as clickable in all these checks. Without an
    // action the font stays at 5 throughout, and presses and activation are refused.
    const Case cases[] = {{"go", false, true}, {"go", true, true}, {nullptr, false, false}};
    for (const Case& c : cases) {
        app->log.clear();
        TextWidget text(nullptr, "abc", 0, 0, c.action);
        text.setDisabled(c.disabled);
        text.onEnter();
        EXPECT_TRUE(text.hovered);
        EXPECT_EQ(font(c.clickable ? 1 : 5), text.label->font);
        text.onLeave();
        EXPECT_FALSE(text.hovered);
        // Leaving selects font 0, not the font 5 that the widget started with.
        EXPECT_EQ(font(c.clickable ? 0 : 5), text.label->font);
        EXPECT_EQ(c.clickable, text.onPress());
        EXPECT_EQ(font(c.clickable ? 1 : 5), text.label->font);
        // The point is the centre of the text, so a miss comes from the lack of an action and not
        // from the measured bounds.
        EXPECT_EQ(c.clickable, text.contains(0, 0));
        EXPECT_EQ(c.clickable, text.activate());
        // The whole log is compared, so this also shows that entering, leaving and pressing add no
        // entries of their own. It is emptied for each case because the app lives for the whole
        // test.
        EXPECT_EQ(c.clickable ? std::vector<std::string>{"event:go"} : std::vector<std::string>{},
                  app->log);
    }
}

TEST_F(TextWidgetTest, TextWidgetsDoNotGlide) {
    TextWidget text(nullptr, "abc", 0, 0, nullptr);
    // Sets a target away from the current position, which would make a widget with the base
    // class's glide move on update.
    text.targetX = 50;
    text.update(0.033f);
    EXPECT_EQ(0, text.x);
}

// The used field is the value handleEvent returns. It can be true while the text stays the same,
// as for backspace on empty text.
struct KeyCase {
    const char* name;
    const char* before;
    int key;
    int modifiers;
    bool used;
    const char* after;
};

TEST_F(TextWidgetTest, KeysEditTheText) {
    // The table stores bare pointers from c_str(), so these strings need names and must outlive
    // it; a temporary for the last one would leave its pointer dangling. Their lengths sit at and
    // just below the limit of 32 characters.
    const std::string full(32, 'q');
    const std::string almostFull(31, 'q');
    const std::string almostFullPlusA = almostFull + "a";
    const KeyCase cases[] = {
        {"letter", "ab", 'c', 0, true, "abc"},
        {"shifted letter", "", 'a', InputEvent::kModShift, true, "A"},
        {"digit with shift stays a digit", "x", '7', InputEvent::kModShift, true, "x7"},
        {"control is not shift", "", 'z', InputEvent::kModControl, true, "z"},
        {"backspace", "abc", 8, 0, true, "ab"},
        {"delete", "abc", 127, 0, true, "ab"},
        {"backspace on empty", "", 8, 0, true, ""},
        {"full text swallows a letter", full.c_str(), 'a', 0, true, full.c_str()},
        {"31 characters take one more", almostFull.c_str(), 'a', 0, true, almostFullPlusA.c_str()},
        {"full text still deletes", full.c_str(), 8, 0, true, almostFull.c_str()},
        {"space is not taken", "ab", ' ', 0, false, "ab"},
        {"upper-case symbol is not taken", "ab", 'A', 0, false, "ab"},
        {"arrow key is not taken", "ab", 273, 0, false, "ab"},
    };
    for (const KeyCase& c : cases) {
        TextWidget text(nullptr, c.before, 0, 0, nullptr);
        text.setEditable(true);
        EXPECT_EQ(c.used, text.handleEvent(keyDown(c.key, c.modifiers))) << c.name;
        EXPECT_STREQ(c.after, text.text.c_str()) << c.name;
        EXPECT_STREQ(c.after, text.label->text) << c.name;
        // An edit may move the string's storage, so the label is checked for the current address
        // as well as the right characters.
        EXPECT_EQ(text.text.text(), text.label->text) << c.name;
    }
}

// A key can be consumed without being an edit. At 32 characters the letter returns true but leaves
// font 5, while the deletion that follows really changes the text and switches to font 1.
TEST_F(TextWidgetTest, EditingShowsTheHighlightFontButAFullTextChangesNothing) {
    TextWidget text(nullptr, std::string(32, 'q').c_str(), 0, 0, nullptr);
    text.setEditable(true);
    EXPECT_TRUE(text.handleEvent(keyDown('a')));
    EXPECT_EQ(font(5), text.label->font);
    EXPECT_TRUE(text.handleEvent(keyDown(8)));
    EXPECT_EQ(font(1), text.label->font);
}

TEST_F(TextWidgetTest, OnlyVisibleEditableTextTakesKeyPresses) {
    struct Case {
        bool editable, visible;
        int kind;
        bool used;
    };
    const Case cases[] = {
        {true, true, InputEvent::kKeyDown, true},    {false, true, InputEvent::kKeyDown, false},
        {true, false, InputEvent::kKeyDown, false},  {true, true, InputEvent::kKeyUp, false},
        {true, true, InputEvent::kMouseDown, false},
    };
    for (const Case& c : cases) {
        TextWidget text(nullptr, "ab", 0, 0, nullptr);
        text.setEditable(c.editable);
        text.setVisible(c.visible);
        InputEvent event = keyDown('c');
        // The key stays 'c' for every kind, so a refusal cannot be blamed on the key itself.
        event.kind = c.kind;
        EXPECT_EQ(c.used, text.handleEvent(event));
        EXPECT_STREQ(c.used ? "abc" : "ab", text.text.c_str());
    }
}

// The column of the first red ('_') pixel in a row, or -1.
int cursorColumn(SDL_Surface* target, int row) {
    for (int x = 0; x < target->w; ++x) {
        // Among the test glyphs only '_' is red, so in a row of drawn text this colour marks the
        // cursor.
        if (pixelAt(target, x, row) == (Rgba{255, 0, 0, 255})) {
            return x;
        }
    }
    return -1;
}

TEST_F(TextWidgetTest, CursorSitsThreePixelsAfterTheTypedText) {
    SDL_Surface* target = makeTarget(640, 480);
    Canvas canvas(target);
    Menu menu("m", nullptr, 200, 100);
    TextWidget* text = new TextWidget(&menu, "", 0, 0, nullptr);
    text->setEditable(true);
    // Empty in the double-byte font: the cursor starts 3 pixels right of the centre.
    text->draw(canvas);
    // The text is centred on the menu position (200, 100) and is 20 pixels high, so its top row is
    // 90 and row 89 must stay empty. The cursor column is 200 + 3.
    EXPECT_EQ(203, cursorColumn(target, 90));
    EXPECT_EQ(-1, cursorColumn(target, 89));
    // After typing, the single-byte text starts at the label's x and the
    // cursor follows it by the font's estimate of 10 pixels per byte.
    for (int key : {'a', 'b', 'c'}) {
        text->handleEvent(keyDown(key));
    }
    // The first cursor at column 203 has to go, or the left-to-right search would find it before
    // the new one.
    SDL_FillRect(target, nullptr, 0);
    text->draw(canvas);
    // Three bytes at 10 pixels each plus the gap of 3 give 200 + 30 + 3 = 233. The estimate counts
    // here, not the drawn width, as the test glyphs are one column wide. Rows 90 and 109 are the
    // first and last of the cursor's height.
    EXPECT_EQ(233, cursorColumn(target, 90));
    EXPECT_EQ(233, cursorColumn(target, 109));
    // The typed glyphs themselves are drawn from the label's x.
    EXPECT_EQ((Rgba{0, 255, 0, 255}), pixelAt(target, 200, 95));
    SDL_FreeSurface(target);
}

}  // namespace
