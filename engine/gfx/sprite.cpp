/*
 * Draws images as tiles over a clipped area and keeps mirrored and turned copies of them. A draw
 * goes to the canvas and comes back to drawOnto with the target; that picks the image for the
 * current flip and angle and gives drawTiled the blit for one tile. drawTiled adds the sprite's
 * position to the shared draw offset while its children draw, which places them relative to it.
 * Sizes are those of the turned image, so flip and angle have to be set before a source rectangle.
 */
#include "engine/gfx/sprite.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/binary_stream.h"
#include "engine/core/int_text.h"
#include "engine/core/string_map.h"
#include "engine/core/vec2.h"
#include "engine/files/attributes.h"
#include "engine/files/content_faults.h"
#include "engine/files/error_box.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/screen_host.h"
#include "engine/gfx/surface_manager.h"

namespace {

// Reduces v into 0..size-1 (size > 0).
int wrapInto(int v, int size) {
    // The remainder takes the sign of v: -3 % 10 is -3, which becomes 7.
    const int r = v % size;
    return r < 0 ? r + size : r;
}

// A new surface of the given size in the image's format whose pixel (x, y)
// is the image's pixel at source(x, y); the colour key goes with it.
template <typename SourceOf>
SDL_Surface* remapped(SDL_Surface* image, int width, int height, SourceOf source) {
    SDL_Surface* out = createSurfaceLike(image, width, height);
    if (!out)
        return nullptr;
    if (image->flags & SDL_SRCCOLORKEY)
        SDL_SetColorKey(out, SDL_SRCCOLORKEY, image->format->colorkey);
    SurfaceLock inLock(image);
    SurfaceLock outLock(out);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sx, sy;
            // Asks where each new pixel comes from, not where an old one goes, so each pixel of
            // the copy is written exactly once.
            source(x, y, sx, sy);
            putPixel(out, x, y, getPixel(image, sx, sy));
        }
    return out;
}

SDL_Surface* mirroredTopBottom(SDL_Surface* image) {
    const int h = image->h;
    return remapped(image, image->w, h, [h](int x, int y, int& sx, int& sy) {
        sx = x;
        sy = h - 1 - y;
    });
}

}  // namespace

// ---- SpriteTransformCache

SDL_Surface* SpriteTransformCache::get(Slot slot, SDL_Surface* image) {
    // A filled slot is returned without comparing the image it was made from. The owner must
    // therefore drop the whole cache when its image changes, as adoptNamedImage does.
    if (slots_[slot] || !image)
        return slots_[slot].get();
    const int w = image->w, h = image->h;
    SDL_Surface* made = nullptr;
    switch (slot) {
        case kMirrorH:
            made = remapped(image, w, h, [w](int x, int y, int& sx, int& sy) {
                sx = w - 1 - x;
                sy = y;
            });
            break;
        case kMirrorV:
            made = mirroredTopBottom(image);
            break;
        case kHalfTurn:
            made = remapped(image, w, h, [w, h](int x, int y, int& sx, int& sy) {
                sx = w - 1 - x;
                sy = h - 1 - y;
            });
            break;
        case kTurnCW:
            // Image (ix, iy) lands on (h - 1 - iy, ix).
            made = remapped(image, h, w, [h](int x, int y, int& sx, int& sy) {
                // For an image 3 wide and 2 high, pixel (1, 0) of the copy reads sx = 0 and sy = 2
                // - 1 - 1 = 0: the top left corner lands top right.
                sx = y;
                sy = h - 1 - x;
            });
            break;
        case kTurnCCW:
            // Image (ix, iy) lands on (iy, w - 1 - ix).
            made = remapped(image, h, w, [w](int x, int y, int& sx, int& sy) {
                sx = w - 1 - y;
                sy = x;
            });
            break;
        case kTurnCWMirrorV:
        case kTurnCCWMirrorV: {
            SDL_Surface* turned = get(slot == kTurnCWMirrorV ? kTurnCW : kTurnCCW, image);
            if (turned)
                made = mirroredTopBottom(turned);
            break;
        }
        default:
            return nullptr;
    }
    // When the copy could not be made the slot stays empty, and the next call tries again.
    slots_[slot].reset(made);
    return made;
}

