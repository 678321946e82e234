#include "world/obstacles/shapes.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/fx/particle_system.h"
#include "world/obstacles/obstacle_def.h"
#include "world/obstacles/obstacle_owner.h"

namespace {

// Contact flag bits a shape sets: touched an obstacle, touched something.
constexpr uint32_t kObstacleContactFlags = 0x10 | kContactOther;

Vec2 minus(const Vec2& a, const Vec2& b) {
    return Vec2(a.x - b.x, a.y - b.y);
}

Vec2 plus(const Vec2& a, const Vec2& b) {
    return Vec2(a.x + b.x, a.y + b.y);
}

Vec2 times(const Vec2& a, float f) {
    return Vec2(a.x * f, a.y * f);
}

// The offset v scaled to length. A zero offset has no direction: it is
// taken as a tiny step along x.
Vec2 scaledTo(Vec2 v, float length) {
    const float squared = v.dot(v);
    float current = std::sqrt(squared);
    if (squared == 0.0f || current == 0.0f) {
        v.x += 0.0001f;
        current = 0.0001f;
    }
    return times(v, length / current);
}

}  // namespace

// Shared steps of every shape's collide pass.
namespace {

// Whether the obstacle collides at all now.
bool collides(const Obstacle& obstacle) {
    const ObstacleState* st = obstacle.currentState();
    return obstacle.active && st && st->tangible;
}

// A solid contact pushes the particle out; a pass-through ball flies through
// a breakable block (unless only bombs break the state).
bool isSolid(const Obstacle& obstacle, const Particle& p) {
    const ObstacleState* st = obstacle.currentState();
    return st->bouncy && !(p.passThrough && obstacle.def->breakable && !st->bombableOnly);
}

// Marks and reports a contact; false when the pass must end (the contact
// broke the obstacle or made it intangible).
bool report(Obstacle& obstacle, ParticleSystem* system, int index, bool notify, bool mark = true) {
    if (mark)
        system->particle(index)->contactFlags |= kObstacleContactFlags;
    if (notify)
        obstacle.onParticleContact(system, index);
    return collides(obstacle);
}

// Offers every live particle that the obstacle's owner does not let pass,
// in index order, while the obstacle collides; touch returns false when the
// pass must end.
template <typename Touch>
void forEachLiveParticle(const Obstacle& obstacle, ParticleSystem* system, Touch touch) {
    if (!collides(obstacle))
        return;
    for (uint32_t i = 0; i < system->count; ++i) {
        Particle& p = system->particles[i];
        const int index = static_cast<int>(i);
        if (p.isFree() || (obstacle.owner && obstacle.owner->letsPass(obstacle, system, index)))
            continue;
        if (!touch(p, index))
            return;
    }
}

// A new obstacle of the same class at the same place, with the running
// state copied.
template <typename Shape>
Obstacle* cloneShape(const Shape& original) {
    Obstacle* copy = new Shape(original.def, original.level, original.position);
    copy->copyFrom(original);
    return copy;
}

}  // namespace

// ---- Sphere ---------------------------------------------------------------

Obstacle* SphereObstacle::clone() const {
    return cloneShape(*this);
}

void SphereObstacle::collide(ParticleSystem* system, bool notify) {
    forEachLiveParticle(*this, system, [&](Particle& p, int index) {
        const float reach = def->radius + p.radius;
        const Vec2 d = minus(p.position, position);
        if (!(d.dot(d) < reach * reach))
            return true;
        if (isSolid(*this, p))
            p.position = plus(position, scaledTo(d, reach));
        p.stepFactor -= system->wallFriction;
        return report(*this, system, index, notify);
    });
}

bool SphereObstacle::touchesParticle(ParticleSystem* system, int index, float margin) {
    const Particle& p = *system->particle(index);
    const float reach = def->radius + p.radius + margin;
    const Vec2 d = minus(p.position, position);
    return d.dot(d) < reach * reach;
}

bool SphereObstacle::touchesCircle(const Vec2& point, float circleRadius) {
    const float reach = circleRadius + def->radius;
    const Vec2 d = minus(point, position);
    return d.dot(d) < reach * reach;
}

// ---- Capsule --------------------------------------------------------------

