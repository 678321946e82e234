#pragma once
// The movie window library, loaded at run time from beside the program (never
// through the system's search): its two C functions, reached through the
// signatures declared here, as the game has no business with the library's
// own headers.

#include "platform/window.h"

#include <memory>
#include <string>

class MovieLibrary {
public:
    virtual ~MovieLibrary() = default;
    // The movie window over parent: 0 when shown, below 0 when not.
    virtual int show(platform::WindowHandle parent, int x, int y, int width, int height,
                     const char* path, uint32_t endMessage, uint32_t clickMessage) = 0;
    virtual void hide() = 0;
};

// The file name of the library, looked for only beside the program.
extern const char* const kMovieLibraryFileName;
// The library's answer when its window cannot be made; also ours when the
// library is missing.
constexpr int kNoMovieWindow = -4;

// Loads the library from the absolute path; null when it is missing or lacks
// one of its two functions.
std::unique_ptr<MovieLibrary> loadMovieLibrary(const std::string& absolutePath);

// The library beside the program (loaded on first use), else one that shows
// nothing and says so.
MovieLibrary* movieLibrary();
