#include "tests/support/play/auto_player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

#include "engine/files/attributes.h"
#include "engine/files/xml_reader.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/surface_manager.h"
#include "tests/support/play/scripted_play.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level_xml_handler.h"
#include "world/monsters/astrolabe.h"
#include "world/monsters/dragon.h"
#include "world/monsters/medusa.h"
#include "world/monsters/rock_monster.h"
#include "world/monsters/swarm.h"
#include "world/obstacles/obstacle.h"
#include "world/play/ball_set.h"
#include "world/play/paddle.h"
#include "world/play/playfield.h"

namespace {

constexpr float kPi = 3.14159265f;
// Strokes may be laid within this square (the balls' square and a ball).
constexpr float kStrokeLimit = 26.0f;
// Steps between two strokes: time for the ball to leave the last one.
constexpr int kStrokeCooldown = 24;
// World units from the ball's centre to the launching ink's near end and
// to its far end: the stroke lays its segments at 1.5 and 2.1, and only
// the near one reaches the ball (within the two radii, 2).
constexpr float kLaunchInk = 1.5f;
constexpr float kLaunchInkTail = 2.7f;
// A ball already heading within this angle of its target is left alone.
constexpr float kOnCourse = 0.97f;

Vec2 sub(const Vec2& a, const Vec2& b) {
    return Vec2(a.x - b.x, a.y - b.y);
}
Vec2 unit(const Vec2& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-6f ? Vec2(v.x / len, v.y / len) : Vec2(0, 0);
}
float dot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}
float clampStroke(float v) {
    return std::fmax(-kStrokeLimit + 0.5f, std::fmin(kStrokeLimit - 0.5f, v));
}

// Launch directions, as fractions of a half turn: up, then the diagonals
// and sides.
const float kLaunchTurns[] = {0.5f, 0.25f, 0.75f, 0.0f, 1.0f, 0.375f, 0.625f, 1.5f};
constexpr int kLaunchCount = sizeof kLaunchTurns / sizeof kLaunchTurns[0];
// The seed of the plans the search tries after the grid's.
constexpr unsigned kSearchSeed = 2026;

// Play draws nothing, but a state's picture is looked up as its type is
// read: every picture the obstacle file names gets a small stand-in, so that
// no lookup fails.
void standInPictures(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "alphaSurface=\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        size_t end = text.find('"', at + key.size());
        if (end == std::string::npos)
            break;
        std::string name = text.substr(at + key.size(), end - at - key.size());
        if (!SurfaceManager::instance()->getAlphaSurface(name.c_str()))
            SurfaceManager::instance()->addAlphaSurface(
                name.c_str(), SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 2, 32, 0x00ff0000, 0x0000ff00,
                                                   0x000000ff, 0xff000000));
    }
}

void loadTypes(const AutoPlaySource& source) {
    if (!source.animationFile.empty()) {
        standInPictures(source.animationFile);
        AnimatedSpriteXMLHandler::instance()->parseFile(String(source.animationFile.c_str()));
    }
    standInPictures(source.obstacleFile);
    if (!source.entityFile.empty())
        standInPictures(source.entityFile);
    ObstacleXMLHandler::instance()->parseFile(String(source.obstacleFile.c_str()));
    if (!source.entityFile.empty())
        EntityXMLHandler::instance()->parseFile(String(source.entityFile.c_str()));
}

// The types of a play, read for it; its levels go before the entity types,
// which go before the obstacle types that the world itself empties.
class TypesInUse {
public:
    TypesInUse(ScriptedPlay& world, const AutoPlaySource& source) : world_(world) {
        loadTypes(source);
    }
    ~TypesInUse() {
        world_.levels.clear();
        EntityXMLHandler::destroyInstance();
    }

private:
    ScriptedPlay& world_;
};

void takeOut(PlayLevel& level, const std::vector<std::string>& kinds) {
    for (int i = level.obstacleCount() - 1; i >= 0; --i) {
        const Obstacle* o = level.obstacle(i);
        if (!o->owner && std::find(kinds.begin(), kinds.end(), o->def->name.c_str()) != kinds.end())
            delete static_cast<Obstacle*>(level.obstacles.removeAt(i));
    }
}

