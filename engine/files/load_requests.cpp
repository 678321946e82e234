/*
 * Passes each loader's request to whichever observer fills the slot; a null name is dropped, and
 * the unset filler ignores what it gets.
 */
#include "engine/files/load_requests.h"

namespace {

// Nobody watching: requests go unseen.
class UnsetLoadRequests final : public LoadRequests {
public:
    void requested(Kind, const char*) override {}
};

}  // namespace

template <>
LoadRequests* HostSlot<LoadRequests>::unsetFiller() {
    return lastingFiller<UnsetLoadRequests>();
}

void noteLoadRequest(LoadRequests::Kind kind, const char* name) {
    if (name)
        LoadRequests::instance()->requested(kind, name);
}
