/*
 * Lets the player draw with the mouse on an off-screen surface with per-pixel alpha, which draw
 * then shows at the pad's place. A press sets one brush mark through stamp; motion with the left
 * button held goes to stroke, which sets a row of them. stamp leaves lastPoint at the mark it
 * made, so successive motions join into one line.
 */
#include "engine/ui/signature_pad.h"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "engine/core/random.h"
#include "engine/files/asked_name.h"
#include "engine/fx/effect_host.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/drawn_image.h"
#include "engine/gfx/screen_host.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/input_event.h"
#include "engine/ui/menu.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kPaddleEffectSparkleSpout(AskedName::kSpout, "paddleEffectSparkle");

// The bounds passed to randomInt in stamp are indices into this list and must change with its
// length.
const char* const kBrushNames[4] = {"ink01", "ink02", "ink03", "ink04"};
const DrawnImage kBrushImages(DrawnImage::kAlpha, kBrushNames);

// A w x h surface in the display's format with per-pixel alpha (the screen's
// colour masks when there is a screen).
SurfacePtr makeAlphaSurface(int w, int h) {
    Uint32 rmask = 0x00FF0000, gmask = 0x0000FF00, bmask = 0x000000FF;
    SDL_Surface* screen = ScreenHost::instance()->screen();
    // The surface below is made with 32 bits, so only a 32-bit screen's masks fit it.
    if (screen && screen->format->BitsPerPixel == 32) {
        rmask = screen->format->Rmask;
        gmask = screen->format->Gmask;
        bmask = screen->format->Bmask;
    }
    // Alpha gets the bits the colours leave: 0xFF000000 with the default masks.
    const Uint32 amask = ~(rmask | gmask | bmask);
    SurfacePtr first(SDL_CreateRGBSurface(SDL_SRCALPHA, w, h, 32, rmask, gmask, bmask, amask));
    if (!first) {
        return nullptr;
    }
    // Without a video mode there is no display format to convert to: keep the first.
    SurfacePtr converted(SDL_GetVideoSurface() ? SDL_DisplayFormatAlpha(first.get()) : nullptr);
    return converted ? std::move(converted) : std::move(first);
}

}  // namespace

SignaturePad::SignaturePad(Menu* parent, int cx, int cy, int w, int h)
    : Widget(parent, cx, cy), canvas(makeAlphaSurface(w, h)) {
    bounds.x = cx - w / 2;
    bounds.y = cy - h / 2;
    bounds.w = w;
    bounds.h = h;
    clear();
}

void SignaturePad::clear() {
    // Without a surface the pad draws nothing but still takes events. SDL_FillRect overwrites
    // pixels instead of blending, so alpha 0 really wipes old strokes.
    if (canvas) {
        SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    }
}

void SignaturePad::draw(Canvas& target) {
    if (!isVisible() || !canvas) {
        return;
    }
    AlphaSurfaceSprite picture;
    picture.setSurface(canvas.get());
    picture.centred = 0;
    picture.x = bounds.x;
    picture.y = bounds.y;
    picture.draw(target);
}

bool SignaturePad::handleEvent(const InputEvent& event) {
    if (!isVisible()) {
        return false;
    }
    // Events become relative to the pad's corner: with the menu at 100 and bounds.x 20, an event
    // at 150 gives 30.
    const int px = event.x - menuX() - bounds.x;
    const int py = event.y - menuY() - bounds.y;
    switch (event.kind) {
        case InputEvent::kMouseMotion:
            if (!hovered) {
                // A new stroke begins where the pointer entered.
                Widget::onEnter();
                // Otherwise a line would run across the pad from the last point drawn before the
                // pointer left.
                lastPoint.x = px;
                lastPoint.y = py;
            }
            if (event.buttonHeld(InputEvent::kButtonLeft)) {
                stroke(px, py);
            }
            return true;
        case InputEvent::kMouseDown:
            stamp(px, py);
            return true;
        default:
            return false;
    }
}

void SignaturePad::stamp(int px, int py) {
    lastBrush = randomInt(0, 3);
    SDL_Surface* brush = SurfaceManager::instance()->getAlphaSurface(kBrushNames[lastBrush]);
    if (brush && canvas) {
        SDL_Rect destination;
        destination.x = static_cast<Sint16>(px - brush->w / 2);
        destination.y = static_cast<Sint16>(py - brush->h / 2);
        destination.w = 0;
        destination.h = 0;
        blitComposite(brush, nullptr, canvas.get(), &destination, 255);
    }
    if (SpoutDef* sparkle = SpoutXMLHandler::instance()->find(String(kPaddleEffectSparkleSpout))) {
        // The emitter gets the offsets back that handleEvent took off.
        EffectHost::instance()->addEmitter(
            sparkle->newEmitter(px + menuX() + bounds.x, py + menuY() + bounds.y));
    }
    lastPoint.x = px;
    lastPoint.y = py;
}

void SignaturePad::stroke(int px, int py) {
    // stamp moves lastPoint, so the stroke's start is kept apart.
    const int startX = lastPoint.x;
    const int startY = lastPoint.y;
    const int dx = px - startX;
    const int dy = py - startY;
    const float fx = static_cast<float>(dx);
    const float fy = static_cast<float>(dy);
    // About one mark for every three pixels: dx 30 and dy 40 make a length of 50 and 16 marks.
    int n = static_cast<int>(std::sqrt(fx * fx + fy * fy) * 0.33333334f);
    // A move too short for a mark still gets one, so lastPoint keeps up with the pointer.
    if (n < 1) {
        n = 1;
    }
    for (int i = 1; i <= n; ++i) {
        // Multiplying before dividing keeps rounding from adding up, and at i == n the mark falls
        // exactly on the pointer.
        stamp(startX + i * dx / n, startY + i * dy / n);
    }
}