// Reads the source's level into the world (its types read already) and
// starts it, up to the first ball waiting; false when the file holds no
// such level.
bool startLevel(ScriptedPlay& world, const AutoPlaySource& source) {
    world.levels.clear();
    LevelXMLHandler reader;
    reader.loadFile(String(source.levelFile.c_str()), world.levels, source.breakout ? 1 : 0);
    if (source.levelIndex >= static_cast<int>(world.levels.size()))
        return false;
    world.levelIndex = source.levelIndex;
    takeOut(world.level(), source.withoutKinds);
    world.begin();
    world.runUntilBallWaits();
    return true;
}

bool won(ScriptedPlay& world, bool breakout) {
    return breakout ? world.level().blocksLeft() == 0 : world.stateId == ScriptedPlay::kTallyState;
}

// Whether the monster is beaten as its own code ends it: the rock monster
// and the medusa defeated, the dragon and the astrolabe dead, every
// follower of a swarm (which has no end state) dropped out.
bool beaten(Entity* entity) {
    if (auto* rock = dynamic_cast<RockMonster*>(entity))
        return rock->state == RockMonster::kDefeated;
    if (auto* medusa = dynamic_cast<Medusa*>(entity))
        return medusa->state == Medusa::kDefeated;
    if (auto* dragon = dynamic_cast<Dragon*>(entity))
        return dragon->state == Dragon::kDead;
    if (auto* astrolabe = dynamic_cast<Astrolabe*>(entity))
        return astrolabe->state == Astrolabe::kDead;
    if (auto* swarm = dynamic_cast<Swarm*>(entity)) {
        for (int i = 1; i < swarm->partCount() && i < static_cast<int>(swarm->flock->count); ++i)
            if (swarm->part(i)->active &&
                swarm->flock->particles[i].state != SwarmParticles::kStateReleased)
                return false;
        return true;
    }
    return !entity->blocksExit();
}

// Whether nothing more need be done to it: beaten, or dying on its own.
bool doneWith(Entity* entity) {
    if (auto* dragon = dynamic_cast<Dragon*>(entity))
        return dragon->state >= Dragon::kDying;
    if (auto* astrolabe = dynamic_cast<Astrolabe*>(entity))
        return astrolabe->state >= Astrolabe::kDying;
    return beaten(entity);
}

int beatenCount(PlayLevel& level) {
    int count = 0;
    for (int e = 0; e < level.entityCount(); ++e)
        count += beaten(level.entity(e));
    return count;
}

// The parts that a ball can meet now.
std::vector<const Obstacle*> livePartsOf(const std::vector<const Obstacle*>& parts) {
    std::vector<const Obstacle*> live;
    for (const Obstacle* part : parts) {
        const ObstacleState* st = part ? part->currentState() : nullptr;
        if (part && part->active && st && st->tangible)
            live.push_back(part);
    }
    return live;
}

std::vector<const Obstacle*> firstParts(Entity* entity, int end) {
    std::vector<const Obstacle*> parts;
    for (int k = 0; k < end; ++k)
        parts.push_back(entity->part(k));
    return parts;
}

// The parts of a monster still to be fought, where a blast does harm: the
// followers of a swarm still flying, the medusa's heads (its core once
// exposed), the astrolabe's core, the dragon but its fire, any part of the
// rest.
std::vector<const Obstacle*> partsToHit(Entity* entity) {
    std::vector<const Obstacle*> found;
    if (auto* swarm = dynamic_cast<Swarm*>(entity)) {
        for (int i = 1; i < swarm->partCount() && i < static_cast<int>(swarm->flock->count); ++i)
            if (swarm->flock->particles[i].state != SwarmParticles::kStateReleased)
                found.push_back(swarm->part(i));
    } else if (auto* medusa = dynamic_cast<Medusa*>(entity)) {
        if (medusa->state == Medusa::kExposed)
            found.push_back(medusa->core());
        else
            for (int g = 0; g < Medusa::kNeckCount; ++g)
                found.push_back(medusa->head(g));
    } else if (auto* astrolabe = dynamic_cast<Astrolabe*>(entity)) {
        found.push_back(astrolabe->core());
    } else {
        const bool dragon = dynamic_cast<Dragon*>(entity) != nullptr;
        found = firstParts(entity, entity->partCount() - (dragon ? 1 : 0));
    }
    return livePartsOf(found);
}

}  // namespace

bool monsterHoldsLevel(Entity* entity, bool breakout) {
    if (!breakout && entity->blocksExit())
        return true;
    for (int k = 0; k < entity->partCount(); ++k) {
        const Obstacle* part = entity->part(k);
        if (breakout ? part->isBlockLeft() : part->keepsExitShut())
            return true;
    }
    return false;
}

