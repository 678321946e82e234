#include "game/advert_link.h"

#include <cstdio>
#include <utility>

#include "platform/clock.h"
#include "portal/ad_manager.h"
#include "portal/ads_library.h"
#include "portal/movie_library.h"

static_assert(kMoviePathSize == static_cast<int>(kAdPathSize),
              "the movie path is an advertisement path buffer");

namespace {

// The portal's ads library and advertisement files, and the movie library
// beside the program (without it no movie window is made, and every call
// says so instead of claiming to have shown anything).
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
    int showMovie(platform::WindowHandle parent, int x, int y, int width, int height,
                  const char* path, uint32_t endMessage, uint32_t clickMessage) override {
        return movieLibrary()->show(parent, x, y, width, height, path, endMessage, clickMessage);
    }
    void hideMovie() override { movieLibrary()->hide(); }
    void adClosed() override { AdManager::instance()->lastAdTime = platform::ticks(); }
};

PortalAdverts portalAdverts;
AdvertLink* current = nullptr;

}  // namespace

AdvertLink* advertLink() {
    return current ? current : &portalAdverts;
}

AdvertLink* setAdvertLink(AdvertLink* link) {
    return std::exchange(current, link);
}
