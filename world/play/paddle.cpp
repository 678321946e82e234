/*
 * Turns mouse points into a chain of segments taken from a fixed pool, which a pair constraint
 * keeps the balls off. A stroke starts at segment 0, and each extension fills the following slots
 * from the last point laid until the pool runs out. The play host must exist before a paddle is
 * built, since the constructor registers the constraint there.
 */
#include "world/play/paddle.h"

#include "engine/app.h"
#include "engine/core/random.h"
#include "engine/files/asked_name.h"
#include "engine/fx/constraints.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/drawn_image.h"
#include "engine/gfx/sprite.h"
#include "world/effects/play_effects.h"
#include "world/play/play_host.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kPaddleEffectSparkleSpout(AskedName::kSpout, "paddleEffectSparkle");
const AskedName kPaddleSegmentSparkleSpout(AskedName::kSpout, "paddleSegmentSparkle");

}  // namespace

const char* const Paddle::kInkImageNames[kInkImageCount] = {"ink01", "ink02",      "ink03",
                                                            "ink04", "inkFaint01", "inkFaint02"};

namespace {
const DrawnImage kInkImages(DrawnImage::kAlpha, Paddle::kInkImageNames);
}  // namespace

Paddle::Paddle(ParticleSystem* balls) {
    allocateParticles(kSegmentCount);
    bounceMask = 0;
    collisionMask = 4;
    fixedSpeed = false;
    speed = 0.0f;
    gravityOn = false;
    visible = false;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& segment = particles[i];
        segment.radius = 1.0f;
        segment.emitter.reset(newSpoutEmitter(kPaddleSegmentSparkleSpout, IntPoint(0, 0)));
        segment.state = Particle::kStateFree;
        segment.pinned = true;
        segment.weight = 0.0f;
    }
    // The host gets only the pointer for its list; the paddle keeps ownership and deletes the
    // constraint itself.
    collision = new SystemPairCollisions(this, balls);
    PlayHost::instance()->addConstraint(collision);
    // An undefined sparkle starts nothing rather than leaving a hole here.
    if (SpoutDef* sparkle = SpoutXMLHandler::instance()->find(String(kPaddleEffectSparkleSpout)))
        effectSpouts.push_back(sparkle);
}

Paddle::~Paddle() {
    // The host may already be gone; if not, it must drop the pointer before the delete, or it
    // would apply a dead constraint.
    if (PlayHost* host = PlayHost::instance())
        host->removeConstraint(collision);
    delete collision;
}

int Paddle::inkImageIndex(int segment) {
    // With 50 segments and 8 faint ones this is 42: segment 41 shows picture 1, segment 42 picture
    // 4 and segment 43 picture 5.
    int firstFaint = kSegmentCount - kFaintSegments;
    if (segment < firstFaint)
        return segment % 4;
    return 4 + (segment - firstFaint) % 2;
}

void Paddle::draw(Canvas& canvas) {
    if (!enabled)
        return;
    if (!inkSpritesMade_) {
        for (int k = 0; k < kInkImageCount; ++k)
            inkSprites_[k].reset(new AlphaSurfaceSprite(kInkImageNames[k]));
        inkSpritesMade_ = true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        Particle& segment = particles[i];
        if (segment.isFree())
            continue;
        // Segments with the same picture share one sprite, which is moved and drawn for each in
        // turn.
        AlphaSurfaceSprite& ink = *inkSprites_[inkImageIndex(static_cast<int>(i))];
        IntPoint at = screenPoint(segment.position);
        ink.x = at.x;
        ink.y = at.y;
        ink.draw(canvas);
    }
    drawParticleTrails(*this, canvas);
}

bool Paddle::inStrokeArea(const Vec2& point) const {
    // The area reaches one segment radius beyond the ball square on each side, so ink can still
    // cover its edge.
    float half = kBallSquare + particles[0].radius;
    WorldBoundsConstraint area(nullptr, half, half);  // only its box is asked
    return area.contains(point);
}

void Paddle::sparkleAt(const Vec2& point) {
    IntPoint at = screenPoint(point);
    for (SpoutDef* def : effectSpouts) {
        SpoutEmitter* emitter = def->newEmitter(at.x, at.y);
        emitter->front = true;
        App::instance()->effectLayer()->addEmitter(emitter);
    }
}

void Paddle::laySegment(const Vec2& point) {
    Particle& segment = particles[lastSegment];
    // The position is kept even outside the area, because the next extension starts from it; a
    // stroke can leave the area and come back, using up ink on the way.
    segment.position = point;
    if (inStrokeArea(point)) {
        segment.state = Particle::kStateLive;
        sparkleAt(point);
    } else {
        segment.state = Particle::kStateFree;
    }
}

bool Paddle::startStroke(const Vec2& point) {
    lastSegment = 0;
    laySegment(point);
    // Segments left from the previous stroke are freed, so only the new first point can be live
    // until the stroke is extended.
    for (uint32_t i = 1; i < count; ++i) {
        particles[i].state = Particle::kStateFree;
        if (particles[i].emitter)
            particles[i].emitter->restart();
    }
    // A new stroke ends any suspension the stuck-ball rule set.
    collisionPause = 0;
    return true;
}

void Paddle::extendStroke(const Vec2& target) {
    int total = static_cast<int>(count);
    if (lastSegment + 1 == total)
        return;  // the ink of this stroke is spent
    Vec2 start = particles[lastSegment].position;
    Vec2 d = target;
    d.subtract(start);
    float len = d.dot(d) == 0 ? 0.0f : d.length();
    // Segments lie about half a radius apart: with radius 1 a drag of 2 units gives n = 4 and
    // points at 0, 0.5, 1 and 1.5 from the old end.
    float h = particles[0].radius * 0.5f;
    float q = h == 0 ? 0.0f : len / h;
    int n = roundHalfDown(q);
    // A very short or zero move still lays one segment, on the old end, and so spends ink; it also
    // keeps the division below from dividing by zero.
    if (n <= 0)
        n = 1;
    Vec2 step = d;
    step.scale(1.0f / static_cast<float>(n));
    // Points from i = 0: the first lies on the old end and the target itself
    // is never laid; the next call goes on from the last point laid.
    for (int i = 0; i < n && lastSegment + 1 < total; ++i) {
        // Advanced first, since laySegment writes to the slot lastSegment names.
        ++lastSegment;
        Vec2 point = step;
        point.scale(static_cast<float>(i));
        point.add(start);
        laySegment(point);
    }
}
