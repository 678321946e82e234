#pragma once
// Small readings of the play world shared by the play tests.

#include <string>
#include <vector>

#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/gfx/sprite.h"
#include "world/obstacles/obstacle_def.h"

// The spout names of the layer's running emitters, oldest first.
inline std::vector<std::string> emitterNames(const EffectLayer* layer) {
    std::vector<std::string> names;
    for (int i = 0; i < layer->emitterCount(); ++i)
        names.push_back(layer->emitter(i)->definition->name.c_str());
    return names;
}

inline std::string spoutName(const SpoutEmitter* emitter) {
    return emitter ? emitter->definition->name.c_str() : "";
}

inline std::string spriteName(const Particle& particle) {
    return particle.sprite ? particle.sprite->name.c_str() : "";
}

// Indices of the non-free particles.
inline std::vector<int> liveIndices(const ParticleSystem& system) {
    std::vector<int> live;
    for (uint32_t i = 0; i < system.count; ++i)
        if (!system.particles[i].isFree())
            live.push_back(static_cast<int>(i));
    return live;
}

// Appends a state to a type and returns it for its flags to be set.
inline ObstacleState* addState(ObstacleDef* def) {
    ObstacleState* state = new ObstacleState;
    def->addState(state);
    return state;
}
