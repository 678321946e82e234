#pragma once
// Button: a widget drawn from state images (off, on, down, dim) with an optional
// caption and overlay; a click sends its action text as a named event.

#include <memory>

#include "engine/core/string.h"
#include "engine/core/vec2.h"
#include "engine/ui/widget.h"

class Sprite;
class TextLabel;

class Button : public Widget {
public:
    // Takes ownership of the four images (on, down and dim may be null).
    Button(Menu* menu, Sprite* offImage, Sprite* onImage, Sprite* downImage, Sprite* dimImage,
           int x, int y, const char* actionText);
    ~Button() override;

    void draw(Canvas& canvas) override;
    void onEnter() override;
    void onLeave() override;
    bool onPress() override;
    bool activate() override;
    bool contains(int px, int py) override;
    void update(float dt) override;
    void layout() override;
    // Centres the button and its current and dim images on (cx, cy).
    virtual void setBounds(int cx, int cy, int w, int h);

    // The caption is not copied: the caller keeps the text alive.
    void setLabel(const char* text, int dx, int dy, int font);
    // The image shown now: dim while disabled, else the state's image or the next lower one.
    Sprite* currentSprite();
    // The image whose size gives the hit rectangle.
    Sprite* boundsSprite();
    // Moves the current image's source rectangle, wrapping it around the image.
    void scrollImage(int dx, int dy);

    enum { kStateOff = 0, kStateOn = 1, kStateDown = 2 };

    int state = kStateOff;
    Sprite* images[3];
    Sprite* dimImage;
    String action;
    std::unique_ptr<TextLabel> label;
    IntPoint labelOffset;
    int labelFont = 0;
    Sprite* overlay = nullptr;
    IntPoint overlayOffset;
    bool stableBounds = false;

private:
    bool hasAction() const;
    // setBounds at the current position with the size of the bounds image.
    void refreshBounds();
    void setLabelFont(int font);
};