// ---- Sprite

Sprite::Sprite() = default;

Sprite::~Sprite() {
    deleteChildren();
}

void Sprite::attributeText(String& out) const {
    out.setLength(0);
}

void Sprite::draw(Canvas& canvas) {
    if (!visible)
        return;
    for (int i = 0; i < children_.size(); ++i)
        children_.at(i)->draw(canvas);
}

void Sprite::update(float seconds) {
    for (int i = 0; i < children_.size(); ++i)
        children_.at(i)->update(seconds);
}

void Sprite::setTime(float) {}

void Sprite::load(BinaryStream& stream) {
    int32_t left = 0, right = 0, top = 0, bottom = 0, value = 0;
    uint8_t byte = 0;
    // The reads follow the stored order, so moving one would shift all that follow. A failed read
    // of x, y, centred, flip or angle leaves that member as it was.
    if (stream.readInt(value))
        x = value;
    if (stream.readInt(value))
        y = value;
    stream.readInt(left);
    stream.readInt(right);
    stream.readInt(top);
    stream.readInt(bottom);
    setSourceRect(left, right, top, bottom);
    if (stream.readByte(byte))
        centred = byte != 0;
    if (stream.readInt(value))
        flip = static_cast<Uint8>(value & 0xFF);
    if (stream.readInt(value))
        angle = value;
}

void Sprite::setSourceRect(int left, int right, int top, int bottom) {
    if (!sourceRectangle_)
        sourceRectangle_ = std::make_unique<CornerRect>();
    // An image of size 0 cannot move the rectangle into it.
    const int w = width();
    const int h = height();
    // Rounds the distance up to whole images: left = -40 with w = 32 gives (40 + 31) / 32 = 2, a
    // shift of 64 and a new left of 24. The right edge moves along to keep the width, and
    // drawTiled's wrapping shows the same pixels.
    if (left < 0 && w > 0) {
        const int shift = ((-left + w - 1) / w) * w;
        left += shift;
        right += shift;
    }
    if (top < 0 && h > 0) {
        const int shift = ((-top + h - 1) / h) * h;
        top += shift;
        bottom += shift;
    }
    sourceRectangle_->left = left;
    sourceRectangle_->right = right;
    sourceRectangle_->top = top;
    sourceRectangle_->bottom = bottom;
}

CornerRect Sprite::sourceRect() const {
    if (sourceRectangle_)
        return *sourceRectangle_;
    CornerRect r;
    r.right = width();
    r.bottom = height();
    return r;
}

void Sprite::clearSourceRect() {
    sourceRectangle_.reset();
}

void Sprite::setAngle(int degrees) {
    // -90 % 360 is -90 and ends as 270, one of the values transformedSurface compares with.
    int a = degrees % 360;
    if (a < 0)
        a += 360;
    angle = a;
}

void Sprite::setAngleFromText(const char* text) {
    setAngle(text ? parseInt(text) : 0);
}

void Sprite::addChild(Sprite* sprite) {
    if (sprite)
        children_.push(sprite);
}

void Sprite::deleteChildren() {
    children_.deleteAll();
}

bool Sprite::contains(int px, int py) const {
    const CornerRect r = sourceRect();
    int left = x + r.left, right = x + r.right;
    int top = y + r.top, bottom = y + r.bottom;
    if (centred) {
        const int halfW = (r.right - r.left) / 2;
        const int halfH = (r.bottom - r.top) / 2;
        left -= halfW;
        right -= halfW;
        top -= halfH;
        bottom -= halfH;
    }
    return left <= px && px <= right && top <= py && py <= bottom;
}

