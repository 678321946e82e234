#pragma once
// The play interface through which the game reaches the play field; the App
// owns one. It carries the play's own effect layer (spouts and captions).

#include <memory>
#include <string>

#include "engine/core/string.h"
#include "engine/core/vec2.h"

class Canvas;
class EffectLayer;
class InputEvent;
class ParticleSystem;

// The power-ups a command may name, in the order they are tested: the first
// that matches applies.
struct PowerUpName {
    const char* name;
    bool prefix;  // every text beginning so matches (the longer ones are super)
};
constexpr int kPowerUpCount = 9;
extern const PowerUpName kPowerUpNames[kPowerUpCount];
// The index in kPowerUpNames of the power-up the text names; -1 for none.
int powerUpIndex(const String& text);
// The names as a line lists them ("fast*": any text beginning "fast").
std::string powerUpWords();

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
    // The play operations; the play field fills them. The base has no balls
    // and takes no input, so they do nothing there (test doubles rely on it).
    // True when the event was used.
    virtual bool handleInput(const InputEvent& event);
    virtual void resetPlay() {}
    virtual void startPlay() {}
    virtual void startDemo() {}
    virtual void stopPlay() {}
    virtual void spawnBall() {}
    virtual void killAllBalls() {}
    // A power-up named by an obstacle state's command or a level demo, taken
    // at a world point. The base knows no power-ups.
    virtual void applyPowerUp(const String& name, const Vec2& point);
    virtual Vec2 firstBallPosition() { return Vec2(); }
    // Whether the main ball is being spawned or waits at its start for the
    // player to launch it. The base has no balls.
    virtual bool mainBallWaits() { return false; }
    // Whether the particle of the system is the main ball, launched less
    // than the launch's grace ago, which monsters let pass. The base has no
    // balls.
    virtual bool ballInLaunchGrace(const ParticleSystem* system, int index) {
        (void)system;
        (void)index;
        return false;
    }

    EffectLayer* effectLayer() const { return effects.get(); }

protected:
    std::unique_ptr<EffectLayer> effects;
};