namespace {

// A capsule's axis and directions, turned and mirrored with the obstacle.
struct CapsuleFrame {
    Vec2 p[2];        // axis ends, relative to the obstacle
    Vec2 outward[2];  // past each end, away from the other
    Vec2 normal;
    // No axis direction (start and end coincide, or lie so close that the
    // axis's squared length underflows): the capsule is a circle round p[0].
    bool point;
};

CapsuleFrame capsuleFrame(const Obstacle& obstacle) {
    const ObstacleDef& def = *obstacle.def;
    CapsuleFrame f;
    f.p[0] = def.start;
    f.p[1] = def.end;
    f.normal = def.axisNormal;
    // Decided on the normal itself: a zero normal would pass the band test
    // everywhere and let the capsule touch every ball.
    f.point = def.axisNormal.x == 0.0f && def.axisNormal.y == 0.0f;
    // Past the start lies -d (the normal turned by 270), past the end d.
    f.outward[0] = f.normal;
    f.outward[0].rotateQuarterTurns(270);
    f.outward[1] = f.normal;
    f.outward[1].rotateQuarterTurns(90);
    for (Vec2* v : {&f.p[0], &f.p[1], &f.outward[0], &f.outward[1], &f.normal})
        obstacle.orientVector(*v);
    return f;
}

enum class CapsuleRegion { kOutside, kEndCap, kSide };

// Where the offset d from the obstacle lies for a reach R; the end whose cap
// applies goes to end.
CapsuleRegion capsuleRegion(const CapsuleFrame& f, const Vec2& d, float reach, int& end) {
    const int ends = f.point ? 1 : 2;
    if (!f.point) {
        const Vec2 upper = plus(f.p[0], times(f.normal, reach));
        const Vec2 lower = minus(f.p[0], times(f.normal, reach));
        if (!(minus(d, upper).dot(f.normal) <= 0.0f && minus(d, lower).dot(f.normal) >= 0.0f))
            return CapsuleRegion::kOutside;
    }
    for (int k = 0; k < ends; ++k) {
        const Vec2 fromEnd = minus(d, f.p[k]);
        if (f.point || fromEnd.dot(f.outward[k]) > 0.0f) {
            end = k;
            return fromEnd.dot(fromEnd) <= reach * reach ? CapsuleRegion::kEndCap
                                                         : CapsuleRegion::kOutside;
        }
    }
    return CapsuleRegion::kSide;
}

}  // namespace

Obstacle* CapsuleObstacle::clone() const {
    return cloneShape(*this);
}

void CapsuleObstacle::collide(ParticleSystem* system, bool notify) {
    const CapsuleFrame f = capsuleFrame(*this);
    forEachLiveParticle(*this, system, [&](Particle& p, int index) {
        const float reach = p.radius + def->radius;
        const Vec2 d = minus(p.position, position);
        int end = 0;
        const CapsuleRegion region = capsuleRegion(f, d, reach, end);
        if (region == CapsuleRegion::kOutside)
            return true;
        if (isSolid(*this, p)) {
            if (region == CapsuleRegion::kEndCap) {
                p.position = plus(plus(position, f.p[end]), scaledTo(minus(d, f.p[end]), reach));
            } else {
                // Back onto the side the particle came from.
                Vec2 side = f.normal;
                if (minus(minus(p.previous, position), f.p[0]).dot(f.normal) < 0.0f)
                    side.scale(-1.0f);
                const Vec2 surface = plus(f.p[0], times(side, reach));
                p.position = minus(p.position, times(side, minus(d, surface).dot(side)));
            }
        }
        return report(*this, system, index, notify);
    });
}

bool CapsuleObstacle::touchesParticle(ParticleSystem* system, int index, float margin) {
    const Particle& p = *system->particle(index);
    return touchesCircle(p.position, margin + p.radius);
}

bool CapsuleObstacle::touchesCircle(const Vec2& point, float circleRadius) {
    int end = 0;
    return capsuleRegion(capsuleFrame(*this), minus(point, position), circleRadius + def->radius,
                         end) != CapsuleRegion::kOutside;
}

// ---- Box ------------------------------------------------------------------

Obstacle* BoxObstacle::clone() const {
    return cloneShape(*this);
}

void BoxObstacle::collide(ParticleSystem* system, bool notify) {
    collideAtDepth(system, notify, 0);
}

bool BoxObstacle::entersConveyer(const Particle& p) const {
    const Vec2 e = rotatedExtents();
    switch (quarterTurnIndex()) {
        case 0:
            return std::fabs(p.previous.x - position.x) <= e.x && p.previous.y < p.position.y;
        case 2:
            return std::fabs(p.previous.x - position.x) <= e.x && p.previous.y > p.position.y;
        case 1:
            return std::fabs(p.previous.y - position.y) <= e.y && p.previous.x < p.position.x;
        default:
            return std::fabs(p.previous.y - position.y) <= e.y && p.previous.x > p.position.x;
    }
}

