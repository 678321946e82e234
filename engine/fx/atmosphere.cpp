/*
 * Turns atmosphere definitions read from XML into running emitters and sounds, and drives two
 * small particle effects, a pointer sparkle and a firework. The XML handler resolves spout and
 * sound names to borrowed pointers while parsing; an instance then builds one emitter per spout
 * and starts the sounds on its first update. The two particle systems hang an emitter on a
 * particle as its trail. Their updates advance the trails, and drawing moves each trail to its
 * particle's screen point, so a trail updates with the origin left by the last draw.
 */
#include "engine/fx/atmosphere.h"

#include "engine/core/random.h"
#include "engine/files/asked_name.h"
#include "engine/files/attributes.h"
#include "engine/files/content_faults.h"
#include "engine/fx/constraints.h"
#include "engine/fx/effect_host.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "platform/random.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kContinuousSparkleSpout(AskedName::kSpout, "continuousSparkle");
const AskedName kMortarShellSpout(AskedName::kSpout, "mortarShell");
const AskedName kBombFlashSpout(AskedName::kSpout, "bombFlash");
const AskedName kMortarReportSound(AskedName::kSound, "mortarReport");
// The burst's sparks, one colour drawn per burst.
const char* const kSparkImages[4] = {"mortarSpark1", "mortarSpark2", "mortarSpark3",
                                     "mortarSpark4"};
const AskedName kSparkSpouts(AskedName::kSpout, kSparkImages);

// The orientations' words, each with its value; none given is centred.
const char* const kOrientationWords[] = {"left", "right", "top", "bottom", "centered"};
// Parallel to kOrientationWords: the index of the matched word picks the value here, so both lists
// must keep the same order. For example "top" is word 2 and gives kOrientTop.
const int32_t kOrientations[] = {kOrientLeft, kOrientRight, kOrientTop, kOrientBottom,
                                 kOrientCentred};
// The layers' words: only "bottom" puts an atmosphere behind the play.
const char* const kLayerWords[] = {"top", "bottom"};

IntPoint worldToScreen(const Vec2& world) {
    return EffectHost::instance()->worldToScreen(world);
}

// A new emitter of the named spout at the particle's screen point; null when
// the spout is not defined.
SpoutEmitter* trailAt(const char* spoutName, const Vec2& world) {
    // The caller owns the emitter returned, and has to hand it to a particle or to the effect
    // host.
    SpoutDef* def = SpoutXMLHandler::instance()->find(spoutName);
    if (!def)
        return nullptr;
    const IntPoint p = worldToScreen(world);
    return def->newEmitter(p.x, p.y);
}

// Draws every live particle's trail at the particle's screen point.
void drawTrails(ParticleSystem& system, Canvas& canvas) {
    for (uint32_t i = 0; i < system.count; ++i) {
        Particle& p = system.particles[i];
        if (p.isFree() || !p.emitter)
            continue;
        const IntPoint s = worldToScreen(p.position);
        p.emitter->setOrigin(s.x, s.y);
        p.emitter->draw(canvas);
    }
}

}  // namespace

// ------------------------------------------------------------ AtmosphereDef

AtmosphereDef::AtmosphereDef(const char* name_, int32_t orientation_, bool backLayer_)
    : name(name_), orientation(orientation_), backLayer(backLayer_) {}

// The instance keeps a pointer to this definition and reads its sound scripts on update, so the
// definition must outlive it.
AtmosphereInstance* AtmosphereDef::newInstance() {
    return new AtmosphereInstance(this);
}

// ----------------------------------------------------- AtmosphereXMLHandler

void AtmosphereXMLHandler::startElement(const String& tag, StringMap& attributes) {
    const String* name = attribute(attributes, "name");
    const bool named = name && name->text();
    // Spout and soundScript elements attach to the current atmosphere, so they count only after a
    // named one has opened; otherwise they are dropped.
    if (tag.equals("atmosphere")) {
        // An unnamed one could never be found; its children go nowhere.
        current = nullptr;
        if (!named)
            return;
        // A word none of these is would place the atmosphere somewhere else.
        const int orientation = attributeWord(attributes, "orientation", kOrientationWords, 4);
        // "bottom" is word 1 of kLayerWords; index 0, also the fallback passed here, means the
        // front layer.
        const bool back = attributeWord(attributes, "layer", kLayerWords, 0) == 1;
        store(name->text(), new AtmosphereDef(name->text(), kOrientations[orientation], back));
    } else if (tag.equals("spout")) {
        if (!current || !named)
            return;
        if (SpoutDef* spout =
                requireNamed(SpoutXMLHandler::instance()->find(*name), "spout", name->text()))
            current->spouts.push(spout);
    } else if (tag.equals("soundScript")) {
        if (!current || !named)
            return;
        if (SoundScript* script = requireNamed(SoundManager::instance()->findScript(name->text()),
                                               "sound script", name->text()))
            current->soundScripts.push(script);
    }
}

