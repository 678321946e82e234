#pragma once
// The screen the game shows and its dirty list, as the drawing code below
// the App sees them: sprites and glyphs record the areas they cover, the
// blitters take the screen's format. The App fills it; unset (the engine on
// its own) there is no screen, nothing is recorded and the blitters use SDL's
// video surface.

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

template <>
ScreenHost* HostSlot<ScreenHost>::unsetFiller();

// Records the area with the host in place; nothing while unset.
void markDirty(const CornerRect& rect);
