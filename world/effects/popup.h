#pragma once

#include <memory>

#include "engine/core/vec2.h"
#include "engine/fx/effect_layer.h"

class TextLabel;

// A floating caption kept in an effect layer: after a delay it rises with
// constant acceleration (or stays), and may fade to half opacity during the
// second half of its life.
class Popup : public PopupBase {
public:
    Popup(float duration, int x, int y);
    ~Popup() override;

    // Takes ownership and moves the label to the popup's position.
    void setLabel(TextLabel* label);

    void draw(Canvas& canvas) override;
    void update(float dt) override;
    bool isFinished() override;
    void setFront(bool front) override;
    bool isFront() override;

    bool fade;
    bool accelerated;
    Vec2 position;  // screen pixels
    float delay;
    Vec2 velocity;      // pixels per second
    Vec2 acceleration;  // pixels per second squared; negative y rises
    float duration;
    float age;
    std::unique_ptr<TextLabel> label;
    bool front;

private:
    void placeLabel();
};
