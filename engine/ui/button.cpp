/*
 * Turns enter, leave and press calls into a visual state and keeps picture, caption font and hit
 * rectangle in step with it. Each handler that changes the state ends in refreshBounds, which
 * measures a sprite and recentres the rectangle on x and y. Code that sets the offsets or the
 * overlay directly must call layout before the change shows.
 */
#include "engine/ui/button.h"

#include "engine/gfx/sprite.h"
#include "engine/text/font_slot.h"
#include "engine/text/text_label.h"
#include "engine/ui/widget_host.h"

namespace {

void spriteSize(Sprite* sprite, int& w, int& h) {
    w = 0;
    h = 0;
    if (sprite) {
        const CornerRect r = sprite->sourceRect();
        w = r.right - r.left;
        h = r.bottom - r.top;
    }
}

// Shifts start by whole multiples of size until it lies in 0..size - 1.
int wrapStart(int start, int size) {
    // Keeps a zero size out of the remainder below, where it would divide by zero.
    if (size <= 0) {
        return start;
    }
    int wrapped = start % size;
    // The remainder takes the sign of start: -5 with size 32 gives -5, which becomes 27.
    if (wrapped < 0) {
        wrapped += size;
    }
    return wrapped;
}

}  // namespace

Button::Button(Menu* parent, Sprite* offImage, Sprite* onImage, Sprite* downImage, Sprite* dimImage,
               int px, int py, const char* actionText)
    : Widget(parent, px, py),
      images{offImage, onImage, downImage},
      dimImage(dimImage),
      action(actionText) {
    int w, h;
    spriteSize(currentSprite(), w, h);
    // Inside the constructor this virtual call runs Button's own version, even when a derived
    // class overrides it.
    setBounds(px, py, w, h);
}

Button::~Button() {
    // The same sprite handed in twice is deleted once.
    Sprite* owned[6] = {images[0], images[1], images[2], dimImage, overlay, nullptr};
    // The overlay is deleted here too, so whoever assigns it hands over its ownership.
    for (int i = 0; i < 5; ++i) {
        bool seen = false;
        for (int j = 0; j < i; ++j) {
            seen = seen || owned[j] == owned[i];
        }
        if (!seen) {
            delete owned[i];
        }
    }
}

bool Button::hasAction() const {
    return action.length() > 0;
}

Sprite* Button::currentSprite() {
    if (disabled && dimImage) {
        return dimImage;
    }
    // With state 2 and only an off image, this tries 2, 1 and 0 and returns images[0]. The s < 3
    // test keeps a larger state from reading past the array.
    for (int s = state; s >= 0; --s) {
        if (s < 3 && images[s]) {
            return images[s];
        }
    }
    return nullptr;
}

Sprite* Button::boundsSprite() {
    if (!stableBounds) {
        return currentSprite();
    }
    // The first image present is the same in every state, so the hit rectangle keeps its size
    // through hover and press.
    for (Sprite* image : images) {
        if (image) {
            return image;
        }
    }
    return nullptr;
}

void Button::setBounds(int cx, int cy, int w, int h) {
    x = cx;
    y = cy;
    bounds.x = cx - w / 2;
    bounds.y = cy - h / 2;
    bounds.w = w;
    bounds.h = h;
    if (Sprite* current = currentSprite()) {
        current->x = cx;
        current->y = cy;
    }
    // Moved even while unused, so the dim image is already in place if disabled is set without a
    // new layout.
    if (dimImage) {
        dimImage->x = cx;
        dimImage->y = cy;
    }
}

void Button::refreshBounds() {
    int w, h;
    spriteSize(boundsSprite(), w, h);
    setBounds(x, y, w, h);
}

void Button::setLabelFont(int font) {
    if (label) {
        label->setFont(font);
    }
}

void Button::onEnter() {
    hovered = true;
    // A press does not stop here: from the down state the button goes on to the hover look, which
    // Menu::handleEvent relies on at a release.
    if (disabled || state == kStateOn) {
        return;
    }
    setLabelFont(kFontLatinHighlight);  // while hovered or pressed
    if (hoverEvent && hasAction()) {
        WidgetHost::instance()->handleHoverEvent(action);
    }
    state = kStateOn;
    refreshBounds();
}

void Button::onLeave() {
    hovered = false;
    // No leave event goes out for a button already off, so Menu::resetChildren can call this on
    // every child.
    if (state == kStateOff) {
        return;
    }
    setLabelFont(labelFont);
    if (leaveEvent && hasAction()) {
        WidgetHost::instance()->handleLeaveEvent(action);
    }
    state = kStateOff;
    refreshBounds();
}

bool Button::onPress() {
    if (!disabled && state != kStateDown) {
        setLabelFont(kFontLatinHighlight);  // while hovered or pressed
        state = kStateDown;
        refreshBounds();
    }
    // A disabled button with an action still reports the press as its own.
    return hasAction();
}

bool Button::activate() {
    return !disabled && sendAction(action);
}

bool Button::contains(int px, int py) {
    return containsWithAction(action, px, py);
}

void Button::draw(Canvas& canvas) {
    if (!isVisible()) {
        return;
    }
    if (Sprite* current = currentSprite()) {
        current->draw(canvas);
    }
    if (overlay && overlay->visible) {
        overlay->draw(canvas);
    }
    if (label) {
        label->draw(canvas);
    }
}

void Button::update(float dt) {
    Widget::update(dt);
    if (Sprite* current = currentSprite()) {
        current->update(dt);
    }
}

void Button::layout() {
    // The caption's position includes the menu's offset, the overlay's does not. The caption must
    // therefore be laid out again whenever the menu moves.
    if (label) {
        label->x = menuX() + x + labelOffset.x;
        label->y = menuY() + y + labelOffset.y;
    }
    if (overlay) {
        overlay->x = x + overlayOffset.x;
        overlay->y = y + overlayOffset.y;
    }
    refreshBounds();
}

void Button::setLabel(const char* text, int dx, int dy, int font) {
    label = std::make_unique<TextLabel>(text);
    label->setText(text, font);
    label->visible = true;
    // Kept so that onLeave can put this font back after the highlight.
    labelFont = font;
    labelOffset.x = dx;
    labelOffset.y = dy;
    layout();
}

void Button::scrollImage(int dx, int dy) {
    Sprite* current = currentSprite();
    if (!current) {
        return;
    }
    const CornerRect r = current->sourceRect();
    // With width 64, left 60 and dx 10, the new left is 6; the rectangle keeps its size.
    const int left = wrapStart(r.left + dx, current->width());
    const int top = wrapStart(r.top + dy, current->height());
    current->setSourceRect(left, left + (r.right - r.left), top, top + (r.bottom - r.top));
}
