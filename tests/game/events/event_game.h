#pragma once
// The Game of the event tests: registered as the App, with the menus built
// from the content build's data, a few empty levels in each mode, a play
// field, and a log of every named event it handles (sub-events included).
// An ads and movie link that records its calls stands in for the libraries.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/menu.h"
#include "game/advert_link.h"
#include "game/game.h"
#include "tests/support/scoped_slot.h"

namespace eventtest {

// The ads and movie libraries' stand-in: answers as set, records each call
// with the Game's screen state at that moment.
class RecordingAdverts : public AdvertLink {
public:
    int queryAd(int slot, int* id, char* path, int pathSize) override;
    void setFocus(int id, int shown, int mode) override;
    void configuredFile(int slot, char* path, int pathSize) override;
    void fallbackPath(char* path, int slot) override;
    int showMovie(platform::WindowHandle parent, int x, int y, int width, int height,
                  const char* path, uint32_t endMessage, uint32_t clickMessage) override;
    void hideMovie() override;
    void adClosed() override;

    // The query's answer: above 0 with this id and path, or a failure.
    bool answers = true;
    int answerId = 7;
    std::string answerPath = "ads\\endMovie.swf";
    std::string configured = "ads\\slot1.swf";
    std::string fallback = "AD\\fallback1.swf";
    // A library that fills the whole buffer and leaves out the end.
    bool overfills = false;

    std::vector<std::string> calls;
};

class EventGame : public Game {
public:
    EventGame();
    ~EventGame() override;
    bool handleEvent(const String& name) override;

    // Sets the state index without entering it, as if the game were there.
    void standIn(int stateIndex) { currentStateIndex = stateIndex; }
    int menuState(int index) { return menu(index)->state; }

    std::vector<std::string> log;
    RecordingAdverts adverts;
    ScopedSlot<AdvertLink> advertSlot{setAdvertLink, &adverts};
};

// Loads the content once for the program; empty on success, else why not.
const std::string& contentSkipReason();

}  // namespace eventtest
