// Numbers in the data folder's files that the game cannot use (not numbers,
// not finite, or out of what they stand for): the real program names the
// file, the attribute and the value in one line and ends with status 1,
// leaving a player's saved progress as it was, instead of playing levels
// that win by themselves or never give back a spent piece.

#include "tests/game/startup/run_program.h"
#include "tests/support/play/run_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using startuptest::Outcome;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One hostile value: in `file` of the data folder, the attribute's value is
// replaced by `value`, in every element when `every`, else in the first one
// after the text `after` (from the start when empty).
struct Hostile {
    const char* label;
    const char* file;
    const char* attribute;
    const char* value;
    bool every;
    const char* after;
};

// The file with the hostile value; empty when the intact file has no such
// attribute there (the case would test nothing).
std::string withHostileValue(const std::string& intact, const Hostile& h) {
    const std::string key = std::string(" ") + h.attribute + "=\"";
    std::string changed = intact;
    size_t from = 0;
    if (*h.after) {
        from = changed.find(h.after);
        if (from == std::string::npos)
            return std::string();
    }
    int replaced = 0;
    for (size_t at = changed.find(key, from); at != std::string::npos;
         at = changed.find(key, at + 1)) {
        const size_t start = at + key.size();
        const size_t end = changed.find('"', start);
        if (end == std::string::npos)
            break;
        changed.replace(start, end - start, h.value);
        ++replaced;
        if (!h.every)
            break;
    }
    return replaced > 0 ? changed : std::string();
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = contents(entry.path());
    return files;
}

// A player far into both modes, as the settings store keeps it.
void saveProgress(const fs::path& settings) {
    const fs::path key = settings / "Software" / "Dorrowby" / "Quorvel";
    fs::create_directories(key);
    const struct {
        const char* name;
        const char* text;
    } values[] = {
        {"highestLevelNormal", "100"},  {"highestLevelBreakout", "97"},
        {"beatAceNormal", "0|1|0|1|1"}, {"gotAllGemsNormal", "0|0|1|1|0"},
        {"beatAceBreakout", "1|0|0|1"}, {"gotAllGemsBreakout", "0|1|1|0"},
    };
    for (const auto& v : values)
        std::ofstream(key / v.name, std::ios::binary) << v.text;
}

struct ProgramRun {
    Outcome outcome;
    std::map<std::string, std::string> before, after;
};

ProgramRun runWith(const Hostile& h, const std::string& bytes, int index) {
    testsupport::ScratchFolder scratch("hostile-numbers-" + std::to_string(index));
    fs::create_directories(scratch.file("runtime"));
    fs::permissions(scratch.file("runtime"), fs::perms::owner_all);
    saveProgress(scratch.file("settings"));
    ProgramRun run;
    run.before = snapshot(scratch.file("settings"));
    const std::string data = startuptest::dataCopy(scratch, h.file, &bytes);
    run.outcome = startuptest::runProgram(QUORVEL_PROGRAM, data,
                                          {"QUORVEL_RUNTIME_DIR=" + scratch.file("runtime"),
                                           "QUORVEL_SETTINGS_DIR=" + scratch.file("settings"),
                                           "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    run.after = snapshot(scratch.file("settings"));
    return run;
}

TEST(HostileNumbers, OneLineNamingFileAttributeAndValueAndProgressKept) {
    const Hostile cases[] = {
        // Every piece and the exit of a level at the centre: won at once.
        {"origins not numbers", "config/levels_cn.xml", "origin", "abc", true, ""},
        {"origins of one huge number", "config/levels_cn.xml", "origin", "-1e9", true, ""},
        {"an origin far outside the field", "levelsBreak/break01.xml", "origin", "-1e9,5", false,
         ""},
        // States left at once, their score won again and again.
        {"durations below zero", "config/obstacles.xml", "duration", "-1e9", true, ""},
        // A spent bomb inkwell that never comes back.
        {"a comeback time not a number", "config/obstacles.xml", "duration", "nan", false,
         "name=\"inkwellBomb\""},
        {"a radius below zero", "config/obstacles.xml", "radius", "-3", false, ""},
        {"an infinite spawn delay", "config/spouts.xml", "spawnDelay", "inf", false, ""},
        {"a count past its limit", "config/spouts.xml", "maxParticles", "100000000", false, ""},
        {"an ace time too large for a double", "config/levelsBreakout_cn.xml", "aceTime", "1e300",
         false, ""},
        {"a monster's frame time below minus infinity", "config/entities.xml", "duration", "-inf",
         false, ""},
        {"an animation time with a unit", "config/animatedSprites.xml", "duration", "12x", false,
         ""},
        {"a sound's pitch empty", "config/sounds.xml", "pitch", "", false, ""},
        {"a picture's colours not numbers", "config/surfaces.xml", "colorScale", "nan,1,1,1", false,
         ""},
        // Sizes that mean nothing on this field and screen: an exit wider
        // than the field takes the waiting ball at once (level 1 won, its
        // ace mark saved), a piece off what the screen shows, a spout
        // spawning far off the screen, composites of 64 MB each.
        {"an exit a hundred units wide", "config/obstacles.xml", "extents", "100,100", false,
         "name=\"exit\""},
        {"an exit of half extent 60", "config/obstacles.xml", "extents", "60,60", false,
         "name=\"exit\""},
        {"a radius past the field", "config/obstacles.xml", "radius", "30.5", false, ""},
        {"a piece off the screen", "config/levels_cn.xml", "origin", "40,0", false, ""},
        {"a spout spawning off the screen", "config/spouts.xml", "spawnRange", "4096,4096", false,
         ""},
        {"every composite at 4096 by 4096", "config/compositeSurfaces.xml", "size", "4096,4096",
         true, ""},
    };
    const fs::path intact = fs::path(QUORVEL_BINARY_DIR) / "data";
    std::vector<std::string> files;
    for (const Hostile& h : cases) {
        files.push_back(withHostileValue(contents(intact / h.file), h));
        ASSERT_FALSE(files.back().empty())
            << h.label << ": no \"" << h.attribute << "\" in " << h.file;
    }
    // Each run costs a start-up of the program: a few at a time.
    const size_t count = std::size(cases);
    std::vector<ProgramRun> runs(count);
    const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (size_t i = w; i < count; i += workers)
                runs[i] = runWith(cases[i], files[i], static_cast<int>(i));
        });
    for (std::thread& t : threads)
        t.join();

    for (size_t i = 0; i < count; ++i) {
        const Hostile& h = cases[i];
        const Outcome& outcome = runs[i].outcome;
        SCOPED_TRACE(h.label);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        for (const std::string& part :
             {"\"" + std::string(h.file) + "\"", "\"" + std::string(h.attribute) + "\"",
              "\"" + std::string(h.value) + "\""})
            EXPECT_NE(outcome.err.find(part), std::string::npos) << part << " in " << outcome.err;
        EXPECT_EQ(runs[i].after, runs[i].before);
    }
}

