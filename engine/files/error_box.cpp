#include "engine/files/error_box.h"

#include "engine/core/string.h"
#include "platform/message_box.h"

#include <cerrno>
#include <cstring>

void showError(const char* text) {
    // The box must be seen, so the game leaves full screen first.
    if (ErrorBoxHost* host = ErrorBoxHost::instance())
        host->setFullScreen(false);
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
