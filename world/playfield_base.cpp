/*
 * Creates the effect layer with the field and deletes it alongside.
 */
#include "world/playfield_base.h"

#include "engine/effect_layer.h"

PlayfieldBase::PlayfieldBase() : effects(new EffectLayer) {}

PlayfieldBase::~PlayfieldBase() {
    delete effects;
}
