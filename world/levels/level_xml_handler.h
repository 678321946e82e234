#pragma once
// Reads level files into a level list: one file ("config/levels_cn.xml"), or
// every "*.xml" file of a folder in name order ("levelsBreak").

#include <string>
#include <vector>

#include "engine/files/xml_reader.h"
#include "world/levels/level.h"

class Entity;
class LevelReaderHost;
class NodePath;
class Obstacle;

class LevelXMLHandler : public XMLHandler {
public:
    // A mode's list holds at most this many levels (the saved progress has
    // room for no more).
    static constexpr int kMaxLevels = 200;

    // The host answers region names and takes preview entries; null reads
    // regions with regionIndexOf and registers no previews.
    explicit LevelXMLHandler(LevelReaderHost* host = nullptr);

    // Reads the file's levels onto the end of the list. Every file starts
    // with no current level or obstacle: nothing attaches to the previous
    // file's last level. False when the file was not read whole.
    bool loadFile(const String& fileName, LevelList& list, int mode);
    // Reads every "*.xml" file of the folder (hidden ones left out) in name
    // order; a missing folder adds nothing.
    void loadFolder(const String& folder, LevelList& list, int mode);
    // Reads the mode's level files (modeLevelFiles) onto the end of the list,
    // stopping at the first that is not read whole (false).
    bool loadMode(int mode, LevelList& list);

    void startElement(const String& name, StringMap& attributes) override;

private:
    void forgetCurrent();
    void startLevel(StringMap& attributes);
    // Gives a level without intro its empty first line (the map's caption),
    // and notes a normal level of a file read whole that has no exit.
    void closeLevel(bool readWhole = true);
    // Notes a level whose ball waits on its exit or on a hazard.
    void checkWaitingBall();
    void readObstacle(StringMap& attributes);
    void readEntity(StringMap& attributes);
    void readFrame(StringMap& attributes);
    void readDemo(StringMap& attributes);

    LevelReaderHost* host_;
    LevelList* targetList_ = nullptr;
    int mode_ = 0;
    PlayLevel* currentLevel_ = nullptr;
    Obstacle* currentObstacle_ = nullptr;
    NodePath* currentPath_ = nullptr;
    Entity* currentEntity_ = nullptr;
    String fileName_;
    // The list whose overflow was reported: one box names the first level
    // left out, not every one after it.
    const LevelList* overflowReported_ = nullptr;
    // Levels met in the file being read, kept or not.
    int levelsInFile_ = 0;
    // Whether the current level has its exit, and the line it starts at.
    bool levelHasExit_ = false;
    int levelLine_ = 0;
    // The current level's pieces that send or receive a trigger.
    struct TriggerPiece {
        int line;
        std::string type;
        std::string trigger;  // empty: none given
        bool sends;
        bool receives;
    };
    std::vector<TriggerPiece> triggerPieces_;
    // Notes a trigger that opens nothing, or a piece that no trigger opens.
    void checkTriggers();
    // The start of a line about the file being read at its line.
    std::string fileAtLine(int line) const;
    // The level's "ballStart" as written, for the line about it.
    std::string ballStartText_;
};

// A mode's level files in the order the game reads them, relative to the
// data folder and named as the reader opens them (a file of a folder as
// "levelsBreak\break01.xml"): normal (mode 0) "config/levels_cn.xml";
// breakout (mode 1) every "*.xml" file of "levelsBreak" as loadFolder finds
// them, then "config/levelsBreakout_cn.xml". The game's start-up, the
// automated player and the tests read this one list.
std::vector<std::string> modeLevelFiles(int mode);
