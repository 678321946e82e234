#pragma once

// The registry of every image the game draws, by logical name: opaque images
// in the display format and images with per-pixel alpha, in two tables. It
// owns the surfaces; everything else only looks them up.

#include <SDL.h>

#include "engine/core/string_map.h"
#include "engine/files/xml_reader.h"

// A table of surfaces that frees a surface when it is replaced or cleared.
class SurfaceMap : public StringMap {
public:
    ~SurfaceMap() override = default;
    void deleteValue(void* value) override;
};

class SurfaceManager {
public:
    static SurfaceManager* instance();
    // Deletes the manager without freeing its surfaces (call clear first).
    static void destroyInstance();

    // Load, convert to the display format (with alpha for the second) and
    // store. A file that cannot be loaded shows an error box and leaves the
    // name mapped to no image. The stored image, or null.
    SDL_Surface* loadSurface(const char* name, const char* path);
    SDL_Surface* loadAlphaSurface(const char* name, const char* path);

    SDL_Surface* getSurface(const char* name) const;
    SDL_Surface* getAlphaSurface(const char* name) const;

    // Takes ownership; an older surface of the name in the same table is freed.
    void addSurface(const char* name, SDL_Surface* surface);
    void addAlphaSurface(const char* name, SDL_Surface* surface);

    void clear();

private:
    SurfaceManager() = default;
    ~SurfaceManager() = default;

    SurfaceMap surfaces_;
    SurfaceMap alphaSurfaces_;
};

// Reads "config/surfaces.xml": "surface" and "alphaSurface" elements with
// their load-time preparations (stretch, colour key, grey, tint).
class SurfaceXMLHandler : public XMLHandler {
public:
    void startElement(const String& name, StringMap& attributes) override;
};

// Reads "config/compositeSurfaces.xml": each "compositeSurface" makes a blank
// named image onto which the following "layer" drawables are drawn.
class CompositeSurfaceXMLHandler : public XMLHandler {
public:
    static CompositeSurfaceXMLHandler* instance();
    static void destroyInstance();

    void startDocument() override;
    void startElement(const String& name, StringMap& attributes) override;

    SDL_Surface* target() const { return target_; }

private:
    CompositeSurfaceXMLHandler() = default;
    void startComposite(StringMap& attributes);
    void drawLayer(StringMap& attributes);

    SDL_Surface* target_ = nullptr;  // owned by the SurfaceManager
};
