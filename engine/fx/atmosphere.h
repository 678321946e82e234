#pragma once

#include <cstdint>

#include "engine/core/ptr_list.h"
#include "engine/core/string.h"
#include "engine/core/string_map.h"
#include "engine/core/vec2.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"

class AtmosphereInstance;
class Canvas;
class SoundScript;

// Where an atmosphere's spouts are placed on the play field.
enum AtmosphereOrientation : int32_t {
    kOrientLeft = 0,
    kOrientRight = 1,
    kOrientTop = 2,
    kOrientBottom = 3,
    kOrientCentred = 4,
};

// A named ambient effect of a level: spouts along one edge of the play field
// (or over all of it) and sound scripts that start with the level.
class AtmosphereDef {
public:
    AtmosphereDef(const char* name, int32_t orientation, bool backLayer);

    AtmosphereDef(const AtmosphereDef&) = delete;
    AtmosphereDef& operator=(const AtmosphereDef&) = delete;

    // A new running instance, owned by the caller.
    AtmosphereInstance* newInstance();

    PtrList<SpoutDef> spouts;           // not owned
    PtrList<SoundScript> soundScripts;  // not owned
    String name;
    int32_t orientation;
    bool backLayer;
};

// The library of atmosphere definitions by name ("config/atmospheres.xml");
// the spouts and sounds it names must be loaded first.
class AtmosphereXMLHandler : public DefinitionLibrary<AtmosphereXMLHandler, AtmosphereDef> {
public:
    void startElement(const String& name, StringMap& attributes) override;

private:
    friend class DefinitionLibrary<AtmosphereXMLHandler, AtmosphereDef>;
    AtmosphereXMLHandler() = default;
    ~AtmosphereXMLHandler() override = default;
};

// One level's running atmosphere: an emitter per spout, and its sound scripts
// handed to the sound manager at the first update after a start.
class AtmosphereInstance {
public:
    explicit AtmosphereInstance(AtmosphereDef* definition);
    ~AtmosphereInstance();

    AtmosphereInstance(const AtmosphereInstance&) = delete;
    AtmosphereInstance& operator=(const AtmosphereInstance&) = delete;

    void update(float dt);
    void draw(Canvas& canvas);
    void reset();

    AtmosphereDef* definition;  // not owned
    OwnedPtrList<SpoutEmitter> emitters;
    bool soundStarted;
};

// The main menu's mouse sparkle: one particle with a sparkle trail, held by a
// soft constraint near the pointer so that it trails and swings around it.
class ContinuousSparkle : public ParticleSystem {
public:
    ContinuousSparkle();

    void update(float dt);
    void draw(Canvas& canvas) override;
    void collide() override;

    Vec2 centre;  // world coordinates
};

// One firework: a shell that climbs, bursts after a random fuse into sparks
// of one of four kinds, and is finished once every spark has faded.
class Mortar : public ParticleSystem {
public:
    explicit Mortar(int particleCount);

    void update(float dt);
    bool isFinished() const;
    void draw(Canvas& canvas) override;
    void collide() override;

    float fuseClock;
    float fuseTime;
    bool burst;

private:
    void explode();
};
