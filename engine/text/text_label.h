#pragma once

class BitmapFont;
class Canvas;

// A positioned text in one of the table's fonts. y is the vertical centre; x
// is the horizontal centre for double-byte fonts but the left edge for
// single-byte ones.
class TextLabel {
public:
    explicit TextLabel(const char* text = nullptr);
    ~TextLabel();

    TextLabel(const TextLabel&) = delete;
    TextLabel& operator=(const TextLabel&) = delete;

    void setText(const char* text, int fontIndex);
    void setFont(int fontIndex);
    // Changes the shared font's opacity, for every text in that font.
    void setFontAlpha(int alpha);
    int width() const;
    int height() const;
    void draw(Canvas& canvas);

    const char* text;  // not copied; freed with delete[] when ownsText is set
    int x;
    int y;
    bool visible;
    bool ownsText;
    BitmapFont* font;  // not owned
};
