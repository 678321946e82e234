#pragma once
// The ten balls of play; ball 0 is the player's main ball, the others are
// satellites, multiball extras or copies made by splits. The ball flags of
// each particle carry its power-ups.

#include "engine/fx/particle_system.h"
#include "engine/gfx/drawn_image.h"

// The plain ball: the main ball and every ball a power-up leaves plain.
extern const DrawnImage kBallImage;

class BallSet : public ParticleSystem {
public:
    static constexpr int kBallCount = 10;
    static constexpr float kNormalSpeed = 0.45f;
    static constexpr float kBallRadius = 1.0f;

    BallSet();

    void draw(Canvas& canvas) override;
    void collide() override;
    void splitParticle(int index, int n) override;
    void killParticle(int index) override;
    void onObstacleHit(Obstacle* obstacle, int index) override;
    void onContact(Entity* entity, int index) override;

    // The ball's bomb goes off; nothing without a bomb.
    void explodeBomb(int index);
    // A burning ball is put out; nothing otherwise.
    void extinguish(int index);
    // Balls 1 to 9 become satellites of ball 0 (on) or are freed (off).
    void setSatelliteMode(bool on);
    // Every ball back to a plain ball at the normal speed; live and free
    // balls stay so.
    void resetBalls();
    // Per frame: trails, pictures, bomb fuses and satellite orbits.
    void update(float dt);

    // A new level begins: the exit may complete it again.
    void clearLevelComplete() { levelCompleteSent = false; }

    bool satelliteMode = false;
    // "level complete" has gone out for this level; it is sent once, however
    // many own balls touch the open exit and for however many steps.
    bool levelCompleteSent = false;
};
