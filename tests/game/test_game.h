#pragma once
// A Game for the frame's and the states' tests: registered as the App and the
// play host, it records the named events it is sent (and lets a test answer
// them), builds small menus and levels on request, and can open a 32-bit
// dummy screen. No start-up runs: nothing is loaded from disk.

#include "engine/core/vec2.h"
#include "game/game.h"

#include <functional>
#include <string>
#include <vector>

class Button;
class Menu;
class Obstacle;
class ObstacleDef;

namespace gametest {

class TestGame : public Game {
public:
    explicit TestGame(unsigned seed = 1);
    ~TestGame() override;

    bool handleEvent(const String& name) override;

    // A menu at slot `index`, with its flags; shown unless `hidden`.
    Menu* addMenu(int index, bool modal, bool blocking, bool hidden = false);
    // A menu with a 20 by 20 button at window (x, y) sending `action`.
    Button* addButton(Menu* menu, int x, int y, const char* action);
    // An empty level appended to a mode's list.
    PlayLevel* addLevel(int levelMode, int aceTime = 60);
    // An obstacle of a new type placed in a level; the type lives as long as
    // this game.
    Obstacle* place(PlayLevel* level, const char* typeName, bool breakable, int gemKind);
    // The play field (with its balls, stroke and lightning registered here).
    void makePlayfield();
    // A 640 by 480 dummy screen with its back buffer; false when it is not
    // 32 bits deep (the pixel tests need to read pixels as 32-bit words).
    bool openScreen();
    // Queues an input event as the main loop would.
    void queue(int kind, int x, int y, int button = 0, int key = 0);

    std::vector<std::string> namedEvents;
    // Answers a named event; unset, every text is unknown (false).
    std::function<bool(const std::string&)> react;

private:
    std::vector<std::unique_ptr<ObstacleDef>> types_;
};

// Gives the named alpha images a small opaque picture unless they have one.
void addImages(std::initializer_list<const char*> names, int size = 4);
// Puts a widget at (x, y) to stay: its glide target goes with it.
void placeAt(Widget* widget, int x, int y);
// An opaque alpha image of one colour, replacing one of that name.
void addImage(const char* name, int w, int h, int r, int g, int b);

}  // namespace gametest
