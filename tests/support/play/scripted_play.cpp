/*
 * Runs a play field outside the game, acting as both the App and the play host that play code
 * calls back. A test fills the libraries and levels, calls begin(), then queues input and steps
 * the world; a step in the play state advances the level, then particles and constraints, then the
 * play field, and hands over the queued input last. Callbacks change the same score, lives, state
 * and lists that the test reads, and leaving the play state stops the level and its physics. The
 * App and host pointers are global, so only one world may live at a time.
 */
#include "tests/support/play/scripted_play.h"

#include <SDL.h>

#include <cstring>
#include <fstream>

#include "engine/core/random.h"
#include "engine/core/string_map.h"
#include "engine/fx/constraints.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/input_event.h"
#include "tests/support/scratch_folder.h"
#include "world/levels/level_xml_handler.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/ball_set.h"
#include "world/play/lightning_set.h"
#include "world/play/paddle.h"
#include "world/play/play_view.h"
#include "world/play/playfield.h"

namespace {
constexpr float kStep = App::kStep;

// Every picture play draws by name.
const char* const kImages[] = {"ball",     "ballPurple",  "ballSatellite", "ballRed",    "glowBlue",
                               "ballBlue", "thunderball", "lightningBall", "ink01",      "ink02",
                               "ink03",    "ink04",       "inkFaint01",    "inkFaint02", "frame"};

// Opaque white, so that a test can see where it was drawn.
SDL_Surface* smallImage() {
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0x00ff0000, 0x0000ff00,
                                              0x000000ff, 0xff000000);
    SDL_FillRect(image, nullptr, 0xffffffff);
    return image;
}

// Attributes as the XML reader hands them over.
class AttributeSet {
public:
    AttributeSet(std::initializer_list<std::pair<const char*, std::string>> pairs) {
        for (const auto& p : pairs)
            map.put(p.first, new String(p.second.c_str()));
    }
    ~AttributeSet() { map.clear(); }
    StringValueMap map;
};

// Gives every picture play draws a small image, unless it has one.
void addImages() {
    // Names that already have a picture are skipped, so this may run again for the same library,
    // as it does when an animation is defined before the world is made.
    for (const char* name : kImages) {
        if (!SurfaceManager::instance()->getAlphaSurface(name))
            SurfaceManager::instance()->addAlphaSurface(name, smallImage());
    }
}

// Copies the value's memory as it stands, so it suits only plain values: padding or a pointer
// inside one could differ between two equal worlds.
template <typename T>
void appendBytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendSystem(std::string& out, const ParticleSystem& system) {
    appendBytes(out, system.speed);
    appendBytes(out, system.collisionPause);
    for (uint32_t i = 0; i < system.count; ++i) {
        const Particle& p = system.particles[i];
        appendBytes(out, p.state);
        appendBytes(out, p.position);
        appendBytes(out, p.previous);
        appendBytes(out, p.integrated);
        appendBytes(out, p.stuckSteps);
        appendBytes(out, p.bombLevel);
        const bool flags[] = {p.passThrough, p.indestructible, p.noBounce, p.miniball, p.burning};
        appendBytes(out, flags);
    }
}
}  // namespace

// The order matters: a level exists before the host is registered, so currentLevel() has one to
// return, and the instances, the seed and the pictures are in place before the play field is
// built.
ScriptedPlay::ScriptedPlay(unsigned seed) {
    levels.emplace_back(new PlayLevel);
    App::setInstance(this);
    PlayHost::setInstance(this);
    seedRandom(seed);
    addImages();
    setUpGameView(view);
    playfield_ = new Playfield;
    setPlayfield(playfield_);
}

// The systems must go while this object is still the registered play host, because the stroke
// calls back to take out its constraint. The instance pointers are therefore cleared last.
ScriptedPlay::~ScriptedPlay() {
    levels.clear();
    // The stroke takes its constraint out of the list as it goes.
    systems_.deleteAll();
    systems_.release();
    setPlayfield(nullptr);
    effects->clear();
    SurfaceManager::instance()->clear();
    SpoutXMLHandler::destroyInstance();
    AnimatedSpriteXMLHandler::destroyInstance();
    ObstacleXMLHandler::destroyInstance();
    PlayHost::setInstance(nullptr);
    App::setInstance(nullptr);
}

