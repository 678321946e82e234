/*
 * Builds sprite-particle effects from XML attributes and runs them. A definition is shared by its
 * emitters, while an emitter has its own clock and a ring of 32 slots in which new particles
 * overwrite the oldest ones. An update pays for spawns from a timer, then ages and moves the live
 * slots, with velocity held as the gap between previous and current position. Drawing reuses the
 * definition's one image, setting its place, time and alpha for a particle just before drawing it,
 * so settings left on that image carry over to the next user.
 */
#include "engine/fx/spout.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <type_traits>

#include "engine/core/random.h"
#include "engine/files/attributes.h"
#include "engine/gfx/sprite.h"

namespace {

// A present spout number that is refused reads as 0, not as the field's
// default (unlike the other readers).
template <typename T>
void readNumber(const StringMap& attributes, const char* key, Quantity quantity, T& field) {
    // An absent attribute leaves the field as the SpoutDef constructor set it.
    if (!hasAttribute(attributes, key))
        return;
    if constexpr (std::is_same_v<T, int32_t>)
        field = attributeInt(attributes, key, quantity, 0);
    else
        field = attributeFloat(attributes, key, quantity, 0.0f);
}

void readFlag(const StringMap& attributes, const char* key, bool& field) {
    field = attributeUnlessFalse(attributes, key, field);
}

// Adds without running past INT_MAX, so that a huge burst still counts.
int32_t addCapped(int32_t a, int32_t b) {
    // Compares before adding, because a + b itself could overflow. It relies on b not being
    // negative, which spawn ensures by returning early for n of 0 or less.
    return a > INT_MAX - b ? INT_MAX : a + b;
}

}  // namespace

// ---------------------------------------------------------------- SpoutDef

SpoutDef::SpoutDef(const char* name_, Sprite* image_)
    : name(name_),
      image(image_),
      reverseDraw(false),
      hasLifespan(false),
      lifespan(0.0f),
      spawnDelay(0.033f),
      spawnVelocityRange(true),
      spawnAgeRange(0.0f),
      preAgeRange(0.0f),
      rotation(0.0f),
      expansion(1.0f),
      particleLifespan(1.0f),
      fade(kFadeNone),
      maxParticles(-1),
      initialParticles(0),
      worldBox(false),
      worldBounce(false),
      randomImageRotation(false),
      worldClip(false) {}

SpoutDef::~SpoutDef() = default;

SpoutEmitter* SpoutDef::newEmitter(int x, int y) {
    return new SpoutEmitter(this, x, y);
}

void SpoutDef::setSpawnRange(float x, float y) {
    spawnRange.set(x, y);
}

