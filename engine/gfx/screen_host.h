#pragma once
// The screen the game shows and its dirty list, as the drawing code below
// the App sees them: sprites and glyphs record the areas they cover, the
// blitters take the screen's format. The App fills it; without one (the
// engine on its own) nothing is recorded and SDL's video surface is used.

#include "engine/core/corner_rect.h"
#include "engine/core/host_slot.h"

struct SDL_Surface;

class ScreenHost : public HostSlot<ScreenHost> {
public:
    virtual ~ScreenHost() = default;

    // The video surface, or null before the video mode is open.
    virtual SDL_Surface* screen() const = 0;
    // Records an area to restore from the back buffer (only while the game
    // tracks them).
    virtual void addDirtyRect(const CornerRect& rect) = 0;
};

// Records the area with the host in place; nothing without one.
void markDirty(const CornerRect& rect);
