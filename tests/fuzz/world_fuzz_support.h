#pragma once
// Pieces the targets of the world's readers share: the definitions the
// game has loaded before them (spouts, sounds, atmospheres, obstacle types,
// read once from the content's own files in QUORVEL_FUZZ_CONTENT), the names
// an input defines, and a few steps of play for what was read.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/core/string.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/canvas.h"
#include "engine/playfield_base.h"
#include "engine/sound/sound_manager.h"
#include "platform/message_box.h"
#include "tests/fuzz/fuzz_support.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace fuzzsupport {

inline String contentFile(const char* name) {
    return String((std::string(QUORVEL_FUZZ_CONTENT) + "/" + name).c_str());
}

// The game's loader reads these before the obstacle types, the entities and
// the levels, in this order. The audio kit stays closed: no sound file is
// opened; no pictures are loaded either (their names give error boxes).
inline void loadEffects() {
    App::setInstance(new App());
    // A play field that takes the emitters and power-ups of the states.
    App::instance()->setPlayfield(new PlayfieldBase());
    SoundManager::instance()->loadDefinitions(contentFile("sounds.xml").c_str());
    SpoutXMLHandler::instance()->parseFile(contentFile("spouts.xml"));
    AtmosphereXMLHandler::instance()->parseFile(contentFile("atmospheres.xml"));
    if (!SoundManager::instance()->findScript("exit") ||
        !SpoutXMLHandler::instance()->find(String("sparkle")) ||
        !AtmosphereXMLHandler::instance()->find(String("starryNight")))
        finding("the content's effect files do not load");
    platform::clearShownMessageBoxes();
}

inline void loadObstacleTypes() {
    ObstacleXMLHandler::instance()->parseFile(contentFile("obstacles.xml"));
    if (!ObstacleXMLHandler::instance()->find(String("exit")))
        finding("the content's obstacle types do not load");
    platform::clearShownMessageBoxes();
}

// Every value of a name="..." attribute in the input, so that whatever the
// fuzzer defined is looked up again after the load.
inline std::vector<std::string> namesIn(const uint8_t* data, size_t size) {
    static const char kMark[] = "name=\"";
    const size_t markLength = sizeof kMark - 1;
    std::vector<std::string> names;
    const char* text = reinterpret_cast<const char*>(data);
    for (size_t at = 0; at + markLength <= size; ++at) {
        if (std::memcmp(text + at, kMark, markLength) != 0)
            continue;
        const size_t start = at + markLength;
        size_t end = start;
        while (end < size && text[end] != '"')
            ++end;
        names.emplace_back(text + start, end - start);
        at = end;
    }
    return names;
}

// A screen-sized picture to draw on, as the game's back buffer is. Never
// freed: drawing goes on until the process ends.
inline Canvas& screenCanvas() {
    static Canvas* canvas = [] {
        SDL_Surface* surface = SDL_CreateRGBSurface(
            SDL_SWSURFACE, App::kScreenWidth, App::kScreenHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        if (!surface)
            finding("no picture to draw on");
        return new Canvas(surface);
    }();
    return *canvas;
}

// Runs a placed obstacle through its states the way play does: started,
// aged, moved on by contacts and triggers, as often as it has states and
// once more (a type that loops its states comes round to the first again).
inline void playObstacle(Obstacle& obstacle) {
    obstacle.activate();
    for (int step = 0; step <= obstacle.def->stateCount(); ++step) {
        obstacle.update(0.4f);
        obstacle.onChain();
        obstacle.trigger();
        obstacle.nextState(true, true);
        obstacle.update(1.3f);
        obstacle.draw(screenCanvas());
    }
    obstacle.onBomb();
}

// Runs the play's effects the input started for a moment, then forgets them,
// the error boxes it raised and the faults it noted.
inline void endInput() {
    EffectLayer* effects = App::instance()->playfield()->effectLayer();
    effects->update(0.5f);
    effects->clear();
    platform::clearShownMessageBoxes();
    SoundManager::instance()->stopAll();
    forgetFaults();
}

}  // namespace fuzzsupport
