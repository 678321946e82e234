// A heavy frame of play, headless, with the real content: a level with a
// monster, the super multiball (the most balls a power-up gives) with the
// lightning running beside it, a full stroke of fifty segments drawn under
// the main ball once a second, and the spouts all of these start. 30 s of
// game time at the fixed step; prints update and draw time per frame (median
// and 99th percentile), the dirty-rectangle draw against a full redraw of
// the same frame, peak RSS, and what the scene held, frame by frame.
// Usage (from the data folder): bench_frame [LEVEL] [MODE] [SECONDS]
//   (defaults 21 0 30). A longer run also prints each minute on its own
//   (frame times, spouts and resident memory), to show whether any of them
//   keeps growing; bench/bench_edge.sh runs it so on data whose values are
//   all at the edge of what the game accepts.
//
// The power-ups replace one another in play (each resets the balls), so the
// multiball is applied as a power-up and the lightning switched on beside it
// through the play field; both are applied again whenever play has worn them
// off (a bomb inkwell, a lost ball), and a lost life is given back, so that
// the scene stays whole for the 30 s. The default level's rock monster holds
// the exit shut, so the level cannot end under the scripted player.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/random.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "world/entities/entity.h"
#include "world/obstacles/obstacle.h"
#include "world/play/ball_set.h"
#include "world/play/lightning_set.h"
#include "world/play/paddle.h"
#include "world/play/playfield.h"

namespace {

// A stroke is drawn this far from the main ball's centre, close enough to
// push it.
constexpr float kStrokeOffset = 1.5f;
// Half the length of a full stroke: fifty segments half a unit apart.
constexpr float kStrokeHalfLength = 12.5f;
// How far from the world's centre a stroke's points may lie.
constexpr float kStrokeReach = 25.0f;
constexpr int kStrokeEvery = 30;  // steps: one new stroke a second
constexpr int kStrokeDrags = 5;   // motion events that draw it
constexpr unsigned kSeed = 1;
// The main ball and the five extras of the super multiball.
constexpr int kBalls = 6;

// Records of the system that are not free.
int liveCount(const ParticleSystem& system) {
    int n = 0;
    for (uint32_t i = 0; i < system.count; ++i)
        n += system.particles[i].isFree() ? 0 : 1;
    return n;
}

float clampAbs(float value, float limit) {
    return std::fmax(-limit, std::fmin(limit, value));
}

struct SpoutCount {
    int emitters = 0;
    int particles = 0;

    void add(const SpoutEmitter* emitter) {
        if (!emitter)
            return;
        ++emitters;
        for (int k = 0; k < SpoutEmitter::kRingSize; ++k)
            particles += emitter->alive[k] ? 1 : 0;
    }
    void addTrails(const ParticleSystem& system) {
        for (uint32_t i = 0; i < system.count; ++i)
            if (!system.particles[i].isFree())
                add(system.particles[i].emitter.get());
    }
};

// What the scene held, frame by frame.
struct Scene {
    std::vector<double> balls, segments, bolts, monsterParts, emitters, spoutParticles;
    int lightningFrames = 0, monsterFrames = 0, playingFrames = 0, dialogFrames = 0;
    int frames = 0;
    int monsterPartCount = 0;

    void record(Game& game) {
        ++frames;
        if (game.isModalMenuOpen())
            ++dialogFrames;
        Playfield* field = game.currentPlayfield;
        if (!field)
            return;
        if (game.currentStateIndex == Game::kPlayState && field->playPhase == Playfield::kPlaying)
            ++playingFrames;
        if (field->lightningOn)
            ++lightningFrames;
        balls.push_back(liveCount(*field->balls));
        segments.push_back(liveCount(*field->paddle));
        bolts.push_back(liveCount(*field->lightning));

        // The effect layer's spouts, the particles' trails and the spouts
        // attached to obstacles that run.
        SpoutCount spouts;
        EffectLayer* layer = game.effectLayer();
        for (int i = 0; layer && i < layer->emitterCount(); ++i)
            spouts.add(layer->emitter(i));
        spouts.addTrails(*field->balls);
        spouts.addTrails(*field->paddle);
        spouts.addTrails(*field->lightning);
        int parts = 0;
        monsterPartCount = 0;
        if (PlayLevel* level = game.currentLevel()) {
            for (int i = 0; i < level->obstacleCount(); ++i) {
                Obstacle* obstacle = level->obstacle(i);
                if (obstacle->active)
                    for (int k = 0; k < obstacle->attachmentCount(); ++k)
                        spouts.add(obstacle->attachment(k));
            }
            for (int e = 0; e < level->entityCount(); ++e) {
                Entity* entity = level->entity(e);
                monsterPartCount += entity->partCount();
                for (int k = 0; k < entity->partCount(); ++k)
                    parts += entity->part(k)->active ? 1 : 0;
            }
        }
        monsterParts.push_back(parts);
        if (parts > 0)
            ++monsterFrames;
        emitters.push_back(spouts.emitters);
        spoutParticles.push_back(spouts.particles);
    }

