#pragma once
// The play interface through which the game reaches the play field; the App
// owns one. It carries the play's own effect layer (spouts and captions).

#include "engine/core/string.h"
#include "engine/core/vec2.h"

class Canvas;
class EffectLayer;
class InputEvent;

class PlayfieldBase {
public:
    PlayfieldBase();
    virtual ~PlayfieldBase();
    PlayfieldBase(const PlayfieldBase&) = delete;
    PlayfieldBase& operator=(const PlayfieldBase&) = delete;

    // The base parts run the play's effect layer.
    virtual void update(float dt);
    virtual void drawBackground(Canvas& canvas);
    virtual void drawForeground(Canvas& canvas);
    // True when the event was used.
    virtual bool handleInput(const InputEvent& event) = 0;
    virtual void resetPlay() = 0;
    virtual void startPlay() = 0;
    virtual void startDemo() = 0;
    virtual void stopPlay() = 0;
    virtual void spawnBall() = 0;
    virtual void killAllBalls() = 0;
    // A power-up named by an obstacle state's command or a level demo, taken
    // at a world point. The base knows no power-ups.
    virtual void applyPowerUp(const String& name, const Vec2& point);
    virtual Vec2 firstBallPosition() = 0;

    EffectLayer* effectLayer() const { return effects; }

protected:
    EffectLayer* effects;  // owned
};
