/*
 * Sets the view's centre and half-sizes; world x of 30 lands on screen x 648.
 */
#include "world/play/play_view.h"

#include "engine/gfx/view_transform.h"

void setUpGameView(ViewTransform& view) {
    view.centreX = 408;
    view.centreY = 242;
    view.setScreenHalfWidth(240.0f);
    view.setScreenHalfHeight(240.0f);
    view.setWorldHalfWidth(30.0f);
    view.setWorldHalfHeight(30.0f);
}