    static void printCount(const char* what, const std::vector<double>& values) {
        const double top = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
        std::printf("  %-26s median %5.0f   max %5.0f\n", what, bench::percentile(values, 0.5),
                    top);
    }

    void print() const {
        std::printf("  the scene, per frame:\n");
        printCount("balls alive", balls);
        printCount("stroke segments", segments);
        printCount("lightning balls alive", bolts);
        printCount("monster parts active", monsterParts);
        printCount("spout emitters running", emitters);
        printCount("spout particles alive", spoutParticles);
        std::printf(
            "  frames %d: in play %d, lightning on %d, monster alive %d (%d parts), "
            "dialog open %d\n",
            frames, playingFrames, lightningFrames, monsterFrames, monsterPartCount, dialogFrames);
    }
};

// The scripted player: the power-ups kept on, a lost life given back, dialogs
// closed, and once a second a full stroke drawn beside the main ball.
class Player {
public:
    explicit Player(Game& game) : game_(game) {}

    // Before a step's update.
    void act(int step) {
        if (game_.isModalMenuOpen()) {
            bench::closeDialogs(game_);
            return;
        }
        Playfield* field = game_.currentPlayfield;
        if (!field)
            return;
        keepPowerUps(*field);
        drawStroke(*field, step % kStrokeEvery);
    }

    // Play runs, the main ball has left its start, and every extra ball and
    // the lightning are on.
    bool sceneReady() const {
        Playfield* field = game_.currentPlayfield;
        return field && field->playPhase == Playfield::kPlaying && !field->launchPending &&
               field->lightningOn && liveCount(*field->balls) == kBalls;
    }

    int multiballs = 0;
    int livesGiven = 0;
    int strokes = 0;

private:
    void keepPowerUps(Playfield& field) {
        const Particle& main = field.balls->particles[0];
        if (field.playPhase != Playfield::kPlaying || main.isFree())
            return;
        if (game_.livesLeft < Game::kStartLives) {
            field.applyPowerUp(String("add life"), main.position);
            ++livesGiven;
        }
        // Power-ups come from obstacles the launched ball hits: not before.
        if (field.launchPending)
            return;
        if (liveCount(*field.balls) < kBalls) {
            field.applyPowerUp(String("multiballSuper"), main.position);
            ++multiballs;
        }
        if (!field.lightningOn)
            field.setLightning(true);
    }

    // The stroke lies under the main ball, which it bounces up. While the
    // ball waits for its launch, each stroke tries another side, for a
    // waiting ball may sit under an obstacle that would take the push.
    void drawStroke(Playfield& field, int phase) {
        if (phase == 0) {
            static const Vec2 kSides[4] = {Vec2(0, -1), Vec2(-1, 0), Vec2(1, 0), Vec2(0, 1)};
            const Vec2& side = field.launchPending ? kSides[strokes % 4] : kSides[0];
            const Vec2 along(side.y, side.x);
            const Vec2& ball = field.balls->particles[0].position;
            Vec2 centre(ball.x + side.x * kStrokeOffset, ball.y + side.y * kStrokeOffset);
            centre.x = clampAbs(centre.x, kStrokeReach - std::fabs(along.x) * kStrokeHalfLength);
            centre.y = clampAbs(centre.y, kStrokeReach - std::fabs(along.y) * kStrokeHalfLength);
            from_ = Vec2(centre.x - along.x * kStrokeHalfLength,
                         centre.y - along.y * kStrokeHalfLength);
            to_ = Vec2(centre.x + along.x * kStrokeHalfLength,
                       centre.y + along.y * kStrokeHalfLength);
            last_ = game_.view.worldToScreen(from_);
            game_.onMouseDown(last_.x, last_.y, 1);
            ++strokes;
        } else if (phase <= kStrokeDrags) {
            const float share = static_cast<float>(phase) / kStrokeDrags;
            const Vec2 point(from_.x + (to_.x - from_.x) * share,
                             from_.y + (to_.y - from_.y) * share);
            const IntPoint at = game_.view.worldToScreen(point);
            game_.onMouseMotion(at.x, at.y, at.x - last_.x, at.y - last_.y);
            last_ = at;
        } else if (phase == kStrokeDrags + 1) {
            game_.onMouseUp(last_.x, last_.y, 1);
        }
    }

