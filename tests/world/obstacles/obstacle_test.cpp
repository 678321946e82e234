// Placed obstacles: the state machine with its effects, the reactions to
// balls, bombs, chains and triggers, the exit rule, paths, orientation,
// copying and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/canvas.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/text_label.h"
#include "tests/support/effects_fixtures.h"
#include "tests/world/obstacles/obstacle_fixtures.h"
#include "world/effects/popup.h"
#include "world/entities/entity.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_owner.h"
#include "world/obstacles/shapes.h"
#include "world/paths/motion_path.h"
#include "world/paths/node_path.h"

using obstacletest::addState;
using obstacletest::RecordingSystem;
using obstacletest::ScopedRecordingApp;

namespace {

// An owner that records what its parts report.
class RecordingOwner : public ObstacleOwner {
public:
    void onPartContact(Obstacle*, ParticleSystem*, int index) override {
        // The index is the particle's own, so a test that touches with ball 1 expects "contact 1"
        // and would notice a report for the wrong ball.
        log.push_back("contact " + std::to_string(index));
    }
    void onPartHit(Obstacle*) override { log.push_back("hit"); }
    std::vector<std::string> log;
};

// An entity whose hold on the exit a test can release. It starts out closing, so an exit stays
// shut until the flag is cleared. Being an entity, it can also be set as an obstacle's owner.
class ClosingEntity : public Entity {
public:
    void onPartHit(Obstacle*) override {}
    bool blocksExit() override { return closing; }
    bool closing = true;
};

// Each test builds its types as locals and places obstacles of them in the fixture's level. The
// types are therefore gone by the time the level is destroyed after the test body.
class ObstacleTest : public ::testing::Test {
protected:
    // A sphere of the type placed in the level (which owns it), activated.
    Obstacle* place(ObstacleDef& def, const Vec2& at = Vec2()) {
        // The obstacle is handed back before activation, so that a path, a start fraction or
        // motion segments can still be set on it. Activation places the obstacle by them, so
        // setting them later would miss the start.
        Obstacle* o = def.createInstance(&level, at);
        level.addObstacle(o);
        return o;
    }
    // For obstacles that need nothing more before their first state is entered. Activation may
    // already pass through states, as transitory ones are left at once.
    Obstacle* placeActive(ObstacleDef& def, const Vec2& at = Vec2()) {
        Obstacle* o = place(def, at);
        o->activate();
        return o;
    }

    // Members are built in this order and destroyed in reverse, so the level and its obstacles go
    // while the recording app and the sound log still exist.
    ScopedRecordingApp app;
    ScopedPlayLog sounds;
    Level level;
};

// ---- Running past the last state -------------------------------------------

struct EndCase {
    const char* name;
    bool breakable;
    bool loopState;
    // The state index and activity expected once the second of two states has been left.
    int stateIndex;
    bool active;
};

class TypeEndTest : public ObstacleTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TypeEndTest, LeavingTheLastState) {
    const EndCase& c = GetParam();
    ObstacleDef def("t", kShapeSphere);
    addState(def);
    addState(def);
    def.breakable = c.breakable;
    def.loopState = c.loopState;
    def.finalize();
    Obstacle* o = placeActive(def);
    // The first argument lets the commands of the state being left run, the second lets its sound
    // play. This step only goes from state 0 to state 1; the next one is the step that leaves the
    // last state.
    o->nextState(true, true);
    ASSERT_EQ(o->stateIndex, 1);
    o->nextState(true, true);
    // The index alone can't tell vanishing from looping, since both end at 0, so the active flag
    // is checked with it.
    EXPECT_EQ(o->stateIndex, c.stateIndex);
    EXPECT_EQ(o->active, c.active);
}

