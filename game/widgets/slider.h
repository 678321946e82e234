#pragma once
// Slider: a button whose knob image slides along a horizontal track; dragging
// it with the left button sets a value from 0 to `steps` and sends the action.

#include "engine/ui/button.h"

class Slider : public Button {
public:
    // The knob (and a hover knob, none in this game) stand at the track's
    // start; the button itself stays there, only the knob image moves.
    Slider(Menu* menu, Sprite* knob, Sprite* hoverKnob, int trackStartX, int y,
           const char* actionText, int trackLength, int steps);

    // The knob's distance from the track's start.
    int value();
    // Moves the knob to the value's place; with notify the action is sent.
    // Nothing happens when the value is already there.
    void setValue(int value, bool notify);

    // The button's rectangle stretched to the track's length.
    bool contains(int px, int py) override;
    bool handleEvent(const InputEvent& event) override;
    // Keeps the knob where it stands when the menu lays its children out.
    void setBounds(int cx, int cy, int w, int h) override;

    int trackStart;
    int trackEnd;
    int steps;
    bool dragging = false;

private:
    Sprite* knob();
};
