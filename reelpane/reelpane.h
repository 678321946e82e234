#pragma once
// The movie library's two functions: a movie in a child window over a window
// of the caller, reporting its end and clicks by posted messages.

#include <cstdint>

#if defined(REELPANE_BUILD)
#define REELPANE_EXPORT __attribute__((visibility("default")))
#else
#define REELPANE_EXPORT
#endif

extern "C" {

// 0 on success; -1 no module instance; -2 width or height not above 0; -3 no
// or an empty path; -4 the window object could not be made; -5 the movie
// file cannot be opened for reading.
REELPANE_EXPORT int ShowIEWindow(const void* instance, uint32_t parent, int x, int y, int width,
                                 int height, const char* moviePath, unsigned int endMessage,
                                 unsigned int clickMessage);
// Destroys the movie window and everything in it; always 0.
REELPANE_EXPORT int HideIEWindow();
}
