#pragma once
// The content build's images, animations, fonts and archive, loaded once for
// a test program from the data folder beside the tests (which becomes the
// current folder), on SDL's dummy video at 640 by 480 by 32.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/files/resource_archive.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/text/bitmap_font.h"

namespace testsupport {

inline std::string contentDataFolder() {
    return std::string(QUORVEL_BINARY_DIR) + "/data";
}

// Loads into the App in place (its archive is set). Empty on success, else
// why the content could not be loaded.
inline std::string loadContent(std::unique_ptr<ArchiveChain>& archive) {
    const std::string data = contentDataFolder();
    if (!std::filesystem::exists(data + "/Quorvel.bin"))
        return "the content build's data folder is missing: " + data;
    std::filesystem::current_path(data);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0 ||
        !SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE))
        return "no video";
    archive.reset(new ArchiveChain("Quorvel.bin"));
    App::instance()->archive = archive.get();
    SurfaceXMLHandler surfaces;
    surfaces.parseFile(String("config/surfaces.xml"));
    AnimatedSpriteXMLHandler::instance()->parseFile(String("config/animatedSprites.xml"));
    FontTable::instance();
    return std::string();
}

inline void unloadContent(std::unique_ptr<ArchiveChain>& archive) {
    FontTable::destroyInstance();
    AnimatedSpriteXMLHandler::destroyInstance();
    SurfaceManager::instance()->clear();
    SurfaceManager::destroyInstance();
    if (App::exists())
        App::instance()->archive = nullptr;
    archive.reset();
    SDL_Quit();
}

}  // namespace testsupport