// The rows cover both flags in full. With neither, the piece holds its last state; breaking
// deactivates it; looping takes it back to state 0, also when the type is breakable.
INSTANTIATE_TEST_SUITE_P(Cases, TypeEndTest,
                         ::testing::Values(EndCase{"Stays", false, false, 1, true},
                                           EndCase{"Vanishes", true, false, 0, false},
                                           EndCase{"Loops", false, true, 0, true},
                                           EndCase{"LoopWinsOverBreaking", true, true, 0, true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // among the cases and made of letters, digits or underscores.
                             return info.param.name;
                         });

TEST_F(ObstacleTest, TransitoryStateAfterTheWrapRunsItsCommands) {
    ObstacleDef def("t", kShapeSphere);
    ObstacleState* a = addState(def);
    // A transitory state is left in the same call that enters it, so the obstacle never rests in
    // state 0 here.
    a->transitory = true;
    a->commands.emplace_back("fast");
    addState(def);
    def.loopState = true;
    def.finalize();
    Obstacle* o = placeActive(def);
    // Activation passes the transitory state with commands.
    EXPECT_EQ(o->stateIndex, 1);
    ASSERT_EQ(app->field->powerUps.size(), 1u);
    // A change without commands (a chain) that wraps still runs them.
    o->nextState(false, true);
    // The step goes from 1 round to 0 and straight on to 1. The index looks unchanged, so the
    // second power-up is what proves that state 0 was passed.
    EXPECT_EQ(o->stateIndex, 1);
    EXPECT_EQ(app->field->powerUps.size(), 2u);
}

TEST_F(ObstacleTest, TransitoryLastStateRepeatsEveryUpdate) {
    ObstacleDef def("t", kShapeSphere);
    addState(def);
    ObstacleState* last = addState(def);
    // The type neither loops nor breaks, so there is nothing behind this state. Leaving it pays
    // its score and ends up in it again.
    last->transitory = true;
    last->score = 10;
    def.finalize();
    Obstacle* o = placeActive(def);
    o->nextState(false, false);
    EXPECT_EQ(app->total, 10);
    EXPECT_EQ(o->stateIndex, 1);
    o->update(0.033f);
    o->update(0.033f);
    // Entering paid 10, and each of the two updates leaves the state once more: 10 + 2 * 10 = 30.
    // More than one pass in an update would show as a higher total.
    EXPECT_EQ(app->total, 30);
    EXPECT_EQ(o->stateIndex, 1);
}

TEST_F(ObstacleTest, StateChangesAlwaysEnd) {
    // Only transitory states, looping: entering must stop somewhere.
    ObstacleDef spin("spin", kShapeSphere);
    for (int i = 0; i < 3; ++i) {
        ObstacleState* s = addState(spin);
        s->transitory = true;
        // One point a state turns the total into a count of the states left.
        s->score = 1;
    }
    spin.loopState = true;
    spin.finalize();
    Obstacle* o = placeActive(spin);
    EXPECT_TRUE(o->active);
    // Activation must go round the three states at least once and then give up. The range allows
    // one step beyond the full round, so the exact stopping point is left open.
    EXPECT_LE(app->total, 4);
    EXPECT_GE(app->total, 3);

    // An exit state behind the current one of a type that cannot wrap.
    ObstacleDef door("door", kShapeSphere);
    addState(door)->exit = true;
    addState(door);
    door.finalize();
    Obstacle* d = placeActive(door);
    d->nextState(false, false);
    // No key or entity holds the exit shut, so the update looks for the exit state. That is state
    // 0, which can't be reached from state 1 without a loop, so the door has to stay put and the
    // search has to end.
    d->update(0.033f);
    EXPECT_EQ(d->stateIndex, 1);
}

TEST_F(ObstacleTest, TypeWithoutStatesIsInert) {
    ObstacleDef def("empty", kShapeBox);
    // Both flags are set so that the handling of a passed last state is asked for as well; with no
    // states there is no state 0 to wrap to.
    def.loopState = true;
    def.breakable = true;
    def.finalize();
    Obstacle* o = placeActive(def);
    RecordingSystem balls(1);
    // The ball is put close to the obstacle's centre, where a collision would have something to
    // push. It must still be at exactly 0.5 afterwards.
    balls.place(0, Vec2(0.5f, 0));
    o->update(0.5f);
    o->nextState(true, true);
    o->onBomb();
    o->onChain();
    o->trigger();
    o->collide(&balls, true);
    o->onParticleContact(&balls, 0);
    EXPECT_EQ(o->currentState(), nullptr);
    EXPECT_TRUE(o->active);
    EXPECT_EQ(balls.particles[0].position.x, 0.5f);
    // One hit, although collide was called as well as the contact. The particle system is told of
    // a touch even when there is no state to react to it.
    EXPECT_EQ(balls.log, std::vector<std::string>{"hit 0"});
    Canvas canvas(nullptr);
    // There is no state to take a picture from, so returning normally is all that is asked of this
    // call.
    o->draw(canvas);
}

// ---- Bombs, chains, triggers -----------------------------------------------

TEST_F(ObstacleTest, BombsSetEachOtherOffAndBusyAbsorbsTheReturn) {
    ObstacleDef def("keg", kShapeSphere);
    ObstacleState* armed = addState(def);
    armed->bomb = true;
    armed->score = 100;
    // Spare states behind the armed one. With only one of them, a second step would be held at
    // state 1 and nobody would notice it.
    addState(def);
    addState(def);
    addState(def);
    def.radius = 1.0f;
    def.finalize();
    Obstacle* first = placeActive(def, Vec2(0, 0));
    Obstacle* second = placeActive(def, Vec2(4, 0));
    // The pair stands 4 units apart, within reach of each other's blast; at 20 units this one is
    // out of reach of both.
    Obstacle* far = placeActive(def, Vec2(20, 0));
    // Leaving the armed state explodes and reaches the second keg. That one leaves its own armed
    // state inside this same call, and its blast comes back to the first.
    first->nextState(true, true);
    // The second's explosion reached back while the first was still leaving
    // its state: the first left it once and moved on once.
    EXPECT_EQ(first->stateIndex, 1);
    EXPECT_EQ(second->stateIndex, 1);
    EXPECT_EQ(far->stateIndex, 0);
    // 100 for each keg that went off. Had the first left its armed state twice, this would be 300.
    EXPECT_EQ(app->total, 200);
    // The flag only covers the time a state is being left. If it stayed set, the obstacle would go
    // on absorbing what reaches it.
    EXPECT_FALSE(first->busy);
    EXPECT_TRUE(app->view.isShaking());
    EXPECT_FLOAT_EQ(app->view.shakeAmplitudeX, 6.0f);
    EXPECT_FLOAT_EQ(app->view.shakeDuration, 0.2f);
}

// A looping piece whose blast sets off a neighbour, which answers back by a
// blast, a chain or a trigger while the first is still leaving its state:
// the first moves on once (a second step would take it round its loop to
// its first state again) and so does the neighbour.
TEST_F(ObstacleTest, AnObstacleLeavingItsStateTakesNoStepFromWhatComesBack) {
    enum Back { kBlast, kChain, kTrigger };
    struct Case {
        const char* name;
        Back back;
    };
    // Each type loops over two states; the first state is armed.
    auto loopingPair = [](ObstacleDef& def, bool bomb, bool chain, bool trigger, bool receives) {
        // The last argument picks the end of the chain or trigger this type gets: the receiving
        // one if true, the sending one if false. The bomb flag doesn't depend on it.
        ObstacleState* armed = addState(def);
        armed->bomb = bomb;
        armed->chainReceive = chain && receives;
        armed->chainEmit = chain && !receives;
        armed->triggerReceive = trigger && receives;
        armed->triggerSend = trigger && !receives;
        addState(def);
        def.loopState = true;
        def.radius = 1.0f;
        def.finalize();
    };
    for (const Case& c :
         {Case{"a blast", kBlast}, Case{"a chain", kChain}, Case{"a trigger", kTrigger}}) {
        ObstacleDef firstType("keg", kShapeSphere);
        // The first piece is always a bomb, because its blast is what sets the neighbour off. The
        // second one answers by whichever means the case names, and the first is made able to
        // receive it.
        loopingPair(firstType, true, c.back == kChain, c.back == kTrigger, true);
        ObstacleDef secondType("answer", kShapeSphere);
        loopingPair(secondType, c.back == kBlast, c.back == kChain, c.back == kTrigger, false);
        level.clear();
        Obstacle* first = placeActive(firstType, Vec2(0, 0));
        Obstacle* second = placeActive(secondType, Vec2(2, 0));
        // Triggers only join pieces of one name. In the other two cases the names have no effect,
        // as no state there sends or receives a trigger.
        first->setTriggerName("pair");
        second->setTriggerName("pair");
        first->nextState(true, true);
        EXPECT_EQ(first->stateIndex, 1) << "answered by " << c.name;
        EXPECT_EQ(second->stateIndex, 1) << "answered by " << c.name;
        EXPECT_FALSE(first->busy) << "answered by " << c.name;
        // The two types are locals of this round, so the obstacles that refer to them are removed
        // first. It also keeps them out of reach of the next round's blast.
        level.clear();
    }
}

TEST_F(ObstacleTest, BombConditions) {
    ObstacleDef key("switch", kShapeSphere);
    addState(key);
    // The key state is the second one while the switch rests in the first: what counts for bombs
    // is whether the type has a key state at all, not the current state.
    addState(key)->key = true;
    key.finalize();
    ObstacleDef fire("fireOnly", kShapeSphere);
    addState(fire)->burnableOnly = true;
    addState(fire);
    fire.finalize();
    ObstacleDef plain("plain", kShapeSphere);
    addState(plain);
    addState(plain);
    plain.finalize();

    RecordingOwner owner;
    Obstacle* k = placeActive(key);
    k->owner = &owner;
    k->onBomb();
    EXPECT_EQ(k->stateIndex, 0);  // types with key states ignore bombs
    // The owner hears of the hit even though the state did not change.
    EXPECT_EQ(owner.log, std::vector<std::string>{"hit"});

    Obstacle* f = placeActive(fire);
    // A state that only fire breaks is not left for a bomb, although there is a state behind it to
    // go to.
    f->onBomb();
    EXPECT_EQ(f->stateIndex, 0);

    Obstacle* p = placeActive(plain);
    p->owner = &owner;
    // Only the flag is switched, so the same piece in the same state is bombed twice and the
    // activity is the one difference between the two outcomes.
    p->active = false;
    p->onBomb();
    EXPECT_EQ(p->stateIndex, 0);
    EXPECT_EQ(owner.log.size(), 1u);  // an inactive part reports nothing
    p->active = true;
    p->onBomb();
    EXPECT_EQ(p->stateIndex, 1);
    EXPECT_EQ(owner.log.size(), 2u);
}

TEST_F(ObstacleTest, ChainReachesReceiversWithinReachWithoutCommands) {
    ObstacleDef emitter("fuse", kShapeSphere);
    addState(emitter)->chainEmit = true;
    addState(emitter);
    emitter.radius = 0.5f;
    emitter.finalize();
    ObstacleDef receiver("cracker", kShapeSphere);
    ObstacleState* waiting = addState(receiver);
    waiting->chainReceive = true;
    // Would show up among the power-ups if the chain ran the receiver's commands.
    waiting->commands.emplace_back("bomb");
    addState(receiver);
    receiver.radius = 0.5f;
    receiver.finalize();
    Obstacle* e = placeActive(emitter);
    Obstacle* near = placeActive(receiver, Vec2(2.9f, 0));  // circle 2.5 + radius 0.5
    // The chain reaches 2.5 + 0.5 = 3.0 units, so receivers at 2.9 and 3.1 lie just on either side
    // of the limit.
    Obstacle* away = placeActive(receiver, Vec2(3.1f, 0));
    e->nextState(true, true);
    EXPECT_EQ(near->stateIndex, 1);
    EXPECT_EQ(away->stateIndex, 0);
    // The emitter was moved with commands allowed but has none of its own, so the empty list
    // speaks for the receiver.
    EXPECT_TRUE(app->field->powerUps.empty());
}

TEST_F(ObstacleTest, TriggersReachReceiversOfTheSameName) {
    ObstacleDef lever("lever", kShapeSphere);
    addState(lever)->triggerSend = true;
    addState(lever);
    lever.finalize();
    ObstacleDef door("door", kShapeSphere);
    ObstacleState* shut = addState(door);
    shut->triggerReceive = true;
    shut->commands.emplace_back("shield");
    addState(door);
    door.finalize();
    Obstacle* l = placeActive(lever, Vec2(-20, 0));
    l->setTriggerName("gate");
    // The door is 40 units from the lever: a trigger goes by name and not by distance.
    Obstacle* same = placeActive(door, Vec2(20, 0));
    same->setTriggerName("gate");
    Obstacle* other = placeActive(door);
    // Differs from the lever's name only in case, which is enough for it not to match.
    other->setTriggerName("Gate");
    Obstacle* unnamed = placeActive(door);
    // Commands are turned off for the lever's own step. The doors it triggers take their steps
    // with commands all the same.
    l->nextState(false, true);
    EXPECT_EQ(same->stateIndex, 1);
    EXPECT_EQ(other->stateIndex, 0);
    EXPECT_EQ(unnamed->stateIndex, 0);
    // A trigger runs the receiver's commands.
    EXPECT_EQ(app->field->powerUps, std::vector<std::string>{"shield"});
    // Not receiving any more: a second trigger from the lever does nothing.
    l->activate();
    // Activation put the lever back in its first state, so this step sends again. The door now
    // stands in a state without triggerReceive, so it doesn't move on.
    l->nextState(false, true);
    EXPECT_EQ(same->stateIndex, 1);
}

// ---- Ball contacts -----------------------------------------------------------

struct ContactCase {
    const char* name;
    // What a touch does to the ball: 0 kills it, 1 leaves it whole, and 3 asks the system to split
    // it with a count of 3.
    int nodeMultiplier;
    bool bombableOnly;
    bool burnableOnly;
    bool ignoreMiniball;
    bool breakable;
    // The ball.
    bool miniball;
    bool satellite;
    bool burning;
    int bombLevel;
    // What happens.
    std::vector<std::string> log;
    // Expected after a single touch; 0 means the state was kept, 1 that it was left.
    int stateIndex;
    int powerUps;
    int sounds;
};

class ContactTest : public ObstacleTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTest, BallTouchesObstacle) {
    const ContactCase& c = GetParam();
    ObstacleDef def("t", kShapeSphere);
    ObstacleState* s = addState(def);
    s->nodeMultiplier = c.nodeMultiplier;
    s->bombableOnly = c.bombableOnly;
    s->burnableOnly = c.burnableOnly;
    s->ignoreMiniball = c.ignoreMiniball;
    // The sound and the command belong to the state the touch may leave. Their counts show whether
    // it was left and which of its effects were held back: a miniball runs no commands, a
    // satellite plays no sound unless the type is breakable.
    s->sound.assign("crack");
    s->commands.emplace_back("slow");
    addState(def);
    def.breakable = c.breakable;
    def.finalize();
    Obstacle* o = placeActive(def);
    RecordingOwner owner;
    o->owner = &owner;
    // Two balls, and the second one touches, so that an index mixed up with the default of 0 would
    // be seen in the log.
    RecordingSystem balls(2);
    Particle& p = balls.particles[1];
    p.miniball = c.miniball;
    // The flag behind the table's satellite column.
    p.noBounce = c.satellite;
    p.burning = c.burning;
    p.bombLevel = static_cast<uint8_t>(c.bombLevel);
    o->onParticleContact(&balls, 1);
    // The order counts as well: the hit is reported before the ball is killed or split.
    EXPECT_EQ(balls.log, c.log);
    EXPECT_EQ(o->stateIndex, c.stateIndex);
    EXPECT_EQ(static_cast<int>(app->field->powerUps.size()), c.powerUps);
    EXPECT_EQ(static_cast<int>(sounds.plays.size()), c.sounds);
    // Expected in every row, including those where the obstacle ignores the ball and keeps its
    // state.
    EXPECT_EQ(owner.log, std::vector<std::string>{"contact 1"});
}

