/*
 * Runs a Game that is driven by event names and answers its ads and movie calls from preset
 * fields, noting each with the state index current at that moment. The content has to be loaded
 * through contentSkipReason before an EventGame is made, since its constructor builds the menus.
 * Construction registers the game as the App and resets the shell variables and score tables;
 * destruction drops the tables and hands the App back to Game::instance(). All of that is shared
 * by the whole program, so one EventGame must be gone before the next is made.
 */
#include "event_game.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx/screen_fader.h"
#include "game/saves/high_score_table.h"
#include "game/states/screen_state.h"
#include "portal/program_entry.h"
#include "tests/support/loaded_content.h"
#include "world/play/playfield.h"

namespace eventtest {

namespace {

std::string describe(const char* what, std::initializer_list<int> values) {
    std::string out = what;
    for (int v : values)
        out += " " + std::to_string(v);
    return out;
}

// Adds the state index, or -1 when the App is no Game: a query of slot 1 in state 9 reads "query 1
// @9".
std::string inState(const std::string& call) {
    App* app = App::instance();
    Game* game = dynamic_cast<Game*>(app);
    return call + " @" + std::to_string(game ? game->currentStateIndex : -1);
}

void copyBounded(const std::string& text, char* path, int pathSize) {
    std::snprintf(path, static_cast<size_t>(pathSize), "%s", text.c_str());
}

}  // namespace

int RecordingAdverts::queryAd(int slot, int* id, char* path, int pathSize) {
    calls.push_back(inState(describe("query", {slot})));
    *id = answers ? answerId : -1;
    copyBounded(answers ? answerPath : "", path, pathSize);
    // Comes after copyBounded, so that the terminator is overwritten too.
    if (overfills)
        std::memset(path, 'x', static_cast<size_t>(pathSize));
    return answers ? 1 : 0;
}

void RecordingAdverts::setFocus(int id, int shown, int mode) {
    calls.push_back(inState(describe("focus", {id, shown, mode})));
}

void RecordingAdverts::configuredFile(int slot, char* path, int pathSize) {
    calls.push_back(inState(describe("configured", {slot})));
    copyBounded(configured, path, pathSize);
}

void RecordingAdverts::fallbackPath(char* path, int slot) {
    // path is both input and output, so it is logged before the answer replaces it.
    calls.push_back(inState(describe("fallback", {slot}) + " " + path));
    copyBounded(fallback, path, kMoviePathSize);
}

int RecordingAdverts::showMovie(platform::WindowHandle parent, int x, int y, int width, int height,
                                const char* path, uint32_t endMessage, uint32_t clickMessage) {
    calls.push_back(
        inState(describe("show", {static_cast<int>(parent), x, y, width, height,
                                  static_cast<int>(endMessage), static_cast<int>(clickMessage)}) +
                " " + path));
    return 0;
}

void RecordingAdverts::hideMovie() {
    calls.push_back(inState("hide"));
}

void RecordingAdverts::adClosed() {
    calls.push_back(inState("closed"));
}

const std::string& contentSkipReason() {
    static std::unique_ptr<ArchiveChain> archive;
    static const std::string reason = [] {
        App::setInstance(Game::instance());
        return testsupport::loadContent(archive);
    }();
    return reason;
}

EventGame::EventGame() {
    App::setInstance(this);
    standaloneMode = 1;
    shellWindow = 0;
    currentAdId = -1;
    adWindowShown = false;
    advanceAfterUpload = false;
    HighScoreTable::destroyInstances();
    for (int m = 0; m < kModeCount; ++m)
        for (int i = 0; i < 14; ++i)
            levels[m].emplace_back(new PlayLevel);
    for (int i = 0; i < kCursorCount; ++i)
        cursors[i].reset(new AlphaSurfaceSprite("arrow"));
    currentPlayfield = new Playfield;
    setPlayfield(currentPlayfield);
    buildMenus();
}

EventGame::~EventGame() {
    // The menus go while this game is still the App.
    for (auto& each : menus)
        each.reset();
    HighScoreTable::destroyInstances();
    ScreenFader::destroyInstance();
    standaloneMode = 1;
    shellWindow = 0;
    App::setInstance(Game::instance());
}

bool EventGame::handleEvent(const String& name) {
    // Logged before it is handled, so an event stands ahead of the sub-events it sends on.
    log.push_back(name.c_str());
    return Game::handleEvent(name);
}

}  // namespace eventtest
