// The game's content damaged in the data folder, one file at a time: the
// real program says in one line what it found first and ends with status 1,
// the player's saved progress untouched, instead of playing on with pieces,
// monsters or exits gone.
//
// Each list is emptied, cut at half, given a value without its quote, or
// made to lack an entry that another file asks for; a level file also loses
// a level's exit or asks for a piece no list holds. Which entry, which level
// and which breakout file are drawn at random on each run.

#include "tests/game/startup/run_program.h"
#include "tests/support/play/run_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string builtFile(const std::string& relative) {
    std::ifstream in(fs::path(QUORVEL_BINARY_DIR) / "data" / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the text of the file lies outside its comments.
bool outsideComments(const std::string& text, size_t at) {
    const size_t open = text.rfind("<!--", at);
    return open == std::string::npos || text.find("-->", open) < at;
}

// The file with the quote that opens its first attribute value removed.
std::string unquoted(const std::string& text) {
    for (size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 1))
        if (outsideComments(text, at))
            return text.substr(0, at + 1) + text.substr(at + 2);
    return text;
}

// Every first group of the pattern in the text, outside comments.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        if (outsideComments(text, static_cast<size_t>(it->position(0))))
            found.insert((*it)[1].str());
    return found;
}

// The text without the element that starts at `at` (the "<" of its start
// tag), taken whole with its lines.
std::string withoutElementAt(const std::string& text, size_t at, const std::string& tag) {
    const size_t close = text.find('>', at);
    size_t end = text[close - 1] == '/' ? close + 1 : text.find("</" + tag + ">", at);
    if (text[close - 1] != '/')
        end += tag.size() + 3;
    const size_t from = text.rfind('\n', at) + 1;
    const size_t to = text.find('\n', end);
    return text.substr(0, from) + text.substr(to == std::string::npos ? text.size() : to + 1);
}

template <typename T>
const T& drawOne(const std::set<T>& from, std::mt19937& random) {
    auto it = from.begin();
    std::advance(it, std::uniform_int_distribution<size_t>(0, from.size() - 1)(random));
    return *it;
}

struct Case {
    std::string label;
    std::string file;
    std::string bytes;
    std::vector<std::string> says;
};

// A list of named definitions and how other files ask for them.
struct NamedList {
    const char* file;
    const char* tag;            // the defining element
    const char* nameAttribute;  // its name attribute
    const char* kind;           // as the line names it
    std::vector<std::string> askers;
    const char* asking;  // the pattern of a request; its group is the name
    bool gameAsks;       // the game itself asks for the entries no file asks for
};

// The list without one entry that a file or the game asks for, drawn at
// random; a file that asks is named first.
Case lackingOne(const NamedList& list, std::mt19937& random) {
    const std::string text = builtFile(list.file);
    const std::string opening = std::string("<") + list.tag + " " + list.nameAttribute + "=\"";
    const std::set<std::string> defined = matches(text, opening + "([^\"]+)\"");
    std::set<std::string> asked;
    for (const std::string& asker : list.askers)
        for (const std::string& name : matches(builtFile(asker), list.asking))
            if (defined.count(name))
                asked.insert(name);
    const std::set<std::string>& candidates = list.gameAsks ? defined : asked;
    if (candidates.empty())
        return {std::string(list.file) + " without an entry asked for",
                list.file,
                text,
                {"nothing asks for any entry"}};
    const std::string& name = drawOne(candidates, random);
    const size_t at = text.find(opening + name + "\"");
    return {std::string(list.file) + " without \"" + name + "\"",
            list.file,
            withoutElementAt(text, at, list.tag),
            {std::string("the ") + list.kind + " \"" + name + "\"",
             asked.count(name) ? "asks at line" : "that the game asks for"}};
}

// A level of the file without its exit, drawn at random.
Case levelWithoutExit(const std::string& file, std::mt19937& random) {
    const std::string text = builtFile(file);
    std::vector<size_t> exits;
    for (size_t at = text.find("<obstacle name=\"exit"); at != std::string::npos;
         at = text.find("<obstacle name=\"exit", at + 1))
        exits.push_back(at);
    if (exits.empty())
        return {file + " without an exit", file, text, {"holds no exit"}};
    const size_t at = exits[std::uniform_int_distribution<size_t>(0, exits.size() - 1)(random)];
    int level = 0;
    for (size_t l = text.find("<level "); l != std::string::npos && l < at;
         l = text.find("<level ", l + 1))
        ++level;
    return {file + " without the exit of its level " + std::to_string(level),
            file,
            withoutElementAt(text, at, "obstacle"),
            {"\"" + file + "\" has no exit in its level " + std::to_string(level) + " "}};
}

