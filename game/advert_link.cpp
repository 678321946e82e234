#include "game/advert_link.h"

#include <cstdio>

#include "platform/clock.h"
#include "portal/ad_manager.h"
#include "portal/ads_library.h"

static_assert(kMoviePathSize == static_cast<int>(kAdPathSize),
              "the movie path is an advertisement path buffer");

namespace {

// The portal's ads library and advertisement files. The movie library is not
// linked to the game yet: no movie window can be made, and every call says
// so instead of claiming to have shown anything.
class PortalAdverts final : public AdvertLink {
public:
    int queryAd(int slot, int* id, char* path, int pathSize) override {
        return adsLibrary()->queryAdEx(slot, id, path, pathSize);
    }
    void setFocus(int id, int shown, int mode) override { adsLibrary()->setFocus(id, shown, mode); }
    void configuredFile(int slot, char* path, int pathSize) override {
        if (!path || pathSize <= 0)
            return;
        const char* file = slot >= 0 && slot < kAdSlotCount ? adFilePaths[slot] : "";
        std::snprintf(path, static_cast<size_t>(pathSize), "%s", file);
    }
    void fallbackPath(char* path, int slot) override { adFallbackPath(path, slot); }
    int showMovie(platform::WindowHandle, int, int, int, int, const char*, uint32_t,
                  uint32_t) override {
        return kNoMovieWindow;
    }
    void hideMovie() override {}
    void adClosed() override { AdManager::instance()->lastAdTime = platform::ticks(); }

private:
    // The movie library's answer when its window cannot be made.
    static constexpr int kNoMovieWindow = -4;
};

PortalAdverts portalAdverts;
AdvertLink* current = nullptr;

}  // namespace

AdvertLink* advertLink() {
    return current ? current : &portalAdverts;
}

void setAdvertLink(AdvertLink* link) {
    current = link;
}