void BoxObstacle::convey(Particle& p) {
    const Vec2 e = rotatedExtents();
    const int f = quarterTurnIndex();
    const Vec2 rel = minus(p.position, position);
    const float speed = minus(p.position, p.previous).length();
    float band = 0.0f;
    switch (f) {
        case 0:
            band = (e.x - rel.y) / 2.0f;
            break;
        case 1:
            band = (e.y - rel.x) / 2.0f;
            break;
        case 2:
            band = (e.x + rel.y) / 2.0f;
            break;
        default:
            band = (e.y + rel.x) / 2.0f;
            break;
    }
    band -= p.radius;
    if (band < 0.0f)
        band = 0.0f;
    // The band narrows as the particle travels: a funnel onto the centre line.
    if (f == 0 || f == 2) {
        if (std::fabs(rel.x) > band)
            p.position.x = position.x + std::copysign(band, rel.x);
    } else if (std::fabs(rel.y) > band) {
        p.position.y = position.y + std::copysign(band, rel.y);
    }
    p.previous = p.position;
    switch (f) {
        case 0:
            p.previous.y -= speed;
            break;
        case 1:
            p.previous.x -= speed;
            break;
        case 2:
            p.previous.y += speed;
            break;
        default:
            p.previous.x += speed;
            break;
    }
}

void BoxObstacle::collideAtDepth(ParticleSystem* system, bool notify, int seamDepth) {
    const Vec2 e = rotatedExtents();
    forEachLiveParticle(*this, system, [&](Particle& p, int index) {
        const float r = p.radius;
        Vec2 d = minus(p.integrated, position);
        if (!(std::fabs(d.x) < e.x + r && std::fabs(d.y) < e.y + r))
            return true;
        if (std::fabs(d.x) > e.x && std::fabs(d.y) > e.y) {
            // Near a corner: only the rounded corner counts.
            const Vec2 corner(d.x < 0.0f ? -e.x : e.x, d.y < 0.0f ? -e.y : e.y);
            const Vec2 v = minus(d, corner);
            if (!(v.dot(v) < r * r))
                return true;
            if (isSolid(*this, p)) {
                const float factor = safeDivide(r, safeSqrt(v.dot(v)));
                p.position = plus(plus(position, corner), times(v, factor));
                p.stepFactor -= system->wallFriction;
            }
            return report(*this, system, index, notify);
        }
        if (def->conveyer && entersConveyer(p)) {
            convey(p);
            system->collisionPause = 1;
            return report(*this, system, index, notify, false);
        }
        if (p.contactObject && seamDepth < kMaxSeamDepth) {
            // Another box met this particle on a face in this step: resolve
            // it once against a box of this size straddling the seam.
            const Obstacle* other = static_cast<const Obstacle*>(p.contactObject);
            const Vec2 q = other->position;
            const Vec2 f = other->rotatedExtents();
            Vec2 middle((position.x + q.x) / 2.0f, position.y);
            if (position.x + e.x == q.x + f.x || position.x - e.x == q.x - f.x)
                middle.set(position.x, (position.y + q.y) / 2.0f);
            std::unique_ptr<Obstacle> seam(clone());
            BoxObstacle* seamBox = static_cast<BoxObstacle*>(seam.get());
            seamBox->position = middle;
            p.contactObject = nullptr;
            seamBox->collideAtDepth(system, false, seamDepth + 1);
            // No particle may keep pointing at the temporary box.
            for (uint32_t k = 0; k < system->count; ++k)
                if (system->particles[k].contactObject == seamBox)
                    system->particles[k].contactObject = nullptr;
            p.contactObject = nullptr;
            return false;
        }
        if (isSolid(*this, p)) {
            const float px = (e.x + r) - std::fabs(d.x);
            const float py = (e.y + r) - std::fabs(d.y);
            if (px < py)
                d.x = d.x > 0.0f ? e.x + r : -(e.x + r);
            else
                d.y = d.y > 0.0f ? e.y + r : -(e.y + r);
            p.position = plus(position, d);
            p.stepFactor -= system->wallFriction;
        }
        p.contactObject = this;
        return report(*this, system, index, notify);
    });
}

bool BoxObstacle::touchesParticle(ParticleSystem* system, int index, float margin) {
    const Particle& p = *system->particle(index);
    const Vec2 e = rotatedExtents();
    const float m = margin + p.radius;
    const Vec2 d = minus(p.position, position);
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    if (!(ax < e.x + m && ay < e.y + m))
        return false;
    if (ax <= e.x || ay <= e.y)
        return true;
    const Vec2 v(ax - e.x, ay - e.y);
    return v.dot(v) < m * m;
}

