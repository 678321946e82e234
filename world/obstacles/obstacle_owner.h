#pragma once
// What an obstacle that is a part of a larger creature reports to it.

class Obstacle;
class ParticleSystem;

class ObstacleOwner {
public:
    virtual ~ObstacleOwner() = default;
    // A particle touched the part (also while the part is inactive).
    virtual void onPartContact(Obstacle* part, ParticleSystem* system, int index) = 0;
    // A bomb hit the active part, whether or not its state changed.
    virtual void onPartHit(Obstacle* part) = 0;
    // Whether the particle passes through the part now, untouched: neither
    // pushed out nor reported.
    virtual bool letsPass(const Obstacle& part, ParticleSystem* system, int index) {
        (void)part;
        (void)system;
        (void)index;
        return false;
    }
};
