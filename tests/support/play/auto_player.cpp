#include "tests/support/play/auto_player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/gfx/surface_manager.h"
#include "tests/support/play/scripted_play.h"
#include "world/entities/entity.h"
#include "world/entities/entity_def.h"
#include "world/levels/level_xml_handler.h"
#include "world/obstacles/obstacle.h"
#include "world/play/ball_set.h"
#include "world/play/playfield.h"

namespace {

constexpr float kPi = 3.14159265f;
// Strokes may be laid within this square (the balls' square and a ball).
constexpr float kStrokeLimit = 26.0f;
// Steps between two strokes: time for the ball to leave the last one.
constexpr int kStrokeCooldown = 24;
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

// The plan of one play: every choice the search varies.
struct Plan {
    float launchAngle;  // radians: the way the first push sends the ball
    float mirrorAhead;  // world units between the ball and the stroke
    unsigned pick;      // which of the near targets to aim at first
    bool armFirst;      // take a bomb before going for a monster
};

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

bool breakoutCleared(ScriptedPlay& world) {
    PlayLevel& level = world.level();
    for (int i = 0; i < level.obstacleCount(); ++i) {
        const Obstacle* o = level.obstacle(i);
        if (o->active && o->def->breakable && !o->def->name.equals("sandBlock"))
            return false;
    }
    return true;
}

bool won(ScriptedPlay& world, bool breakout) {
    return breakout ? breakoutCleared(world) : world.stateId == ScriptedPlay::kTallyState;
}

// Whether a state hands out the power-up whose name begins so.
bool handsOut(const ObstacleState* state, const char* power) {
    for (const String& command : state->commands)
        if (std::strncmp(command.c_str(), power, std::strlen(power)) == 0)
            return true;
    return false;
}

// What the ball should meet next, in order of need: a switch not yet
// thrown, a key not yet lit, a monster that holds the exit shut (armed
// with a bomb first, when the plan says so and the level has one), an open
// exit, a block (breakout: a block but sand); blocks only fire breaks once
// the ball burns, and until then whatever sets it alight. The plan's pick
// chooses among the nearest few of the first kind found.
bool chooseTarget(ScriptedPlay& world, bool breakout, const Particle& ball, unsigned pick,
                  bool armFirst, Vec2* target) {
    PlayLevel& level = world.level();
    enum { Switch, Key, Arm, Monster, Exit, Block, Fire, Burnable, Tiers };
    std::vector<std::pair<float, Vec2>> tiers[Tiers];
    for (int e = 0; e < level.entityCount(); ++e) {
        Entity* entity = level.entity(e);
        if (!entity->blocksExit())
            continue;
        for (int k = 0; k < entity->partCount(); ++k) {
            const Obstacle* part = entity->part(k);
            const ObstacleState* st = part->currentState();
            if (part->active && st && st->tangible) {
                Vec2 d = sub(part->position, ball.position);
                tiers[Monster].emplace_back(dot(d, d), part->position);
            }
        }
    }
    for (int i = 0; i < level.obstacleCount(); ++i) {
        const Obstacle* o = level.obstacle(i);
        const ObstacleState* st = o->currentState();
        if (!o->active || !st || !st->tangible)
            continue;
        int tier = -1;
        const bool block = o->def->breakable && !o->def->name.equals("sandBlock");
        if (st->triggerSend)
            tier = Switch;
        else if (!breakout && o->def->hasKeyState && !st->key)
            tier = Key;
        else if (!breakout && st->exit)
            tier = Exit;
        else if (handsOut(st, "fireball") && !ball.burning)
            tier = Fire;
        else if (armFirst && handsOut(st, "bomb") && ball.bombLevel == 0)
            tier = Arm;
        else if (block && st->burnableOnly)
            tier = ball.burning ? Block : Burnable;
        else if (block && !st->bombableOnly)
            tier = Block;
        if (tier < 0)
            continue;
        Vec2 d = sub(o->position, ball.position);
        tiers[tier].emplace_back(dot(d, d), o->position);
    }
    // Something that sets the ball alight matters only while blocks wait
    // for fire.
    if (tiers[Burnable].empty())
        tiers[Fire].clear();
    if (tiers[Monster].empty())
        tiers[Arm].clear();
    for (auto& tier : tiers) {
        if (tier.empty())
            continue;
        std::sort(tier.begin(), tier.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        size_t choice = pick % std::min<size_t>(tier.size(), 3);
        *target = tier[choice].second;
        return true;
    }
    return false;
}

class Game {
public:
    Game(const AutoPlaySource& source, const Plan& plan) : source_(source), plan_(plan) {}

    AutoPlayResult play(int maxSteps) {
        ScriptedPlay world(1);
        TypesInUse types(world, source_);
        world.levels.clear();
        LevelXMLHandler reader;
        reader.loadFile(String(source_.levelFile.c_str()), world.levels, source_.breakout ? 1 : 0);
        AutoPlayResult result;
        if (source_.levelIndex >= static_cast<int>(world.levels.size()))
            return result;
        world.levelIndex = source_.levelIndex;
        world.begin();
        world.runUntilBallWaits();
        int lastStroke = -kStrokeCooldown;
        unsigned turn = plan_.pick;
        for (int step = 0; step < maxSteps; ++step) {
            if (won(world, source_.breakout)) {
                result.won = true;
                result.steps = step;
                return result;
            }
            if (world.stateId != ScriptedPlay::kPlayState)
                break;  // the game is over
            Playfield& field = world.field();
            Particle& ball = world.balls().particles[0];
            if (field.playPhase == Playfield::kPlaying && !ball.isFree()) {
                Vec2 velocity = sub(ball.position, ball.previous);
                if (field.launchPending || dot(velocity, velocity) < 1e-6f) {
                    // Push the waiting ball the plan's way: ink just behind it.
                    if (step - lastStroke >= kStrokeCooldown) {
                        Vec2 back(ball.position.x - std::cos(plan_.launchAngle) * 1.5f,
                                  ball.position.y - std::sin(plan_.launchAngle) * 1.5f);
                        lay(world, result, step, back, back);
                        lastStroke = step;
                    }
                } else if (step - lastStroke >= kStrokeCooldown) {
                    Vec2 target;
                    if (chooseTarget(world, source_.breakout, ball, turn, plan_.armFirst,
                                     &target) &&
                        aim(world, result, step, ball.position, unit(velocity), target)) {
                        lastStroke = step;
                        ++turn;
                    }
                }
            }
            world.step();
        }
        result.steps = maxSteps;
        return result;
    }

private:
    // Lays a mirror ahead of the ball that sends it at the target; false
    // when the ball is already on its way there or the mirror would lie
    // outside the stroke area.
    bool aim(ScriptedPlay& world, AutoPlayResult& result, int step, const Vec2& ball,
             const Vec2& in, const Vec2& target) {
        Vec2 toTarget = unit(sub(target, ball));
        if (dot(toTarget, in) > kOnCourse)
            return false;
        Vec2 mirror(ball.x + in.x * plan_.mirrorAhead, ball.y + in.y * plan_.mirrorAhead);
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
    Plan plan_;
};

}  // namespace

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

AutoPlayResult autoPlay(const AutoPlaySource& source, const AutoPlayLimits& limits) {
    // Launch directions first (up, then the diagonals and sides), then
    // mirror distances and target picks.
    const float angles[] = {0.5f, 0.25f, 0.75f, 0.0f, 1.0f, 0.375f, 0.625f, 1.5f};
    const float aheads[] = {3.0f, 4.5f, 2.5f};
    AutoPlayResult last;
    int attempt = 0;
    for (unsigned pick = 0; pick < 3; ++pick)
        for (float ahead : aheads)
            for (float angle : angles)
                for (bool armFirst : {false, true}) {
                    if (attempt >= limits.maxAttempts)
                        return last;
                    ++attempt;
                    Game game(source, Plan{angle * kPi, ahead, pick, armFirst});
                    last = game.play(limits.maxSteps);
                    last.attempts = attempt;
                    if (last.won)
                        return last;
                }
    return last;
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

int levelCount(const AutoPlaySource& source) {
    return measureLevels(source,
                         [](const auto& levels) { return static_cast<int>(levels.size()); });
}

int entityCount(const AutoPlaySource& source) {
    return measureLevels(source, [&source](const auto& levels) {
        return source.levelIndex < static_cast<int>(levels.size())
                   ? levels[source.levelIndex]->entityCount()
                   : 0;
    });
}

std::vector<std::string> modeLevelFiles(bool breakout) {
    if (!breakout)
        return {"config/levels_cn.xml"};
    std::vector<std::string> files;
    if (std::filesystem::is_directory("levelsBreak"))
        for (const auto& entry : std::filesystem::directory_iterator("levelsBreak"))
            if (entry.path().extension() == ".xml")
                files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    files.push_back("config/levelsBreakout_cn.xml");
    return files;
}