// One placed piece of a level file, as the file writes it.
struct Placed {
    std::string name;
    std::string origin;
    bool moves = false;  // on a loop or its own motion: it starts elsewhere
};

// One level of a level file: where its start tag and ball start lie, and
// its pieces.
struct LevelText {
    int number = 0;                             // in the file, from 1
    size_t ballStartValue = std::string::npos;  // where the value starts
    std::string ballStart;
    std::vector<Placed> pieces;
};

std::vector<LevelText> levelsOf(const std::string& text) {
    std::vector<LevelText> levels;
    const std::regex attributeRe(" ([A-Za-z]+)=\"([^\"]*)\"");
    for (size_t at = text.find("<level "); at != std::string::npos;) {
        const size_t next = text.find("<level ", at + 1);
        const std::string block = text.substr(at, next == std::string::npos ? next : next - at);
        LevelText level;
        level.number = static_cast<int>(levels.size()) + 1;
        const size_t value = block.find("ballStart=\"");
        if (value != std::string::npos && value < block.find('>')) {
            level.ballStartValue = at + value + 11;
            level.ballStart = block.substr(value + 11, block.find('"', value + 11) - value - 11);
        }
        for (size_t p = block.find("<obstacle "); p != std::string::npos;
             p = block.find("<obstacle ", p + 1)) {
            const size_t close = block.find('>', p);
            const std::string tag = block.substr(p, close - p);
            Placed piece;
            for (std::sregex_iterator it(tag.begin(), tag.end(), attributeRe), end; it != end;
                 ++it) {
                if ((*it)[1] == "name")
                    piece.name = (*it)[2];
                else if ((*it)[1] == "origin")
                    piece.origin = (*it)[2];
                else if ((*it)[1] == "path")
                    piece.moves = true;
            }
            // Frames follow a start tag that is not closed at once.
            piece.moves = piece.moves || block[close - 1] != '/';
            level.pieces.push_back(piece);
        }
        levels.push_back(level);
        at = next;
    }
    return levels;
}

// The level's text with its ball start at the point.
std::string withBallStart(const std::string& text, const LevelText& level,
                          const std::string& point) {
    std::string changed = text;
    changed.replace(level.ballStartValue, level.ballStart.size(), point);
    return changed;
}

struct WaitingCase {
    std::string label;
    std::string file;   // changed
    std::string bytes;  // its changed text
    std::vector<std::string> says;
};