void ScriptedPlay::defineObstacles(const std::string& xml) {
    testsupport::ScratchFolder folder("scripted-play");
    std::string path = folder.path() + "/obstacles.xml";
    testsupport::writeFile(path, xml);
    // The file has to be parsed before returning, since the scratch folder is removed with it at
    // the end of this function.
    ObstacleXMLHandler::instance()->parseFile(String(path.c_str()));
}

void ScriptedPlay::defineSpouts(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        AttributeSet attributes{{"name", name}};
        SpoutXMLHandler::instance()->startElement(String("spout"), attributes.map);
    }
}

void ScriptedPlay::defineAnimation(const char* name, float seconds, bool loop) {
    addImages();  // the frame's picture
    AttributeSet animation{{"name", name}, {"loop", loop ? "true" : "false"}};
    AnimatedSpriteXMLHandler::instance()->startElement(String("animatedSprite"), animation.map);
    AttributeSet frame{{"alphaSurface", "frame"}, {"duration", std::to_string(seconds)}};
    AnimatedSpriteXMLHandler::instance()->startElement(String("frame"), frame.map);
}

// Each type is held by its own pointer, so the address returned stays valid as more types are
// added. The types outlive the obstacles made from them, because the destructor clears the levels
// before the members go.
ObstacleDef* ScriptedPlay::defineType(const char* name, ObstacleShape shape) {
    types_.emplace_back(new ObstacleDef(name, shape));
    return types_.back().get();
}

Obstacle* ScriptedPlay::place(ObstacleDef* def, const Vec2& origin) {
    if (!def)
        return nullptr;
    Obstacle* obstacle = def->createInstance(&level(), origin);
    if (obstacle)
        level().addObstacle(obstacle);
    return obstacle;
}

void ScriptedPlay::loadLevels(const std::string& xml) {
    testsupport::ScratchFolder folder("scripted-levels");
    std::string path = folder.path() + "/levels.xml";
    testsupport::writeFile(path, xml);
    // Obstacles placed earlier go with their levels, so pointers to them must not be used after
    // this call.
    levels.clear();
    LevelXMLHandler reader;
    reader.loadFile(String(path.c_str()), levels, 0);
    levelIndex = 0;
    // An empty list gets one empty level, because level() indexes the list without a check.
    if (levels.empty())
        levels.emplace_back(new PlayLevel);
}

// With one level in the list, index 3 adds three empty ones. The index must not be negative.
void ScriptedPlay::selectLevel(int index) {
    while (static_cast<int>(levels.size()) <= index)
        levels.emplace_back(new PlayLevel);
    levelIndex = index;
}

Obstacle* ScriptedPlay::place(const char* typeName, const Vec2& origin) {
    return place(ObstacleXMLHandler::instance()->find(String(typeName)), origin);
}

void ScriptedPlay::begin() {
    stateId = kPlayState;
    playfield_->resetPlay();
    playfield_->resetPlay();
    playfield_->startPlay();
}

void ScriptedPlay::step() {
    // As the App's frame does: monsters take one hit per numbered step.
    clock += kStep;
    ++stepCount;
    // Outside the play state, or while not playable, the level, physics and play field stand
    // still, but the step count, the shake and the effects go on.
    if (stateId == kPlayState && playable) {
        if (clockRunning)
            clockSeconds += kStep;
        level().update(kStep);
        stepParticleWorld(systems_, constraints_, kStep,
                          [this] { playfield_->pushBackStuckBalls(); });
        playfield_->update(kStep);
    }
    view.updateShake(kStep);
    effects->update(kStep);
    // The frame's input comes after its update; menus would see it first.
    for (int i = 0; i < events.size(); ++i) {
        InputEvent* event = events.at(i);
        // The state is checked for each event, so when one input ends play the rest of the queue
        // is deleted unhandled.
        if (stateId == kPlayState)
            playfield_->handleInput(*event);
        delete event;
    }
    events.clear();
}

void ScriptedPlay::run(int steps) {
    for (int i = 0; i < steps; ++i)
        step();
}

// The condition is tested before each step and once more after the last, so a maxSteps of 0 tests
// it once and runs nothing.
bool ScriptedPlay::runUntil(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done())
            return true;
        step();
    }
    return done();
}

void ScriptedPlay::runUntilBallWaits() {
    runUntil([this] { return playfield_->playPhase == Playfield::kPlaying; }, 100);
}

