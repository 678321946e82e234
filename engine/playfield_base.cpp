#include "engine/playfield_base.h"

#include "engine/fx/effect_layer.h"

PlayfieldBase::PlayfieldBase() : effects(new EffectLayer) {}

PlayfieldBase::~PlayfieldBase() = default;
