#pragma once
// A placed, stateful obstacle of a level: an instance of an obstacle type at
// a position, turned and mirrored, optionally moving along its own motion
// path or orbiting a node path of its level. Ball contacts, bombs, chains,
// triggers, timers and the exit rule move it through its type's states; the
// shape classes derive from it and add collision.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/string.h"
#include "engine/core/vec2.h"

class Canvas;
class Level;
class MotionPath;
class MotionSegment;
class NodePath;
class ObstacleDef;
class ObstacleOwner;
class ObstacleState;
class ParticleSystem;
class SpoutEmitter;
struct Particle;
class Sprite;

class Obstacle {
public:
    // Radii of the circles a chain and a bomb reach, in world units.
    static constexpr float kChainRadius = 2.5f;
    static constexpr float kBombRadius = 6.0f;
    static constexpr int kMaxAttachments = 32;

    Obstacle(ObstacleDef* definition, Level* owningLevel, const Vec2& origin);
    virtual ~Obstacle();
    Obstacle(const Obstacle&) = delete;
    Obstacle& operator=(const Obstacle&) = delete;

    // A new obstacle of the same shape class at the current position, with
    // this one's state copied; the caller owns it.
    virtual Obstacle* clone() const = 0;
    virtual void update(float dt);
    virtual void draw(Canvas& canvas);
    // Pushes the system's particles out of the shape and reports each
    // contact (to onParticleContact when notify is set).
    virtual void collide(ParticleSystem* system, bool notify) = 0;
    // Whether the particle's circle grown by margin touches the shape.
    virtual bool touchesParticle(ParticleSystem* system, int index, float margin) = 0;
    virtual bool touchesCircle(const Vec2& point, float circleRadius) = 0;
    virtual void onBomb();
    virtual void onChain();
    virtual void onParticleContact(ParticleSystem* system, int index);

    // Set-up.
    void copyFrom(const Obstacle& other);
    void setLevel(Level* owningLevel) { level = owningLevel; }
    // Kept in 0..359, negative angles counted back from 360.
    void setAngle(int degrees);
    void setTriggerName(const char* name);
    // Takes ownership; the earlier overlay is deleted.
    void setOverlay(Sprite* sprite);
    void computePathOffset();
    // Takes ownership; the first segment starts the path at the current
    // position.
    void addMotionSegment(MotionSegment* segment);
    // Takes ownership. A piece entered again and again, or touched while it
    // shows a hint, is given a new spout each time: it runs at most
    // kMaxAttachments, a new one ending the one that has run longest.
    void addAttachment(SpoutEmitter* emitter);
    SpoutEmitter* attachment(int index) const;
    int attachmentCount() const { return static_cast<int>(attachments.size()); }
    void clearAttachments();

    // Queries.
    // The type's state at stateIndex, or null (a type without states).
    ObstacleState* currentState() const;
    // The type's extents, swapped at 90 and 270 degrees.
    Vec2 rotatedExtents() const;
    // Turns and mirrors a vector of the type's local frame with the obstacle.
    void orientVector(Vec2& vector) const;
    // Direction a conveyer moves: 0 up, 1 right, 2 down, 3 left.
    int quarterTurnIndex() const;
    // Whether a touch of the ball now kills it: an active state that takes
    // balls (node multiplier 0), unless the state gives way to this ball
    // instead (a bomb ball on a state only bombs break, a burning ball on
    // one only fire breaks). The one rule of play and of any planner; a
    // shielded ball still survives, since the kill itself spares it.
    bool killsOnTouch(const Particle& ball) const;
    // Whether this obstacle keeps the level's exits shut: active, of a type
    // with key states, and not in one. The exit rule asks it of every
    // obstacle of the level (with each entity's blocksExit); so do the
    // ball's locked-exit sparks and any planner.
    bool keepsExitShut() const;
    // Whether this obstacle is a block still to break: active, of a
    // breakable type, and not a sand block (only that exact name; its
    // look-alikes count). Breakout is won when none is left
    // (Level::blocksLeft).
    bool isBlockLeft() const;
    // The position in screen pixels.
    IntPoint screenPosition() const;
    // Where activate puts it: the start of its own motion, its place on its
    // loop, or where it stands.
    Vec2 startPosition() const;

    // The state machine.
    void activate();
    void enterState(int index, bool runCommands);
    void leaveState(bool runCommands, bool withSounds);
    // Leaves the current state and enters the next; nothing while the
    // obstacle is still leaving a state (what comes back to it then is
    // absorbed).
    void nextState(bool runCommands, bool withSounds);
    void trigger();

    ObstacleDef* def;  // shared
    Level* level;      // not owned; null for an entity type's template parts
    float age = 0.0f;
    float orbitTime = 0.0f;
    float timeInState = 0.0f;
    bool active = true;
    bool busy = false;  // while leaveState runs
    int stateIndex = 0;
    int angle = 0;     // degrees, 0..359
    uint8_t flip = 0;  // 1 mirrors left-right, 2 top-bottom
    Vec2 position;     // world
    std::unique_ptr<MotionPath> motionPath;
    NodePath* nodePath = nullptr;  // the level's
    float pathStart = 0.0f;
    bool pathReverse = false;
    float pathSpeed;
    bool hasPathOffset = false;
    Vec2 pathOffset;
    ObstacleOwner* owner = nullptr;
    std::vector<std::unique_ptr<SpoutEmitter>> attachments;
    std::unique_ptr<Sprite> overlaySprite;
    String triggerName;
    int randomFrame = -1;

protected:
    // Leaves the current state and enters the next one with commands and
    // sounds, as timers, the exit rule and transitory states do.
    void advanceWithEffects();

private:
    void moveAlongPaths(float dt);
    void applyExitRule();
    bool exitHeldClosed() const;
    void updateAttachments(float dt);
    void drawSprite(Canvas& canvas, Sprite* sprite, const IntPoint& screen, bool turned);
    void showScorePopup(int points);
};