void SpoutDef::readAttributes(const StringMap& attributes) {
    // The two ranges below are scaled by these, whatever order the file
    // writes the attributes in.
    readNumber(attributes, "particleLifespan", Quantity::kSeconds, particleLifespan);
    readNumber(attributes, "spawnDelay", Quantity::kSeconds, spawnDelay);

    readFlag(attributes, "reverseDraw", reverseDraw);
    // Presence is kept in its own flag, as 0 is a possible lifespan and can't stand for "no
    // limit".
    if (hasAttribute(attributes, "lifespan"))
        hasLifespan = true;
    readNumber(attributes, "lifespan", Quantity::kSeconds, lifespan);
    attributePoint(attributes, "spawnOffset", Quantity::kPixels, spawnOffset);
    attributePoint(attributes, "spawnRange", Quantity::kPixels, spawnRange);
    spawnVelocityRange = attributeExactlyTrue(attributes, "spawnVelocityRange", spawnVelocityRange);
    // Given as a multiple of the particle lifespan and stored in seconds: 0.5 with a lifespan of 2
    // becomes 1. preAgeRange is scaled by spawnDelay in the same way.
    if (hasAttribute(attributes, "spawnAgeRange"))
        spawnAgeRange = attributeFloat(attributes, "spawnAgeRange", Quantity::kTimeMultiple, 0.0f) *
                        particleLifespan;
    if (hasAttribute(attributes, "preAgeRange"))
        preAgeRange =
            attributeFloat(attributes, "preAgeRange", Quantity::kTimeMultiple, 0.0f) * spawnDelay;
    attributePoint(attributes, "force", Quantity::kPixels, force);
    attributePoint(attributes, "initialVelocity", Quantity::kPixels, initialVelocity);
    readNumber(attributes, "rotation", Quantity::kDegrees, rotation);
    readNumber(attributes, "expansion", Quantity::kRatio, expansion);
    // The fades' words, from kFadeIn on; none given, no fade.
    static const char* const kFadeWords[] = {"in", "out", "in-out"};
    // The word's index plus kFadeIn is the enum value, so the word list must keep the enum's
    // order: "out" has index 1 and gives 2, kFadeOut. The fallback of -1 lands on kFadeNone.
    if (hasAttribute(attributes, "fade"))
        fade = static_cast<int32_t>(kFadeIn) +
               attributeWord(attributes, "fade", kFadeWords, kFadeNone - kFadeIn);
    readNumber(attributes, "maxParticles", Quantity::kParticleLimit, maxParticles);
    readNumber(attributes, "initialParticles", Quantity::kCount, initialParticles);
    readFlag(attributes, "worldBox", worldBox);
    readFlag(attributes, "worldBounce", worldBounce);
    readFlag(attributes, "randomImageRotation", randomImageRotation);
    attributePoint(attributes, "scroll", Quantity::kPixels, scroll);
    readFlag(attributes, "worldClip", worldClip);
}

// ---------------------------------------------------------- SpoutXMLHandler

void SpoutXMLHandler::startElement(const String& tag, StringMap& attributes) {
    if (!tag.equals("spout"))
        return;
    const String* name = attribute(attributes, "name");
    if (!name || !name->text())
        return;  // nothing could ever find it
    Sprite* image = createDrawable(attributes, false);
    // The definition takes ownership of the image; the raw pointer is used afterwards just for the
    // check below. The definition is stored first and filled after that, so the library must hold
    // this very object.
    SpoutDef* def = new SpoutDef(name->text(), image);
    store(name->text(), def);
    def->readAttributes(attributes);
    if (def->fade != kFadeNone && image && textEquals(image->typeName(), "surface")) {
        // Fading sets the alpha of the one opaque image every user shares.
        std::cerr << "spout \"" << name->text() << "\" fades a plain surface; use alphaSurface\n";
    }
}

// ------------------------------------------------------------- SpoutEmitter

SpoutEmitter::SpoutEmitter(SpoutDef* definition_, int x, int y)
    : definition(definition_),
      origin(x, y),
      age(0.0f),
      spawnTimer(0.0f),
      ringIndex(0),
      spawned(0),
      front(false) {
    for (int k = 0; k < kRingSize; ++k) {
        particleAge[k] = 0.0f;
        alive[k] = false;
    }
    // Spawns the initial particles at once, so origin, ringIndex and spawned must be set before
    // this call.
    restart();
}

void SpoutEmitter::restart() {
    for (int k = 0; k < kRingSize; ++k)
        alive[k] = false;
    if (definition->initialParticles > 0)
        spawn(definition->initialParticles);
    // A random head start keeps emitters created together from spawning in step. Starting at 0.25
    // with a delay of 0.1, the timer pays for at least two particles on the first update, limits
    // permitting.
    spawnTimer = randomFloat(0.0f, definition->preAgeRange);
}

