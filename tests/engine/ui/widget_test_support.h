#pragma once
// Shared fixture of the widget tests: a recording App, a recording audio kit,
// and small named images registered once for the whole program.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input_event.h"
#include "platform/audio.h"

// Named events, hover and leave events and sounds, in the order they happened.
class RecordingApp : public App {
public:
    bool handleEvent(const String& name) override;
    bool handleHoverEvent(const String& action) override;
    bool handleLeaveEvent(const String& action) override;

    // Only the named events (no hover, leave or sound entries).
    std::vector<std::string> namedEvents() const;

    std::vector<std::string> log;
    // Runs inside handleEvent, after the event is logged (re-entrant handlers).
    std::function<void(const std::string&)> onEvent;
};

// An audio kit that hears everything and plays nothing: it logs every play.
class RecordingKit : public platform::AudioKit {
public:
    explicit RecordingKit(std::vector<std::string>* log) : log_(log) {}
    bool init(int, int) override { return true; }
    void close() override {}
    void setEffectsMasterVolume(int) override {}
    platform::SampleHandle loadSample(const void*, size_t size) override {
        return size > 0 ? ++samples_ : 0;
    }
    void freeSample(platform::SampleHandle) override {}
    int sampleDefaultFrequency(platform::SampleHandle) override { return 22050; }
    void setSampleLooping(platform::SampleHandle, bool) override {}
    int playSample(platform::SampleHandle sample) override;
    void stopChannel(int) override {}
    void setChannelPaused(int, bool) override {}
    bool isChannelPaused(int) override { return false; }
    bool isChannelPlaying(int) override { return false; }
    void setChannelVolume(int, int) override {}
    void setChannelFrequency(int, int) override {}
    void setChannelPan(int, int) override {}

    int plays = 0;

private:
    std::vector<std::string>* log_;
    int samples_ = 0;
};

// Every test gets a fresh recording App as the instance and the recording kit
// as the audio layer, with the sound "menuClicked" defined on it.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingApp* app = nullptr;
    RecordingKit* kit = nullptr;
    platform::AudioKit* previousKit = nullptr;
};

// Input events as the App would queue them.
InputEvent motionAt(int x, int y, int held = 0);
InputEvent pressAt(int x, int y, int button, int held);
InputEvent releaseAt(int x, int y, int button, int held);
InputEvent keyDown(int key, int modifiers = 0);

// A 32-bit surface with per-pixel alpha, filled with one colour.
SDL_Surface* makeRgbaSurface(int w, int h, Uint32 rgba);
// Registers (or replaces) an alpha image of one colour under the name.
void addAlphaImage(const char* name, int w, int h, Uint32 rgba = 0xFF808080);
// A 32-bit opaque target to draw on, black.
SDL_Surface* makeTarget(int w, int h);
// The colour of a pixel as (r, g, b, a), each 0..255.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
Rgba pixelAt(SDL_Surface* surface, int x, int y);

// Sizes of the images the tests use (alpha images unless named "plain...").
// "img40x20", "img60x30", "img10x10", "img64x32", "plain40x20", "plain60x30".