bool BoxObstacle::touchesCircle(const Vec2& point, float circleRadius) {
    const Vec2 e = rotatedExtents();
    return position.x - e.x - circleRadius <= point.x &&
           point.x <= position.x + e.x + circleRadius &&
           position.y - e.y - circleRadius <= point.y && point.y <= position.y + e.y + circleRadius;
}

// ---- Corner ---------------------------------------------------------------

namespace {

enum class Leg { kLeft, kRight, kTop, kBottom };

// A wedge's triangle relative to the obstacle: V1 carries the right angle,
// the hypotenuse runs from V2 to V0, and the two legs are tried in order.
struct Wedge {
    Vec2 v[3];
    Vec2 edgeNormal[3];  // outward, unnormalised
    Vec2 n;              // unit outward normal of the hypotenuse
    Leg legs[2];
    float ex, ey;

    // The centre lies beyond the leg's line.
    bool beyond(Leg leg, const Vec2& d) const {
        switch (leg) {
            case Leg::kLeft:
                return d.x < -ex;
            case Leg::kRight:
                return d.x > ex;
            case Leg::kTop:
                return d.y > ey;
            default:
                return d.y < -ey;
        }
    }
    // The other coordinate lies strictly within the leg's length.
    bool withinSpan(Leg leg, const Vec2& d) const {
        if (leg == Leg::kLeft || leg == Leg::kRight)
            return -ey < d.y && d.y < ey;
        return -ex < d.x && d.x < ex;
    }
    // Puts the particle just outside the leg, the other coordinate kept.
    void putOutside(Leg leg, const Vec2& origin, float r, Vec2& position) const {
        switch (leg) {
            case Leg::kLeft:
                position.x = origin.x - ex - r;
                break;
            case Leg::kRight:
                position.x = origin.x + ex + r;
                break;
            case Leg::kTop:
                position.y = origin.y + ey + r;
                break;
            default:
                position.y = origin.y - ey - r;
                break;
        }
    }
    bool inside(const Vec2& d) const {
        float s[3];
        for (int k = 0; k < 3; ++k)
            s[k] = edgeNormal[k].dot(minus(d, v[k]));
        return s[0] * s[1] > 0.0f && s[1] * s[2] > 0.0f && s[0] * s[2] > 0.0f;
    }
    // The centre lies alongside the hypotenuse (between its ends).
    bool alongside(const Vec2& d) const {
        return minus(v[2], v[0]).dot(minus(d, v[2])) <= 0.0f &&
               minus(v[0], v[2]).dot(minus(d, v[0])) <= 0.0f;
    }
    // Signed distance of the centre beyond the hypotenuse moved out by r.
    float beyondHypotenuse(const Vec2& d, float r) const {
        return n.dot(minus(d, plus(v[2], times(n, r))));
    }
    // The nearest vertex closer than r, or -1. (Taking merely the first in
    // order would push a ball off a far vertex of a wedge narrower than the
    // ball and leave it inside the near one.)
    int touchedVertex(const Vec2& d, float r) const {
        int nearest = -1;
        float best = r * r;
        for (int k = 0; k < 3; ++k) {
            const Vec2 off = minus(d, v[k]);
            if (off.dot(off) < best) {
                best = off.dot(off);
                nearest = k;
            }
        }
        return nearest;
    }
};

Wedge wedgeOf(const CornerObstacle& corner) {
    // Vertices in units of the half extents and the legs in the order they
    // are tried, by the corner that carries the right angle.
    struct Layout {
        float v[3][2];
        Leg legs[2];
    };
    static const Layout kLayouts[4] = {
        {{{-1, 1}, {-1, -1}, {1, -1}}, {Leg::kLeft, Leg::kBottom}},  // bottom-left
        {{{1, -1}, {1, 1}, {-1, 1}}, {Leg::kRight, Leg::kTop}},      // top-right
        {{{1, 1}, {-1, 1}, {-1, -1}}, {Leg::kTop, Leg::kLeft}},      // top-left
        {{{-1, -1}, {1, -1}, {1, 1}}, {Leg::kBottom, Leg::kRight}},  // bottom-right
    };
    const Layout& layout = kLayouts[corner.rightAngle()];
    Wedge w;
    w.ex = corner.def->extents.x;
    w.ey = corner.def->extents.y;
    for (int k = 0; k < 3; ++k)
        w.v[k].set(layout.v[k][0] * w.ex, layout.v[k][1] * w.ey);
    w.legs[0] = layout.legs[0];
    w.legs[1] = layout.legs[1];
    for (int k = 0; k < 3; ++k) {
        const Vec2 edge = minus(w.v[(k + 1) % 3], w.v[k]);
        w.edgeNormal[k].set(edge.y, -edge.x);
    }
    w.n = w.edgeNormal[2];
    w.n.normalize();
    return w;
}

}  // namespace