void SpoutEmitter::spawn(int n) {
    if (n <= 0)
        return;
    const SpoutDef& d = *definition;
    // Counts the whole burst, including particles skipped below, because maxParticles limits how
    // many are spawned, not how many are alive.
    spawned = addCapped(spawned, n);
    // Only the newest kRingSize spawns can survive the ring: skip the rest.
    if (n > kRingSize) {
        // Moves the ring as if the skipped spawns had been written. From index 5 with n of 40, 8
        // are skipped, writing starts at 13 and after 32 slots ends at 13 again, just as 40 single
        // spawns would. The inner modulo keeps the sum small enough not to overflow.
        ringIndex = static_cast<int32_t>((ringIndex + (n - kRingSize) % kRingSize) % kRingSize);
        n = kRingSize;
    }
    const float sx = static_cast<float>(origin.x + d.spawnOffset.x);
    const float sy = static_cast<float>(origin.y + d.spawnOffset.y);
    for (int i = 0; i < n; ++i) {
        const int k = ringIndex;
        // A particle may start partly aged, so those of one burst don't die together.
        particleAge[k] = d.spawnAgeRange != 0.0f ? randomFloat(0.0f, d.spawnAgeRange) : 0.0f;
        alive[k] = true;
        Vec2& position = particlePosition[k];
        Vec2& previous = particlePrevious[k];
        position.set(sx, sy);
        // previous stays at the spawn point while position is scattered, so by default the scatter
        // is also the first velocity: a particle placed 6 pixels to the right keeps moving right.
        // Clearing spawnVelocityRange starts it at rest.
        previous.set(sx, sy);
        if (d.spawnRange.x != 0.0f)
            position.x += randomFloat(-d.spawnRange.x, d.spawnRange.x);
        if (d.spawnRange.y != 0.0f)
            position.y += randomFloat(-d.spawnRange.y, d.spawnRange.y);
        if (!d.spawnVelocityRange)
            previous = position;
        // Overrides both cases above. The value is a displacement per update and isn't multiplied
        // by dt.
        if (d.initialVelocity.x != 0.0f || d.initialVelocity.y != 0.0f)
            previous.set(position.x - d.initialVelocity.x, position.y - d.initialVelocity.y);
        // ringIndex is the next slot to write and, once the ring has filled, the oldest one; a
        // live particle there is replaced.
        ringIndex = (k + 1) % kRingSize;
    }
}

// Counts the spawns the timer pays for, taking the delay off the timer for
// each; bounded so that a tiny delay or a huge dt cannot spin for long.
int SpoutEmitter::spawnsDue() {
    const SpoutDef& d = *definition;
    const float delay = d.spawnDelay;
    const bool budgeted = d.maxParticles != -1;
    // Worked out in 64 bits so the subtraction can't overflow. update calls this only while
    // spawned is below maxParticles, so a budgeted call has at least 1 left.
    const int64_t budget = budgeted ? static_cast<int64_t>(d.maxParticles) - spawned : INT_MAX;
    int64_t n = 0;
    const int exactSteps = 4096;
    // The comparison is strict, so a timer equal to the delay waits for the next update. A timer
    // of 0.1 with a delay of 0.033 pays for three spawns and keeps about 0.001.
    while (spawnTimer > delay) {
        if (n >= exactSteps) {
            // Settle the rest in one go: whole delays that keep the timer above 0.
            double whole = std::floor(static_cast<double>(spawnTimer) / delay);
            // Matches the strict comparison of the loop: 10 seconds at a delay of 2 divide into 5,
            // but the fifth would empty the timer, so 4 are taken and 2 seconds remain.
            if (static_cast<double>(spawnTimer) - whole * delay <= 0.0)
                whole -= 1.0;
            // At least one delay is taken, so the count grows on each pass and ends at a limit
            // even if rounding leaves the timer unchanged.
            if (whole < 1.0)
                whole = 1.0;
            int64_t extra =
                whole > static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int64_t>(whole);
            if (budgeted && n + extra >= budget)
                extra = budget - n;
            if (n + extra > INT_MAX)
                extra = INT_MAX - n;
            n += extra;
            spawnTimer = static_cast<float>(static_cast<double>(spawnTimer) -
                                            extra * static_cast<double>(delay));
            if ((budgeted && n >= budget) || n >= INT_MAX)
                break;
            // Rounding to float may leave the timer above the delay, so the condition is tested
            // again.
            continue;
        }
        ++n;
        spawnTimer -= delay;
        if (budgeted && n >= budget)
            break;
    }
    return static_cast<int>(n);
}