// ------------------------------------------------------- AtmosphereInstance

AtmosphereInstance::AtmosphereInstance(AtmosphereDef* definition_)
    : definition(definition_), soundStarted(false) {
    for (int i = 0; i < definition->spouts.size(); ++i) {
        SpoutDef* spout = definition->spouts.at(i);
        // Its initial particles appear at (0, 0), before it is placed.
        SpoutEmitter* emitter = spout->newEmitter(0, 0);
        const float left = BoundsRect::kLeft, right = BoundsRect::kRight;
        const float top = BoundsRect::kTop, bottom = BoundsRect::kBottom;
        const float cx = BoundsRect::kCentreX, cy = BoundsRect::kCentreY;
        const float hw = BoundsRect::kHalfWidth, hh = BoundsRect::kHalfHeight;
        // For an edge, the origin is the edge's middle and the range is half the field along it
        // and zero across it. The origin belongs to this emitter alone, while the range is set on
        // the spout definition, which other emitters of that spout share.
        switch (definition->orientation) {
            case kOrientLeft:
                emitter->setOrigin(roundHalfDown(left), roundHalfDown(cy));
                spout->setSpawnRange(0.0f, hh);
                break;
            case kOrientRight:
                emitter->setOrigin(roundHalfDown(right), roundHalfDown(cy));
                spout->setSpawnRange(0.0f, hh);
                break;
            case kOrientTop:
                emitter->setOrigin(roundHalfDown(cx), roundHalfDown(top));
                spout->setSpawnRange(hw, 0.0f);
                break;
            case kOrientBottom:
                emitter->setOrigin(roundHalfDown(cx), roundHalfDown(bottom));
                spout->setSpawnRange(hw, 0.0f);
                break;
            case kOrientCentred:
                emitter->setOrigin(roundHalfDown(cx), roundHalfDown(cy));
                spout->setSpawnRange(hw, hh);
                break;
            // Any other value leaves the emitter at (0, 0) and the spout's range as it was.
            default:
                break;
        }
        emitters.push(emitter);
    }
}

AtmosphereInstance::~AtmosphereInstance() = default;

void AtmosphereInstance::update(float dt) {
    // The flag makes this run once per start. The scripts are cloned because the definition keeps
    // its own for later starts and other instances.
    if (!soundStarted) {
        soundStarted = true;
        SoundManager* sounds = SoundManager::instance();
        for (int i = 0; i < definition->soundScripts.size(); ++i)
            sounds->addRunningScript(definition->soundScripts.at(i)->clone());
    }
    for (int i = 0; i < emitters.size(); ++i)
        emitters.at(i)->update(dt);
}

void AtmosphereInstance::draw(Canvas& canvas) {
    for (int i = 0; i < emitters.size(); ++i)
        emitters.at(i)->draw(canvas);
}

void AtmosphereInstance::reset() {
    // Makes the next update hand over fresh clones of the sound scripts.
    soundStarted = false;
    for (int i = 0; i < emitters.size(); ++i)
        emitters.at(i)->restart();
}

// -------------------------------------------------------- ContinuousSparkle

ContinuousSparkle::ContinuousSparkle() {
    allocateParticles(1);
    Particle& p = particles[0];
    p.radius = 2.0f;
    // PointDistanceConstraint scales its correction by weight, so a small weight makes the
    // particle lag. At squared distance 9 with target 3 the factor is 2 * (3/12 - 0.5) = -0.5;
    // times 0.1, and with a restitution of 1, each call closes 5% of the gap.
    p.weight = 0.1f;
    if (SpoutDef* def = SpoutXMLHandler::instance()->find(String(kContinuousSparkleSpout)))
        p.emitter.reset(def->newEmitter(0, 0));
    gravityOn = false;
}

void ContinuousSparkle::collide() {
    // Built anew on each call so that it follows the current centre. The 3 is a squared distance,
    // about 1.73 units, and Exactly also pushes the particle outward when it is nearer than that.
    PointDistanceConstraint tie(&particles[0], centre.x, centre.y, 3.0f, Exactly);
    tie.apply();
}