SDL_Surface* Sprite::transformedSurface(SDL_Surface* image) const {
    if (!image || (flip == 0 && angle == 0))
        return image;
    using C = SpriteTransformCache;
    // Turned clockwise by the angle first, then mirrored in the screen's frame.
    static const int kSlots[4][4] = {
        {-1, C::kMirrorH, C::kMirrorV, C::kHalfTurn},                      // not turned
        {C::kTurnCW, C::kTurnCCWMirrorV, C::kTurnCWMirrorV, C::kTurnCCW},  // 90
        {C::kHalfTurn, C::kMirrorV, C::kMirrorH, -1},                      // 180
        {C::kTurnCCW, C::kTurnCWMirrorV, C::kTurnCCWMirrorV, C::kTurnCW},  // 270
    };
    // An angle other than 90, 180 or 270 falls into row 0 and is drawn unturned.
    const int row = angle == 90 ? 1 : angle == 180 ? 2 : angle == 270 ? 3 : 0;
    // The columns are the two flip bits. Both mirrors together make a half turn, which lets seven
    // slots serve all cases: a clockwise turn mirrored left-right is the same picture as a
    // counter-clockwise turn mirrored top-bottom.
    const int slot = kSlots[row][flip & 3];
    // -1 marks the cases that give back the image itself: no turn and no flip, or 180 degrees with
    // both mirrors, which cancel.
    if (slot < 0)
        return image;
    if (!transformCache_)
        transformCache_ = std::make_unique<SpriteTransformCache>();
    return transformCache_->get(static_cast<C::Slot>(slot), image);
}

bool Sprite::computeDrawRects(CornerRect& src, CornerRect& dst, SDL_Surface* target) const {
    SDL_Rect clip;
    SDL_GetClipRect(target, &clip);
    int w = width(), h = height();
    if (sourceRectangle_) {
        w = sourceRectangle_->right - sourceRectangle_->left;
        h = sourceRectangle_->bottom - sourceRectangle_->top;
    }
    int dx = drawOffset.x, dy = drawOffset.y;
    if (centred) {
        dx -= w / 2;
        dy -= h / 2;
    }
    const int clipRight = clip.x + clip.w;
    const int clipBottom = clip.y + clip.h;
    // Only the right and bottom are tested here. A sprite wholly left of or above the clip goes on
    // and gets a src whose edges meet or cross, so the caller has to check for an empty src.
    if (dx > clipRight || dy > clipBottom)
        return false;
    if (sourceRectangle_) {
        src = *sourceRectangle_;
    } else {
        src = CornerRect();
        src.right = w;
        src.bottom = h;
    }
    // Source and destination lose the same amount, which keeps the scale at 1 to 1. For a whole
    // image 50 wide and a clip from 0 to 640, dx = -20 gives src.left = 20 and a dst from 0 to 30.
    if (dx < clip.x) {
        src.left += clip.x - dx;
        dst.left = clip.x;
    } else {
        dst.left = dx;
    }
    if (dy < clip.y) {
        src.top += clip.y - dy;
        dst.top = clip.y;
    } else {
        dst.top = dy;
    }
    if (dx + w > clipRight) {
        src.right -= dx + w - clipRight;
        dst.right = clipRight;
    } else {
        dst.right = dx + w;
    }
    if (dy + h > clipBottom) {
        src.bottom -= dy + h - clipBottom;
        dst.bottom = clipBottom;
    } else {
        dst.bottom = dy + h;
    }
    return true;
}