void SpoutEmitter::update(float dt) {
    const SpoutDef& d = *definition;
    age += dt;
    // The lifespan and the particle limit stop new spawns only; particles already alive go on
    // below until they age out or are clipped.
    const bool mayspawn =
        (!d.hasLifespan || age <= d.lifespan) && (d.maxParticles == -1 || spawned < d.maxParticles);
    if (mayspawn) {
        spawnTimer += dt;
        int n;
        // Without a positive delay one particle is spawned per update. spawnsDue can't take this
        // case, as subtracting 0 would never bring the timer down.
        if (d.spawnDelay <= 0.0f) {
            n = 1;
            spawnTimer = 0.0f;
        } else {
            n = spawnsDue();
        }
        spawn(n);
    }

    const float fx = d.force.x * dt;
    const float fy = d.force.y * dt;
    const float sx = static_cast<float>(origin.x + d.spawnOffset.x);
    const float sy = static_cast<float>(origin.y + d.spawnOffset.y);
    for (int k = 0; k < kRingSize; ++k) {
        if (!alive[k])
            continue;
        particleAge[k] += dt;
        if (particleAge[k] > d.particleLifespan) {
            alive[k] = false;
            continue;
        }
        Vec2& position = particlePosition[k];
        Vec2& previous = particlePrevious[k];
        // Without rotation a particle keeps its velocity, and expansion multiplies that velocity
        // once per update. With rotation it circles the spawn point, and expansion multiplies its
        // distance from there. A rotation of 90 at dt 0.1 turns it 9 degrees.
        if (d.rotation == 0.0f) {
            Vec2 v(position.x - previous.x + fx, position.y - previous.y + fy);
            v.scale(d.expansion);
            previous = position;
            position.add(v);
            if (d.worldBox || d.worldBounce)
                clampToBounds(k);
            if (d.worldClip && !BoundsRect::contains(position.x, position.y))
                alive[k] = false;
        } else {
            Vec2 r(position.x - sx, position.y - sy);
            r.rotateDegrees(d.rotation * dt);
            r.scale(d.expansion);
            previous = position;
            position.set(sx + r.x + fx, sy + r.y + fy);
        }
    }
}

void SpoutEmitter::clampToBounds(int k) {
    const SpoutDef& d = *definition;
    enum Edge { kEdgeNone, kEdgeLeft, kEdgeRight, kEdgeTop, kEdgeBottom };
    int hw = 0;
    int hh = 0;
    if (d.image) {
        // The image may be animated and change size with time, so it is set to this particle's age
        // before being measured. With no image the half sizes stay 0 and the bare point is
        // clamped.
        d.image->setTime(particleAge[k]);
        hw = d.image->width() / 2;
        hh = d.image->height() / 2;
    }
    Vec2& position = particlePosition[k];
    Vec2& previous = particlePrevious[k];
    const Vec2 unclamped = position;
    Edge edge = kEdgeNone;
    // Low then high edge of one axis; the last clamp names the edge.
    auto clampAxis = [&edge](float& v, float low, float high, Edge lowEdge, Edge highEdge) {
        if (v < low) {
            v = low;
            edge = lowEdge;
        }
        if (v > high) {
            v = high;
            edge = highEdge;
        }
    };
    // x goes before y, so in a corner the y edge wins and a bounce there reverses y alone.
    clampAxis(position.x, BoundsRect::kLeft + hw, BoundsRect::kRight - hw, kEdgeLeft, kEdgeRight);
    clampAxis(position.y, BoundsRect::kTop + hh, BoundsRect::kBottom - hh, kEdgeTop, kEdgeBottom);
    if (edge == kEdgeNone)
        return;
    if (d.worldBounce) {
        // The step as it was before clamping, since the clamped one has lost the part beyond the
        // edge. A step of 10 into the right edge becomes -6 here, and the scaling below leaves
        // -5.1 as the velocity for the next update.
        Vec2 w(unclamped.x - previous.x, unclamped.y - previous.y);
        if (edge == kEdgeLeft || edge == kEdgeRight)
            w.x = -w.x;
        else
            w.y = -w.y;
        w.scale(0.6f);
        previous.set(position.x - w.x, position.y - w.y);
    }
    position.set(previous.x + 0.85f * (position.x - previous.x),
                 previous.y + 0.85f * (position.y - previous.y));
}

