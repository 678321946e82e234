#pragma once
// The game's way to the portal's ads library and to the movie window library:
// one interface, so that the game runs on without either (every query then
// goes unanswered and no movie shows) and tests can answer in their place.

#include <cstdint>

#include "platform/window.h"

// The movie path buffer: room for a path of 259 characters and its end.
constexpr int kMoviePathSize = 260;

class AdvertLink {
public:
    virtual ~AdvertLink() = default;
    // Asks for the slot's advertisement: writes its id and its file's path
    // (at most pathSize bytes with the end); above 0 when both are valid.
    virtual int queryAd(int slot, int* id, char* path, int pathSize) = 0;
    virtual void setFocus(int id, int shown, int mode) = 0;
    // The file the slot was given at start-up (at most pathSize bytes).
    virtual void configuredFile(int slot, char* path, int pathSize) = 0;
    // Leaves the path (a buffer of kMoviePathSize bytes) alone when its file
    // can be read, else puts the slot's replacement file there.
    virtual void fallbackPath(char* path, int slot) = 0;
    // The movie window over parent: 0 when shown, below 0 when not.
    virtual int showMovie(platform::WindowHandle parent, int x, int y, int width, int height,
                          const char* path, uint32_t endMessage, uint32_t clickMessage) = 0;
    virtual void hideMovie() = 0;
    // The advertisement shown in play has just closed.
    virtual void adClosed() = 0;
};

// The link in use: the one set, else the game's own: the portal's ads
// library and files, and the movie library beside the program.
AdvertLink* advertLink();
// Puts link in place (not owned); null goes back to the game's own. Returns
// the link set before (null: the game's own).
AdvertLink* setAdvertLink(AdvertLink* link);