// One piece of the level file, drawn at random, asked for by a name that no
// list holds.
Case levelAskingForNothing(const std::string& file, std::mt19937& random) {
    const std::string text = builtFile(file);
    std::vector<size_t> pieces;
    for (size_t at = text.find("<obstacle name=\""); at != std::string::npos;
         at = text.find("<obstacle name=\"", at + 1))
        pieces.push_back(at + 16);
    if (pieces.empty())
        return {file + " asking for a missing piece", file, text, {"holds no piece"}};
    const size_t at = pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    const std::string name = text.substr(at, text.find('"', at) - at);
    std::string changed = text;
    changed.insert(at + name.size(), "Lost");
    return {file + " asking for \"" + name + "Lost\"",
            file,
            changed,
            {"the obstacle \"" + name + "Lost\"", "\"" + file + "\" asks at line"}};
}

// The line of the text at `at`, from 1.
int lineAt(const std::string& text, size_t at) {
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Where the values of the attribute lie in the elements whose start tag
// begins with `opening`, outside comments.
std::vector<size_t> valuesOf(const std::string& text, const std::string& opening,
                             const std::string& attribute) {
    std::vector<size_t> values;
    const std::string key = " " + attribute + "=\"";
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const size_t close = text.find('>', at);
        const size_t value = text.find(key, at);
        if (outsideComments(text, at) && value < close)
            values.push_back(value + key.size());
    }
    return values;
}

// The file with the attribute of one such element, drawn at random, given
// `word`; the line says the file, the attribute and the word, and the other
// texts of `says`.
Case withWord(const std::string& file, const std::string& opening, const std::string& attribute,
              const std::string& word, std::vector<std::string> says, std::mt19937& random) {
    const std::string text = builtFile(file);
    const std::vector<size_t> values = valuesOf(text, opening, attribute);
    // Nothing to change: an empty file ends the start-up at once, and the
    // line it gives fails the case.
    if (values.empty())
        return {file + " without " + opening, file, "", {"has no " + attribute}};
    const size_t at = values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
    const size_t end = text.find('"', at);
    const std::string old = text.substr(at, end - at);
    says.push_back("\"" + file + "\"");
    says.push_back("\"" + attribute + "\"");
    says.push_back("\"" + word + "\"");
    return {file + " line " + std::to_string(lineAt(text, at)) + ": " + attribute + " \"" + old +
                "\" made \"" + word + "\"",
            file, text.substr(0, at) + word + text.substr(end), says};
}

// Where the level holding `at` starts and ends (past its end tag).
std::pair<size_t, size_t> levelAround(const std::string& text, size_t at) {
    const size_t start = text.rfind("<level ", at);
    const size_t end = text.find("</level>", at) + 8;
    return {start, end};
}

// A switch drawn at random: every switch of its level left out, so that its
// doors wait for a trigger that no piece sends.
Case levelWithoutSwitches(const std::string& file, std::mt19937& random) {
    const std::string text = builtFile(file);
    const std::string opening = "<obstacle name=\"trigger\"";
    std::vector<size_t> switches;
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1))
        switches.push_back(at);
    if (switches.empty())
        return {file + " without a switch", file, "", {"has no switch"}};
    const size_t drawn =
        switches[std::uniform_int_distribution<size_t>(0, switches.size() - 1)(random)];
    const std::pair<size_t, size_t> level = levelAround(text, drawn);
    std::string changed = text;
    for (size_t at = changed.find(opening, level.first);
         at != std::string::npos && at < changed.find("</level>", level.first);
         at = changed.find(opening, level.first))
        changed = withoutElementAt(changed, at, "obstacle");
    return {file + " without the switches of the level at line " +
                std::to_string(lineAt(text, level.first)),
            file,
            changed,
            {"\"" + file + "\"", "\"trigger\"", "\"triggeredDoor\"",
             "no piece of that level sends it"}};
}

// The file without its first level.
Case withoutFirstLevel(const std::string& file, const char* mode) {
    const std::string text = builtFile(file);
    const size_t first = text.find("<level ");
    const std::pair<size_t, size_t> level = levelAround(text, first);
    return {file + " without its first level",
            file,
            text.substr(0, level.first) + text.substr(level.second),
            {std::string("Quorvel's ") + mode + " levels", "\"" + file + "\"", " are 102,", "103"}};
}