void SpoutEmitter::draw(Canvas& canvas) {
    const SpoutDef& d = *definition;
    Sprite* image = d.image.get();
    if (!image)
        return;
    for (int i = 0; i < kRingSize; ++i) {
        // The normal order starts at the oldest slot so that newer particles cover older ones:
        // with ringIndex 5 it runs 5 to 31, then 0 to 4. reverseDraw runs from slot 31 down to 0
        // whatever ringIndex is.
        const int k = d.reverseDraw ? kRingSize - 1 - i : (ringIndex + i) % kRingSize;
        if (!alive[k])
            continue;
        const float age_ = particleAge[k];
        image->x = roundHalfDown(particlePosition[k].x);
        image->y = roundHalfDown(particlePosition[k].y);
        if (d.fade != kFadeNone && d.particleLifespan > 0.0f) {
            const float t = age_ / d.particleLifespan;
            float a;
            if (d.fade == kFadeIn) {
                a = t;
            } else if (d.fade == kFadeOut) {
                a = 1.0f - t;
            } else {
                // Rises to full at half the lifespan and falls again: with a lifespan of 2, ages
                // 0.5 and 1.5 both give 0.5, an alpha of 127.
                a = 2.0f * t;
                if (a > 1.0f)
                    a = 2.0f - 2.0f * t;
            }
            image->setAlpha(static_cast<int>(a * 255.0f));
        }
        image->setTime(age_);
        // The turn depends on the slot, not on a random draw, so a particle keeps its angle from
        // frame to frame; slots 0 to 3 get 0, 90, 180 and 270 degrees.
        if (d.randomImageRotation)
            image->setAngle((k * 90) % 360);
        if (d.scroll.x != 0.0f || d.scroll.y != 0.0f) {
            // The source window slides with age and keeps its size: a scroll of 20 at age 0.5
            // shifts it by 10 pixels.
            const int sx = roundHalfDown(d.scroll.x * age_);
            const int sy = roundHalfDown(d.scroll.y * age_);
            image->setSourceRect(sx, sx + image->width(), sy, sy + image->height());
        }
        image->draw(canvas);
    }
}

// Live particles hold the emitter open even after spawning has ended. With neither a lifespan nor
// a particle limit it doesn't finish, even while the ring is empty.
bool SpoutEmitter::isFinished() const {
    for (int k = 0; k < kRingSize; ++k)
        if (alive[k])
            return false;
    const SpoutDef& d = *definition;
    if (d.hasLifespan && age >= d.lifespan)
        return true;
    if (d.maxParticles != -1 && spawned >= d.maxParticles)
        return true;
    return false;
}

// Live particles stay where they are unless the definition rotates; then they circle the new spawn
// point from the next update on.
void SpoutEmitter::setOrigin(int x, int y) {
    origin = IntPoint(x, y);
}

// Ends spawning but lets live particles play out: the age meets isFinished's test at once, and the
// next positive dt takes it past update's limit. Without a lifespan this does nothing.
void SpoutEmitter::expire() {
    if (definition->hasLifespan)
        age = definition->lifespan;
}

SpoutEmitter* SpoutEmitter::clone() const {
    // The member-wise copy duplicates the ring and the clocks, so the clone carries on from the
    // same moment, while the definition stays shared. The caller owns the result.
    return new SpoutEmitter(*this);
}
