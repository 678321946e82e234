#pragma once
// The play field: owns the balls, the ink stroke and the lightning, turns
// the player's mouse input into strokes, launches and relaunches the main
// ball, counts lost balls against the lives and applies power-ups by name.

#include <memory>

#include "engine/playfield_base.h"
#include "engine/text/font_slot.h"
#include "engine/text/text_label.h"

class BallSet;
class LightningSet;
class Paddle;
class Sprite;
struct Particle;

class Playfield : public PlayfieldBase {
public:
    // `playPhase` values.
    static constexpr int kIdle = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kBallLost = 2;
    static constexpr int kSpawning = 3;

    // Seconds of the phases' timeline.
    static constexpr float kLostDelay = 1.0f;
    static constexpr float kSpawnEffectDelay = 0.05f;
    static constexpr float kSpawnDelay = 1.2f;
    static constexpr float kLightningInterval = 0.2f;
    // Steps for which the stroke lets go of a stuck ball.
    static constexpr uint32_t kStuckPause = 30;
    // Pixels above the waiting ball.
    static constexpr int kHintRise = 50;
    static constexpr int kArrowRise = 20;
    static constexpr FontSlot kCaptionFont = kFontChinesePop;
    // A lone click whose dot pushes the waiting ball (on its drawn disc or
    // beside it, within the dot's and the ball's radii of its centre: 16
    // pixels in the game's view) sends it from its start up one of the two
    // diagonals at the balls' speed, away from the click's side as the ball
    // was drawn; a click on the drawn centre's column sends it up to the
    // right. The click leaves no ink.
    static constexpr float kClickLaunchDiagonal = 0.70710678f;
    // Seconds after its launch for which the main ball passes monsters
    // (Monster::letsPass): a ball launched while a monster is mid-attack or
    // roams across its way has its start, as a waiting ball has.
    static constexpr float kLaunchGrace = 3.0f;

    // Creates the balls, the stroke on them and the lightning, and registers
    // each with the host, which steps and deletes them.
    Playfield();
    ~Playfield() override;

    void update(float dt) override;
    void drawBackground(Canvas& canvas) override;
    void drawForeground(Canvas& canvas) override;
    bool handleInput(const InputEvent& event) override;
    void resetPlay() override;
    void startPlay() override;
    void startDemo() override;
    void stopPlay() override;
    void spawnBall() override;
    void killAllBalls() override;
    void applyPowerUp(const String& name, const Vec2& point) override;
    Vec2 firstBallPosition() override;
    bool mainBallWaits() override;
    bool ballInLaunchGrace(const ParticleSystem* system, int index) override;

    // The stuck-ball rule, run by the physics step between the constraints
    // and the bounces.
    void pushBackStuckBalls();
    // Ends the stroke's suspension once no segment overlaps a live ball.
    void releasePaddleWhenClear();
    void setLightning(bool on);

    int playPhase = kPlaying;
    float phaseTime = 0.0f;
    Paddle* paddle;           // registered with the host, which deletes it
    BallSet* balls;           // likewise
    LightningSet* lightning;  // likewise
    bool lightningOn = false;
    float lastLightningTime = 0.0f;
    TextLabel hintLabel;
    bool spawnEffectStarted = false;
    std::unique_ptr<Sprite> startArrow;
    // The main ball waits for its first move since the last spawn; that move
    // starts the clock and the level. Kept apart from the arrow so that a
    // missing arrow animation does not stop the clock for good.
    bool launchPending = false;
    // The waiting ball's pixel in the picture last drawn, and how many
    // pixels right of that pixel's column the last press came.
    IntPoint shownBallPixel;
    int pressAcross = 0;
    // Seconds the main ball has flown since its launch (the grace is over
    // from the start for a ball that has not been launched).
    float sinceLaunch = kLaunchGrace;

private:
    void setPhase(int phase);
    // Every ball freed and back to the plain picture.
    void resetAllBalls();
    void updatePlaying(float dt);
    void releaseLightning();
    void launch();
    // The waiting ball's first move, when a lone click's dot pushed it:
    // back to where it waited, then up a diagonal away from the click's side
    // (kClickLaunchDiagonal); the click's dot is taken away. A ball that a
    // stroke pushed stays as pushed.
    void launchFromClick(Particle& ball);
    // Whether the stroke is one point: a click, nothing drawn.
    bool strokeIsDot() const;
    void endSpawn();
    void hideHintAndArrow();
    // The current level's ball start, the origin without a level.
    Vec2 ballStart() const;
    // Ball 0's position, previous and integration point, its state untouched.
    void placeMainBall(const Vec2& point);
    // Extra balls 1 to n live, the rest freed; the main ball keeps its state.
    void setLiveExtraBalls(int n);
    // Balls 1 to 9 as multiball or satellite balls: picture and trail.
    void dressExtraBall(Particle& ball, const IntPoint& at);
    // The floating caption of a power-up at a screen point.
    void showCaption(const char* text, const IntPoint& at);
    // The power-ups, one each; each answers its caption. Most start by
    // clearing the balls' power-ups and the lightning.
    void resetPowerUps();
    const char* applyFast(const String& name, const IntPoint& at);
    const char* applySlow(const String& name, const IntPoint& at);
    const char* applyAddLife(const String& name, const IntPoint& at);
    const char* applySatellite(const String& name, const IntPoint& at);
    const char* applyFireball(const String& name, const IntPoint& at);
    const char* applyShield(const String& name, const IntPoint& at);
    const char* applyBomb(const String& name, const IntPoint& at);
    const char* applyThunderball(const String& name, const IntPoint& at);
    const char* applyMultiball(const String& name, const IntPoint& at);
};