// Advances only the sprite and the trail; unlike Mortar::update it does not step the particle's
// position.
void ContinuousSparkle::update(float dt) {
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.isFree())
            continue;
        if (p.sprite)
            p.sprite->update(dt);
        if (p.emitter)
            p.emitter->update(dt);
    }
}

void ContinuousSparkle::draw(Canvas& canvas) {
    // Only drawing depends on enabled; update goes on advancing the trail.
    if (!enabled)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.isFree() || !p.sprite)
            continue;
        const IntPoint s = worldToScreen(p.position);
        p.sprite->x = s.x;
        p.sprite->y = s.y;
        p.sprite->draw(canvas);
    }
    drawTrails(*this, canvas);
}

// ------------------------------------------------------------------- Mortar

Mortar::Mortar(int particleCount) : fuseClock(0.0f), burst(false) {
    // A negative count becomes zero, as the cast would otherwise turn it into a huge one.
    allocateParticles(particleCount > 0 ? static_cast<uint32_t>(particleCount) : 0);
    gravity.set(0.0f, -35.0f);
    fuseTime = randomFloat(0.6f, 1.2f);
    for (uint32_t i = 0; i < count; ++i) {
        particles[i].radius = 1.0f;
        // All records start free; the first becomes the shell and the rest wait for the burst.
        particles[i].state = Particle::kStateFree;
    }
    if (count == 0)
        return;
    Particle& shell = particles[0];
    shell.state = Particle::kStateLive;
    const float x = randomFloat(-5.0f, 5.0f);
    shell.position.set(x, -24.0f);
    const float dx = randomFloat(-1.0f, 1.0f);
    const float dy = randomFloat(-2.0f, -1.0f);
    // Motion per step is position minus previous, so a previous point below the shell sends it up:
    // dy = -1.5 gives 1.5 units upward, before gravity.
    shell.previous.set(shell.position.x + dx, shell.position.y + dy);
    shell.emitter.reset(trailAt(kMortarShellSpout, shell.position));
}

void Mortar::update(float dt) {
    fuseClock += dt;
    // Tested before the step, so new sparks already move in the update that creates them.
    if (fuseClock > fuseTime && !burst)
        explode();
    beginStep();
    applyForces(dt);
    integrate(dt);
    collide();
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.isFree() || !p.emitter)
            continue;
        p.emitter->update(dt);
        // The end of its trail is what frees a particle, and isFinished relies on that. The
        // shell's trail therefore has to outlast the fuse, up to 1.2, or the mortar counts as
        // finished before it bursts.
        if (p.emitter->isFinished()) {
            p.emitter.reset();
            p.state = Particle::kStateFree;
        }
    }
}

void Mortar::explode() {
    burst = true;
    if (count == 0)
        return;
    Particle& shell = particles[0];
    // The flash goes to the host, which owns it from here, so it can outlive this mortar.
    if (SpoutEmitter* flash = trailAt(kBombFlashSpout, shell.position))
        EffectHost::instance()->addEmitter(flash);
    SoundManager::instance()->playSound(kMortarReportSound, 0);
    shell.emitter.reset();
    // A copy, not a reference: the shell is also the first spark, and the loop moves it before the
    // other sparks read the centre.
    const Vec2 c = shell.position;
    const char* spark = kSparkImages[platform::nextRandom() % 4];
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        // With previous at the centre, the random offset is also the spark's velocity, up to 1
        // unit per step on each axis.
        p.previous = c;
        const float dx = randomFloat(-1.0f, 1.0f);
        const float dy = randomFloat(-1.0f, 1.0f);
        p.position.set(c.x + dx, c.y + dy);
        p.emitter.reset(trailAt(spark, p.position));
        // A spark without a trail would never fade, so it is not shown at all.
        p.state = p.emitter ? Particle::kStateLive : Particle::kStateFree;
    }
}

// False while the shell climbs, since it is live; true from the start for a mortar with no
// particles.
bool Mortar::isFinished() const {
    for (uint32_t i = 0; i < count; ++i)
        if (!particles[i].isFree())
            return false;
    return true;
}

// Nothing constrains the shell or sparks, which pass through each other and beyond the field.
void Mortar::collide() {}

void Mortar::draw(Canvas& canvas) {
    if (enabled)
        drawTrails(*this, canvas);
}
