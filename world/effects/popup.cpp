/*
 * Ages a text label and, from that age alone, decides when it starts to move, when it fades and
 * when its layer may consider it finished.
 */
#include "world/effects/popup.h"

#include "engine/text/text_label.h"

Popup::Popup(float duration_, int x, int y)
    : fade(false),
      accelerated(false),
      position(static_cast<float>(x), static_cast<float>(y)),
      delay(0.0f),
      duration(duration_),
      age(0.0f),
      front(true) {}

Popup::~Popup() = default;

void Popup::placeLabel() {
    label->x = static_cast<int>(position.x);
    label->y = static_cast<int>(position.y);
}

void Popup::setLabel(TextLabel* newLabel) {
    // Resetting to the label already held would delete it and keep a dangling pointer.
    if (newLabel != label.get())
        label.reset(newLabel);
    if (label)
        placeLabel();
}

void Popup::draw(Canvas& canvas) {
    if (label)
        label->draw(canvas);
}

void Popup::update(float dt) {
    age += dt;
    if (isFinished())
        return;
    if (accelerated && age > delay) {
        // Velocity changes before position: from rest, -100 with dt 0.1 gives velocity -10 and a
        // first move of -1 pixel.
        velocity.x += acceleration.x * dt;
        velocity.y += acceleration.y * dt;
        position.x += velocity.x * dt;
        position.y += velocity.y * dt;
        if (label)
            placeLabel();
    }
    // With duration 2 and age 1.5, e is 0.5 and alpha 192. A zero duration never reaches the
    // division, as the popup is finished first.
    if (fade && label && age > duration / 2.0f) {
        const float h = duration / 2.0f;
        const float e = (age - h) / h;
        label->setFontAlpha(static_cast<int>((2.0f - e) * 128.0f));
    }
}

bool Popup::isFinished() {
    return age > duration;
}

void Popup::setFront(bool front_) {
    front = front_;
}

bool Popup::isFront() {
    return front;
}
