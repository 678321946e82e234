/*
 * Draws the Game's last signature at the widget's place; the picture is fetched anew on each draw,
 * and nothing appears while there is none.
 */
#include "game/widgets/signature_view.h"

#include "engine/gfx/sprite.h"
#include "game/game.h"
#include "game/widgets/game_in_place.h"

SignatureView::SignatureView(Menu* parent, int px, int py) : Widget(parent, px, py) {}

void SignatureView::draw(Canvas& canvas) {
    SDL_Surface* picture = gameInPlace().lastSignature.get();
    if (!isVisible() || !picture) {
        return;
    }
    AlphaSurfaceSprite signature;
    signature.setSurface(picture);
    signature.x = x;
    signature.y = y;
    signature.draw(canvas);
}
