#include "game/widgets/scroll_panel.h"

#include "engine/gfx/blit.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/menu.h"
#include "game/widgets/game_in_place.h"

namespace {

// The band of parchment shown between the rollers.
const int kBandWidth = 440;
// The rollers' centres lie this far left and right of the parchment's.
const int kLeftRollerOffset = -227;
const int kRightRollerOffset = 226;
// The wipe clip's fixed columns.
const int kClipX = 180;
const int kClipWidth = 460;
const int kScreenMiddleY = 240;

const Uint8 kFlipMirrorLeftRight = 1;
const Uint8 kFlipMirrorTopBottom = 2;

// Moves the edges [start, end) by whole sizes until start lies in 0..size - 1.
void wrapEdges(int& start, int& end, int size) {
    if (size <= 0) {
        return;
    }
    while (start < 0) {
        start += size;
        end += size;
    }
    while (start >= size) {
        start -= size;
        end -= size;
    }
}

// Shifts the sprite's source rectangle and wraps it into its image; the
// rectangle keeps its size.
void scrollSource(Sprite& sprite, int dx, int dy) {
    CornerRect r = sprite.sourceRect();
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    wrapEdges(r.left, r.right, sprite.width());
    wrapEdges(r.top, r.bottom, sprite.height());
    sprite.setSourceRect(r.left, r.right, r.top, r.bottom);
}

AlphaSurfaceSprite* makeLightmap(int dy, Uint8 flip) {
    AlphaSurfaceSprite* shade = new AlphaSurfaceSprite("scrollLightmap");
    shade->y = dy;
    shade->flip = flip;
    shade->setSourceRect(0, kBandWidth, 0, shade->height());
    return shade;
}

void clearToTransparentWhite(SDL_Surface* surface) {
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
}

}  // namespace

ScrollPanel::ScrollPanel(Menu* parent, int px, int py, bool clip)
    : Widget(parent, px, py),
      parchment(new SurfaceSprite("newScroll")),
      edge(new AlphaSurfaceSprite("newScrollEdge")),
      lightmap(new AlphaSurfaceSprite("scrollLightmap")),
      drivesClip(clip) {
    parchment->setSourceRect(0, kBandWidth, 0, parchment->height());
    parchment->addChild(makeLightmap(-32, 0));
    parchment->addChild(makeLightmap(32, kFlipMirrorTopBottom));
    edge->centred = false;
    lightmap->centred = false;
    lightmap->blend = BlendNoComposite;
    // Without the edge image there is nothing to roll: the rollers stay out.
    if (edge->surface) {
        for (SurfacePtr& roller : rollers) {
            roller.reset(SDL_DisplayFormatAlpha(edge->surface));
            if (roller) {
                clearToTransparentWhite(roller.get());
            }
        }
    }
}

ScrollPanel::~ScrollPanel() = default;

void ScrollPanel::draw(Canvas& canvas) {
    if (!isVisible()) {
        return;
    }
    parchment->x = x;
    parchment->y = y;
    parchment->draw(canvas);
    for (int i = 0; i < 2; ++i) {
        drawRoller(canvas, i);
    }
}

void ScrollPanel::drawRoller(Canvas& canvas, int index) {
    SDL_Surface* roller = rollers[index].get();
    if (!roller) {
        return;
    }
    clearToTransparentWhite(roller);
    // The roller is drawn in its own surface's coordinates, without the
    // menu's position that the draw offset holds now.
    const int ox = menuX();
    const int oy = menuY();
    addDrawOffset(-ox, -oy);
    edge->flip = index == 0 ? 0 : kFlipMirrorLeftRight;
    edge->drawOnto(roller);
    lightmap->x = 0;
    lightmap->y = 0;
    lightmap->flip = 0;
    lightmap->drawOnto(roller);
    lightmap->y = 64;
    lightmap->flip = kFlipMirrorTopBottom;
    lightmap->drawOnto(roller);
    addDrawOffset(ox, oy);

    AlphaSurfaceSprite onScreen;
    onScreen.setSurface(roller);
    onScreen.centred = true;
    onScreen.x = parchment->x + (index == 0 ? kLeftRollerOffset : kRightRollerOffset);
    onScreen.y = parchment->y;
    onScreen.draw(canvas);
}

void ScrollPanel::moveBy(int dx, int dy) {
    Widget::moveBy(dx, dy);
    // The texture moves against the panel, so it keeps its place on the screen.
    scrollTexture(0, -dy);
    if (drivesClip) {
        const int top = parchment->y + menuY();
        gameInPlace().setWipeClip(kClipX, top, kClipWidth, (kScreenMiddleY - top) * 2);
    }
}

void ScrollPanel::scrollTexture(int dx, int dy) {
    scrollSource(*parchment, dx, dy);
    scrollSource(*edge, dx, dy);
}
