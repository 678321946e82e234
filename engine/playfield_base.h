#pragma once
// The play interface through which the game reaches the play field; the App
// owns one. It carries the play's own effect layer (spouts and captions).
// Its other play operations come with the play field itself.

#include "engine/core/string.h"
#include "engine/core/vec2.h"

#include <memory>

class EffectLayer;

class PlayfieldBase {
public:
    PlayfieldBase();
    virtual ~PlayfieldBase();
    PlayfieldBase(const PlayfieldBase&) = delete;
    PlayfieldBase& operator=(const PlayfieldBase&) = delete;

    EffectLayer* effectLayer() const { return effects.get(); }

    // A power-up named by an obstacle state's command or a level demo, taken
    // at a world point. The base knows no power-ups.
    virtual void applyPowerUp(const String& name, const Vec2& point) {
        (void)name;
        (void)point;
    }

protected:
    std::unique_ptr<EffectLayer> effects;
};
