/*
 * Moves and hit-tests a menu's controls and sends their actions to the WidgetHost. Positions and
 * bounds are relative to the menu, so contains subtracts the menu's origin from a screen point.
 * update steps toward the target through moveBy, whose layout call lets derived widgets re-place
 * what they draw.
 */
#include "engine/ui/widget.h"

#include "engine/core/string.h"
#include "engine/ui/menu.h"
#include "engine/ui/widget_host.h"

Widget::Widget(Menu* parent, int px, int py)
    : x(px), y(py), menu(parent), targetX(px), targetY(py) {
    if (menu) {
        menu->addChild(this);
    }
}

Widget::~Widget() = default;

void Widget::onEnter() {
    hovered = true;
}

void Widget::onLeave() {
    hovered = false;
}

bool Widget::onPress() {
    return false;
}

bool Widget::activate() {
    return false;
}

int Widget::menuX() const {
    return menu ? menu->absoluteX() : 0;
}

int Widget::menuY() const {
    return menu ? menu->absoluteY() : 0;
}

bool Widget::contains(int px, int py) {
    if (!isVisible()) {
        return false;
    }
    return bounds.contains(px - menuX(), py - menuY());
}

static int limitStep(int delta, int step) {
    if (delta > step) {
        return step;
    }
    if (delta < -step) {
        return -step;
    }
    return delta;
}

void Widget::update(float dt) {
    if (atTarget()) {
        return;
    }
    // Truncated on purpose: a glide slower than one pixel per step never moves.
    const int step = static_cast<int>(static_cast<float>(speed) * dt);
    // Each axis is limited on its own: at speed 200 and dt 0.025 the step is 5, so 12 pixels take
    // 5, 5 and 2.
    moveBy(limitStep(targetX - x, step), limitStep(targetY - y, step));
}

void Widget::layout() {}

void Widget::setVisible(bool on) {
    visible = on;
}

bool Widget::isVisible() {
    return visible;
}

void Widget::setDisabled(bool on) {
    disabled = on;
}

bool Widget::isDisabled() {
    return disabled;
}

bool Widget::handleEvent(const InputEvent&) {
    return false;
}

void Widget::moveBy(int dx, int dy) {
    x += dx;
    y += dy;
    layout();
}

// The target stays as it was, so update then glides back toward it unless targetX and targetY are
// set too.
void Widget::setPosition(int px, int py) {
    x = px;
    y = py;
    layout();
}

bool Widget::atTarget() const {
    return x == targetX && y == targetY;
}

bool Widget::containsWithAction(const String& action, int px, int py) {
    // The call must stay qualified: TextWidget::contains overrides contains and calls here, so a
    // virtual call would recurse without end.
    return action.length() > 0 && Widget::contains(px, py);
}

bool Widget::sendAction(const String& action) {
    if (!isVisible() || action.length() == 0) {
        return false;
    }
    WidgetHost::instance()->handleEvent(action);
    return true;
}
