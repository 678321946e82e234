#include "engine/ui/text_widget.h"

#include "engine/input_event.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_slot.h"
#include "engine/text/text_label.h"

namespace {

const int kKeyBackspace = 8;
const int kKeyDelete = 127;

bool isTypedKey(int key) {
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z');
}

}  // namespace

TextWidget::TextWidget(Menu* parent, const char* initialText, int px, int py,
                       const char* actionText)
    : Widget(parent, px, py), text(initialText), action(actionText), label(new TextLabel(nullptr)) {
    showText(kFontChinese);
    layout();
    // Measured once: later text changes do not resize the hit rectangle.
    const int w = label->width();
    const int h = label->height();
    bounds.x = px - w / 2;
    bounds.y = py - h / 2;
    bounds.w = w;
    bounds.h = h;
}

TextWidget::~TextWidget() = default;

bool TextWidget::hasAction() const {
    return action.length() > 0;
}

void TextWidget::showText(int font) {
    label->setText(text.c_str(), font);
}

void TextWidget::setText(const char* newText, int font) {
    if (newText != text.text()) {
        text.assign(newText);
    }
    showText(font);
}

void TextWidget::setEditable(bool on) {
    editable = on;
}

void TextWidget::draw(Canvas& canvas) {
    if (!isVisible()) {
        return;
    }
    label->draw(canvas);
    if (!editable) {
        return;
    }
    // The cursor sits three pixels after the text's right edge. A single-byte
    // label reports width 0 and starts at its x, so the edge is found from the
    // font's width estimate rather than from the label's width alone.
    BitmapFont* cursorFont = FontTable::instance()->font(kFontLatinHighlight);
    int textRight = label->x - label->width() / 2;
    if (label->font) {
        textRight += label->font->textWidth(text.c_str());
    }
    cursorFont->draw("_", canvas, textRight + 3, label->y - label->height() / 2);
}

void TextWidget::onEnter() {
    hovered = true;
    if (hasAction()) {
        showText(kFontLatinHighlight);
    }
}

void TextWidget::onLeave() {
    hovered = false;
    if (hasAction()) {
        showText(kFontLatin);
    }
}

bool TextWidget::onPress() {
    if (!hasAction()) {
        return false;
    }
    showText(kFontLatinHighlight);
    return true;
}

// Text widgets activate whether disabled or not.
bool TextWidget::activate() {
    return sendAction(action);
}

bool TextWidget::contains(int px, int py) {
    return containsWithAction(action, px, py);
}

void TextWidget::update(float) {}

void TextWidget::layout() {
    label->x = menuX() + x;
    label->y = menuY() + y;
}

bool TextWidget::handleEvent(const InputEvent& event) {
    if (!isVisible() || !editable || event.kind != InputEvent::kKeyDown) {
        return false;
    }
    const int key = event.key;
    if (key == kKeyBackspace || key == kKeyDelete) {
        if (text.length() > 0) {
            text.setLength(text.length() - 1);
        }
    } else if (isTypedKey(key)) {
        if (text.length() >= kMaxEditLength) {
            return true;  // full: the key is swallowed
        }
        char c = static_cast<char>(key);
        if (c >= 'a' && c <= 'z' && (event.modifiers & InputEvent::kModShift)) {
            c = static_cast<char>(c - 'a' + 'A');
        }
        text.appendChar(c);
    } else {
        return false;
    }
    showText(kFontLatinHighlight);
    return true;
}
