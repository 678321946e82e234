#include "engine/gfx/surface_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vec2.h"
#include "engine/files/attributes.h"
#include "engine/files/content_faults.h"
#include "engine/files/error_box.h"
#include "engine/files/file_access.h"
#include "engine/files/image_codec.h"
#include "engine/files/image_decode_queue.h"
#include "engine/files/load_requests.h"
#include "engine/files/resource_archive.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/drawn_image.h"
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

// What one "surface" or "alphaSurface" element asks for: the picture, and
// the load-time preparations applied in their fixed order.
struct SurfaceElement {
    bool withAlpha = false;
    std::string name;
    std::string path;
    float stretch[2] = {1.0f, 1.0f};
    std::string stretchText;  // as the list writes it, for the line about it
    bool hasColorKey = false;
    int colorKey[3] = {255, 0, 255};
    bool grayscale = false;
    bool hasColorScale = false;
    float colorScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// False for an element that names no image or no file (it is skipped).
bool readElement(const String& tag, const StringMap& attributes, SurfaceElement* element) {
    if (tag.equals("surface"))
        element->withAlpha = false;
    else if (tag.equals("alphaSurface"))
        element->withAlpha = true;
    else
        return false;
    const char* name = attributeText(attributes, "logicalName");
    const char* path = attributeText(attributes, "fileName");
    if (!name || !path)
        return false;
    element->name = name;
    element->path = path;
    // Numbers left out keep their defaults: a stretch "2" doubles the width only.
    attributeFloats(attributes, "stretch", Quantity::kStretch, element->stretch, 2);
    if (const char* stretch = attributeText(attributes, "stretch"))
        element->stretchText = stretch;
    // Only the opaque images have a colour key: "true" (magenta), "false"
    // (none) or its red, green and blue.
    const char* key = element->withAlpha ? nullptr : attributeText(attributes, "colorKey");
    element->hasColorKey = key && !textEquals(key, "false");
    if (element->hasColorKey && !textEquals(key, "true"))
        element->hasColorKey =
            attributeInts(attributes, "colorKey", Quantity::kColour, element->colorKey, 3) == 3;
    element->grayscale = attributeUnlessFalse(attributes, "grayscale", false);
    element->hasColorScale = attributeFloats(attributes, "colorScale", Quantity::kColourScale,
                                             element->colorScale, 4) > 0;
    return true;
}

// A picture is stretched for the 640 by 480 screen: as large as the screen,
// or as large as it was, and no larger. What the stretch past that would
// make ("5120 by 3840 pixels"); empty when the stretch fits.
std::string oversizedStretch(const SurfaceElement& element, const SDL_Surface* image) {
    constexpr int kScreenWidth = 640, kScreenHeight = 480;
    const double w = std::trunc(image->w * static_cast<double>(element.stretch[0]));
    const double h = std::trunc(image->h * static_cast<double>(element.stretch[1]));
    if (w <= std::max(kScreenWidth, image->w) && h <= std::max(kScreenHeight, image->h))
        return std::string();
    char size[64];
    std::snprintf(size, sizeof size, "%.0f by %.0f pixels", w, h);
    return size;
}

// Applies the element's preparations to the image stored for it, each on the
// image the step before left. False when nothing was stored (the load failed
// and showed its box). A stretch past what the screen needs is not made; what
// it would have made is told in *refused.
bool prepareElement(const SurfaceElement& element, SDL_Surface* image,
                    std::string* refused = nullptr) {
    if (!image)
        return false;
    SurfaceManager* m = SurfaceManager::instance();
    const char* name = element.name.c_str();
    auto replace = [m, name, &element](SDL_Surface* made) {
        if (element.withAlpha)
            m->addAlphaSurface(name, made);
        else
            m->addSurface(name, made);
    };

    const float fx = element.stretch[0], fy = element.stretch[1];
    const std::string oversized =
        fx != 1.0f || fy != 1.0f ? oversizedStretch(element, image) : std::string();
    if (!oversized.empty()) {
        if (refused)
            *refused = oversized;
    } else if (fx != 1.0f || fy != 1.0f) {
        // A stretch to nothing keeps the image as it was.
        if (SDL_Surface* scaled = scaleSurface(image, fx, fy)) {
            replace(scaled);
            image = scaled;
        }
    }

    Uint32 key = 0;
    if (element.hasColorKey) {
        key = SDL_MapRGB(image->format, static_cast<Uint8>(element.colorKey[0]),
                         static_cast<Uint8>(element.colorKey[1]),
                         static_cast<Uint8>(element.colorKey[2]));
        SDL_SetColorKey(image, SDL_SRCCOLORKEY, key);
    }

    if (element.grayscale) {
        if (SDL_Surface* greyed = grayscaleSurface(image, key)) {
            replace(greyed);
            image = greyed;
        }
    }

    if (element.hasColorScale) {
        const float* scale = element.colorScale;
        tintSurface(image, scale[0], scale[1], scale[2], scale[3], key);
    }
    return true;
}

// Reads the file's elements in order into the list; false when the file
// could not be read at all.
class ElementCollector : public XMLHandler {
public:
    explicit ElementCollector(std::vector<SurfaceElement>* elements) : elements_(elements) {}
    void startDocument() override { opened = true; }
    void startElement(const String& name, StringMap& attributes) override {
        SurfaceElement element;
        if (readElement(name, attributes, &element))
            elements_->push_back(std::move(element));
    }
    bool opened = false;

private:
    std::vector<SurfaceElement>* elements_;
};

// The decoded picture as its display-format surface without a copy, where
// the conversion would only copy it: SDL's conversion of an empty picture of
// the same kind gives the surface a whole conversion gives (flags, format,
// alpha, colour key) with no pixels, and when its pixels are laid out as the
// decoded ones, the surface takes those over. Null (the picture untouched)
// where a conversion has more to do.
SDL_Surface* adoptConverted(const SDL_Surface* view, DecodedImage& decoded, bool withAlpha) {
    const SDL_PixelFormat* from = view->format;
    SurfacePtr empty{SDL_CreateRGBSurfaceFrom(nullptr, 0, 0, from->BitsPerPixel, 0, from->Rmask,
                                              from->Gmask, from->Bmask, from->Amask)};
    if (!empty)
        return nullptr;
    SurfacePtr made{withAlpha ? SDL_DisplayFormatAlpha(empty.get())
                              : SDL_DisplayFormat(empty.get())};
    if (!made || (made->flags & SDL_HWSURFACE) || made->pixels)
        return nullptr;
    const SDL_PixelFormat* to = made->format;
    // The layout for which SDL's conversion is a plain copy of the rows.
    if (to->BitsPerPixel != from->BitsPerPixel || to->Rmask != from->Rmask ||
        to->Gmask != from->Gmask || to->Bmask != from->Bmask || to->Amask != from->Amask)
        return nullptr;
    made->w = decoded.width;
    made->h = decoded.height;
    made->pitch = static_cast<Uint16>(decoded.pitch);
    made->pixels = decoded.pixels.release();
    SDL_SetClipRect(made.get(), nullptr);
    decoded.reset();
    return made.release();
}

// 4 when SDL converts an opaque picture to the display format by following
// each pixel's blue, green and red with a zero byte (a 32-bit display): the
// pictures may then be decoded in that layout, which the display format's
// surfaces take over as they are. Else 3, the decoders' own layout. Asks SDL
// with a sample, once, on the thread that may call SDL.
int opaqueBytesForDisplay() {
    unsigned char sample[] = {1, 2, 3, 250, 251, 252, 0, 128, 255, 77, 0, 9};
    SurfacePtr view{
        SDL_CreateRGBSurfaceFrom(sample, 4, 1, 24, sizeof sample, 0xFF0000, 0xFF00, 0xFF, 0)};
    SurfacePtr made{view ? SDL_DisplayFormat(view.get()) : nullptr};
    if (!made || made->format->BitsPerPixel != 32 || made->format->Rmask != 0xFF0000 ||
        made->format->Gmask != 0xFF00 || made->format->Bmask != 0xFF || made->format->Amask != 0)
        return 3;
    if (SDL_LockSurface(made.get()) != 0)
        return 3;
    const unsigned char* pixels = static_cast<const unsigned char*>(made->pixels);
    bool same = true;
    for (size_t i = 0; i < 4; ++i)
        same =
            same && std::memcmp(pixels + i * 4, sample + i * 3, 3) == 0 && pixels[i * 4 + 3] == 0;
    SDL_UnlockSurface(made.get());
    return same ? 4 : 3;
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
    return loadDecoded(name, path, false);
}

SDL_Surface* SurfaceManager::loadAlphaSurface(const char* name, const char* path) {
    return loadDecoded(name, path, true);
}

SDL_Surface* SurfaceManager::loadDecoded(const char* name, const char* path, bool withAlpha) {
    noteLoadRequest(LoadRequests::kImageFile, path);
    DecodedImage decoded;
    readImagePixels(gameArchive(), path, &decoded);
    return storeDecoded(name, path, decoded, withAlpha);
}

SDL_Surface* SurfaceManager::storeDecoded(const char* name, const char* path, DecodedImage& decoded,
                                          bool withAlpha) {
    SDL_Surface* converted = nullptr;
    // A conversion makes its own copy: the decoded pixels are only viewed.
    if (SurfacePtr view{decoded.view()}) {
        converted = adoptConverted(view.get(), decoded, withAlpha);
        if (!converted)
            converted =
                withAlpha ? SDL_DisplayFormatAlpha(view.get()) : SDL_DisplayFormat(view.get());
    }
    if (!converted)
        showFailure(withAlpha ? "Failed to load alphaSurface: " : "Failed to load surface: ",
                    path ? path : "");
    // A failed load leaves the name without an image (an older one is freed).
    (withAlpha ? alphaSurfaces_ : surfaces_).set(name, converted);
    return converted;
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
    std::lock_guard<std::mutex> hold(missingLock_);
    missing_.clear();
    reported_.clear();
}

void SurfaceManager::reportMissing(const char* name, bool withAlpha) {
    const std::string text = name ? name : "";
    {
        std::lock_guard<std::mutex> hold(missingLock_);
        if (!reported_.insert((withAlpha ? "1" : "0") + text).second)
            return;
        missing_.push_back(text);
    }
    showFailure(withAlpha ? "Failed to get alphaSurface: " : "Failed to get surface: ",
                text.c_str());
}

std::vector<std::string> SurfaceManager::missingNames() const {
    std::lock_guard<std::mutex> hold(missingLock_);
    return missing_;
}

std::string SurfaceManager::firstMissingDrawnImage() const {
    for (const DrawnImage::Name& drawn : DrawnImage::everyName()) {
        const SurfaceMap& table = drawn.table == DrawnImage::kAlpha ? alphaSurfaces_ : surfaces_;
        if (!table.get(drawn.name.c_str()))
            return drawn.name;
    }
    return std::string();
}

// ---- SurfaceXMLHandler

void SurfaceXMLHandler::startElement(const String& name, StringMap& attributes) {
    SurfaceElement element;
    if (!readElement(name, attributes, &element))
        return;
    SurfaceManager* m = SurfaceManager::instance();
    const char* logicalName = element.name.c_str();
    const char* path = element.path.c_str();
    prepareElement(element, element.withAlpha ? m->loadAlphaSurface(logicalName, path)
                                              : m->loadSurface(logicalName, path));
}

// ---- SurfaceListLoader

SurfaceListLoader::SurfaceListLoader(int workers) : workers_(workers) {}

bool SurfaceListLoader::load(const char* fileName) {
    failedFiles_.clear();
    oversized_.clear();
    files_.clear();
    std::vector<SurfaceElement> elements;
    ElementCollector collector(&elements);
    // A list that is damaged loads nothing: what it holds cannot be trusted
    // to be the whole list.
    const bool wellFormed = parseXMLFile(&collector, String(fileName));
    if (!collector.opened || !wellFormed)
        return false;
    std::vector<std::string> paths;
    paths.reserve(elements.size());
    for (const SurfaceElement& element : elements) {
        noteLoadRequest(LoadRequests::kImageFile, element.path.c_str());
        paths.push_back(element.path);
        files_[element.name] = element.path;
    }
    // The pictures are decoded ahead on the workers; each is converted and
    // stored here, in the file's order, as soon as it is ready.
    ImageDecodeQueue queue(gameArchive(), std::move(paths), workers_, opaqueBytesForDisplay());
    SurfaceManager* m = SurfaceManager::instance();
    for (size_t i = 0; i < elements.size(); ++i) {
        const SurfaceElement& element = elements[i];
        DecodedImage decoded = queue.take(i);
        SDL_Surface* image =
            m->storeDecoded(element.name.c_str(), element.path.c_str(), decoded, element.withAlpha);
        std::string refused;
        if (!prepareElement(element, image, &refused))
            failedFiles_.push_back(element.path);
        if (!refused.empty() && oversized_.empty())
            oversized_ = "Quorvel cannot use the value \"" + element.stretchText +
                         "\" of \"stretch\" in \"" + contentFileName(fileName) +
                         "\": it would make the picture \"" + element.name + "\" " + refused +
                         ", larger than the 640 by 480 screen needs";
        queue.recycle(std::move(decoded));
    }
    return true;
}

std::string SurfaceListLoader::fileOf(const std::string& name) const {
    const auto found = files_.find(name);
    return found == files_.end() ? std::string() : found->second;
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
    // A size refused is no size: no picture is made for it.
    IntPoint extent(-1, -1);
    attributePoint(attributes, "size", Quantity::kPictureSize, extent);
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
