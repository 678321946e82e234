#pragma once
// What effects and widgets need of the App: its effect layer, where loose
// emitters (flashes, sparkles) are left to run out, and its view, which puts
// world points on the screen. The App fills it.

#include "engine/core/host_slot.h"
#include "engine/core/vec2.h"

class EffectLayer;

class EffectHost : public HostSlot<EffectHost> {
public:
    virtual ~EffectHost() = default;

    virtual EffectLayer* effectLayer() const = 0;
    virtual IntPoint worldToScreen(const Vec2& world) const = 0;
};
