#pragma once
// A player that proves a level winnable: on the scripted-play world it
// launches the ball and lays short strokes ahead of it, each turned like a
// mirror to send the ball at the next thing the level needs (an open exit,
// a switch, an unlit key, a block), and searches over launch directions,
// mirror distances and target choices until the level is won within a
// bounded number of fixed steps. What it played is kept, so that a win can
// be printed and replayed.

#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/core/vec2.h"

// Where the levels come from: the animations, the obstacle (and entity)
// types and one level file, all read from a data folder as the game reads
// them. Without animations a bomb has no fuse and never goes off by itself.
struct AutoPlaySource {
    std::string animationFile;  // "config/animatedSprites.xml", or empty
    std::string obstacleFile;   // "config/obstacles.xml"
    std::string entityFile;     // "config/entities.xml", or empty
    std::string levelFile;
    int levelIndex = 0;     // within the level file
    bool breakout = false;  // won by breaking every block but sand
    // Obstacle types taken out of the level before play (not monster parts).
    std::vector<std::string> withoutKinds;
    // Every source of an explosion (explosiveSource) spent where it stands
    // before the launch, as a player who wastes them all: each bomb handed
    // to the waiting ball goes off there, each keg and firecracker is set
    // off in place (with what it sets off).
    bool spendExplosives = false;
    // The seed of the world's random numbers (the game takes one from the
    // clock): the same seed gives the same play.
    unsigned worldSeed = 1;
};

class ObstacleDef;
// Whether an obstacle type makes an explosion or sets one off: a state that
// explodes or hands out a bomb, or one that a ball's touch makes pass its
// fire on to its neighbours (a firecracker lighting a keg). A state that
// only a bomb sets off is what explosives are for, not a source of them.
bool explosiveSource(const ObstacleDef& def);
// How many sources of an explosion (not monster parts) the source's level holds.
int explosiveSourceCount(const AutoPlaySource& source);

// A level of the data folder (the current folder), read with the data
// folder's animations and types.
AutoPlaySource dataSource(const std::string& levelFile, int levelIndex, bool breakout);

struct AutoStroke {
    int step;
    Vec2 from, to;
};

// World units above or below the ball start's row within which a ball has
// not yet left its start.
constexpr float kStartRowBand = 3.0f;

// The fixed steps (App::kStep each) of that many seconds of play, to the
// nearest step.
constexpr int stepsIn(float seconds) {
    return static_cast<int>(seconds / App::kStep + 0.5f);
}

// A play begins with the game's three lives; each lost ball costs one, and
// the play is lost with the last.
struct AutoPlayResult {
    bool won = false;
    int steps = 0;           // fixed steps of the winning play (or of the last try)
    int attempts = 0;        // plays tried
    int ballsLost = 0;       // main balls lost in that play
    int firstLossStep = -1;  // the step the first ball was lost at (-1: none)
    // The step the first main ball first lay further than kStartRowBand
    // from its start's row, up or down, while it lived (-1: never).
    int firstBallLeftRowStep = -1;
    int livesLeft = 0;  // lives when that play ended
    // When that play ended the first main ball still waited: live, at rest
    // on its start, not yet launched.
    bool firstBallWaits = false;
    // A click of the plan (centreClick) laid its dot within the reach of the
    // stroke's push on the waiting ball: the dot's radius and the ball's.
    bool clickReachedBall = false;
    int monsters = 0;        // entities of the level
    int monstersBeaten = 0;  // of them beaten when that play ended
    std::vector<AutoStroke> strokes;
    std::string strokeText() const;
};

// The plan of one play: every choice the search varies.
struct AutoPlan {
    int launch = 0;            // which of the launch directions pushes the first
                               // ball (0: straight up); each new ball after a lost
                               // one takes the next
    float launchOffset = 0;    // turned further by this many half turns
    bool centreClick = false;  // the launch is a click on the pixel of the ball's
                               // centre, or this many pixels right and down of it:
    int clickPixelX = 0, clickPixelY = 0;
    float mirrorAhead = 3.0f;      // world units between the ball and the stroke
    unsigned pick = 0;             // which of the near targets to aim at first
    bool armFirst = false;         // take a bomb before going for a monster (every
                                   // plan does where every monster is to be beaten
                                   // or only bombs win the level; a plan without it
                                   // launches 1/16 turned there)
    bool launchOnly = false;       // one launch stroke and no other input
    bool launchEveryBall = false;  // with launchOnly: each new ball after a lost
                                   // one is launched too, until the last life
    bool noInput = false;          // with launchOnly: not even the launch
    // Beat every monster of the level (arming with a bomb before each
    // attack) before making for the exit; a win with a monster left counts
    // as lost.
    bool beatMonsters = false;
};

// How many launch directions there are (up, then the diagonals and sides).
int launchDirectionCount();

// A hands-off plan: the first ball launched this many full turns
// counterclockwise from straight right, and nothing more (with everyBall,
// each new ball launched too: the next launch direction, turned alike).
AutoPlan launchAlonePlan(double turns, bool everyBall);
// A hands-off plan whose launch is a click on the ball's centre (its pixel
// on the screen), or that many pixels right and down of it.
AutoPlan centreClickPlan(int pixelX = 0, int pixelY = 0);
// A plan that gives no input at all.
AutoPlan noInputPlan();

// A fixed set of plans drawn from the seed: the same on every machine.
std::vector<AutoPlan> seededPlans(unsigned seed, int count);

