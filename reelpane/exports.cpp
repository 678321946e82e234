// The library's two entry points.

#define REELPANE_BUILD
#include "reelpane/reelpane.h"

#include "platform/file_system.h"
#include "reelpane/flash_window.h"

#include <new>
#include <string>

namespace {

// The one movie window of the process, owned here: made by ShowIEWindow, deleted by HideIEWindow,
// null in between.
FlashWindow* current = nullptr;
// COM initialised and the class registered; never cleared.
bool initialised = false;

}  // namespace

FlashWindow* currentFlashWindow() {
    return current;
}

// Each argument check has its own negative result and runs before anything is changed, so a
// refused call leaves a running movie as it was. On success the result is 0.
extern "C" int ShowIEWindow(const void* instance, uint32_t parent, int x, int y, int width,
                            int height, const char* moviePath, unsigned int endMessage,
                            unsigned int clickMessage) {
    if (instance == nullptr)
        return -1;
    if (width <= 0 || height <= 0)
        return -2;
    if (moviePath == nullptr || moviePath[0] == '\0')
        return -3;
    // The game names its files with Windows separators. Only a file counts: a
    // folder opens for reading here, unlike on the system the library was
    // made for, and is no movie file either.
    if (!platform::isReadableFile(platform::withForwardSlashes(moviePath)))
        return -5;
    logLine("showIEWindow begin");
    logLine(moviePath);

    // An existing window is moved and given the new movie instead of being rebuilt; the parent and
    // instance of this later call are then not used.
    if (current != nullptr) {
        logLine("hideIEWindow begin");
        logLine("Move FlashWindow");
        platform::moveWindow(current->window, x, y, width, height, true);
        current->startMovie(moviePath, endMessage, clickMessage);
        platform::showWindow(current->window, platform::ShowCommand::kShow);
        platform::bringWindowToTop(current->window);
        platform::updateWindow(current->window);
        logLine("hideIEWindow end");
    } else {
        // COM has to be ready before the window object and its control come into being.
        if (!initialised)
            platform::com::coInitialize();
        FlashWindow* created =
            new (std::nothrow) FlashWindow(parent, moviePath, x, y, width, height);
        logLine("Create FlashWindow");
        if (created == nullptr)
            return -4;
        // Set before the window is created, so currentFlashWindow() already finds the object
        // during creation.
        current = created;
        current->instance = instance;
        // The class is registered once per process and must exist before createWindow uses it.
        if (!initialised) {
            FlashWindow::registerClass(instance);
            logLine("Register");
        }
        initialised = true;
        current->createWindow(platform::ShowCommand::kShow);
        current->startMovie(moviePath, endMessage, clickMessage);
        logLine("Play");
        platform::bringWindowToTop(current->window);
        logLine("SetPos");
        platform::updateWindow(current->window);
        logLine("Update");
    }
    logLine("showIEWindow end");
    return 0;
}

extern "C" int HideIEWindow() {
    if (current != nullptr) {
        // The movie stops while its window still exists, and the object is deleted only after
        // destroyWindow returns, so current stays valid during the destruction. Without a window
        // the call does nothing and still returns 0.
        current->stop();
        platform::showWindow(current->window, platform::ShowCommand::kHide);
        platform::destroyWindow(current->window);
        delete current;
        current = nullptr;
    }
    return 0;
}