template <typename BlitTile>
void Sprite::drawTiled(SDL_Surface* image, SDL_Surface* target, BlitTile blitTile) {
    if (!visible)
        return;
    // The offset is shared by all sprites and taken off again at the end, so nothing in between
    // may return early or change x and y.
    addDrawOffset(x, y);
    CornerRect src, dst;
    // A picture that is missing, empty or outside the clip is skipped, but the children are still
    // drawn below. The size test also keeps wrapInto from dividing by zero.
    if (computeDrawRects(src, dst, target) && !src.isEmpty() && image && image->w > 0 &&
        image->h > 0) {
        markDirty(dst);
        const int iw = image->w, ih = image->h;
        const int totalW = dst.right - dst.left;
        const int totalH = dst.bottom - dst.top;
        // Column after column; in each, from the source's top row down to
        // the image's bottom, then whole images from the top.
        for (int i = 0; i < totalW;) {
            // With iw = 32, src.left = 24 and totalW = 50, the columns are 8 pixels from sx = 24,
            // then 32 and 10 from sx = 0. cw is at least 1, as sx stays below iw and i below
            // totalW, so the loop ends.
            const int sx = wrapInto(src.left + i, iw);
            const int cw = std::min(iw - sx, totalW - i);
            for (int j = 0; j < totalH;) {
                const int sy = wrapInto(src.top + j, ih);
                const int ch = std::min(ih - sy, totalH - j);
                SDL_Rect s = {static_cast<Sint16>(sx), static_cast<Sint16>(sy),
                              static_cast<Uint16>(cw), static_cast<Uint16>(ch)};
                // SDL takes the blit size from the source rectangle and writes the clipped area
                // back into this one, so each tile gets a fresh one.
                SDL_Rect d = {static_cast<Sint16>(dst.left + i), static_cast<Sint16>(dst.top + j),
                              0, 0};
                blitTile(image, &s, target, &d);
                j += ch;
            }
            i += cw;
        }
    }
    drawChildrenOnto(target);
    addDrawOffset(-x, -y);
}

void Sprite::drawChildrenOnto(SDL_Surface* target) {
    Canvas canvas(target);
    // The base version is named outright: the virtual draw would go back through the canvas to
    // drawOnto and from there to here again, without end.
    Sprite::draw(canvas);
}

// Children and cached copies are not carried over; the other sprite makes its own turned copies
// when first needed.
void Sprite::copyBaseTo(Sprite& other) const {
    other.name = name;
    other.x = x;
    other.y = y;
    other.visible = visible;
    other.centred = centred;
    other.flip = flip;
    other.angle = angle;
    if (sourceRectangle_) {
        if (!other.sourceRectangle_)
            other.sourceRectangle_ = std::make_unique<CornerRect>();
        *other.sourceRectangle_ = *sourceRectangle_;
    } else {
        other.clearSourceRect();
    }
}

SDL_Surface* Sprite::adoptNamedImage(const char* logicalName, SDL_Surface* image,
                                     MissingAs missing) {
    if (!image && missing != MissingAs::kNothing)
        SurfaceManager::instance()->reportMissing(logicalName, missing == MissingAs::kAlpha);
    // Turned copies of an earlier image must not be drawn for the new one.
    transformCache_.reset();
    name.assign(logicalName);
    // The old cut was measured on the old image. A caller that wants one has to set it after the
    // name.
    clearSourceRect();
    return image;
}

// A quarter turn swaps the sides: a 64 by 32 image at 90 degrees is 32 wide. Asking may build the
// turned copy, and a copy that cannot be made counts as 0.
int Sprite::imageWidth(SDL_Surface* image) const {
    const SDL_Surface* drawn = transformedSurface(image);
    return drawn ? drawn->w : 0;
}

int Sprite::imageHeight(SDL_Surface* image) const {
    const SDL_Surface* drawn = transformedSurface(image);
    return drawn ? drawn->h : 0;
}

// ---- SurfaceSprite

SurfaceSprite::SurfaceSprite(const char* logicalName) {
    setSurfaceName(logicalName);
}

void SurfaceSprite::setSurfaceName(const char* logicalName) {
    surface = adoptNamedImage(logicalName, SurfaceManager::instance()->getSurface(logicalName),
                              MissingAs::kPlain);
}

SDL_Surface* SurfaceSprite::currentImage() const {
    return transformedSurface(surface);
}

void SurfaceSprite::draw(Canvas& canvas) {
    canvas.drawSurfaceSprite(*this);
}