// A level drawn at random among those holding a piece of one of the names
// that stands still, with its ball started on that piece's centre.
WaitingCase ballOnPiece(const std::string& file, const std::vector<std::string>& names,
                        const char* kind, const char* outcome, std::mt19937& random) {
    const std::string text = contents(fs::path(QUORVEL_BINARY_DIR) / "data" / file);
    std::vector<std::pair<LevelText, Placed>> candidates;
    for (const LevelText& level : levelsOf(text))
        for (const Placed& piece : level.pieces)
            if (!piece.moves && level.ballStartValue != std::string::npos &&
                std::find(names.begin(), names.end(), piece.name) != names.end())
                candidates.emplace_back(level, piece);
    if (candidates.empty())
        return {file + ": no level with a " + kind, file, text, {"no level holds one"}};
    const auto& [level, piece] =
        candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
    return {file + " level " + std::to_string(level.number) + " with its ball on its " +
                piece.name + " at " + piece.origin,
            file,
            withBallStart(text, level, piece.origin),
            {"\"" + file + "\"", "its level " + std::to_string(level.number) + " ",
             "\"ballStart\" \"" + piece.origin + "\"", kind, outcome}};
}

TEST(HostileNumbers, AWaitingBallOnItsExitOrOnAHazardIsNamed) {
    std::mt19937 random(runDraw("QUORVEL_WAITING_BALL_START_DRAW"));
    const fs::path data = fs::path(QUORVEL_BINARY_DIR) / "data";
    std::vector<WaitingCase> cases;

    // The exit at the widest extents accepted reaches 30 units from its
    // centre: the first normal level whose ball waits within that reach
    // (and the ball's radius) would be won before its launch.
    const std::string obstacles = contents(data / "config/obstacles.xml");
    const Hostile widest = {"", "config/obstacles.xml", "extents", "30,30", false, "name=\"exit\""};
    const std::string normal = "config/levels_cn.xml";
    const LevelText* first = nullptr;
    const std::vector<LevelText> normalLevels = levelsOf(contents(data / normal));
    for (const LevelText& level : normalLevels)
        for (const Placed& piece : level.pieces) {
            if (first || piece.name != "exit")
                continue;
            // Where a moving exit starts is not in its tag.
            ASSERT_FALSE(piece.moves) << "level " << level.number;
            float bx = 0, by = 0, ex = 0, ey = 0;
            ASSERT_EQ(std::sscanf(level.ballStart.c_str(), "%f,%f", &bx, &by), 2);
            ASSERT_EQ(std::sscanf(piece.origin.c_str(), "%f,%f", &ex, &ey), 2);
            if (std::fabs(bx - ex) <= 31.0f && std::fabs(by - ey) <= 31.0f)
                first = &level;
        }
    ASSERT_NE(first, nullptr);
    cases.push_back({"every exit 30 by 30 units either side",
                     widest.file,
                     withHostileValue(obstacles, widest),
                     {"\"" + normal + "\"", "its level " + std::to_string(first->number) + " ",
                      "\"ballStart\" \"" + first->ballStart + "\"", "its exit \"exit\"", "won"}});
    cases.push_back(ballOnPiece(normal, {"exit", "exitLocked"}, "its exit", "won", random));
    cases.push_back(ballOnPiece("config/levelsBreakout_cn.xml",
                                {"thorns", "spikes", "inkPit", "spikeFloor"}, "the hazard", "lost",
                                random));
    for (const WaitingCase& c : cases)
        std::printf("case: %s\n", c.label.c_str());
    std::vector<std::thread> runs;
    for (const WaitingCase& c : cases)
        runs.emplace_back([&c] {
            SCOPED_TRACE(c.label);
            startuptest::expectRefusedStartUp(c.file, c.bytes, c.says);
        });
    for (std::thread& run : runs)
        run.join();
}

// A picture of the list given a stretch: a factor inside its range that
// would still make the picture larger than the screen needs (and take
// memory no screen shows) is named with its value and the size it would make.
TEST(HostileNumbers, AStretchPastTheScreenIsNamed) {
    const struct {
        const char* label;
        const char* picture;  // its logical name
        const char* stretch;
        const char* makes;
    } cases[] = {
        {"the backdrop twice as large", "background", "2,2", "1280 by 960 pixels"},
        {"a font sheet half as tall again", "fontHZ", "1,1.5", "640 by 7680 pixels"},
        {"a font sheet eight times", "fontHZ", "8,8", "5120 by 40960 pixels"},
    };
    const std::string file = "config/surfaces.xml";
    const std::string intact = contents(fs::path(QUORVEL_BINARY_DIR) / "data" / file);
    std::vector<std::thread> runs;
    for (const auto& c : cases) {
        const std::string tag = std::string("logicalName=\"") + c.picture + "\"";
        const size_t at = intact.find(tag);
        ASSERT_NE(at, std::string::npos) << c.picture;
        std::string changed = intact;
        changed.insert(at + tag.size(), std::string(" stretch=\"") + c.stretch + "\"");
        runs.emplace_back([&c, file, changed] {
            SCOPED_TRACE(c.label);
            startuptest::expectRefusedStartUp(
                file, changed,
                {"\"" + file + "\"", "\"stretch\"", "\"" + std::string(c.stretch) + "\"",
                 "\"" + std::string(c.picture) + "\"", c.makes});
        });
    }
    for (std::thread& run : runs)
        run.join();
}

}  // namespace