// Steps count from this call. An input for step 5 is queued before the sixth step and handled at
// its end, so it first affects the physics in the seventh. The inputs must be in step order: one
// whose step has already passed is never reached, and holds back all those after it.
void ScriptedPlay::replay(const std::vector<ScriptedInput>& inputs, int steps) {
    size_t next = 0;
    for (int k = 0; k < steps; ++k) {
        for (; next < inputs.size() && inputs[next].step == k; ++next) {
            const ScriptedInput& input = inputs[next];
            if (input.action == ScriptedInput::kPress)
                press(input.point);
            else if (input.action == ScriptedInput::kDrag)
                drag(input.point);
            else
                release(input.point);
        }
        step();
    }
}

void ScriptedPlay::queueInput(int kind, const Vec2& point, int button, int held) {
    // The point becomes a whole screen pixel under the view as it is now, not as it will be when
    // the event is handled.
    IntPoint at = view.worldToScreen(point);
    InputEvent* event = new InputEvent(kind, at.x, at.y, held);
    event->button = button;
    events.push(event);
}

void ScriptedPlay::press(const Vec2& point) {
    heldButtons_ |= InputEvent::kButtonLeft;
    queueInput(InputEvent::kMouseDown, point, InputEvent::kButtonLeft, heldButtons_);
}

void ScriptedPlay::drag(const Vec2& point) {
    queueInput(InputEvent::kMouseMotion, point, 0, heldButtons_);
}

void ScriptedPlay::release(const Vec2& point) {
    // Cleared before queueing, so the release event reports the button as no longer held, just as
    // a press reports it as held.
    heldButtons_ &= ~InputEvent::kButtonLeft;
    queueInput(InputEvent::kMouseUp, point, InputEvent::kButtonLeft, heldButtons_);
}

// All events are queued at once and so handled in the same step: three points give a press, two
// drags and a release on the last point. A single point makes a click.
void ScriptedPlay::stroke(const std::vector<Vec2>& points) {
    if (points.empty())
        return;
    press(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        drag(points[i]);
    release(points.back());
}

BallSet& ScriptedPlay::balls() const {
    return *playfield_->balls;
}

Paddle& ScriptedPlay::paddle() const {
    return *playfield_->paddle;
}

LightningSet& ScriptedPlay::lightning() const {
    return *playfield_->lightning;
}

// Covers the current level only; effects, view shake, queued input and tooltips are left out, so
// worlds differing just in those compare equal.
std::string ScriptedPlay::snapshot() const {
    std::string out;
    appendSystem(out, balls());
    appendSystem(out, paddle());
    appendSystem(out, lightning());
    for (int i = 0; i < level().obstacleCount(); ++i) {
        const Obstacle* o = level().obstacle(i);
        appendBytes(out, o->active);
        appendBytes(out, o->stateIndex);
        appendBytes(out, o->position);
    }
    appendBytes(out, scoreValue);
    appendBytes(out, livesValue);
    appendBytes(out, clockSeconds);
    appendBytes(out, playfield_->playPhase);
    appendBytes(out, playfield_->phaseTime);
    return out;
}

void ScriptedPlay::addScore(int points) {
    scoreValue += points;
    if (scoreValue < 0)
        scoreValue = 0;
}

void ScriptedPlay::addLives(int count) {
    const LivesAfter after = livesAfter(livesValue, count);
    livesValue = after.lives;
    if (after.gameOver)
        stateId = kGameOverState;  // the game ends play here
}

bool ScriptedPlay::isTooltipSeen(int index) {
    // The mask has 32 bits, so tooltips 1 and 33 share one and showing either marks both as seen;
    // tooltipsShown keeps the full index.
    return (tooltipSeenMask >> (index % 32)) & 1u;
}

void ScriptedPlay::showTooltip(int index) {
    tooltipsShown.push_back(index);
    tooltipSeenMask |= 1u << (index % 32);
}

bool ScriptedPlay::handleEvent(const String& name) {
    namedEvents.push_back(name.c_str());
    if (name.equals("level complete"))
        stateId = kTallyState;  // the tally no longer runs play
    return true;
}

void ScriptedPlay::addParticleSystem(ParticleSystem* system) {
    systems_.push(system);
}

void ScriptedPlay::addConstraint(Constraint* constraint) {
    constraints_.push(constraint);
}

void ScriptedPlay::removeConstraint(Constraint* constraint) {
    constraints_.removeFirstSwap(constraint);
}

PlayLevel* ScriptedPlay::currentLevel() {
    // Gives null when the index is past the list, as it is once the destructor has cleared the
    // levels, whereas level() needs a valid index.
    return levelIndex < static_cast<int>(levels.size()) ? levels[levelIndex].get() : nullptr;
}
