#pragma once

// The registry of every image the game draws, by logical name: opaque images
// in the display format and images with per-pixel alpha, in two tables. It
// owns the surfaces; everything else only looks them up.

#include <SDL.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/string_map.h"
#include "engine/files/xml_reader.h"

struct DecodedImage;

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

    // The same with a picture decoded already (loadSurface's path is the
    // one named in the failure box). SDL calls: on the thread that may call
    // SDL.
    SDL_Surface* storeDecoded(const char* name, const char* path, DecodedImage& decoded,
                              bool withAlpha);

    SDL_Surface* getSurface(const char* name) const;
    SDL_Surface* getAlphaSurface(const char* name) const;

    // Takes ownership; an older surface of the name in the same table is freed.
    void addSurface(const char* name, SDL_Surface* surface);
    void addAlphaSurface(const char* name, SDL_Surface* surface);

    // Empties both tables (the names reported missing are forgotten too).
    void clear();

    // A drawable was asked to show a name its table lacks: shows "Failed to
    // get surface: " or "Failed to get alphaSurface: " with the name once
    // per name and table, however often it is asked for again (a piece made
    // anew every frame), and keeps the name for start-up's check.
    void reportMissing(const char* name, bool withAlpha);
    // The names reported missing since the tables were last emptied, in
    // the order they were first asked for.
    std::vector<std::string> missingNames() const;
    // The first image the code draws by name (DrawnImage) that is not
    // stored; empty when every one is.
    std::string firstMissingDrawnImage() const;

private:
    SurfaceManager() = default;
    ~SurfaceManager() = default;
    SDL_Surface* loadDecoded(const char* name, const char* path, bool withAlpha);

    SurfaceMap surfaces_;
    SurfaceMap alphaSurfaces_;
    // Pieces are made on the loader thread while loading and on the
    // application thread after.
    mutable std::mutex missingLock_;
    std::vector<std::string> missing_;
    std::set<std::string> reported_;  // "0" or "1" (the table) and the name
};

// Reads "config/surfaces.xml": "surface" and "alphaSurface" elements with
// their load-time preparations (stretch, colour key, grey, tint), each
// loaded as the reader meets it.
class SurfaceXMLHandler : public XMLHandler {
public:
    void startElement(const String& name, StringMap& attributes) override;
};

// The same image list, loaded faster: the file is read whole first, its
// pictures are decoded on worker threads beside the caller, and the images
// are converted, prepared and stored in the file's order on the calling
// thread, the one that may call SDL. The images, the failure boxes and
// their order are those of SurfaceXMLHandler.
class SurfaceListLoader {
public:
    // workers: decoding threads beside the caller; negative: one fewer than
    // the cores this process may use (the caller decodes too).
    explicit SurfaceListLoader(int workers = -1);

    // False when the file could not be read or is not well-formed (nothing
    // was loaded).
    bool load(const char* fileName);
    // The files of the images that could not be loaded, in the file's order.
    const std::vector<std::string>& failedFiles() const { return failedFiles_; }
    // The line about the first picture the list stretches past what the
    // screen needs (left as it was); empty when there is none.
    const std::string& oversizedStretch() const { return oversized_; }
    // The file the list gives for the name (the last one when it names it
    // twice); empty when it does not name it.
    std::string fileOf(const std::string& name) const;

private:
    int workers_;
    std::vector<std::string> failedFiles_;
    std::string oversized_;
    std::map<std::string, std::string> files_;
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