// clang-format off
// Columns: multiplier, bombableOnly, burnableOnly, ignoreMiniball, breakable;
// the ball: miniball, satellite, burning, bomb level; then the system's log,
// the state afterwards, power-ups run and sounds played.
INSTANTIATE_TEST_SUITE_P(Cases, ContactTest, ::testing::Values(
    ContactCase{"PlainBallAdvances",         1, false, false, false, false,  false, false, false, 0,  {"hit 1"}, 1, 1, 1},
    ContactCase{"KillerState",               0, false, false, false, false,  false, false, false, 0,  {"hit 1", "kill 1"}, 1, 1, 1},
    ContactCase{"Splitter",                  3, false, false, false, false,  false, false, false, 0,  {"hit 1", "split 1 3"}, 1, 1, 1},
    ContactCase{"BombBallSurvivesBombableOnly",
                                             0, true,  false, false, false,  false, false, false, 2,  {"hit 1"}, 0, 0, 0},
    ContactCase{"BurningBallSurvivesAndAdvancesBurnableOnly",
                                             0, false, true,  false, false,  false, false, true,  0,  {"hit 1"}, 1, 1, 1},
    ContactCase{"ColdBallDoesNotAdvanceBurnableOnly",
                                             1, false, true,  false, false,  false, false, false, 0,  {"hit 1"}, 0, 0, 0},
    ContactCase{"MiniballAdvancesWithoutCommands",
                                             1, false, false, false, false,  true,  false, false, 0,  {"hit 1"}, 1, 0, 1},
    ContactCase{"MiniballIgnored",           1, false, false, true,  false,  true,  false, false, 0,  {"hit 1"}, 0, 0, 0},
    ContactCase{"SatelliteAdvancesSilently", 1, false, false, false, false,  false, true,  false, 0,  {"hit 1"}, 1, 1, 0},
    ContactCase{"SatelliteBreaksBreakableAloud",
                                             1, false, false, false, true,   false, true,  false, 0,  {"hit 1"}, 1, 1, 1}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return info.param.name; });
