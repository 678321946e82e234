/*
 * Draws one string through a font borrowed from the shared table. The pen position is worked out
 * from the anchor at each draw, so moving the label or changing its font needs no further call.
 */
#include "engine/text/text_label.h"

#include "engine/text/bitmap_font.h"

TextLabel::TextLabel(const char* text_)
    : text(text_),
      x(0),
      y(0),
      visible(true),
      ownsText(false),
      font(text_ ? FontTable::instance()->font(kFontLatin) : nullptr) {}

TextLabel::~TextLabel() {
    if (ownsText)
        delete[] text;
}

void TextLabel::setText(const char* text_, int fontIndex) {
    text = text_;
    font = FontTable::instance()->font(fontIndex);
}

void TextLabel::setFont(int fontIndex) {
    font = FontTable::instance()->font(fontIndex);
}

void TextLabel::setFontAlpha(int alpha) {
    if (font)
        font->alpha = alpha;
}

int TextLabel::width() const {
    return text && font && font->doubleByte ? font->textWidth(text) : 0;
}

int TextLabel::height() const {
    return font ? font->height() : 0;
}

void TextLabel::draw(Canvas& canvas) {
    if (!visible || !text || !font)
        return;
    const int h = font->height();
    // A single-byte font keeps w at 0, so x stays the left edge.
    const int w = font->doubleByte ? font->textWidth(text) : 0;
    font->draw(text, canvas, x - w / 2, y - h / 2);
}
