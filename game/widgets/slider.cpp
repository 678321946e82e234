/*
 * Turns mouse drags along a track into steps and sends the button's action when a drag moves the
 * knob. A left press on the knob starts a drag, and a release ends it. The position is kept
 * nowhere but in the knob sprite's x.
 */
#include "game/widgets/slider.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/gfx/sprite.h"
#include "engine/input_event.h"

Slider::Slider(Menu* parent, Sprite* knobImage, Sprite* hoverKnob, int trackStartX, int py,
               const char* actionText, int trackLength, int stepCount)
    : Button(parent, knobImage, hoverKnob, nullptr, nullptr, trackStartX, py, actionText),
      trackStart(trackStartX),
      trackEnd(trackStartX + trackLength),
      steps(stepCount) {}

Sprite* Slider::knob() {
    return currentSprite();
}

int Slider::value() {
    Sprite* k = knob();
    return k ? k->x - trackStart : 0;
}

void Slider::setValue(int newValue, bool notify) {
    Sprite* k = knob();
    if (!k || newValue == value() || steps <= 0) {
        return;
    }
    // The division drops fractions of a pixel: on a track of 100 pixels with 8 steps, value 3 puts
    // the knob 37 pixels along.
    k->x = trackStart + (trackEnd - trackStart) * newValue / steps;
    if (notify) {
        App::instance()->handleEvent(action);
    }
}

bool Slider::contains(int px, int py) {
    if (!isVisible()) {
        return false;
    }
    Rect track = bounds;
    track.w = trackEnd - trackStart;
    return track.contains(px - menuX(), py - menuY());
}

bool Slider::handleEvent(const InputEvent& event) {
    const int px = event.x - menuX();
    const int py = event.y - menuY();
    switch (event.kind) {
        case InputEvent::kMouseMotion:
            // A release that did not reach this slider is made good here: the next motion without
            // the button ends the drag.
            if (!event.buttonHeld(InputEvent::kButtonLeft)) {
                dragging = false;
            } else if (dragging && trackEnd > trackStart) {
                // The pointer may run past the track's ends without leaving 0 to steps. With 100
                // pixels and 8 steps, 60 pixels along gives 480 / 100 = 4.
                const int along = std::clamp(px, trackStart, trackEnd) - trackStart;
                setValue(along * steps / (trackEnd - trackStart), true);
            }
            return true;
        case InputEvent::kMouseDown:
            if (event.button != InputEvent::kButtonLeft) {
                return false;
            }
            // A press beside the knob starts no drag but still returns true.
            dragging = knob() && knob()->contains(px, py);
            return true;
        case InputEvent::kMouseUp:
            dragging = false;
            return true;
        default:
            return false;
    }
}

void Slider::setBounds(int cx, int cy, int w, int h) {
    Sprite* k = knob();
    const int offset = k ? k->x - trackStart : 0;
    Button::setBounds(cx, cy, w, h);
    // Button::setBounds puts the knob back on the button, at the track's start.
    if (k && k->x - trackStart != offset && steps > 0) {
        k->x = trackStart + (trackEnd - trackStart) * offset / steps;
    }
}
