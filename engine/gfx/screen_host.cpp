#include "engine/gfx/screen_host.h"

namespace {

// The engine on its own: no screen of the App's, no dirty list.
class UnsetScreenHost final : public ScreenHost {
public:
    SDL_Surface* screen() const override { return nullptr; }
    void addDirtyRect(const CornerRect&) override {}
};

}  // namespace

template <>
ScreenHost* HostSlot<ScreenHost>::unsetFiller() {
    return lastingFiller<UnsetScreenHost>();
}

void markDirty(const CornerRect& rect) {
    ScreenHost::instance()->addDirtyRect(rect);
}