// Where a level of the text, drawn at random, starts.
size_t drawnLevel(const std::string& text, std::mt19937& random) {
    std::vector<size_t> levels;
    for (size_t at = text.find("<level "); at != std::string::npos;
         at = text.find("<level ", at + 1))
        levels.push_back(at);
    return levels[std::uniform_int_distribution<size_t>(0, levels.size() - 1)(random)];
}

// The file with one of its levels, drawn at random, there twice.
Case withALevelTwice(const std::string& file, const char* mode, std::mt19937& random) {
    const std::string text = builtFile(file);
    const size_t drawn = drawnLevel(text, random);
    const std::pair<size_t, size_t> level = levelAround(text, drawn);
    const std::string copy = text.substr(level.first, level.second - level.first);
    return {file + " with the level at line " + std::to_string(lineAt(text, drawn)) + " twice",
            file,
            text.substr(0, level.second) + "\n  " + copy + text.substr(level.second),
            {std::string("Quorvel's ") + mode + " levels", "\"" + file + "\"", " are 104,", "103"}};
}

// A command that no power-up answers, inside a level drawn at random.
Case levelWithUnknownCommand(const std::string& file, std::mt19937& random) {
    const std::string text = builtFile(file);
    const size_t drawn = drawnLevel(text, random);
    const size_t after = text.find('>', drawn) + 1;
    return {file + " with an unknown command in the level at line " +
                std::to_string(lineAt(text, drawn)),
            file,
            text.substr(0, after) + "<command text=\"extra ball\"/>" + text.substr(after),
            {"\"" + file + "\"", "\"text\"", "\"extra ball\"", "\"add life\""}};
}

// The breakout files of the data's folder, as the lines name them.
std::set<std::string> breakoutFiles() {
    std::set<std::string> files;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(QUORVEL_BINARY_DIR) / "data" / "levelsBreak"))
        files.insert("levelsBreak/" + entry.path().filename().string());
    return files;
}

// Prints each case, then starts the program on each and expects it refused.
void expectEachRefused(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        std::printf("case: %s\n", c.label.c_str());
    // Each start costs a second or two: four at a time.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (size_t i = next++; i < cases.size(); i = next++) {
                SCOPED_TRACE(cases[i].label);
                startuptest::expectRefusedStartUp(cases[i].file, cases[i].bytes, cases[i].says);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
}

TEST(DamagedData, EndsStartUpInOneLineNamingItAndKeepsProgress) {
    std::mt19937 random(runDraw("QUORVEL_DAMAGED_DATA_DRAW"));
    const std::set<std::string> breakFiles = breakoutFiles();
    ASSERT_FALSE(breakFiles.empty());
    const std::string breakFile = drawOne(breakFiles, random);
    const std::string normal = "config/levels_cn.xml";
    const std::string breakout = "config/levelsBreakout_cn.xml";

    std::vector<Case> cases;
    for (const std::string& file :
         {std::string("config/obstacles.xml"), std::string("config/entities.xml"),
          std::string("config/sounds.xml"), std::string("config/spouts.xml"),
          std::string("config/atmospheres.xml"), std::string("config/animatedSprites.xml"), normal,
          breakout, breakFile}) {
        const std::string text = builtFile(file);
        ASSERT_FALSE(text.empty()) << file;
        const std::string unread = "read its data file \"" + file + "\" in";
        cases.push_back({file + " empty", file, "", {unread}});
        cases.push_back(
            {file + " cut at half", file, text.substr(0, text.size() / 2), {unread, "(line "}});
        cases.push_back(
            {file + " with a value without its quote", file, unquoted(text), {unread, "(line "}});
    }
    std::vector<std::string> levelFiles(breakFiles.begin(), breakFiles.end());
    levelFiles.push_back(normal);
    levelFiles.push_back(breakout);
    std::vector<std::string> withEntities = levelFiles;
    withEntities.push_back("config/entities.xml");
    std::vector<std::string> withSounds = levelFiles;
    withSounds.push_back("config/obstacles.xml");
    withSounds.push_back("config/sounds.xml");
    // Every spout, sound, atmosphere and animation is asked for by a file or
    // by the game; the obstacles and monsters drawn are those a file asks for.
    const std::vector<NamedList> lists = {
        {"config/obstacles.xml", "obstacle", "name", "obstacle", withEntities,
         "<obstacle name=\"([^\"]+)\"", false},
        {"config/entities.xml", "entity", "name", "monster", levelFiles,
         "<entity name=\"([^\"]+)\"", false},
        {"config/spouts.xml",
         "spout",
         "name",
         "spout",
         {"config/obstacles.xml", "config/atmospheres.xml", "config/entities.xml"},
         "[sS]pout(?: name)?=\"([^\"]+)\"",
         true},
        {"config/sounds.xml", "sound", "logicalName", "sound", withSounds,
         "(?:sound|music|soundElement name|soundEvent name|delayLengthOf)=\"([^\"]+)\"", true},
        {"config/atmospheres.xml", "atmosphere", "name", "atmosphere", levelFiles,
         "atmosphere=\"([^\"]+)\"", true},
        {"config/animatedSprites.xml", "animatedSprite", "name", "animation", {}, "", true},
    };
    for (const NamedList& list : lists)
        cases.push_back(lackingOne(list, random));
    cases.push_back(levelWithoutExit(normal, random));
    cases.push_back(levelAskingForNothing(breakFile, random));
    cases.push_back(levelAskingForNothing(breakout, random));

    expectEachRefused(cases);
}

