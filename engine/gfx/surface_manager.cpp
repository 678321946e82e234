#include "engine/gfx/surface_manager.h"

#include <cstdio>

#include "engine/core/vec2.h"
#include "engine/files/attributes.h"
#include "engine/files/error_box.h"
#include "engine/files/file_access.h"
#include "engine/files/load_requests.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_ptr.h"

namespace {

SurfaceManager* manager = nullptr;
CompositeSurfaceXMLHandler* compositeHandler = nullptr;

void showFailure(const char* prefix, const char* what) {
    String text(prefix);
    text.append(what);
    showErrorString(text);
}

typedef SDL_Surface* (*Converter)(SDL_Surface*);

SDL_Surface* loadConverted(SurfaceMap& table, const char* name, const char* path, Converter convert,
                           const char* failure) {
    SDL_Surface* converted = nullptr;
    if (SurfacePtr decoded{loadImage(path)})
        converted = convert(decoded.get());
    if (!converted)
        showFailure(failure, path);
    // A failed load leaves the name without an image (an older one is freed).
    table.set(name, converted);
    return converted;
}

// The steps shared by "surface" and "alphaSurface": load, then the
// preparations in their fixed order, each on the image the step before left.
struct SurfaceTable {
    SDL_Surface* (SurfaceManager::*load)(const char*, const char*);
    void (SurfaceManager::*add)(const char*, SDL_Surface*);
    bool keyed;
};

void readSurfaceElement(StringMap& attributes, const SurfaceTable& table) {
    SurfaceManager* m = SurfaceManager::instance();
    const char* name = attributeText(attributes, "logicalName");
    const char* path = attributeText(attributes, "fileName");
    if (!name || !path)
        return;
    SDL_Surface* image = (m->*table.load)(name, path);
    if (!image)
        return;

    if (const char* stretch = attributeText(attributes, "stretch")) {
        float fx = 1.0f, fy = 1.0f;
        std::sscanf(stretch, "%f,%f", &fx, &fy);
        if (fx != 1.0f || fy != 1.0f) {
            // A stretch to nothing keeps the image as it was.
            if (SDL_Surface* scaled = scaleSurface(image, fx, fy)) {
                (m->*table.add)(name, scaled);
                image = scaled;
            }
        }
    }

    Uint32 key = 0;
    if (table.keyed) {
        if (const char* colorKey = attributeText(attributes, "colorKey")) {
            int r = 255, g = 0, b = 255;
            bool set = true;
            if (textEquals(colorKey, "false"))
                set = false;
            else if (!textEquals(colorKey, "true"))
                set = std::sscanf(colorKey, "%d,%d,%d", &r, &g, &b) == 3;
            if (set) {
                key = SDL_MapRGB(image->format, static_cast<Uint8>(r), static_cast<Uint8>(g),
                                 static_cast<Uint8>(b));
                SDL_SetColorKey(image, SDL_SRCCOLORKEY, key);
            }
        }
    }

    if (attributeUnlessFalse(attributes, "grayscale", false)) {
        if (SDL_Surface* greyed = grayscaleSurface(image, key)) {
            (m->*table.add)(name, greyed);
            image = greyed;
        }
    }

    if (const char* scale = attributeText(attributes, "colorScale")) {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
        std::sscanf(scale, "%f,%f,%f,%f", &r, &g, &b, &a);
        tintSurface(image, r, g, b, a, key);
    }
}

}  // namespace

void SurfaceMap::deleteValue(void* value) {
    if (value)
        SDL_FreeSurface(static_cast<SDL_Surface*>(value));
}

// ---- SurfaceManager

SurfaceManager* SurfaceManager::instance() {
    if (!manager)
        manager = new SurfaceManager;
    return manager;
}

void SurfaceManager::destroyInstance() {
    delete manager;
    manager = nullptr;
}

SDL_Surface* SurfaceManager::loadSurface(const char* name, const char* path) {
    return loadConverted(surfaces_, name, path, SDL_DisplayFormat, "Failed to load surface: ");
}

SDL_Surface* SurfaceManager::loadAlphaSurface(const char* name, const char* path) {
    return loadConverted(alphaSurfaces_, name, path, SDL_DisplayFormatAlpha,
                         "Failed to load alphaSurface: ");
}

