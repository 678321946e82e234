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

TEST(DamagedData, EndsStartUpInOneLineNamingItAndKeepsProgress) {
    std::mt19937 random(runDraw("QUORVEL_DAMAGED_DATA_DRAW"));
    std::set<std::string> breakFiles;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(QUORVEL_BINARY_DIR) / "data" / "levelsBreak"))
        breakFiles.insert("levelsBreak/" + entry.path().filename().string());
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

}  // namespace
