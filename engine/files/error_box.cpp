#include "engine/files/error_box.h"

#include "engine/core/string.h"
#include "platform/message_box.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The boxes held back, while a HeldErrorBoxes lives.
struct HeldBoxes {
    std::mutex lock;
    bool holding = false;
    int count = 0;
    std::vector<std::string> texts;
};

HeldBoxes& heldBoxes() {
    static HeldBoxes held;
    return held;
}

// Keeps no more texts than any caller shows.
constexpr size_t kHeldTexts = 64;

// True when the text was held rather than shown.
bool hold(const char* text) {
    HeldBoxes& held = heldBoxes();
    std::lock_guard<std::mutex> guard(held.lock);
    if (!held.holding)
        return false;
    ++held.count;
    if (held.texts.size() < kHeldTexts)
        held.texts.emplace_back(text ? text : "");
    return true;
}

// The engine on its own: nothing to leave full screen, no log to write.
class UnsetErrorBoxHost final : public ErrorBoxHost {
public:
    void setFullScreen(bool) override {}
    void log(const char*) override {}
};

}  // namespace

template <>
ErrorBoxHost* HostSlot<ErrorBoxHost>::unsetFiller() {
    return lastingFiller<UnsetErrorBoxHost>();
}

void showError(const char* text) {
    if (hold(text))
        return;
    // The box must be seen, so the game leaves full screen first.
    ErrorBoxHost::instance()->setFullScreen(false);
    platform::showMessageBox(text ? text : "", "Error");
}

void showErrorString(const String& text) {
    showError(text.c_str());
}

void showLastSystemError() {
    int code = errno;
    const char* text = code != 0 ? std::strerror(code) : nullptr;
    showError(text && *text ? text : "Unable to format error message");
}

HeldErrorBoxes::HeldErrorBoxes() {
    HeldBoxes& held = heldBoxes();
    std::lock_guard<std::mutex> guard(held.lock);
    held.holding = true;
    held.count = 0;
    held.texts.clear();
}

HeldErrorBoxes::~HeldErrorBoxes() {
    HeldBoxes& held = heldBoxes();
    std::lock_guard<std::mutex> guard(held.lock);
    held.holding = false;
    held.texts.clear();
}

void HeldErrorBoxes::showFirst(int shown) {
    std::vector<std::string> texts;
    int count = 0;
    {
        HeldBoxes& held = heldBoxes();
        std::lock_guard<std::mutex> guard(held.lock);
        held.holding = false;
        texts.swap(held.texts);
        count = held.count;
    }
    const int limit = shown < 0 ? 0 : shown;
    for (int i = 0; i < count && i < limit && static_cast<size_t>(i) < texts.size(); ++i)
        showError(texts[static_cast<size_t>(i)].c_str());
    if (count > limit)
        showError(("(" + std::to_string(count - limit) + " more errors not shown)").c_str());
}