// clang-format on

TEST_F(ObstacleTest, ContactWithInactiveObstacleOnlyTellsSystemAndOwner) {
    ObstacleDef def("t", kShapeSphere);
    // An active piece in this state would kill the ball, so the missing "kill 0" below shows that
    // inactivity is respected.
    addState(def)->nodeMultiplier = 0;
    addState(def);
    def.finalize();
    Obstacle* o = placeActive(def);
    o->active = false;
    RecordingOwner owner;
    o->owner = &owner;
    RecordingSystem balls(1);
    o->onParticleContact(&balls, 0);
    EXPECT_EQ(balls.log, std::vector<std::string>{"hit 0"});
    EXPECT_EQ(o->stateIndex, 0);
    // A contact is passed on to the owner even by an inactive part, unlike a bomb, of which an
    // inactive part reports nothing.
    EXPECT_EQ(owner.log.size(), 1u);
}

// The kill rule is asked, not copied: a touch kills exactly when the rule
// says it does, which is what a planner of play reads beforehand.
TEST_F(ObstacleTest, ATouchKillsExactlyWhenTheKillRuleSaysSo) {
    struct Case {
        const char* name;
        int multiplier;
        // The ball that can break a restricted killer is spared by it. A bomb level of 1 or 2
        // survives bombableOnly and a burning ball survives burnableOnly, but not the other way
        // round; a killer without restriction spares neither.
        bool bombableOnly, burnableOnly, active;
        // The ball.
        bool burning;
        int bombLevel;
        bool kills;
    } cases[] = {
        {"killing state", 0, false, false, true, false, 0, true},
        {"plain state", 1, false, false, true, false, 0, false},
        {"splitting state", 3, false, false, true, false, 0, false},
        {"inactive killer", 0, false, false, false, false, 0, false},
        {"bomb on a killer only bombs break", 0, true, false, true, false, 1, false},
        {"super bomb on it", 0, true, false, true, false, 2, false},
        {"fireball on it", 0, true, false, true, true, 0, true},
        {"plain ball on it", 0, true, false, true, false, 0, true},
        {"fireball on a killer only fire breaks", 0, false, true, true, true, 0, false},
        {"bomb on it", 0, false, true, true, false, 1, true},
        {"plain ball on that", 0, false, true, true, false, 0, true},
        {"bomb on a plain killer", 0, false, false, true, false, 1, true},
        {"fireball on a plain killer", 0, false, false, true, true, 0, true},
    };
    // Held by pointer so that a type keeps its address while the vector grows. The obstacles of
    // earlier rounds stay in the level and still refer to their types.
    std::vector<std::unique_ptr<ObstacleDef>> defs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defs.emplace_back(new ObstacleDef("t", kShapeSphere));
        ObstacleDef& def = *defs.back();
        ObstacleState* s = addState(def);
        s->nodeMultiplier = c.multiplier;
        s->bombableOnly = c.bombableOnly;
        s->burnableOnly = c.burnableOnly;
        def.finalize();
        // The pieces of all rounds lie on one spot, which doesn't matter because each contact is
        // made by a direct call.
        Obstacle* o = placeActive(def);
        o->active = c.active;
        RecordingSystem balls(1);
        Particle& p = balls.particles[0];
        p.burning = c.burning;
        p.bombLevel = static_cast<uint8_t>(c.bombLevel);
        // Asked before the contact, so that the answer is a forecast and can't be read off what
        // the contact has done.
        EXPECT_EQ(c.kills, o->killsOnTouch(p));
        o->onParticleContact(&balls, 0);
        // The log holds the hit as well, so the kill is searched for rather than the whole log
        // compared.
        const bool killed =
            std::find(balls.log.begin(), balls.log.end(), "kill 0") != balls.log.end();
        EXPECT_EQ(c.kills, killed);
    }
}

TEST_F(ObstacleTest, ContactTooltipOnlyForTheFirstParticleAndOnlyUnseen) {
    ObstacleDef def("oneWayPipe", kShapeSphere);
    // Keeps the piece in this state, so the three touches below meet the same conditions.
    addState(def)->nextStateOnContact = false;
    def.tooltipContact = 11;
    def.finalize();
    Obstacle* o = placeActive(def);
    RecordingSystem balls(2);
    // The other ball touches first, while the tooltip is still unseen. Later on, an empty result
    // could also be put down to its having been shown.
    o->onParticleContact(&balls, 1);
    EXPECT_TRUE(app->shown.empty());
    o->onParticleContact(&balls, 0);
    EXPECT_EQ(app->shown, std::vector<int>{11});
    // Marked as seen by hand; from here on a touch by the first ball must add nothing to the list.
    app->seen.insert(11);
    o->onParticleContact(&balls, 0);
    EXPECT_EQ(app->shown.size(), 1u);
}

TEST_F(ObstacleTest, PartsOfAnEntityHandContactsToTheParticleSystem) {
    ObstacleDef def("t", kShapeSphere);
    addState(def)->nextStateOnContact = false;
    def.finalize();
    Obstacle* o = placeActive(def);
    ClosingEntity* creature = new ClosingEntity;
    level.addEntity(creature);
    // With an entity as owner the particle system gets a second report after the hit, "entity 2".
    // With a plain recording owner only the hit is logged.
    o->owner = creature;
    RecordingSystem balls(3);
    o->onParticleContact(&balls, 2);
    EXPECT_EQ(balls.log, (std::vector<std::string>{"hit 2", "entity 2"}));
}