void SurfaceSprite::setAlpha(int value) {
    // Where the sprite draws a cached copy, the alpha reaches that copy and not the shared image,
    // and a later change of flip or angle can pick an image without it.
    if (SDL_Surface* image = currentImage())
        SDL_SetAlpha(image, SDL_SRCALPHA, static_cast<Uint8>(value));
}

int SurfaceSprite::width() const {
    return imageWidth(surface);
}

int SurfaceSprite::height() const {
    return imageHeight(surface);
}

Sprite* SurfaceSprite::clone() const {
    SurfaceSprite* copy = new SurfaceSprite;
    copyBaseTo(*copy);
    copy->surface = surface;
    return copy;
}

void SurfaceSprite::drawOnto(SDL_Surface* target) {
    // computeDrawRects reads the target's clip without a check, so a null target has to stop here.
    if (!visible || !target)
        return;
    drawTiled(currentImage(), target,
              [](SDL_Surface* image, SDL_Rect* s, SDL_Surface* t, SDL_Rect* d) {
                  SDL_UpperBlit(image, s, t, d);
              });
}

// ---- AlphaSurfaceSprite

AlphaSurfaceSprite::AlphaSurfaceSprite(const char* logicalName) {
    setSurfaceName(logicalName);
}

void AlphaSurfaceSprite::setSurfaceName(const char* logicalName) {
    surface = adoptNamedImage(logicalName, SurfaceManager::instance()->getAlphaSurface(logicalName),
                              MissingAs::kAlpha);
}

void AlphaSurfaceSprite::setSurface(SDL_Surface* image) {
    surface = adoptNamedImage("", image, MissingAs::kNothing);
}

namespace {

// The blend modes' words, from BlendComposite on.
const char* const kBlendWords[] = {"composite", "no composite", "additive", "subtractive"};

}  // namespace

void AlphaSurfaceSprite::setBlend(const char* text) {
    blend = BlendDefault;
    // The index counts from BlendComposite, so the words must stay in the order of the modes:
    // "additive", at index 2, gives BlendComposite + 2. Null text skips the loop and leaves the
    // default.
    for (int i = 0; text && i < static_cast<int>(sizeof kBlendWords / sizeof kBlendWords[0]); ++i)
        if (textEquals(text, kBlendWords[i]))
            blend = BlendComposite + i;
}

SDL_Surface* AlphaSurfaceSprite::currentImage() const {
    return transformedSurface(surface);
}

void AlphaSurfaceSprite::attributeText(String& out) const {
    out.setLength(0);
    // Values at their default are left out. Each attribute ends in a space so that the next can
    // follow directly, as in blend="additive" opacity="128".
    if (blend != BlendDefault) {
        out.append("blend=\"");
        switch (blend) {
            case BlendComposite:
                out.append("composite");
                break;
            case BlendNoComposite:
                out.append("no composite");
                break;
            case BlendAdditive:
                out.append("additive");
                break;
            case BlendSubtractive:
                out.append("subtractive");
                break;
            default:
                break;
        }
        out.append("\" ");
    }
    if (opacity != 255) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", opacity);
        out.append("opacity=\"");
        out.append(number);
        out.append("\" ");
    }
}

void AlphaSurfaceSprite::draw(Canvas& canvas) {
    canvas.drawAlphaSurfaceSprite(*this);
}

int AlphaSurfaceSprite::width() const {
    return imageWidth(surface);
}

int AlphaSurfaceSprite::height() const {
    return imageHeight(surface);
}

Sprite* AlphaSurfaceSprite::clone() const {
    AlphaSurfaceSprite* copy = new AlphaSurfaceSprite;
    copyBaseTo(*copy);
    copy->surface = surface;
    copy->blend = blend;
    copy->opacity = opacity;
    return copy;
}

void AlphaSurfaceSprite::load(BinaryStream& stream) {
    int32_t value = 0;
    // These two stand before the base fields in the stream, so Sprite::load has to come last.
    if (stream.readInt(value))
        blend = value;
    if (stream.readInt(value))
        opacity = value;
    Sprite::load(stream);
}

