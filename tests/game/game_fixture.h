#pragma once
// Shared set-up of the game tests: a private settings root and message folder,
// the content build's data folder as the working folder, and a Game that
// records its progress bar calls.

#include "engine/sound/sound_manager.h"
#include "game/game.h"
#include "platform/thread.h"
#include "portal/program_entry.h"

#include <SDL.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace gametest {

// The data folder the content build makes beside the tests.
std::string dataFolder();

// A fresh empty folder under the system's temporary folder, removed when
// the program ends.
std::string makeTempFolder(const char* tag);

// Points the settings store, the message folder and the user's data folder
// (XDG_DATA_HOME) at fresh folders and enters the data folder. False (with the reason) when the
// data folder is missing.
bool prepareEnvironment(std::string* reason);

// Writes a text value under the game's settings key ("Quorvel").
void writeSetting(const char* name, const char* text);
// Reads it back straight from the store; false when absent.
bool readSetting(const char* name, std::string* out);

struct ProgressCall {
    float fraction;
    platform::ThreadId thread;
    bool inputEnabled;  // at the time of the call
    int adId;           // currentAdId at the time of the call
    std::string music;  // the music playing at the time of the call
};

class RecordingGame : public Game {
public:
    void drawProgress(float fraction) override {
        calls.push_back(ProgressCall{fraction, platform::currentThreadId(), inputEnabled,
                                     currentAdId,
                                     SoundManager::instance()->currentMusic().c_str()});
        Game::drawProgress(fraction);
        if (duringLoading && fraction > 0.1f && fraction < 1.0f)
            duringLoading(fraction);
    }
    std::vector<ProgressCall> calls;
    // Called on the loader thread at each bar it draws after its first.
    std::function<void(float)> duringLoading;
};

// Makes a RecordingGame the App and runs its start-up (with duringLoading
// set, when given).
RecordingGame* startRecordingGame(std::function<void(float)> duringLoading = nullptr);
// Shuts it down and deletes it; the static Game becomes the App again.
void finishRecordingGame(RecordingGame* game);

// Colour of a pixel of a 32-bit surface.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};
Rgb pixelAt(SDL_Surface* surface, int x, int y);

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

}  // namespace gametest
