#include "engine/playfield_base.h"

#include "engine/fx/effect_layer.h"

PlayfieldBase::PlayfieldBase() : effects(new EffectLayer) {}

PlayfieldBase::~PlayfieldBase() = default;

void PlayfieldBase::update(float dt) {
    effects->update(dt);
}

void PlayfieldBase::drawBackground(Canvas& canvas) {
    effects->drawBackground(canvas);
}

void PlayfieldBase::drawForeground(Canvas& canvas) {
    effects->drawForeground(canvas);
}

void PlayfieldBase::applyPowerUp(const String& name, const Vec2& point) {
    (void)name;
    (void)point;
}

bool PlayfieldBase::handleInput(const InputEvent& event) {
    (void)event;
    return false;
}
