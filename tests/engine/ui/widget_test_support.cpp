/*
 * Prepares a small, predictable world for the widget tests and records what the widgets do in it.
 * A global environment, registered during static initialization, opens the video mode and
 * registers the shared images once, and it releases them after the last test. Around every test
 * the fixture installs a fresh app and audio kit that write into one common log, so events and
 * sounds can be checked in sequence. The free functions build input events and surfaces and read
 * pixels back. Images registered by a test stay for the tests after it, while the app and the kit
 * do not.
 */
#include "widget_test_support.h"

#include <cstdio>

#include "engine/core/string_map.h"
#include "engine/fx/spout.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/surface_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/bitmap_font.h"

namespace {

// Every surface made here uses this layout, so a 0xAARRGGBB constant can be passed to SDL_FillRect
// or putPixel as a raw pixel without conversion.
const Uint32 kRmask = 0x00FF0000;
const Uint32 kGmask = 0x0000FF00;
const Uint32 kBmask = 0x000000FF;
const Uint32 kAmask = 0xFF000000;

// Colours as 0xAARRGGBB.
const Uint32 kOpaqueGreen = 0xFF00FF00;
const Uint32 kOpaqueRed = 0xFFFF0000;

// Registers a surface that has no alpha channel, for tests that need the contrast to the alpha
// images.
void addPlain(const char* name, int w, int h) {
    SurfaceManager::instance()->addSurface(name, makeTarget(w, h));
}

// A single-byte strip with a one-column glyph for every character from '!'
// on, each followed by a transparent column; '_' is red, the others green.
SDL_Surface* makeGlyphStrip() {
    // Covers '!' (33) to '~' (126). Glyph g starts at column 2 * g, so '_' (95) is glyph 62 at
    // column 124 of a strip 188 pixels wide.
    const int glyphs = 94;
    SDL_Surface* strip = makeRgbaSurface(glyphs * 2, 20, 0);
    for (int g = 0; g < glyphs; ++g) {
        const Uint32 colour = (33 + g == '_') ? kOpaqueRed : kOpaqueGreen;
        for (int row = 0; row < 20; ++row) {
            putPixel(strip, g * 2, row, colour);
        }
    }
    return strip;
}

// Registers the images every test may use, once, before the fonts are built.
class WidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // NOPARACHUTE keeps SDL from catching crash signals, so a crash in a test surfaces as it
        // normally would. Both checks are fatal because the images below are of no use without
        // video.
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE));
        ASSERT_NE(nullptr, SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE));
        addAlphaImage("img40x20", 40, 20);
        addAlphaImage("img60x30", 60, 30);
        addAlphaImage("img10x10", 10, 10);
        addAlphaImage("img64x32", 64, 32);
        addAlphaImage("img31x17", 31, 17);
        addAlphaImage("buttonSmallOff", 30, 10);
        addAlphaImage("buttonSmallOn", 30, 10);
        addAlphaImage("buttonSmallDown", 30, 10);
        addAlphaImage("buttonSmallDim", 30, 10);
        addAlphaImage("dialogSmall", 200, 100);
        addAlphaImage("menuDialog", 300, 200);
        addAlphaImage("dialog", 400, 300);
        addAlphaImage("AdBG", 250, 250);
        addAlphaImage("AdBGOnline", 260, 260);
        // The four ink brushes, one pixel each, told apart by colour.
        addAlphaImage("ink01", 1, 1, 0xFFFF0000);
        addAlphaImage("ink02", 1, 1, 0xFF00FF00);
        addAlphaImage("ink03", 1, 1, 0xFF0000FF);
        addAlphaImage("ink04", 1, 1, 0xFFFFFFFF);
        addPlain("plain40x20", 40, 20);
        addPlain("plain60x30", 60, 30);
        // These strips are fully transparent, so text in these fonts leaves no pixels. Of the
        // single-byte fonts only fontHighlight gets visible glyphs, which lets a test find its
        // text by colour.
        for (const char* font : {"font", "fontPop", "fontDark", "fontRed"}) {
            addAlphaImage(font, 1, 20, 0);
        }
        SurfaceManager::instance()->addAlphaSurface("fontHighlight", makeGlyphStrip());
        for (const char* font :
             {"fontHZ", "fontHighlightHZ", "fontDarkHZ", "fontRedHZ", "fontPopHZ"}) {
            addAlphaImage(font, 640, 20, 0);
        }
    }

    void TearDown() override {
        // Fonts go before the images they were built from, and surfaces go before SDL itself shuts
        // down.
        FontTable::destroyInstance();
        SpoutXMLHandler::destroyInstance();
        SurfaceManager::instance()->clear();
        SurfaceManager::destroyInstance();
        SDL_Quit();
    }
};

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

}  // namespace

// The entry is logged before the callback runs, so events raised from inside the callback appear
// after the one that caused them. Every event is reported as handled.
bool RecordingApp::handleEvent(const String& name) {
    log.push_back("event:" + std::string(name.c_str()));
    if (onEvent) {
        onEvent(name.c_str());
    }
    return true;
}

bool RecordingApp::handleHoverEvent(const String& action) {
    log.push_back("hover:" + std::string(action.c_str()));
    return true;
}