TEST_F(ObstacleTest, ReplacedOverlayIsDeleted) {
    ObstacleDef def("t", kShapeSphere);
    addState(def);
    def.finalize();
    Obstacle* o = placeActive(def);
    // Counts the sprites that exist. After two overlays a count of 1 means that setting the second
    // deleted the first.
    int live = 0;
    o->setOverlay(new RecordingSprite(1, 1, nullptr, &live));
    o->setOverlay(new RecordingSprite(1, 1, nullptr, &live));
    EXPECT_EQ(live, 1);
    // Null just removes the overlay. Doing so here also means that no sprite still points at the
    // local counter when the level is destroyed.
    o->setOverlay(nullptr);
    EXPECT_EQ(live, 0);
}

// ---- Effects of leaving and entering ---------------------------------------

TEST_F(ObstacleTest, ScorePopupRisesOverTheObstacle) {
    ObstacleDef def("gemRed", kShapeSphere);
    addState(def)->score = 250;
    // The last state of a type that neither loops nor breaks is not really left, but a step out of
    // it still pays its score.
    addState(def)->score = 5;
    def.finalize();
    Obstacle* o = placeActive(def, Vec2(1, 1));
    o->nextState(false, false);
    EXPECT_EQ(app->total, 250);
    EXPECT_EQ(app->field->effectLayer()->effectCount(), 0);  // no showScore
    // Set on the type after the piece was placed and activated, so the flag has to be read at the
    // moment the score is paid.
    def.showScore = true;
    o->nextState(false, false);
    EXPECT_EQ(app->total, 255);
    ASSERT_EQ(app->field->effectLayer()->effectCount(), 1);
    Popup* popup = dynamic_cast<Popup*>(app->field->effectLayer()->effect(0));
    ASSERT_NE(popup, nullptr);
    // The popup lives in screen coordinates, the obstacle in world coordinates.
    const IntPoint screen = app->view.worldToScreen(Vec2(1, 1));
    EXPECT_EQ(popup->position.x, screen.x);
    EXPECT_EQ(popup->position.y, screen.y);
    EXPECT_FLOAT_EQ(popup->duration, 3.0f);
    EXPECT_TRUE(popup->accelerated);
    EXPECT_FALSE(popup->fade);
    // Acceleration and delay vary from popup to popup, so only their ranges are checked: 150
    // upwards give or take 10, and half a second give or take 0.1.
    EXPECT_GE(popup->acceleration.y, -160.0f);
    EXPECT_LE(popup->acceleration.y, -140.0f);
    EXPECT_GE(popup->delay, 0.4f);
    EXPECT_LE(popup->delay, 0.6f);
    ASSERT_NE(popup->label, nullptr);
    // The score of the state just left, not the new total of 255.
    EXPECT_STREQ(popup->label->text, "5");
    EXPECT_TRUE(popup->label->ownsText);
}

TEST_F(ObstacleTest, AStateEnteredAgainAndAgainKeepsItsSpoutsBounded) {
    // A looping piece entered each update, whose entering spout never ends
    // and whose particles live an hour, and hints added on top of it: the
    // piece runs the newest kMaxAttachments of them.
    SpoutDef edge("edge", nullptr);
    edge.spawnDelay = 0.0f;
    // An hour is longer than the longest run below, 9000 * 0.033 = 297 seconds, so no spout goes
    // away because its particles have died.
    edge.particleLifespan = 3600.0f;
    ObstacleDef def("t", kShapeSphere);
    def.loopState = true;
    addState(def)->enterSpout = &edge;
    addState(def)->enterSpout = &edge;
    def.finalize();
    Obstacle* o = placeActive(def);
    const struct {
        const char* what;
        int updates;
    } paces[] = {{"a few updates", 12}, {"five minutes", 9000}};
    for (const auto& pace : paces) {
        SCOPED_TRACE(pace.what);
        // The count expected below starts from a single spout, however often the piece was
        // activated before.
        o->activate();
        for (int u = 0; u < pace.updates; ++u) {
            o->nextState(false, false);
            // In the shorter run updates 0, 3, 6 and 9 add a hint, which is the 4 that (12 + 2) /
            // 3 gives. Without the limit that would make 1 + 12 + 4 = 17 spouts.
            if (u % 3 == 0)
                o->addAttachment(edge.newEmitter(1, 1));
            o->update(0.033f);
            // Checked after each update and not just at the end, so a passing excess is caught
            // too. The assertion stops at the first failure instead of repeating it thousands of
            // times.
            ASSERT_LE(o->attachmentCount(), Obstacle::kMaxAttachments) << "update " << u;
        }
        // One from the start, one a state, one a hint every third update.
        EXPECT_EQ(o->attachmentCount(),
                  std::min(Obstacle::kMaxAttachments, 1 + pace.updates + (pace.updates + 2) / 3));
        // At least one spout arrives with each update, so the newest kMaxAttachments are at most
        // that many updates old. An older one would mean that a newer one was dropped in its
        // place.
        for (int i = 0; i < o->attachmentCount(); ++i)
            EXPECT_LE(o->attachment(i)->age, 0.033f * Obstacle::kMaxAttachments) << i;
    }
}

TEST_F(ObstacleTest, SoundsSpoutsAndKeysOnLeavingAndEntering) {
    SpoutDef burst("burst", nullptr);
    ObstacleDef def("t", kShapeSphere);
    ObstacleState* first = addState(def);
    first->sound.assign("crack");
    first->spout = &burst;
    ObstacleState* lit = addState(def);
    lit->enterSpout = &burst;
    lit->key = true;
    ObstacleState* out = addState(def);
    out->spoutClear = true;
    addState(def);
    def.finalize();
    Obstacle* o = placeActive(def);
    o->nextState(false, true);
    // The left state's sound comes first, then the one for entering a key state.
    EXPECT_EQ(sounds.plays, (std::vector<std::string>{"crack", "key"}));
    // The same spout type is used in two ways. The one for leaving goes to the field's effect
    // layer and stays behind, the one for entering is attached to the obstacle.
    EXPECT_EQ(app->field->effectLayer()->emitterCount(), 1);
    EXPECT_EQ(o->attachmentCount(), 1);
    o->nextState(false, true);
    EXPECT_EQ(o->attachmentCount(), 1);  // follows the obstacle until cleared
    // The state with spoutClear has already been entered without losing the spout, so it is on
    // leaving that state that the attachments are cleared.
    o->nextState(false, true);
    EXPECT_EQ(o->attachmentCount(), 0);
    // Without sounds nothing is played.
    o->activate();
    sounds.plays.clear();
    o->nextState(false, false);
    // The second argument silences only the sound of the state being left; the key sound of the
    // state entered is played regardless.
    EXPECT_EQ(sounds.plays, std::vector<std::string>{"key"});
}

