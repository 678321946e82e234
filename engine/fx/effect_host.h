#pragma once
// What effects and widgets need of the App: its effect layer, where loose
// emitters (flashes, sparkles) are left to run out, and its view, which puts
// world points on the screen. The App fills it; unset, a loose emitter is
// deleted at once and world points go through a view of its own first size.

#include "engine/core/host_slot.h"
#include "engine/core/vec2.h"

class SpoutEmitter;

class EffectHost : public HostSlot<EffectHost> {
public:
    virtual ~EffectHost() = default;

    // Takes the emitter (owned from now on) to run out in the effect layer.
    virtual void addEmitter(SpoutEmitter* emitter) = 0;
    virtual IntPoint worldToScreen(const Vec2& world) const = 0;
};

template <>
EffectHost* HostSlot<EffectHost>::unsetFiller();