Obstacle* CornerObstacle::clone() const {
    return cloneShape(*this);
}

CornerObstacle::RightAngle CornerObstacle::rightAngle() const {
    // Turning clockwise from bottom-left: top-left, top-right, bottom-right.
    static const bool kTurnedLeft[4] = {true, true, false, false};
    static const bool kTurnedBottom[4] = {true, false, false, true};
    const int quarter = (angle / 90) % 4;
    bool left = kTurnedLeft[quarter];
    bool bottom = kTurnedBottom[quarter];
    if (flip & 1)
        left = !left;
    if (flip & 2)
        bottom = !bottom;
    if (left)
        return bottom ? kBottomLeft : kTopLeft;
    return bottom ? kBottomRight : kTopRight;
}

void CornerObstacle::collide(ParticleSystem* system, bool notify) {
    const Wedge w = wedgeOf(*this);
    forEachLiveParticle(*this, system, [&](Particle& p, int index) {
        const float r = p.radius;
        const Vec2 d = minus(p.position, position);
        if (!(std::fabs(d.x) <= w.ex + r && std::fabs(d.y) <= w.ey + r))
            return true;
        const bool solid = isSolid(*this, p);
        bool contact = false;
        bool vertexTests = false;
        if (w.inside(d)) {
            contact = true;
            if (solid) {
                // Out through the leg it came in by, else over the hypotenuse.
                const Vec2 before = minus(p.previous, position);
                bool placed = false;
                for (Leg leg : w.legs)
                    if (w.beyond(leg, before)) {
                        w.putOutside(leg, position, r, p.position);
                        placed = true;
                        break;
                    }
                if (!placed)
                    p.position = plus(p.position, times(w.n, -w.beyondHypotenuse(d, r)));
                p.stepFactor -= system->wallFriction;
            }
        } else if (solid) {
            bool legDecided = false;
            for (Leg leg : w.legs) {
                if (!w.beyond(leg, d))
                    continue;
                legDecided = true;
                if (w.withinSpan(leg, d)) {
                    w.putOutside(leg, position, r, p.position);
                    p.stepFactor -= system->wallFriction;
                    contact = true;
                } else {
                    // Past the leg's end only its end vertex can be near.
                    vertexTests = true;
                }
                break;
            }
            if (!legDecided) {
                const float t = w.beyondHypotenuse(d, r);
                if (t > 0.0f)
                    return true;
                if (w.alongside(d)) {
                    p.position = plus(p.position, times(w.n, -t));
                    p.stepFactor -= system->wallFriction;
                    contact = true;
                } else {
                    vertexTests = true;
                }
            }
        } else {
            vertexTests = true;
        }
        if (vertexTests) {
            const int k = w.touchedVertex(d, r);
            if (k < 0)
                return true;
            if (solid)
                p.position = plus(plus(position, w.v[k]), scaledTo(minus(d, w.v[k]), r));
            p.stepFactor -= system->wallFriction;
            contact = true;
        }
        return !contact || report(*this, system, index, notify);
    });
}

bool CornerObstacle::touchesParticle(ParticleSystem* system, int index, float margin) {
    const Particle& p = *system->particle(index);
    const Wedge w = wedgeOf(*this);
    const float m = margin + p.radius;
    const Vec2 d = minus(p.position, position);
    if (!(std::fabs(d.x) <= w.ex + m && std::fabs(d.y) <= w.ey + m))
        return false;
    if (w.inside(d))
        return true;
    for (Leg leg : w.legs)
        if (w.beyond(leg, d)) {
            // Within the span the reach already overlaps the leg: the
            // geometric answer, the same as collide().
            if (w.withinSpan(leg, d))
                return true;
            return w.touchedVertex(d, m) >= 0;
        }
    if (w.beyondHypotenuse(d, m) > 0.0f)
        return false;
    if (w.alongside(d))
        return true;
    return w.touchedVertex(d, m) >= 0;
}

bool CornerObstacle::touchesCircle(const Vec2& point, float circleRadius) {
    const float ex = def->extents.x, ey = def->extents.y;
    return position.x - ex - circleRadius <= point.x && point.x <= position.x + ex + circleRadius &&
           position.y - ey - circleRadius <= point.y && point.y <= position.y + ey + circleRadius;
}