TEST_F(ObstacleTest, StateDurationLeavesOnItsOwn) {
    ObstacleDef def("t", kShapeSphere);
    ObstacleState* timed = addState(def);
    timed->hasDuration = true;
    timed->duration = 0.1f;
    timed->commands.emplace_back("thunderball");
    addState(def);
    def.finalize();
    Obstacle* o = placeActive(def);
    // Two updates add up to 0.1 seconds, exactly the duration, and the state still holds. It takes
    // the third update to leave it.
    o->update(0.05f);
    o->update(0.05f);
    EXPECT_EQ(o->stateIndex, 0);
    o->update(0.05f);
    EXPECT_EQ(o->stateIndex, 1);
    // A state that runs out of time runs its commands like one left with commands allowed.
    EXPECT_EQ(app->field->powerUps, std::vector<std::string>{"thunderball"});
}

// ---- The exit rule ------------------------------------------------------------

TEST_F(ObstacleTest, ExitOpensOnceEveryActiveKeyIsTurnedAndNoEntityHoldsIt) {
    ObstacleDef door("exit", kShapeBox);
    addState(door);
    // A state between the first and the exit state, so that the door has one to pass over when it
    // opens.
    addState(door);
    addState(door)->exit = true;
    door.finalize();
    ObstacleDef key("switch", kShapeSphere);
    addState(key);
    addState(key)->key = true;
    key.finalize();
    Obstacle* d = placeActive(door);
    Obstacle* k1 = placeActive(key, Vec2(10, 0));
    Obstacle* k2 = placeActive(key, Vec2(-10, 0));
    // Holds the exit from the start, so the keys alone can't open it. The conditions are then
    // released one at a time with an update after each.
    ClosingEntity* monster = new ClosingEntity;
    level.addEntity(monster);

    d->update(0.033f);
    EXPECT_EQ(d->stateIndex, 0);
    // Takes the first switch into its key state, which counts as turned. The other one is still in
    // its first state and keeps the door shut.
    k1->nextState(false, false);
    d->update(0.033f);
    EXPECT_EQ(d->stateIndex, 0);
    k2->active = false;  // an inactive key holds nothing closed
    d->update(0.033f);
    EXPECT_EQ(d->stateIndex, 0);  // the monster still does
    monster->closing = false;
    d->update(0.033f);
    // A single update takes the door from state 0 to the exit state, past the one in between.
    EXPECT_EQ(d->stateIndex, 2);
}

// ---- Paths and orientation -----------------------------------------------------

TEST_F(ObstacleTest, OrbitStartsAtItsFractionAndMovesAtItsSpeed) {
    // The path closes on itself, so this square is 40 units long and a start fraction of 0.5 means
    // 20 units, the corner at (10, 10).
    NodePath loop("loop");
    for (const Vec2& p : {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)})
        loop.addPoint(p);
    ObstacleDef def("t", kShapeSphere);
    addState(def);
    def.pathSpeed = 2.0f;
    def.finalize();
    Obstacle* o = place(def);
    o->nodePath = &loop;
    o->pathStart = 0.5f;
    o->activate();
    EXPECT_NEAR(o->position.x, 10.0f, 1e-5f);  // 20 units along
    EXPECT_NEAR(o->position.y, 10.0f, 1e-5f);
    o->update(1.0f);
    EXPECT_NEAR(o->position.x, 8.0f, 1e-5f);  // 22 units along
    EXPECT_NEAR(o->position.y, 10.0f, 1e-5f);
    o->pathReverse = true;
    // No time passes, but the position is worked out anew. The second already travelled now counts
    // backwards from the start fraction, so the piece jumps from 22 to 18 units instead of turning
    // round where it is.
    o->update(0.0f);
    EXPECT_NEAR(o->position.x, 10.0f, 1e-5f);  // 20 - 2 = 18 units along
    EXPECT_NEAR(o->position.y, 8.0f, 1e-5f);
}

TEST_F(ObstacleTest, PathOffsetShiftsTheOrbitAndFrozenStatesStandStill) {
    NodePath loop("loop");
    loop.addPoint(Vec2(0, 0));
    loop.addPoint(Vec2(10, 0));
    ObstacleDef def("t", kShapeSphere);
    addState(def)->frozen = true;
    addState(def);
    def.finalize();
    Obstacle* o = place(def, Vec2(0, 3));
    o->nodePath = &loop;
    // Keeps the distance between the placement and the start of the path, here (0, 3). It is taken
    // before activation, while the piece still stands where it was placed.
    o->computePathOffset();
    EXPECT_TRUE(o->hasPathOffset);
    o->activate();
    o->update(1.0f);
    // The orbit's clock stands still in a frozen state. Otherwise the piece would have a second in
    // hand once released and be at x = 2 further down instead of 1.
    EXPECT_FLOAT_EQ(o->orbitTime, 0.0f);
    EXPECT_FLOAT_EQ(o->position.x, 0.0f);
    EXPECT_FLOAT_EQ(o->position.y, 3.0f);
    o->nextState(false, false);
    o->update(1.0f);
    EXPECT_FLOAT_EQ(o->position.x, 1.0f);
    EXPECT_FLOAT_EQ(o->position.y, 3.0f);
    o->nodePath = nullptr;
    // Computing the offset with no path set removes the old one.
    o->computePathOffset();
    EXPECT_FALSE(o->hasPathOffset);
}

TEST_F(ObstacleTest, OwnMotionPathStartsWhereTheObstacleWas) {
    ObstacleDef def("t", kShapeSphere);
    addState(def);
    def.finalize();
    Obstacle* o = place(def, Vec2(1, 1));
    MotionSegment* s = new MotionSegment;
    s->duration = 1.0f;
    // The move is relative to where the piece was placed: halfway through the second it has gone 1
    // of the 2 units, from x = 1 to x = 2.
    s->delta.set(2, 0);
    o->addMotionSegment(s);
    o->activate();
    o->update(0.5f);
    EXPECT_FLOAT_EQ(o->position.x, 2.0f);
    o->update(0.75f);
    // 1.25 seconds in all is a quarter into the second round, so x = 1 + 0.25 * 2 = 1.5.
    EXPECT_NEAR(o->position.x, 1.5f, 1e-5f);  // looped
    o->activate();
    // Activating again puts the piece back at its placement and not where the motion had taken it.
    EXPECT_FLOAT_EQ(o->position.x, 1.0f);
}

struct OrientCase {
    const char* name;
    Vec2 to;  // next orbit point, from (0, 0)
    int angle;
    bool mirrored;
};

