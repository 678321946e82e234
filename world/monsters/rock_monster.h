#pragma once
// The rock monster: a body (group 0) formed of rocks (group 1) that breathes,
// smashes the ground so that boulders (group 2) rain from the sky, rolls as
// a boulder along the level's "rockMonster" path, and breaks apart when its
// hit points are gone. It keeps the level's exit closed until defeated.

#include <memory>

#include "world/monsters/monster.h"
#include "world/monsters/rock_chunk_particles.h"

class EntityAnimation;
class NodePath;

class RockMonster : public Monster {
public:
    enum StateIndex {
        kForm = 0,
        kBreathe = 1,
        kEnterBoulder = 2,
        kRoll = 3,
        kBreaking = 4,
        kDefeated = 5
    };
    static constexpr int kStateCount = 6;
    enum Group { kBody = 0, kRocks = 1, kBoulders = 2 };

    RockMonster(EntityDef* definition, const Vec2& at);
    ~RockMonster() override;

    void onPartHit(Obstacle* part) override;
    void update(float dt) override;
    void reset() override;
    bool blocksExit() override { return state != kDefeated; }

    // Moves the origin up or down so that the lowest body or rock part
    // touches the floor.
    void settleOnGround();
    // Steps the falling boulders; a boulder that touches the world box
    // breaks.
    void stepBoulders();
    // The path it rolls along, from the level of its first part; once found
    // it is kept, as the level deletes its paths only after its entities.
    NodePath* rollPath();

    int32_t hitPoints = 3;
    int32_t smashCount = 0;
    std::unique_ptr<RockChunkParticles> boulders;
    std::unique_ptr<RockChunkParticles> chunks;
    float lastBoulderTime = 0.0f;
    float lastBreakTime = 0.0f;
    bool rollReversed = false;
    bool shakeAnchorSet = false;
    Vec2 shakeAnchor;

protected:
    void onEnter(int i) override;
    // The boulders its smash brings down.
    bool throws(const Obstacle& part) const override;

private:
    EntityAnimation* currentAnimation() const;
    bool animationIs(const char* name) const;
    bool animationFinished() const;
    void updateBreathe(float s);
    // True when the monster rolled this step (no pose, no settling).
    bool updateRoll(float s, float dt);
    void updateBreaking();
    void dropBoulder();
    // Where a boulder drops, across the top of the world. While the main
    // ball waits for its launch (or is being spawned) no boulder falls
    // within reach of it: the waiting ball is the player's to launch.
    float boulderDropX() const;
    void shedDust(int threshold);
    // A rock back from its hurt look while the monster rolls takes up its
    // rolling state again, so that the rocks take a ball to the roll's end.
    void resumeRolling();
    // Every rock leaves its state and enters the given one (-1: its last).
    void setRockStates(int index);

    // Null until the path is found; looked up again while it is missing.
    NodePath* rollPath_ = nullptr;
};
