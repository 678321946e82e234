#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/core/vec2.h"
#include "engine/files/definition_library.h"
#include "engine/files/xml_reader.h"

class Canvas;
class Sprite;
class SpoutEmitter;

// The play-field rectangle in screen pixels.
struct BoundsRect {
    static constexpr float kLeft = 196.0f;
    static constexpr float kRight = 625.0f;
    static constexpr float kTop = 30.0f;
    static constexpr float kBottom = 450.0f;
    static constexpr float kCentreX = (kLeft + kRight) / 2.0f;
    static constexpr float kCentreY = (kTop + kBottom) / 2.0f;
    static constexpr float kWidth = kRight - kLeft;
    static constexpr float kHeight = kBottom - kTop;
    static constexpr float kHalfWidth = kWidth / 2.0f;
    static constexpr float kHalfHeight = kHeight / 2.0f;

    static bool contains(float x, float y) {
        return kLeft <= x && x <= kRight && kTop <= y && y <= kBottom;
    }
};

// `SpoutDef::fade` values.
enum SpoutFade : int32_t { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2, kFadeInOut = 3 };

// One named sprite-particle effect read from the spout file; shared by every
// emitter of it, image included.
class SpoutDef {
public:
    SpoutDef(const char* name, Sprite* image);
    ~SpoutDef();

    SpoutDef(const SpoutDef&) = delete;
    SpoutDef& operator=(const SpoutDef&) = delete;

    // A new running instance at a screen point, owned by the caller.
    SpoutEmitter* newEmitter(int x, int y);
    // Changes the shared definition for every emitter of it.
    void setSpawnRange(float x, float y);
    // Reads the element's attributes over the defaults.
    void readAttributes(const StringMap& attributes);

    String name;
    std::unique_ptr<Sprite> image;
    bool reverseDraw;
    bool hasLifespan;
    float lifespan;
    float spawnDelay;
    IntPoint spawnOffset;
    Vec2 spawnRange;
    bool spawnVelocityRange;
    float spawnAgeRange;
    float preAgeRange;
    Vec2 force;
    Vec2 initialVelocity;
    float rotation;
    float expansion;
    float particleLifespan;
    int32_t fade;
    int32_t maxParticles;
    int32_t initialParticles;
    bool worldBox;
    bool worldBounce;
    bool randomImageRotation;
    Vec2 scroll;
    bool worldClip;
};

// The library of spout definitions by name ("config/spouts.xml").
class SpoutXMLHandler : public DefinitionLibrary<SpoutXMLHandler, SpoutDef> {
public:
    void startElement(const String& name, StringMap& attributes) override;

private:
    friend class DefinitionLibrary<SpoutXMLHandler, SpoutDef>;
    SpoutXMLHandler() = default;
    ~SpoutXMLHandler() override = default;
};

// Of the count emitters that at(i) gives, the index of the one that has run
// longest; -1 when there is none.
template <typename At>
int longestRunning(int count, At at) {
    int found = -1;
    for (int i = 0; i < count; ++i)
        if (found < 0 || at(i)->age > at(found)->age)
            found = i;
    return found;
}

// One running instance of a spout: a ring of at most 32 particles in screen
// pixels, spawned at its origin.
class SpoutEmitter {
public:
    static constexpr int kRingSize = 32;

    SpoutEmitter(SpoutDef* definition, int x, int y);

    void update(float dt);
    void draw(Canvas& canvas);
    bool isFinished() const;
    void restart();
    void setOrigin(int x, int y);
    void expire();
    SpoutEmitter* clone() const;
    void spawn(int n);

    SpoutDef* definition;  // not owned
    IntPoint origin;
    float age;
    float spawnTimer;
    int32_t ringIndex;
    int32_t spawned;
    bool front;
    float particleAge[kRingSize];
    bool alive[kRingSize];
    Vec2 particlePosition[kRingSize];
    Vec2 particlePrevious[kRingSize];

private:
    int spawnsDue();
    void clampToBounds(int k);
};