namespace {

// Whether a state hands out the power-up whose name begins so.
bool handsOut(const ObstacleState* state, const char* power) {
    for (const String& command : state->commands)
        if (std::strncmp(command.c_str(), power, std::strlen(power)) == 0)
            return true;
    return false;
}

// Spends every source of an explosion where it stands (AutoPlaySource).
void spendExplosives(ScriptedPlay& world) {
    PlayLevel& level = world.level();
    for (int i = 0; i < level.obstacleCount(); ++i) {
        Obstacle* o = level.obstacle(i);
        const ObstacleState* st = o->currentState();
        // A keg that a firecracker or a blast has set off is spent already.
        if (o->owner || !o->active || !st || !st->tangible || !explosiveSource(*o->def))
            continue;
        const bool bomb = handsOut(st, "bomb");
        o->nextState(true, true);
        if (bomb)
            world.balls().explodeBomb(0);
    }
}

// A block that only explosives break, and that holds the level (a
// breakable kind that does not kill the ball: the magic sun).
bool bombTarget(const Obstacle& o, const ObstacleState& st) {
    return o.def->breakable && st.bombableOnly && st.nodeMultiplier != 0;
}

// Whether something that only bombs beat holds the level at the moment.
bool heldForBombs(PlayLevel& level, bool breakout) {
    for (int e = 0; e < level.entityCount(); ++e)
        if (!doneWith(level.entity(e)) && monsterHoldsLevel(level.entity(e), breakout))
            return true;
    for (int i = 0; i < level.obstacleCount(); ++i) {
        const Obstacle* o = level.obstacle(i);
        if (o->active && o->currentState() && bombTarget(*o, *o->currentState()))
            return true;
    }
    return false;
}

// What the ball should meet next, in order of need: a switch not yet
// thrown, a key not yet lit, a monster that holds the level (or, when
// every monster is to be beaten, any monster still fighting) or a block
// that only explosives break, armed with a bomb first when the level has
// one, an open exit (once every monster to beat is beaten),
// a block (breakout: a block but sand); blocks only fire breaks once the
// ball burns, and until then whatever sets it alight. The plan's pick
// chooses among the nearest few of the first kind found.
std::vector<Vec2> chooseTargets(ScriptedPlay& world, bool breakout, const Particle& ball,
                                unsigned pick, bool beatMonsters) {
    PlayLevel& level = world.level();
    enum { kSwitch, kKey, kArm, kMonster, kExit, kBlock, kFire, kBurnable, kTiers };
    std::vector<std::pair<float, Vec2>> tiers[kTiers];
    bool monstersLeft = false;
    for (int e = 0; e < level.entityCount(); ++e) {
        Entity* entity = level.entity(e);
        monstersLeft = monstersLeft || (beatMonsters && !beaten(entity));
        if (doneWith(entity) || !(beatMonsters || monsterHoldsLevel(entity, breakout)))
            continue;
        for (const Obstacle* part : partsToHit(entity)) {
            Vec2 d = sub(part->position, ball.position);
            tiers[kMonster].emplace_back(dot(d, d), part->position);
        }
    }
    // Bombs are sought only where something is to be bombed; elsewhere an
    // inkwell of bombs is one more block.
    const bool arm = beatMonsters || heldForBombs(level, breakout);
    for (int i = 0; i < level.obstacleCount(); ++i) {
        const Obstacle* o = level.obstacle(i);
        const ObstacleState* st = o->currentState();
        // A monster's parts are fought as the monster above.
        if (!o->active || !st || !st->tangible || o->owner)
            continue;
        int tier = -1;
        const bool block = o->isBlockLeft();
        if (st->triggerSend)
            tier = kSwitch;
        else if (!breakout && o->keepsExitShut())
            tier = kKey;
        else if (!breakout && st->exit && !monstersLeft)
            tier = kExit;
        else if (handsOut(st, "fireball") && !ball.burning)
            tier = kFire;
        else if (arm && handsOut(st, "bomb") && ball.bombLevel == 0)
            tier = kArm;
        else if (bombTarget(*o, *st))
            tier = kMonster;
        else if (block && st->burnableOnly)
            tier = ball.burning ? kBlock : kBurnable;
        else if (block && !st->bombableOnly)
            tier = kBlock;
        if (tier < 0)
            continue;
        Vec2 d = sub(o->position, ball.position);
        tiers[tier].emplace_back(dot(d, d), o->position);
    }
    // Something that sets the ball alight matters only while blocks wait
    // for fire.
    if (tiers[kBurnable].empty())
        tiers[kFire].clear();
    if (tiers[kMonster].empty())
        tiers[kArm].clear();
    // When beating monsters, the kinds of lower need follow, so that a ball
    // with no clear way to a bomb still goes somewhere useful instead of
    // turning back.
    std::vector<Vec2> targets;
    for (auto& tier : tiers) {
        if (tier.empty())
            continue;
        std::sort(tier.begin(), tier.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        size_t choice = pick % std::min<size_t>(tier.size(), 3);
        for (size_t k = 0; k < tier.size(); ++k)
            targets.push_back(tier[(choice + k) % tier.size()].second);
        if (!beatMonsters)
            return targets;
    }
    return targets;
}

// Whether the obstacle, as it is now, kills this ball at a touch (only a
// tangible state can be touched). Nothing kills a shielded ball, so the
// player takes it through the hazards its shield was taken for.
bool kills(const Obstacle& o, const Particle& ball) {
    const ObstacleState* st = o.currentState();
    return st && st->tangible && !ball.indestructible && o.killsOnTouch(ball);
}

std::vector<Obstacle*> killersOf(PlayLevel& level, const Particle& ball) {
    std::vector<Obstacle*> found;
    for (int i = 0; i < level.obstacleCount(); ++i)
        if (kills(*level.obstacle(i), ball))
            found.push_back(level.obstacle(i));
    return found;
}

// Whether a ball of that radius can go straight from one point to the other
// without touching a killer (with a little room to spare).
bool clearPath(const std::vector<Obstacle*>& killers, const Vec2& from, const Vec2& to,
               float radius) {
    const Vec2 d = sub(to, from);
    const float length = std::sqrt(dot(d, d));
    const int samples = 1 + static_cast<int>(length / 0.5f);
    for (int k = 0; k <= samples; ++k) {
        const float t = static_cast<float>(k) / samples;
        const Vec2 p(from.x + d.x * t, from.y + d.y * t);
        for (Obstacle* killer : killers)
            if (killer->touchesCircle(p, radius + 0.5f))
                return false;
    }
    return true;
}

class Game {
public:
    Game(const AutoPlaySource& source, const AutoPlan& plan) : source_(source), plan_(plan) {}

    AutoPlayResult play(int maxSteps) {
        ScriptedPlay world(source_.worldSeed);
        TypesInUse types(world, source_);
        AutoPlayResult result;
        if (!startLevel(world, source_))
            return result;
        if (source_.spendExplosives)
            spendExplosives(world);
        // Where every monster is to be beaten, or only bombs win the level,
        // every plan arms before it attacks; a plan that would not launches
        // a little turned instead, so that the search still tries something
        // else.
        if (!plan_.armFirst && plan_.launchOffset == 0 &&
            (plan_.beatMonsters || heldForBombs(world.level(), source_.breakout)))
            plan_.launchOffset = 1.0f / 16;
        int lastStroke = -kStrokeCooldown;
        bool clickLaid = false;
        unsigned turn = plan_.pick;
        int phase = world.field().playPhase;
        for (int step = 0; step < maxSteps; ++step) {
            Playfield& field = world.field();
            if (field.playPhase == Playfield::kBallLost && phase != Playfield::kBallLost) {
                if (result.ballsLost++ == 0)
                    result.firstLossStep = step;
            }
            phase = field.playPhase;
            result.livesLeft = world.livesValue;
            result.monsters = world.level().entityCount();
            result.monstersBeaten = beatenCount(world.level());
            if (won(world, source_.breakout)) {
                // A win that leaves a monster to beat is no win of this plan.
                result.won = !plan_.beatMonsters || result.monstersBeaten == result.monsters;
                result.steps = step;
                return result;
            }
            if (world.stateId != ScriptedPlay::kPlayState ||
                (plan_.launchOnly && !plan_.launchEveryBall && result.ballsLost > 0)) {
                result.steps = step;
                return result;  // the last life is gone, or the only launch
            }
            Particle& ball = world.balls().particles[0];
            if (result.ballsLost == 0 && result.firstBallLeftRowStep < 0 &&
                field.playPhase == Playfield::kPlaying && !ball.isFree() &&
                std::fabs(ball.position.y - world.level().ballStart.y) > kStartRowBand)
                result.firstBallLeftRowStep = step;
            if (field.playPhase == Playfield::kPlaying && !ball.isFree()) {
                Vec2 velocity = sub(ball.position, ball.previous);
                if (plan_.launchOnly && (plan_.noInput || !field.launchPending ||
                                         static_cast<int>(result.strokes.size()) >
                                             (plan_.launchEveryBall ? result.ballsLost : 0))) {
                    // Hands off but for the launch of each ball the plan launches.
                } else if (field.launchPending || dot(velocity, velocity) < 1e-6f) {
                    // Push the waiting ball the plan's way: ink just behind it,
                    // or a click on its centre. The ink is a short stroke
                    // straight back from the ball, of which only the near end
                    // touches it: a lone click there would launch the ball up
                    // a diagonal instead.
                    if (step - lastStroke >= kStrokeCooldown) {
                        const float angle =
                            (kLaunchTurns[(plan_.launch + result.ballsLost) % kLaunchCount] +
                             plan_.launchOffset) *
                            kPi;
                        const Vec2 way(std::cos(angle), std::sin(angle));
                        Vec2 back(ball.position.x - way.x * kLaunchInk,
                                  ball.position.y - way.y * kLaunchInk);
                        Vec2 tail(ball.position.x - way.x * kLaunchInkTail,
                                  ball.position.y - way.y * kLaunchInkTail);
                        if (plan_.centreClick) {
                            IntPoint at = world.view.worldToScreen(ball.position);
                            at.x += plan_.clickPixelX;
                            at.y += plan_.clickPixelY;
                            back = world.view.screenToWorld(at);
                            tail = back;
                        }
                        lay(world, result, step, back, tail);
                        lastStroke = step;
                        clickLaid = plan_.centreClick;
                    }
                } else if (step - lastStroke >= kStrokeCooldown) {
                    const std::vector<Vec2> targets =
                        chooseTargets(world, source_.breakout, ball, turn, plan_.beatMonsters);
                    if (steer(world, result, step, ball, unit(velocity), targets)) {
                        lastStroke = step;
                        ++turn;
                    }
                }
            }
            world.step();
            if (clickLaid) {  // the press is taken at the step
                clickLaid = false;
                result.clickReachedBall = result.clickReachedBall || dotReachesBall(world);
            }
        }
        result.steps = maxSteps;
        result.firstBallWaits = firstBallWaits(world, result);
        return result;
    }

private:
    // Whether the stroke is a dot that the pair constraint will push the
    // main ball off, it not having moved yet.
    static bool dotReachesBall(ScriptedPlay& world) {
        const Particle& ink = world.paddle().particles[0];
        const Particle& ball = world.balls().particles[0];
        const float reach = ink.radius + ball.radius;
        const Vec2 apart = sub(ink.position, ball.position);
        return !ink.isFree() && dot(apart, apart) < reach * reach;
    }

    static bool firstBallWaits(ScriptedPlay& world, const AutoPlayResult& result) {
        const Particle& ball = world.balls().particles[0];
        return result.ballsLost == 0 && world.field().playPhase == Playfield::kPlaying &&
               world.field().launchPending && !ball.isFree() &&
               ball.position.equals(world.level().ballStart) && ball.previous.equals(ball.position);
    }

    // Sends the ball at the first of the targets; whether a stroke was laid.
    // Where something kills the ball, a target counts only when the ball's
    // way there (straight on, or by the mirror) keeps clear of it; the next
    // target of the kind is tried, and with none clear a ball heading into
    // a killer is sent back the way it came.
    bool steer(ScriptedPlay& world, AutoPlayResult& result, int step, const Particle& ball,
               const Vec2& in, const std::vector<Vec2>& targets) {
        const std::vector<Obstacle*> killers = killersOf(world.level(), ball);
        if (killers.empty())
            return !targets.empty() && aim(world, result, step, ball.position, in, targets[0]);
        const float r = ball.radius;
        for (const Vec2& target : targets) {
            if (dot(unit(sub(target, ball.position)), in) > kOnCourse &&
                clearPath(killers, ball.position, target, r))
                return false;  // on its way
            const Vec2 mirror = mirrorPoint(ball.position, in);
            if (clearPath(killers, ball.position, mirror, r) &&
                clearPath(killers, mirror, target, r) &&
                aim(world, result, step, ball.position, in, target))
                return true;
        }
        const Vec2 ahead(ball.position.x + in.x * 10, ball.position.y + in.y * 10);
        if (clearPath(killers, ball.position, ahead, r))
            return false;
        const Vec2 back(ball.position.x - in.x * 10, ball.position.y - in.y * 10);
        return aim(world, result, step, ball.position, in, back);
    }

    Vec2 mirrorPoint(const Vec2& ball, const Vec2& in) const {
        return Vec2(ball.x + in.x * plan_.mirrorAhead, ball.y + in.y * plan_.mirrorAhead);
    }

    // Lays a mirror ahead of the ball that sends it at the target; false
    // when the ball is already on its way there or the mirror would lie
    // outside the stroke area.
    bool aim(ScriptedPlay& world, AutoPlayResult& result, int step, const Vec2& ball,
             const Vec2& in, const Vec2& target) {
        Vec2 toTarget = unit(sub(target, ball));
        if (dot(toTarget, in) > kOnCourse)
            return false;
        const Vec2 mirror = mirrorPoint(ball, in);
        if (std::fabs(mirror.x) > kStrokeLimit - 2 || std::fabs(mirror.y) > kStrokeLimit - 2)
            return false;
        Vec2 out = unit(sub(target, mirror));
        Vec2 normal = unit(sub(out, in));
        if (dot(normal, normal) == 0)
            return false;
        Vec2 along(-normal.y, normal.x);
        constexpr float kHalfLength = 3.0f;
        Vec2 from(clampStroke(mirror.x - along.x * kHalfLength),
                  clampStroke(mirror.y - along.y * kHalfLength));
        Vec2 to(clampStroke(mirror.x + along.x * kHalfLength),
                clampStroke(mirror.y + along.y * kHalfLength));
        lay(world, result, step, from, to);
        return true;
    }

    void lay(ScriptedPlay& world, AutoPlayResult& result, int step, const Vec2& from,
             const Vec2& to) {
        world.stroke({from, to});
        result.strokes.push_back(AutoStroke{step, from, to});
    }

    const AutoPlaySource& source_;
    AutoPlan plan_;
};

}  // namespace

bool explosiveSource(const ObstacleDef& def) {
    for (int s = 0; s < def.stateCount(); ++s) {
        const ObstacleState* st = def.state(s);
        if (st->bomb || (st->chainEmit && !st->bombableOnly) || handsOut(st, "bomb"))
            return true;
    }
    return false;
}

std::string AutoPlayResult::strokeText() const {
    std::string out;
    char line[96];
    for (const AutoStroke& s : strokes) {
        std::snprintf(line, sizeof line, "%s%d:(%.1f,%.1f)-(%.1f,%.1f)", out.empty() ? "" : " ",
                      s.step, s.from.x, s.from.y, s.to.x, s.to.y);
        out += line;
    }
    return out;
}

namespace {

// The plans the search tries, in order: launch directions first, then
// mirror distances and target picks.
std::vector<AutoPlan> gridPlans() {
    const float aheads[] = {3.0f, 4.5f, 2.5f};
    std::vector<AutoPlan> plans;
    for (unsigned pick = 0; pick < 3; ++pick)
        for (float ahead : aheads)
            for (int launch = 0; launch < kLaunchCount; ++launch)
                for (bool armFirst : {false, true}) {
                    AutoPlan plan;
                    plan.launch = launch;
                    plan.mirrorAhead = ahead;
                    plan.pick = pick;
                    plan.armFirst = armFirst;
                    plans.push_back(plan);
                }
    return plans;
}

}  // namespace

// The first plans of the grid, every launch direction at the two usual
// mirror distances, win most levels at most world seeds; where the world's
// random numbers spoil them, seeded plans that vary every choice (launches
// turned a little, other distances and target picks) win. Monsters to beat
// take the whole grid first.
std::vector<AutoPlan> searchPlans(const AutoPlayLimits& limits) {
    constexpr int kGridHead = 2 * 2 * kLaunchCount;
    const std::vector<AutoPlan> grid = gridPlans();
    const int head = limits.beatMonsters ? static_cast<int>(grid.size()) : kGridHead;
    const int count = std::max(0, limits.maxAttempts);
    std::vector<AutoPlan> plans(grid.begin(), grid.begin() + std::min(head, count));
    for (const AutoPlan& plan : seededPlans(kSearchSeed, count - static_cast<int>(plans.size())))
        plans.push_back(plan);
    for (AutoPlan& plan : plans)
        plan.beatMonsters = limits.beatMonsters;
    return plans;
}

AutoPlayResult autoPlay(const AutoPlaySource& source, const AutoPlayLimits& limits) {
    return autoPlay(source, searchPlans(limits), limits.maxSteps);
}

std::vector<AutoPlan> anyWinPlans(const AutoPlayLimits& limits) {
    std::vector<AutoPlan> plans = searchPlans(limits);
    for (AutoPlan& plan : plans)
        plan.beatMonsters = false;
    return plans;
}

AutoPlayResult autoPlay(const AutoPlaySource& source, const std::vector<AutoPlan>& plans,
                        int maxSteps) {
    AutoPlayResult last;
    int attempt = 0;
    for (const AutoPlan& plan : plans) {
        ++attempt;
        Game game(source, plan);
        last = game.play(maxSteps);
        last.attempts = attempt;
        if (last.won)
            return last;
    }
    return last;
}

AutoPlayResult playPlan(const AutoPlaySource& source, const AutoPlan& plan, int maxSteps) {
    Game game(source, plan);
    AutoPlayResult result = game.play(maxSteps);
    result.attempts = 1;
    return result;
}

int launchDirectionCount() {
    return kLaunchCount;
}

AutoPlan launchAlonePlan(double turns, bool everyBall) {
    AutoPlan plan;
    plan.launch = 0;  // straight up: half a half turn
    plan.launchOffset = static_cast<float>(2.0 * turns) - kLaunchTurns[0];
    plan.launchOnly = true;
    plan.launchEveryBall = everyBall;
    return plan;
}

AutoPlan centreClickPlan(int pixelX, int pixelY) {
    AutoPlan plan = launchAlonePlan(0, false);
    plan.centreClick = true;
    plan.clickPixelX = pixelX;
    plan.clickPixelY = pixelY;
    return plan;
}

AutoPlan noInputPlan() {
    AutoPlan plan = launchAlonePlan(0, false);
    plan.noInput = true;
    return plan;
}

std::vector<AutoPlan> seededPlans(unsigned seed, int count) {
    // The engine's own draws are not used: they would move the world's
    // random sequence. mt19937's sequence is fixed by the standard; the
    // mapping to numbers here is our own, so it is the same everywhere.
    std::mt19937 draw(seed);
    auto fraction = [&draw] { return static_cast<float>(draw() >> 8) / 16777216.0f; };
    std::vector<AutoPlan> plans;
    for (int i = 0; i < count; ++i) {
        AutoPlan plan;
        plan.launch = static_cast<int>(draw() % kLaunchCount);
        plan.launchOffset = (fraction() - 0.5f) / 8.0f;  // within 11 degrees
        plan.mirrorAhead = 2.5f + 2.0f * fraction();
        plan.pick = draw() % 3;
        plan.armFirst = draw() % 2 == 1;
        plans.push_back(plan);
    }
    return plans;
}

namespace {

// Reads the source's level file as the game does and measures it.
template <typename Measure>
int measureLevels(const AutoPlaySource& source, Measure measure) {
    ScriptedPlay world(1);
    TypesInUse types(world, source);
    world.levels.clear();
    LevelXMLHandler reader;
    reader.loadFile(String(source.levelFile.c_str()), world.levels, source.breakout ? 1 : 0);
    return measure(world.levels);
}

}  // namespace

void inspectLevels(const AutoPlaySource& source, const std::function<void(int, PlayLevel&)>& look) {
    measureLevels(source, [&look](const auto& levels) {
        for (size_t i = 0; i < levels.size(); ++i)
            look(static_cast<int>(i), *levels[i]);
        return 0;
    });
}

namespace {

// Keeps one attribute of the n-th level element of a file.
class LevelAttributeReader : public XMLHandler {
public:
    LevelAttributeReader(int index, const char* name) : index_(index), name_(name) {}
    void startElement(const String& name, StringMap& attributes) override {
        if (!name.equals("level") || seen_++ != index_)
            return;
        if (const char* text = attributeText(attributes, name_))
            value = text;
    }
    std::string value;

private:
    int index_;
    const char* name_;
    int seen_ = 0;
};

}  // namespace

std::string levelAttribute(const AutoPlaySource& source, const char* name) {
    LevelAttributeReader reader(source.levelIndex, name);
    reader.parseFile(String(source.levelFile.c_str()));
    return reader.value;
}

int entityCount(const AutoPlaySource& source) {
    return measureLevels(source, [&source](const auto& levels) {
        return source.levelIndex < static_cast<int>(levels.size())
                   ? levels[source.levelIndex]->entityCount()
                   : 0;
    });
}

int explosiveSourceCount(const AutoPlaySource& source) {
    int count = 0;
    inspectLevels(source, [&source, &count](int index, PlayLevel& level) {
        for (int i = 0; index == source.levelIndex && i < level.obstacleCount(); ++i)
            count += !level.obstacle(i)->owner && explosiveSource(*level.obstacle(i)->def);
    });
    return count;
}

AutoPlaySource dataSource(const std::string& levelFile, int levelIndex, bool breakout) {
    return AutoPlaySource{"config/animatedSprites.xml",
                          "config/obstacles.xml",
                          "config/entities.xml",
                          levelFile,
                          levelIndex,
                          breakout,
                          {}};
}

void inspectMode(bool breakout,
                 const std::function<void(int, const AutoPlaySource&, PlayLevel&)>& look) {
    int number = 0;
    for (const std::string& file : modeLevelFiles(breakout ? 1 : 0)) {
        AutoPlaySource source = dataSource(file, 0, breakout);
        int count = 0;
        inspectLevels(source, [&](int index, PlayLevel& level) {
            source.levelIndex = index;
            look(number + index, source, level);
            count = index + 1;
        });
        number += count;
    }
}

std::vector<AutoPlaySource> modeSources(bool breakout) {
    std::vector<AutoPlaySource> sources;
    inspectMode(breakout, [&sources](int, const AutoPlaySource& source, PlayLevel&) {
        sources.push_back(source);
    });
    return sources;
}

std::string monsterKind(const AutoPlaySource& source) {
    std::string kind;
    inspectLevels(source, [&source, &kind](int index, PlayLevel& level) {
        static const char* const kNames[] = {"dragon", "rockMonster", "swarm", "medusa",
                                             "astrolabe"};
        if (index != source.levelIndex || level.entityCount() == 0)
            return;
        const int type = level.entity(0)->def->type;
        if (type >= 0 && type < static_cast<int>(std::size(kNames)))
            kind = kNames[type];
    });
    return kind;
}

std::string sourceName(const AutoPlaySource& source) {
    // The reader's names separate a folder's files with either slash.
    const std::string& file = source.levelFile;
    return file.substr(file.find_last_of("/\\") + 1) + "#" + std::to_string(source.levelIndex);
}

namespace {

// The type of an obstacle that takes the main ball where it was lost (it
// keeps its last position), within a little room; empty when none does.
std::string takerOf(ScriptedPlay& world) {
    BallSet& balls = world.balls();
    const Particle& ball = balls.particles[0];
    PlayLevel& level = world.level();
    for (int i = 0; i < level.obstacleCount(); ++i) {
        Obstacle* o = level.obstacle(i);
        if (o->killsOnTouch(ball) && o->touchesParticle(&balls, 0, 0.5f))
            return o->def->name.c_str();
    }
    return "";
}

}  // namespace

ClickTimingResult playClickTiming(const AutoPlaySource& source, const ClickTimingPlan& plan,
                                  int maxStepsPerBall) {
    ScriptedPlay world(source.worldSeed);
    TypesInUse types(world, source);
    ClickTimingResult result;
    if (plan.waitSteps.empty() || !startLevel(world, source))
        return result;
    int waited = 0;
    int clickStep = -1;  // of the ball in play; -1 while it waits
    int phase = world.field().playPhase;
    for (int step = 0;; ++step) {
        Playfield& field = world.field();
        if (field.playPhase == Playfield::kBallLost && phase != Playfield::kBallLost &&
            clickStep >= 0) {
            result.balls.back().lostAfter = step - clickStep;
            result.balls.back().lostTo = takerOf(world);
            clickStep = -1;
            waited = 0;
        }
        phase = field.playPhase;
        if (won(world, source.breakout)) {
            result.won = true;
            return result;
        }
        if (world.stateId != ScriptedPlay::kPlayState)
            return result;  // the last life is gone
        if (clickStep >= 0 && step - clickStep >= maxStepsPerBall)
            return result;  // a ball that lives on: no new ball comes
        if (clickStep < 0 && field.playPhase == Playfield::kPlaying && field.launchPending) {
            const size_t ball = std::min(result.balls.size(), plan.waitSteps.size() - 1);
            if (waited >= plan.waitSteps[ball]) {
                IntPoint at = world.view.worldToScreen(world.balls().particles[0].position);
                at.x += plan.upRight ? -kClickSidePixels : kClickSidePixels;
                const Vec2 click = world.view.screenToWorld(at);
                world.stroke({click, click});
                result.balls.push_back(ClickedBall{waited, -1});
                clickStep = step;
            } else {
                ++waited;
            }
        }
        world.step();
    }
}
