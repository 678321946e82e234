/*
 * Shows and hides movie windows through two functions looked up in a library at run time.
 * movieLibrary() makes its choice on the first call and keeps it for the run: the loaded library
 * when both functions are there, else an object whose show() reports kNoMovieWindow. Callers need
 * no null check, only a look at what show() returns.
 */
#include "portal/movie_library.h"

#include "platform/shared_library.h"
#include "platform/user_folders.h"

const char* const kMovieLibraryFileName = "libReelpane.so";

namespace {

using ShowCall = int (*)(const void* instance, uint32_t parent, int x, int y, int width, int height,
                         const char* moviePath, unsigned int endMessage, unsigned int clickMessage);
using HideCall = int (*)();

// The library refuses a call without the caller's module instance; the
// program's own stands for it.
const char kProgramInstance = 0;

class LoadedMovieLibrary final : public MovieLibrary {
public:
    explicit LoadedMovieLibrary(std::unique_ptr<platform::SharedLibrary> library)
        : library_(std::move(library)),
          show_(reinterpret_cast<ShowCall>(library_->symbol("ShowIEWindow"))),
          hide_(reinterpret_cast<HideCall>(library_->symbol("HideIEWindow"))) {}

    bool complete() const { return show_ && hide_; }

    int show(platform::WindowHandle parent, int x, int y, int width, int height, const char* path,
             uint32_t endMessage, uint32_t clickMessage) override {
        return show_(&kProgramInstance, parent, x, y, width, height, path, endMessage,
                     clickMessage);
    }
    void hide() override { hide_(); }

private:
    // Declared first so that it is set before the lookups that use it, and destroyed after the
    // pointers into it.
    std::unique_ptr<platform::SharedLibrary> library_;
    ShowCall show_;
    HideCall hide_;
};

class NoMovieLibrary final : public MovieLibrary {
public:
    int show(platform::WindowHandle, int, int, int, int, const char*, uint32_t, uint32_t) override {
        return kNoMovieWindow;
    }
    void hide() override {}
};

}  // namespace

std::unique_ptr<MovieLibrary> loadMovieLibrary(const std::string& absolutePath) {
    std::unique_ptr<platform::SharedLibrary> library = platform::SharedLibrary::open(absolutePath);
    if (!library)
        return nullptr;
    std::unique_ptr<LoadedMovieLibrary> movies(new LoadedMovieLibrary(std::move(library)));
    // A library with just one of the two functions is turned down here, since show() and hide()
    // call their pointers unchecked.
    if (!movies->complete())
        return nullptr;
    return movies;
}

MovieLibrary* movieLibrary() {
    static std::unique_ptr<MovieLibrary> own = [] {
        const std::string folder = platform::programFolder();
        // With an empty folder the name would stand alone and no longer be an absolute path, so no
        // load is tried.
        std::unique_ptr<MovieLibrary> loaded =
            folder.empty() ? nullptr : loadMovieLibrary(folder + kMovieLibraryFileName);
        return loaded ? std::move(loaded) : std::unique_ptr<MovieLibrary>(new NoMovieLibrary);
    }();
    return own.get();
}
