#pragma once
// The small lightning balls that fly out of the main ball while the
// "thunderball" power-up runs; each dies on the first wall or obstacle it
// touches.

#include "engine/fx/particle_system.h"

class LightningSet : public ParticleSystem {
public:
    static constexpr int kLightningCount = 50;

    LightningSet();

    void draw(Canvas& canvas) override;
    void collide() override;
    void killParticle(int index) override;
};