class OrientToPathTest : public ObstacleTest, public ::testing::WithParamInterface<OrientCase> {};

TEST_P(OrientToPathTest, TurnsAlongTheOrbit) {
    const OrientCase& c = GetParam();
    NodePath line("line");
    line.addPoint(Vec2(0, 0));
    line.addPoint(c.to);
    ObstacleDef def("t", kShapeSphere);
    addState(def);
    def.orientToPath = true;
    // Ties the speed to the length of the leg, so that each case is still on its way out, and not
    // on the way back to the first point, when the angle is read.
    def.pathSpeed = c.to.length() / 10.0f;  // a tenth of the leg in one second
    def.finalize();
    Obstacle* o = place(def);
    o->nodePath = &line;
    // Bit 1 is set beforehand, because turning along the path may only change bit 0, the left and
    // right mirror.
    o->flip = 2;
    o->activate();
    o->update(1.0f);
    EXPECT_EQ(o->angle, c.angle);
    EXPECT_EQ((o->flip & 1) != 0, c.mirrored);
    EXPECT_EQ(o->flip & 2, 2);  // the other mirror stays
}

// Headings snap to quarter turns: mostly level ones keep 0, steeper ones take 90 going down and
// 270 going up, and the even diagonal counts as level. The mirror goes by x: (3, 10) is not
// mirrored, while (-10, -1) is, and so are the two vertical headings with x at 0.
INSTANTIATE_TEST_SUITE_P(Cases, OrientToPathTest,
                         ::testing::Values(OrientCase{"Right", Vec2(10, 0), 0, false},
                                           OrientCase{"LeftSlightlyDown", Vec2(-10, -1), 0, true},
                                           OrientCase{"StraightDown", Vec2(0, -10), 90, true},
                                           OrientCase{"StraightUp", Vec2(0, 10), 270, true},
                                           OrientCase{"SteepRightUp", Vec2(3, 10), 270, false},
                                           OrientCase{"Diagonal", Vec2(10, 10), 0, false}),
                         [](const ::testing::TestParamInfo<OrientCase>& info) {
                             return info.param.name;
                         });

TEST(ObstacleAngleTest, AnglesKeptInOneTurn) {
    ObstacleDef def("t", kShapeBox);
    // Stands alone without a level; the angle functions work on the piece's own fields and its
    // type.
    BoxObstacle o(&def, nullptr, Vec2());
    // The remainder of a negative number is negative in C++: -450 % 360 is -90 and needs one more
    // turn to become 270. But -360 must come out as 0 and not as 360.
    const int cases[][2] = {{0, 0},    {90, 90},  {450, 90},   {360, 0},   {-90, 270},
                            {-1, 359}, {-360, 0}, {-361, 359}, {-450, 270}};
    for (const auto& c : cases) {
        o.setAngle(c[0]);
        EXPECT_EQ(o.angle, c[1]) << c[0];
    }
}

struct TurnCase {
    int angle;
    int flip;
    Vec2 oriented;  // of (1, 2)
    int quarter;
    bool swapped;
};

TEST(ObstacleAngleTest, OrientationQueries) {
    ObstacleDef def("t", kShapeBox);
    // Unequal sides, so that a swap shows in the x extent.
    def.extents.set(4, 1);
    BoxObstacle o(&def, nullptr, Vec2());
    // The turn comes first and the mirror after it. A quarter turn takes (1, 2) to (2, -1), and
    // bit 0 then negates x to give (-2, -1). For the quarter index bit 0 exchanges 1 and 3, and
    // bit 1 turns 0 into 2, while neither affects the other pair.
    const TurnCase cases[] = {
        {0, 0, Vec2(1, 2), 0, false},     {90, 0, Vec2(2, -1), 1, true},
        {180, 0, Vec2(-1, -2), 2, false}, {270, 0, Vec2(-2, 1), 3, true},
        {0, 1, Vec2(-1, 2), 0, false},    {0, 2, Vec2(1, -2), 2, false},
        {90, 1, Vec2(-2, -1), 3, true},   {90, 2, Vec2(2, 1), 1, true},
        {270, 3, Vec2(2, -1), 1, true},
    };
    for (const TurnCase& c : cases) {
        o.angle = c.angle;
        o.flip = static_cast<uint8_t>(c.flip);
        Vec2 v(1, 2);
        o.orientVector(v);
        // Exact comparison works because quarter turns need only swaps and sign changes; a sine or
        // cosine would leave rounding errors.
        EXPECT_EQ(v.x, c.oriented.x) << c.angle << " " << c.flip;
        EXPECT_EQ(v.y, c.oriented.y) << c.angle << " " << c.flip;
        EXPECT_EQ(o.quarterTurnIndex(), c.quarter) << c.angle << " " << c.flip;
        // Only the odd quarter turns swap the sides; the mirrors make no difference.
        EXPECT_EQ(o.rotatedExtents().x, c.swapped ? 1.0f : 4.0f);
    }
}

// ---- Copies and drawing ------------------------------------------------------

TEST_F(ObstacleTest, CloneCopiesTheRunningStateButNotThePlacement) {
    SpoutDef sparks("sparks", nullptr);
    NodePath loop("loop");
    loop.addPoint(Vec2(0, 0));
    loop.addPoint(Vec2(4, 0));
    // A shape other than the sphere used in most tests, to show that the clone keeps its concrete
    // class.
    ObstacleDef def("t", kShapeCapsule);
    addState(def);
    addState(def);
    def.pathSpeed = 3.0f;
    def.finalize();
    Obstacle* o = place(def, Vec2(1, 2));
    std::vector<DrawRecord> draws;
    o->setOverlay(new RecordingSprite(2, 2, &draws));
    o->addAttachment(sparks.newEmitter(5, 5));
    MotionSegment* s = new MotionSegment;
    s->duration = 2.0f;
    o->addMotionSegment(s);
    o->nextState(false, false);
    // The fields get values that a fresh piece would not have, so that a copied value can be told
    // from a default.
    o->age = 4.0f;
    o->setAngle(90);
    o->flip = 1;
    o->nodePath = &loop;
    o->pathStart = 0.25f;
    o->pathReverse = true;
    o->pathSpeed = 9.0f;
    o->computePathOffset();
    o->setTriggerName("gate");
    o->randomFrame = 2;
    RecordingOwner owner;
    o->owner = &owner;

    // The clone refers to the same level but isn't added to it, so the test holds and deletes it.
    std::unique_ptr<Obstacle> copy(o->clone());
    EXPECT_NE(dynamic_cast<CapsuleObstacle*>(copy.get()), nullptr);
    EXPECT_EQ(copy->stateIndex, 1);
    EXPECT_EQ(copy->age, 4.0f);
    EXPECT_EQ(copy->angle, 90);
    EXPECT_EQ(copy->flip, 1);
    EXPECT_EQ(copy->nodePath, &loop);
    EXPECT_EQ(copy->pathStart, 0.25f);
    EXPECT_TRUE(copy->pathReverse);
    EXPECT_EQ(copy->owner, &owner);
    EXPECT_EQ(copy->level, &level);
    EXPECT_EQ(copy->position.x, 1.0f);
    ASSERT_TRUE(copy->motionPath);
    // Motion path, attachments and overlay belong to one piece, so the copy needs objects of its
    // own. The orbit path and the owner are only referred to, and both pieces share them.
    EXPECT_NE(copy->motionPath.get(), o->motionPath.get());
    EXPECT_EQ(copy->motionPath->segmentCount(), 1);
    ASSERT_EQ(copy->attachmentCount(), 1);
    EXPECT_NE(copy->attachment(0), o->attachment(0));
    ASSERT_TRUE(copy->overlaySprite);
    EXPECT_NE(copy->overlaySprite.get(), o->overlaySprite.get());
    // Not copied: the speed stays the type's, offset, trigger and frame fresh.
    EXPECT_EQ(copy->pathSpeed, 3.0f);
    EXPECT_FALSE(copy->hasPathOffset);
    EXPECT_EQ(copy->triggerName.length(), 0);
    // -1 stands for a frame that has not been picked, so the copy may choose another picture than
    // the original.
    EXPECT_EQ(copy->randomFrame, -1);
    // Asking past the last attachment gives null.
    EXPECT_EQ(copy->attachment(1), nullptr);
}