void AlphaSurfaceSprite::drawOnto(SDL_Surface* target) {
    if (!visible || !target)
        return;
    const int mode = blend;
    const int o = opacity;
    drawTiled(currentImage(), target,
              [mode, o](SDL_Surface* image, SDL_Rect* s, SDL_Surface* t, SDL_Rect* d) {
                  switch (mode) {
                      case BlendComposite:
                          blitComposite(image, s, t, d, o);
                          break;
                      case BlendNoComposite:
                          SDL_UpperBlit(image, s, t, d);
                          break;
                      case BlendAdditive:
                          blitAdditive(image, s, t, d, o);
                          break;
                      case BlendSubtractive:
                          blitSubtractive(image, s, t, d, o);
                          break;
                      default:
                          // The default asks the target: one with SDL_SRCALPHA set gets the
                          // composite blit with the opacity, and others get SDL's plain blit, in
                          // which o plays no part.
                          if (t->flags & SDL_SRCALPHA)
                              blitComposite(image, s, t, d, o);
                          else
                              SDL_UpperBlit(image, s, t, d);
                          break;
                  }
              });
}

// ---- Drawables from configuration attributes

int parseFlip(const char* text) {
    int bits = 0;
    // Null text gives 0, other characters are passed over and a repeated letter changes nothing:
    // "HV" gives 3, "HH" gives 1.
    for (const char* p = text; p && *p; ++p) {
        if (*p == 'H' || *p == 'h')
            bits |= 1;
        else if (*p == 'V' || *p == 'v')
            bits |= 2;
    }
    return bits;
}

Sprite* createDrawable(StringMap& attributes, bool required) {
    Sprite* sprite = nullptr;
    // The first attribute found decides the kind, so surface wins over alphaSurface, and
    // alphaSurface over animatedSprite.
    if (const char* name = attributeText(attributes, "surface")) {
        sprite = new SurfaceSprite(name);
    } else if (const char* alphaName = attributeText(attributes, "alphaSurface")) {
        AlphaSurfaceSprite* alpha = new AlphaSurfaceSprite(alphaName);
        // A word no blend mode has would draw the picture some other way.
        alpha->blend = BlendComposite + attributeWord(attributes, "blend", kBlendWords,
                                                      BlendDefault - BlendComposite);
        alpha->setAlpha(attributeInt(attributes, "opacity", Quantity::kOpacity, 255));
        sprite = alpha;
    } else if (const char* animation = attributeText(attributes, "animatedSprite")) {
        sprite = requireNamed(AnimatedSpriteXMLHandler::instance()->create(animation), "animation",
                              animation);
    }
    // A surface name without an image does not end here, since its sprite exists all the same and
    // measures 0 by 0.
    if (!sprite) {
        if (required)
            showError("You must specify a surface, alphaSurface, or animatedSprite");
        return nullptr;
    }
    // Turn and flip come before subRect, because width, height and the shift in setSourceRect go
    // by the turned image. A 64 by 32 picture with rotate 90 starts from the edges 0, 32, 0, 64.
    if (hasAttribute(attributes, "rotate"))
        sprite->setAngle(attributeInt(attributes, "rotate", Quantity::kDegrees));
    if (const char* flip = attributeText(attributes, "flip"))
        sprite->flip = static_cast<Uint8>(parseFlip(flip));
    IntPoint position;
    attributePoint(attributes, "position", Quantity::kPixels, position);
    sprite->x = position.x;
    sprite->y = position.y;
    if (hasAttribute(attributes, "subRect")) {
        // Missing numbers take the turned image's edges.
        int edges[4] = {0, sprite->width(), 0, sprite->height()};
        attributeInts(attributes, "subRect", Quantity::kPixels, edges, 4);
        sprite->setSourceRect(edges[0], edges[1], edges[2], edges[3]);
    }
    sprite->centred = attributeExactlyTrue(attributes, "centered", sprite->centred);
    return sprite;
}
