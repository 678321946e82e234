#include "engine/gfx/screen_host.h"

void markDirty(const CornerRect& rect) {
    if (ScreenHost* host = ScreenHost::instance())
        host->addDirtyRect(rect);
}