    Game& game_;
    Vec2 from_, to_;
    IntPoint last_;
};

}  // namespace

// Resident memory of this process now, in MB (VmRSS).
double rssMb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    double kb = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %lf", &kb) == 1)
            break;
    if (status)
        std::fclose(status);
    return kb / 1024.0;
}

// One minute of a long run: its frame times and what the scene held at its end.
void printWindow(int minute, const bench::FrameTimes& times, size_t from, const Scene& scene) {
    const std::vector<double> totals(times.totals.begin() + static_cast<long>(from),
                                     times.totals.end());
    const double worst = totals.empty() ? 0 : *std::max_element(totals.begin(), totals.end());
    std::printf(
        "  minute %d: update + draw median %6.3f ms  p99 %6.3f ms  max %6.3f ms;"
        "  spout emitters %4.0f, particles %5.0f;  RSS %.1f MB\n",
        minute, bench::percentile(totals, 0.5), bench::percentile(totals, 0.99), worst,
        scene.emitters.empty() ? 0 : scene.emitters.back(),
        scene.spoutParticles.empty() ? 0 : scene.spoutParticles.back(), rssMb());
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 21;
    const int mode = argc > 2 ? std::atoi(argv[2]) : 0;
    const int seconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
    Game game;
    // The same scene on every run: the content's spouts draw their first
    // numbers while loading.
    seedRandom(kSeed);
    if (!bench::startHeadless(game))
        return 1;
    const int waited = bench::enterLevel(game, level, mode);
    if (waited < 0)
        return 1;

    // Not measured: the spawn, the launch by the first strokes, the power-ups.
    Player player(game);
    int warmUp = 0;
    for (; warmUp < 600 && !player.sceneReady(); ++warmUp) {
        player.act(warmUp);
        game.frame(App::kStep);
    }
    if (!player.sceneReady()) {
        std::fprintf(stderr, "the scene was not whole after %d steps (state %d)\n", warmUp,
                     game.currentStateIndex);
        return 1;
    }

    const int steps = static_cast<int>(static_cast<float>(seconds) / App::kStep);
    const int stepsPerMinute = static_cast<int>(60.0f / App::kStep);
    size_t windowStart = 0;
    bench::FrameTimes times;
    Scene scene;
    const int blocksBefore = game.blocksLeft();
    int stateChanges = 0;
    int lastState = game.currentStateIndex;
    for (int step = 0; step < steps; ++step) {
        player.act(step);
        times.step(game);
        scene.record(game);
        if (game.currentStateIndex != lastState) {
            ++stateChanges;
            lastState = game.currentStateIndex;
        }
        if (seconds > 60 && (step + 1) % stepsPerMinute == 0) {
            printWindow((step + 1) / stepsPerMinute, times, windowStart, scene);
            windowStart = times.totals.size();
        }
    }
    std::printf(
        "level %d of mode %d: %d frames (%d s of game time) after %d steps to start and %d to "
        "fill the scene\n",
        level, mode, steps, seconds, waited, warmUp);
    times.print();
    std::printf("  peak RSS                   %.1f MB\n", bench::peakRssMb());
    scene.print();
    std::printf(
        "  strokes %d, multiball applied %d, lives given %d, blocks left %d of %d, "
        "state changes %d (now state %d)\n",
        player.strokes, player.multiballs, player.livesGiven, game.blocksLeft(), blocksBefore,
        stateChanges, game.currentStateIndex);
    std::fflush(stdout);
    std::_Exit(0);
}