SDL_Surface* SurfaceManager::getSurface(const char* name) const {
    noteLoadRequest(LoadRequests::kImage, name);
    return static_cast<SDL_Surface*>(surfaces_.get(name));
}

SDL_Surface* SurfaceManager::getAlphaSurface(const char* name) const {
    noteLoadRequest(LoadRequests::kAlphaImage, name);
    return static_cast<SDL_Surface*>(alphaSurfaces_.get(name));
}

void SurfaceManager::addSurface(const char* name, SDL_Surface* surface) {
    surfaces_.set(name, surface);
}

void SurfaceManager::addAlphaSurface(const char* name, SDL_Surface* surface) {
    alphaSurfaces_.set(name, surface);
}

void SurfaceManager::clear() {
    surfaces_.clear();
    alphaSurfaces_.clear();
}

// ---- SurfaceXMLHandler

void SurfaceXMLHandler::startElement(const String& name, StringMap& attributes) {
    static const SurfaceTable kOpaque = {&SurfaceManager::loadSurface, &SurfaceManager::addSurface,
                                         true};
    static const SurfaceTable kWithAlpha = {&SurfaceManager::loadAlphaSurface,
                                            &SurfaceManager::addAlphaSurface, false};
    if (name.equals("surface"))
        readSurfaceElement(attributes, kOpaque);
    else if (name.equals("alphaSurface"))
        readSurfaceElement(attributes, kWithAlpha);
}

// ---- CompositeSurfaceXMLHandler

CompositeSurfaceXMLHandler* CompositeSurfaceXMLHandler::instance() {
    if (!compositeHandler)
        compositeHandler = new CompositeSurfaceXMLHandler;
    return compositeHandler;
}

void CompositeSurfaceXMLHandler::destroyInstance() {
    delete compositeHandler;
    compositeHandler = nullptr;
}

void CompositeSurfaceXMLHandler::startDocument() {
    target_ = nullptr;
}

void CompositeSurfaceXMLHandler::startElement(const String& name, StringMap& attributes) {
    if (name.equals("compositeSurface"))
        startComposite(attributes);
    else if (name.equals("layer"))
        drawLayer(attributes);
}

void CompositeSurfaceXMLHandler::startComposite(StringMap& attributes) {
    target_ = nullptr;
    const char* name = attributeText(attributes, "name");
    const String* size = attribute(attributes, "size");
    SDL_Surface* screen = displaySurface();
    if (!name || !size || !screen)
        return;
    IntPoint extent;
    extent.parse(*size);
    const bool withAlpha = attributeUnlessFalse(attributes, "alpha", false);
    const SDL_PixelFormat* f = screen->format;

    // SDL takes any size it is given; a negative one must not reach it.
    SurfacePtr blank;
    if (extent.x >= 0 && extent.y >= 0)
        blank.reset(SDL_CreateRGBSurface(withAlpha ? SDL_SRCALPHA : SDL_SWSURFACE, extent.x,
                                         extent.y, withAlpha ? 32 : 24, f->Rmask, f->Gmask,
                                         f->Bmask, withAlpha ? f->Amask : 0));
    SDL_Surface* made = nullptr;
    if (blank)
        made = withAlpha ? SDL_DisplayFormatAlpha(blank.get()) : SDL_DisplayFormat(blank.get());
    if (!made) {
        showFailure("Failed to create compositeSurface: ", name);
        return;
    }
    if (withAlpha) {
        SDL_FillRect(made, nullptr, SDL_MapRGBA(made->format, 0, 0, 0, 0));
        SurfaceManager::instance()->addAlphaSurface(name, made);
    } else {
        SDL_FillRect(made, nullptr, SDL_MapRGB(made->format, 0, 0, 0));
        SurfaceManager::instance()->addSurface(name, made);
    }
    target_ = made;
}

void CompositeSurfaceXMLHandler::drawLayer(StringMap& attributes) {
    if (!target_)
        return;
    Sprite* layer = createDrawable(attributes, true);
    if (!layer)
        return;
    layer->centred = false;
    Canvas canvas(target_);
    layer->draw(canvas);
    delete layer;
}