struct AutoPlayLimits {
    int maxSteps = 3000;        // per play: 100 seconds of the game's clock
    int maxAttempts = 64;       // plays tried before the level is called lost
    bool beatMonsters = false;  // every plan beats every monster first
};

// The search that beats every monster of a level before the exit, as the
// level table's monster run plays it (quorvel_autoplay --monsters, which
// scripts/play_all_levels.sh runs): longer plays and more plans, since some
// levels are won by one plan in a hundred or more. Sets these on the limits
// given and leaves the rest.
inline AutoPlayLimits monsterLimits(AutoPlayLimits limits = {}) {
    limits.maxSteps = 6000;
    limits.maxAttempts = 240;
    limits.beatMonsters = true;
    return limits;
}

// The search that shows a level is won where the default search's 64 plans
// may fall short: with every explosive spent before the launch (as
// scripts/play_spent_levels.sh plays it, quorvel_autoplay
// --spend-explosives), where a level must wait for its pieces to come back,
// or at a world seed drawn from the whole range. At some world seeds only a
// plan past 64, now and then past a hundred, wins. It claims a win is there,
// not that it is easy, so it goes on far beyond that; a level truly lost so
// costs some seconds. Sets the plans on the limits given and leaves the rest.
inline AutoPlayLimits widerLimits(AutoPlayLimits limits = {}) {
    limits.maxAttempts = 1000;
    return limits;
}

AutoPlayResult autoPlay(const AutoPlaySource& source, const AutoPlayLimits& limits = {});
// The plans autoPlay tries, in order, at most limits.maxAttempts of them.
std::vector<AutoPlan> searchPlans(const AutoPlayLimits& limits);
// Plays the plans in order until one wins (attempts: the plans played).
AutoPlayResult autoPlay(const AutoPlaySource& source, const std::vector<AutoPlan>& plans,
                        int maxSteps);
// The search's plans, each aiming at the level's own goal, so that a win
// counts whether or not every monster was beaten: played with the limits'
// steps, the search that shows a level is not won (without its explosives,
// say) as widely as the one that wins it.
std::vector<AutoPlan> anyWinPlans(const AutoPlayLimits& limits);

// One play of one plan (attempts is 1).
AutoPlayResult playPlan(const AutoPlaySource& source, const AutoPlan& plan, int maxSteps = 3000);

// Whether the monster still holds its level, as the world's rules say: in
// normal mode its own hold on the exit (Entity::blocksExit) or a part that
// keeps the exit shut (Obstacle::keepsExitShut); in breakout a part that is
// a block still to break (Obstacle::isBlockLeft). The player fights such a
// monster first.
class Entity;
bool monsterHoldsLevel(Entity* entity, bool breakout);

// How many entities (monsters) the source's level holds.
int entityCount(const AutoPlaySource& source);
// The kind of the source's first monster as the entity file names it
// ("dragon", "rockMonster", "swarm", "medusa", "astrolabe"); empty without one.
std::string monsterKind(const AutoPlaySource& source);

// Every level of a mode of the data folder, in the game's order (its files
// as the game's reader lists them, modeLevelFiles).
std::vector<AutoPlaySource> modeSources(bool breakout);
// "normal" or "breakout".
inline const char* modeName(bool breakout) {
    return breakout ? "breakout" : "normal";
}
// Reads the source's level file as the game does, with its types, and shows
// each level in file order (index within the file, the level as read).
class PlayLevel;
void inspectLevels(const AutoPlaySource& source, const std::function<void(int, PlayLevel&)>& look);
// Reads every level file of a mode so and shows each level in the game's
// order (its number in the mode, its source, the level as read).
void inspectMode(bool breakout,
                 const std::function<void(int, const AutoPlaySource&, PlayLevel&)>& look);
// An attribute of the source's level element as the file gives it (the
// level reader passes over attributes it does not know); empty when absent.
std::string levelAttribute(const AutoPlaySource& source, const char* name);
// "file#index" of a source's level.
std::string sourceName(const AutoPlaySource& source);

// ---- Clicks on the waiting balls, whenever they come ----

// One play of lone clicks on the waiting balls, each ball left alone after
// its click until it is lost: every ball of the game's lives is clicked on
// the same side of its centre, so up the same diagonal, once it has waited
// its steps (the first ball's, then each new ball's in turn; a new ball
// past the list waits as long as the list's last).
struct ClickTimingPlan {
    bool upRight = true;         // a click left of the centre sends it up to the right
    std::vector<int> waitSteps;  // steps each ball waits before its click
};
// A ball clicked in that play.
struct ClickedBall {
    int waitSteps = 0;   // steps it waited before its click
    int lostAfter = -1;  // steps from its click to its loss; -1: not lost
    std::string lostTo;  // the type of what took it, where it was lost; empty when unknown
};
struct ClickTimingResult {
    std::vector<ClickedBall> balls;  // in order, every ball clicked
    bool won = false;                // the clicks alone won the level
};
// Pixels beside the centre of the click (on the side away from the
// diagonal it sends the ball up).
constexpr int kClickSidePixels = 3;
// Plays the plan; a ball clicked and not lost within maxStepsPerBall steps
// ends the play.
ClickTimingResult playClickTiming(const AutoPlaySource& source, const ClickTimingPlan& plan,
                                  int maxStepsPerBall = 3000);