// Words from a closed set that no code knows, references that the data
// does not hold, and a mode's list with a level fewer or more than its map:
// each would play on with a piece, a monster, a sound or a door gone, or
// with every later level moved to another node of the map.
TEST(DamagedData, AnUnknownWordABrokenReferenceOrALevelCountEndsStartUp) {
    std::mt19937 random(runDraw("QUORVEL_DAMAGED_DATA_DRAW"));
    const std::set<std::string> breakFiles = breakoutFiles();
    ASSERT_FALSE(breakFiles.empty());
    const std::string breakFile = drawOne(breakFiles, random);
    const std::set<std::string> levelFiles = {"config/levels_cn.xml",
                                              "config/levelsBreakout_cn.xml", breakFile};
    const std::string levelFile = drawOne(levelFiles, random);
    const std::string obstacles = "config/obstacles.xml";
    const std::string normal = "config/levels_cn.xml";
    const std::string shapes = "\"box\", \"sphere\", \"corner\" or \"capsule\"";

    const std::vector<Case> cases = {
        // Words no code knows, with the words allowed.
        withWord(obstacles, "<obstacle name=\"exit", "type", "boxx", {shapes, "line "}, random),
        withWord(obstacles, "<obstacle ", "type", "", {shapes}, random),
        withWord(obstacles, "<obstacle ", "tooltipContact", "hintless",
                 {"\"bombSuper\"", "\"astrolabe\""}, random),
        withWord(obstacles, "<command text=\"add life\"", "text", "add lives",
                 {"\"add life\"", "\"slow\"", "\"fast*\""}, random),
        withWord("config/spouts.xml", "<spout ", "blend", "additiv",
                 {"\"composite\", \"no composite\", \"additive\" or \"subtractive\""}, random),
        withWord("config/entities.xml", "<entity ", "type", "gorgon",
                 {"\"dragon\", \"rockMonster\", \"swarm\", \"medusa\" or \"astrolabe\""}, random),
        withWord("config/atmospheres.xml", "<atmosphere ", "orientation", "middle",
                 {"\"left\", \"right\", \"top\", \"bottom\" or \"centered\""}, random),
        withWord("config/atmospheres.xml", "<atmosphere ", "layer", "back",
                 {"\"top\" or \"bottom\""}, random),
        withWord("config/spouts.xml", "<spout ", "fade", "outward",
                 {"\"in\", \"out\" or \"in-out\""}, random),
        withWord(levelFile, "<level ", "region", "Forest",
                 {"\"forest\", \"snow\", \"desert\", \"jungle\" or \"sky\""}, random),
        levelWithUnknownCommand(levelFile, random),
        // References the data does not hold.
        withWord(normal, "<obstacle ", "path", "nowhere", {"which that level lacks"}, random),
        withWord(normal, "<obstacle name=\"trigger\"", "trigger", "gateLost",
                 {"no piece of that level receives it"}, random),
        levelWithoutSwitches(normal, random),
        withWord("config/sounds.xml", "<sound ", "fileName", "res\\sounds\\lost.wav",
                 {"the sound file", "neither its resource archive nor its data folder"}, random),
        // A mode's list that does not fit its map.
        withoutFirstLevel(breakFile, "breakout"),
        withALevelTwice(normal, "normal", random),
        // A fraction where only whole numbers are read.
        withWord(obstacles, "<state ", "score", "1e-45", {"whole numbers from -10000 to 10000"},
                 random),
    };
    expectEachRefused(cases);
}

}  // namespace