bool RecordingApp::handleLeaveEvent(const String& action) {
    log.push_back("leave:" + std::string(action.c_str()));
    return true;
}

// Keeps entries with the six-character prefix and strips it, so "event:go" becomes "go". Shorter
// entries such as "sound" simply fail the comparison.
std::vector<std::string> RecordingApp::namedEvents() const {
    std::vector<std::string> named;
    for (const std::string& entry : log) {
        if (entry.compare(0, 6, "event:") == 0) {
            named.push_back(entry.substr(6));
        }
    }
    return named;
}

// Writes into the app's log, which places a sound exactly between the events around it. The
// returned channel is 0 for every play.
int RecordingKit::playSample(platform::SampleHandle) {
    ++plays;
    log_->push_back("sound");
    return 0;
}

// A sound file whose bytes only the recording kit reads, one per test, so
// that tests run as parallel processes never share it.
static std::string soundPath() {
    // The test info is null outside a running test, so this may be called only from the fixture or
    // a test body. Both names go into the path, which keeps it the same in SetUp and TearDown.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(QUORVEL_BINARY_DIR) + "/widgets_click_" + test->test_suite_name() + "_" +
           test->name() + ".snd";
}

// The order matters: the app must exist before the kit, which keeps a pointer to its log, and the
// kit must be installed before audio starts. The sound file has to be written before the sound
// that names it is defined.
void WidgetTest::SetUp() {
    std::FILE* file = std::fopen(soundPath().c_str(), "wb");
    ASSERT_NE(nullptr, file);
    // The content is arbitrary but must not be empty, because the kit returns the handle 0 for a
    // sample of no bytes.
    std::fputs("click", file);
    std::fclose(file);
    app = new RecordingApp;
    App::setInstance(app);
    kit = new RecordingKit(&app->log);
    previousKit = platform::installAudioKit(kit);
    SoundManager::forgetAudioStart();
    SoundManager::startAudio();
    ASSERT_TRUE(SoundManager::isAudioAvailable());
    StringValueMap attributes;
    attributes.put("logicalName", new String("menuClicked"));
    attributes.put("fileName", new String(soundPath().c_str()));
    SoundManager::instance()->startElement(String("sound"), attributes);
    attributes.clear();
    ASSERT_NE(nullptr, SoundManager::instance()->findSound("menuClicked"));
    // The kit numbers its samples from 1, so a nonzero handle proves that the file was found and
    // loaded.
    ASSERT_TRUE(SoundManager::instance()->findSound("menuClicked")->sample() != 0);
}

// Undoes SetUp from the outside in. Audio stops while the recording kit is still installed, and
// the previous kit is back before this one is deleted. The app goes last because the kit points
// into its log.
void WidgetTest::TearDown() {
    std::remove(soundPath().c_str());
    SoundManager::stopAudio();
    platform::installAudioKit(previousKit);
    delete kit;
    App::setInstance(nullptr);
    delete app;
    // The offset is shared by all tests, so drawing code must put back whatever it shifted, or
    // later tests would draw in the wrong place.
    EXPECT_EQ(0, drawOffset.x);
    EXPECT_EQ(0, drawOffset.y);
}

InputEvent motionAt(int x, int y, int held) {
    return InputEvent(InputEvent::kMouseMotion, x, y, held);
}

// The button is the one that changed, while held describes the buttons down at that moment. A
// right press passes the right button for both, and a release of the last button passes 0 as held.
InputEvent pressAt(int x, int y, int button, int held) {
    InputEvent event(InputEvent::kMouseDown, x, y, held);
    event.button = button;
    return event;
}

InputEvent releaseAt(int x, int y, int button, int held) {
    InputEvent event(InputEvent::kMouseUp, x, y, held);
    event.button = button;
    return event;
}

// Key events carry the position (0, 0) and no held buttons.
InputEvent keyDown(int key, int modifiers) {
    InputEvent event(InputEvent::kKeyDown, 0, 0, 0);
    event.key = key;
    event.modifiers = modifiers;
    return event;
}

SDL_Surface* makeRgbaSurface(int w, int h, Uint32 rgba) {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SRCALPHA, w, h, 32, kRmask, kGmask, kBmask, kAmask);
    // A fill stores the value as it is, alpha included, and does not blend.
    SDL_FillRect(surface, nullptr, rgba);
    return surface;
}

void addAlphaImage(const char* name, int w, int h, Uint32 rgba) {
    SurfaceManager::instance()->addAlphaSurface(name, makeRgbaSurface(w, h, rgba));
}

SDL_Surface* makeTarget(int w, int h) {
    // The zero alpha mask makes the surface opaque, so filling it with 0 gives black and not
    // transparency.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, kRmask, kGmask, kBmask, 0);
    SDL_FillRect(surface, nullptr, 0);
    return surface;
}

Rgba pixelAt(SDL_Surface* surface, int x, int y) {
    Uint8 r, g, b, a;
    // Decoding through the surface's own format lets one function serve both kinds of surface.
    // Where there is no alpha mask SDL reports 255, which is why untouched target pixels compare
    // equal to {0, 0, 0, 255}.
    SDL_GetRGBA(getPixel(surface, x, y), surface->format, &r, &g, &b, &a);
    return Rgba{r, g, b, a};
}
