#pragma once

// Sprites: images drawn at a pixel position, optionally cut to a source
// rectangle, centred, mirrored and turned by quarter turns, with children
// that move with them. Images belong to the SurfaceManager, never to a sprite.

#include <SDL.h>

#include <memory>

#include "engine/core/corner_rect.h"
#include "engine/core/ptr_list.h"
#include "engine/core/string.h"
#include "engine/gfx/surface_ptr.h"

class BinaryStream;
class Canvas;
class StringMap;

// Mirrored and turned copies of one sprite's image, made on first need.
class SpriteTransformCache {
public:
    enum Slot {
        kMirrorH = 0,
        kMirrorV = 1,
        kHalfTurn = 2,
        kTurnCW = 3,
        kTurnCCW = 4,
        kTurnCWMirrorV = 5,
        kTurnCCWMirrorV = 6,
        kSlotCount = 7,
    };

    SpriteTransformCache() = default;
    SpriteTransformCache(const SpriteTransformCache&) = delete;
    SpriteTransformCache& operator=(const SpriteTransformCache&) = delete;

    // The copy of the image for the slot, made now when missing; null when
    // it cannot be made.
    SDL_Surface* get(Slot slot, SDL_Surface* image);
    SDL_Surface* cached(Slot slot) const { return slots_[slot].get(); }

private:
    SurfacePtr slots_[kSlotCount];
};

class Sprite {
public:
    Sprite();
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    virtual const char* typeName() const = 0;
    virtual int typeId() const { return 10; }
    virtual void attributeText(String& out) const;
    // The base draws the children (when visible), with no offset of its own.
    virtual void draw(Canvas& canvas);
    virtual void update(float seconds);
    virtual void setTime(float seconds);
    virtual bool isFinished() const { return false; }
    virtual void setAlpha(int value) = 0;
    virtual int alpha() const { return 255; }
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual Sprite* clone() const = 0;
    virtual bool isRandomImage() const { return false; }
    virtual void load(BinaryStream& stream);

    void setName(const char* text) { name.assign(text); }

    // Arguments in the order of the "subRect" attribute. A negative left or
    // top is moved into the image by whole image sizes.
    void setSourceRect(int left, int right, int top, int bottom);
    // The source rectangle, or the whole image when there is none.
    CornerRect sourceRect() const;
    bool hasSourceRect() const { return sourceRectangle_ != nullptr; }
    void clearSourceRect();

    // Stored modulo 360 in 0..359; only 90, 180 and 270 turn the image.
    void setAngle(int degrees);
    void setAngleFromText(const char* text);

    void addChild(Sprite* sprite);
    void deleteChildren();
    int childCount() const { return children_.size(); }
    Sprite* child(int index) const { return children_.at(index); }

    // Hit test of the drawn box at the sprite's own position (both edges in).
    bool contains(int px, int py) const;

    // The image itself, or its cached copy for the current angle and flip.
    SDL_Surface* transformedSurface(SDL_Surface* image) const;
    // The source and destination rectangles of one draw at the current
    // global draw offset, clipped to the target's clip rectangle. False when
    // the sprite lies wholly beyond the clip's right or bottom edge.
    bool computeDrawRects(CornerRect& src, CornerRect& dst, SDL_Surface* target) const;

    SpriteTransformCache* transformCache() const { return transformCache_.get(); }

    String name;
    int x = 0;
    int y = 0;
    bool visible = true;
    bool centred = true;
    Uint8 flip = 0;  // 1 mirrors left-right, 2 top-bottom
    int angle = 0;

protected:
    // Copies what clones share: name, position, visibility, centring, flip,
    // angle and a private copy of the source rectangle.
    void copyBaseTo(Sprite& other) const;
    // Draws the image tiled over the clipped area, each tile through blitTile,
    // then the children; used by both image kinds.
    template <typename BlitTile>
    void drawTiled(SDL_Surface* image, SDL_Surface* target, BlitTile blitTile);
    void drawChildrenOnto(SDL_Surface* target);
    // How a name without an image is told: not at all (an image given
    // directly), or as missing from the plain or the alpha table.
    enum class MissingAs { kNothing, kPlain, kAlpha };
    // Takes an image looked up by name (or given): reports the name as
    // missing when there is none, drops turned copies of the old image,
    // takes the name and clears the source rectangle.
    SDL_Surface* adoptNamedImage(const char* logicalName, SDL_Surface* image, MissingAs missing);
    // Size of the image as it would be drawn now (0 without one).
    int imageWidth(SDL_Surface* image) const;
    int imageHeight(SDL_Surface* image) const;

private:
    std::unique_ptr<CornerRect> sourceRectangle_;
    OwnedPtrList<Sprite> children_;
    // Filled on first need, also by size queries.
    mutable std::unique_ptr<SpriteTransformCache> transformCache_;
};

// An opaque or colour-keyed image, drawn with SDL's blit.
class SurfaceSprite : public Sprite {
public:
    SurfaceSprite() = default;
    explicit SurfaceSprite(const char* logicalName);

    const char* typeName() const override { return "surface"; }
    int typeId() const override { return 11; }
    void draw(Canvas& canvas) override;
    // Sets the per-surface alpha of the shared image it would draw now.
    void setAlpha(int value) override;
    int width() const override;
    int height() const override;
    Sprite* clone() const override;

    // Looks the name up among the opaque images; a missing one shows an error
    // box and leaves the sprite without an image.
    void setSurfaceName(const char* logicalName);
    void drawOnto(SDL_Surface* target);

    SDL_Surface* surface = nullptr;  // not owned

private:
    SDL_Surface* currentImage() const;
};

// An image with per-pixel alpha, drawn by a blend mode with an opacity.
class AlphaSurfaceSprite : public Sprite {
public:
    AlphaSurfaceSprite() = default;
    explicit AlphaSurfaceSprite(const char* logicalName);

    const char* typeName() const override { return "alphaSurface"; }
    int typeId() const override { return 12; }
    void attributeText(String& out) const override;
    void draw(Canvas& canvas) override;
    void setAlpha(int value) override { opacity = value; }
    int alpha() const override { return opacity; }
    int width() const override;
    int height() const override;
    Sprite* clone() const override;
    void load(BinaryStream& stream) override;

    void setSurfaceName(const char* logicalName);
    // A surface that the caller keeps; the sprite loses its name.
    void setSurface(SDL_Surface* image);
    // "composite", "no composite", "additive", "subtractive"; else default.
    void setBlend(const char* text);
    void drawOnto(SDL_Surface* target);

    SDL_Surface* surface = nullptr;  // not owned
    int blend = 0;                   // a BlendMode
    int opacity = 255;

private:
    SDL_Surface* currentImage() const;
};

// The drawable described by a configuration element's attributes: a
// "surface", "alphaSurface" or "animatedSprite" with "rotate", "flip",
// "position", "subRect" and "centered". Null (with an error box when
// required) when none of the three kinds can be made.
Sprite* createDrawable(StringMap& attributes, bool required);
// Each 'H' or 'h' sets bit 1, each 'V' or 'v' bit 2.
int parseFlip(const char* text);
