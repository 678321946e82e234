#pragma once
// The one application object: owns the game's data and implements the App's
// operations (start-up and loading, the per-step frame, shut-down).

#include "engine/app.h"
#include "engine/files/registry_settings.h"

#include <atomic>
#include <memory>

struct SDL_Surface;
class AlphaSurfaceSprite;
class AtmosphereInstance;
class Canvas;
class ContinuousSparkle;
class ViewTransform;

// Set by the start-up before the loader thread starts, cleared by the loader
// thread as its last step; the application thread polls it. It is the only
// hand-over between the two threads.
extern std::atomic<bool> loadingInProgress;

// The loader thread's body: the images, the progress bar at 0.1, the rest of
// the content, then loadingInProgress cleared.
void loaderThread();

// The loading screen's progress bar on the target: a dark red box with the
// filled part as ten one-pixel rows shading from yellow to brown.
void drawProgressBar(SDL_Surface* target, float fraction);

// The view the game draws the world through, set while loading: world (0, 0)
// at screen (408, 242), 30 world units on each side of a 240-pixel
// half-square, so 8 pixels to the unit both ways.
void setUpGameView(ViewTransform& view);

class Game : public App {
public:
    static constexpr int kCursorCount = 6;
    static constexpr int kArrowCursor = 0;

    // The one Game, made (and registered as the App) on first use.
    static Game* instance();

    Game();
    ~Game() override;

    void startUp() override;
    void frame(float dt) override;
    void shutdown() override;
    void loadAll() override;
    void loadSurfaces() override;
    void drawProgress(float fraction) override;

    // Fills the window light blue, draws "config/loading.jpg" centred, flips.
    void showLoadingScreen();
    // The saved volumes (64 when absent or unreadable) handed to the sounds.
    void loadVolumes();
    // Writes the values this run keeps: the two volumes and the window mode.
    void saveSettings();
    // Empties the image tables, destroys the fader and deletes the cursors.
    void freeCursors();

    // The step's logic and picture.
    void update(float dt);
    void draw();
    void drawScene(Canvas& canvas);

    RegistrySettings settings;
    std::unique_ptr<AlphaSurfaceSprite> cursors[kCursorCount];
    int cursorIndex = 3;
    std::unique_ptr<ContinuousSparkle> mouseSparkle;
    // The "starryNight" atmosphere that animates behind the menus.
    std::unique_ptr<AtmosphereInstance> menuAtmosphere;
    std::unique_ptr<AlphaSurfaceSprite> lifeIcon;
    std::unique_ptr<AlphaSurfaceSprite> lifePlusIcon;

private:
    // Pulls the sparkle toward the pointer and runs its physics step.
    void updateSparkle(float dt);
    void drawPointer(Canvas& canvas);
    // The static picture behind everything, cached in the back buffer.
    void cacheBackdrop(Canvas& canvas);
    void restoreDirtyRects();
    void deleteLoadedObjects();

    ArchiveChain* ownedArchive_ = nullptr;
};