// Records the turn and mirror it is drawn with.
class PoseSprite : public RecordingSprite {
public:
    PoseSprite() : RecordingSprite(4, 4, nullptr) {}
    // The pose has to be noted during the call: the obstacle changes the sprite only for the
    // drawing and restores it afterwards.
    void draw(Canvas&) override { poses.push_back({x, y, angle, flip}); }
    struct Pose {
        int x, y, angle, flip;
    };
    std::vector<Pose> poses;
};

TEST_F(ObstacleTest, DrawingTurnsTheSharedSpriteAndPutsItBack) {
    ObstacleDef def("t", kShapeBox);
    ObstacleState* s = addState(def);
    PoseSprite* image = new PoseSprite;
    // A starting pose other than zero, so that putting it back can be told from merely resetting
    // it.
    image->x = 3;
    image->angle = 90;
    image->flip = 1;
    s->image.reset(image);
    PoseSprite* overlay = new PoseSprite;
    s->overlays[0].reset(overlay);
    def.finalize();
    Obstacle* o = placeActive(def, Vec2(2, 0));
    o->setAngle(270);
    o->flip = 3;
    Canvas canvas(nullptr);
    o->draw(canvas);
    const IntPoint screen = o->screenPosition();
    ASSERT_EQ(image->poses.size(), 1u);
    EXPECT_EQ(image->poses[0].x, 3 + screen.x);
    EXPECT_EQ(image->poses[0].angle, 0);  // 90 + 270
    EXPECT_EQ(image->poses[0].flip, 2);   // 1 xor 3
    // The sprite is shared by the pieces of a type. A turn left in it would be added to the pose
    // of whatever is drawn next.
    EXPECT_EQ(image->x, 3);
    EXPECT_EQ(image->angle, 90);
    EXPECT_EQ(image->flip, 1);
    ASSERT_EQ(overlay->poses.size(), 1u);
    EXPECT_EQ(overlay->poses[0].angle, 0);  // overlays are neither turned nor mirrored
    EXPECT_EQ(overlay->poses[0].flip, 0);
    o->active = false;
    o->draw(canvas);
    // An inactive piece draws nothing, so the count stays at the one earlier drawing.
    EXPECT_EQ(image->poses.size(), 1u);
}

TEST_F(ObstacleTest, RandomFrameIsPickedOnceAndFitsEveryState) {
    ObstacleDef def("t", kShapeBox);
    std::vector<std::unique_ptr<Sprite>> frames;
    AnimatedSprite* pictures[2];
    for (int k = 0; k < 2; ++k) {
        AnimatedSprite* a = new AnimatedSprite("random");
        a->setRandomImage(true);
        for (int i = 0; i < (k == 0 ? 4 : 2); ++i) {
            // The animation frames only point at these sprites, so the vector keeps them alive
            // until the drawing is over.
            frames.emplace_back(new RecordingSprite(2, 2, nullptr));
            AnimationFrame* f = new AnimationFrame;
            f->duration = 0.1f;
            f->sprite = frames.back().get();
            a->addFrame(f);
        }
        addState(def)->image.reset(a);
        pictures[k] = a;
    }
    def.finalize();
    Obstacle* o = placeActive(def);
    Canvas canvas(nullptr);
    o->draw(canvas);
    // The frame is chosen at the first drawing, within the four frames of the first state's
    // picture.
    const int picked = o->randomFrame;
    EXPECT_GE(picked, 0);
    EXPECT_LE(picked, 3);
    EXPECT_EQ(pictures[0]->currentFrame(), picked);
    o->draw(canvas);
    EXPECT_EQ(o->randomFrame, picked);

    // Frame 3 doesn't exist in the second state's two-frame picture, so it is drawn as frame 1.
    // The piece still remembers 3, so the smaller picture doesn't overwrite the choice.
    o->randomFrame = 3;
    o->nextState(false, false);
    o->draw(canvas);
    EXPECT_EQ(pictures[1]->currentFrame(), 1);
    EXPECT_EQ(o->randomFrame, 3);
}

TEST_F(ObstacleTest, FinishedAttachmentsAreDroppedAndTheRestFollow) {
    SpoutDef once("once", nullptr);
    once.maxParticles = 1;
    once.initialParticles = 1;
    // The only particle this spout may emit is dead long before the half second of the update is
    // over, so the spout has finished by then.
    once.particleLifespan = 0.01f;
    SpoutDef endless("endless", nullptr);
    ObstacleDef def("t", kShapeSphere);
    addState(def);
    def.finalize();
    Obstacle* o = placeActive(def, Vec2(3, 3));
    // The spout that ends is added first, so that dropping it has to move the other one up to
    // index 0.
    o->addAttachment(once.newEmitter(0, 0));
    o->addAttachment(endless.newEmitter(0, 0));
    o->update(0.5f);
    ASSERT_EQ(o->attachmentCount(), 1);
    EXPECT_EQ(o->attachment(0)->definition, &endless);
    const IntPoint screen = o->screenPosition();
    // The emitter was created at (0, 0); the update has moved its origin to where the obstacle
    // appears on the screen.
    EXPECT_EQ(o->attachment(0)->origin.x, screen.x);
    EXPECT_EQ(o->attachment(0)->origin.y, screen.y);
}

}  // namespace
