#include "game/advert_link.h"

namespace {

// Without the portal's ads library nothing is answered, and without the
// movie library no window can be made: every call says so and none claims
// to have shown anything.
class NoAdverts final : public AdvertLink {
public:
    int queryAd(int, int* id, char* path, int pathSize) override {
        if (id)
            *id = -1;
        if (path && pathSize > 0)
            path[0] = 0;
        return 0;
    }
    void setFocus(int, int, int) override {}
    void configuredFile(int, char* path, int pathSize) override {
        if (path && pathSize > 0)
            path[0] = 0;
    }
    void fallbackPath(char*, int) override {}
    int showMovie(platform::WindowHandle, int, int, int, int, const char*, uint32_t,
                  uint32_t) override {
        return kNoMovieWindow;
    }
    void hideMovie() override {}
    void adClosed() override {}

private:
    // The movie library's answer when its window cannot be made.
    static constexpr int kNoMovieWindow = -4;
};

NoAdverts noAdverts;
AdvertLink* current = nullptr;

}  // namespace

AdvertLink* advertLink() {
    return current ? current : &noAdverts;
}

void setAdvertLink(AdvertLink* link) {
    current = link;
}
