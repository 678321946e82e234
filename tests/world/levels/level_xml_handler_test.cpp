// Reading level files: what each element does, what a file may not carry
// over into the next, the folder order, the preview entries and the limits.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/files/content_faults.h"
#include "platform/message_box.h"
#include "tests/support/world_fixtures.h"
#include "world/entities/entity.h"
#include "world/levels/level.h"
#include "world/levels/level_reader_host.h"
#include "world/levels/level_xml_handler.h"
#include "world/obstacles/obstacle.h"
#include "world/paths/motion_path.h"
#include "world/paths/node_path.h"

namespace {

// Records the preview entries and answers region names as the game does.
class RecordingHost : public LevelReaderHost {
public:
    void setPreviewLevel(int slot, int mode, int levelIndex) override {
        previews.emplace_back(slot, mode, levelIndex);
    }
    std::vector<std::tuple<int, int, int>> previews;
};

// One reader and one list serve all reads of a test. Levels are appended, so a second read starts
// at the next free index, and anything the reader remembered from the previous file would show up
// in the next.
class LevelReading : public testsupport::WorldFixture {
protected:
    // Reads the levels text (inside a "levels" root) as one file.
    void read(const std::string& body, int mode = 0, const std::string& name = "levels.xml") {
        reader.loadFile(file(name, "<levels>" + body + "</levels>"), list, mode);
    }
    PlayLevel& level(int i) { return *list.at(i); }
    // at(0) throws when a level has no intro line, so a missing first line fails the test instead
    // of reading past the end of the vector.
    std::string introOf(int i) { return level(i).introTexts.at(0)->c_str(); }

    // Declared before the reader, whose initialiser takes its address.
    RecordingHost host;
    LevelXMLHandler reader{&host};
    LevelList list;
};

TEST_F(LevelReading, LevelAttributes) {
    read(
        "<level ballStart=\"1.5,-20\" aceTime=\"45\" music=\"musicHappy\" startActive=\"0\"/>"
        "<level ballStart=\"oops\"/>");
    ASSERT_EQ(2u, list.size());
    EXPECT_TRUE(level(0).ballStart.equals(Vec2(1.5f, -20.0f)));
    EXPECT_EQ(45, level(0).aceTime);
    EXPECT_STREQ("musicHappy", level(0).music.c_str());
    EXPECT_FALSE(level(0).startActive);
    // Defaults, and a point that holds no numbers.
    EXPECT_TRUE(level(1).ballStart.equals(Vec2()));
    EXPECT_EQ(60, level(1).aceTime);
    EXPECT_TRUE(level(1).startActive);
    EXPECT_EQ(nullptr, level(1).atmosphere);
}

TEST_F(LevelReading, RegionNamesAreExactAndLowerCase) {
    // The five known words give 0 to 4 in this order. Any other word in the table gives 5,
    // including the empty one, a capitalised one and one with a trailing space.
    const std::pair<const char*, int> cases[] = {{"forest", 0}, {"snow", 1},   {"desert", 2},
                                                 {"jungle", 3}, {"sky", 4},    {"Forest", 5},
                                                 {"", 5},       {"forest ", 5}};
    std::string body;
    for (const auto& c : cases)
        body += std::string("<level region=\"") + c.first + "\"/>";
    // Case i becomes level i, and the level without the attribute follows at index 8, the size of
    // the table. It gets 0, the same as "forest", whereas an empty attribute gets 5.
    read(body + "<level/>");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].second, level(i).region) << '"' << cases[i].first << '"';
    EXPECT_EQ(0, level(std::size(cases)).region) << "no region attribute";
}

TEST_F(LevelReading, EveryLevelHasAFirstTextLine) {
    read(
        "<level><outro text=\"done\"/></level>"
        "<level><intro text=\"Title\"/><intro text=\"second\"/></level>"
        "<level/>");
    ASSERT_EQ(3u, list.size());
    // The empty line is filled in just where a level brought no intro of its own: the outro does
    // not count as one, and the level with two intros keeps exactly two.
    ASSERT_EQ(1u, level(0).introTexts.size());
    EXPECT_EQ("", introOf(0));
    EXPECT_EQ("Title", introOf(1));
    EXPECT_EQ(2u, level(1).introTexts.size());
    EXPECT_EQ("", introOf(2)) << "the last level of the file";
    EXPECT_STREQ("done", level(0).outroTexts.at(0)->c_str());

    // A file cut short inside its last level: that level too.
    LevelList cut;
    // A broken file makes loadFile return false, yet the level it had begun stays in the list, so
    // that level needs its first line as well.
    EXPECT_FALSE(
        reader.loadFile(file("cut.xml", "<levels><level ballStart=\"0,-20\"><obst"), cut, 0));
    ASSERT_EQ(1u, cut.size());
    ASSERT_EQ(1u, cut[0]->introTexts.size());
    EXPECT_STREQ("", cut[0]->introTexts[0]->c_str());
}

TEST_F(LevelReading, ElementsBeforeTheFirstLevelOfAFileAreDroppedAndLogged) {
    // Leaves a current obstacle behind in the reader. Were it not forgotten at the start of the
    // next file, the stray frame and overlay there would land on this block.
    read("<level><obstacle name=\"block\" origin=\"1,1\"/></level>", 0, "first.xml");
    read(
        "<intro text=\"lost\"/><obstacle name=\"block\" origin=\"2,2\"/>"
        "<frame duration=\"1\" delta=\"1,0\"/><overlay alphaSurface=\"x\"/>"
        "<level/>",
        0, "second.xml");
    ASSERT_EQ(2u, list.size());
    ASSERT_EQ(1, level(0).obstacleCount());
    EXPECT_EQ(nullptr, level(0).obstacle(0)->motionPath) << "the second file's frame";
    EXPECT_EQ(nullptr, level(0).obstacle(0)->overlaySprite);
    EXPECT_EQ(0, level(1).obstacleCount());
    EXPECT_EQ("", introOf(1));
    // One line for each dropped element, in the order of the file. The level that follows them is
    // read as usual and logs nothing.
    const std::vector<std::string> expected = {"Level parse error, unexpected tag: intro\n",
                                               "Level parse error, unexpected tag: obstacle\n",
                                               "Level parse error, unexpected tag: frame\n",
                                               "Level parse error, unexpected tag: overlay\n"};
    EXPECT_EQ(expected, app->logged);
}

TEST_F(LevelReading, FramesGoToTheLastObstacleOfTheFileAndAnUnplaceableOneClearsIt) {
    // The 2-second frame opens the second level but goes to the block of the first, still the
    // current obstacle. After each post comes a type that cannot be placed, which leaves no
    // current obstacle, so the two later frames are dropped rather than given to the post before
    // them.
    read(
        "<level><obstacle name=\"block\" origin=\"0,0\"/></level>"
        // A new level does not reset the current obstacle.
        "<level><frame duration=\"2\" delta=\"4,0\"/>"
        "<obstacle name=\"post\" origin=\"5,5\"/><obstacle name=\"unknown\"/>"
        "<frame duration=\"1\" delta=\"1,0\"/>"
        "<obstacle name=\"post\" origin=\"6,6\"/><obstacle name=\"ghost\"/>"
        "<frame duration=\"1\" delta=\"1,0\"/></level>");
    ASSERT_EQ(2u, list.size());
    ASSERT_NE(nullptr, level(0).obstacle(0)->motionPath);
    EXPECT_EQ(1, level(0).obstacle(0)->motionPath->segmentCount());
    EXPECT_FLOAT_EQ(2.0f, level(0).obstacle(0)->motionPath->totalDuration);
    // The two posts are the whole count, and neither has a motion path, which shows that the
    // frames did not fall back to them.
    ASSERT_EQ(2, level(1).obstacleCount()) << "unknown and shapeless types are not placed";
    EXPECT_EQ(nullptr, level(1).obstacle(0)->motionPath);
    EXPECT_EQ(nullptr, level(1).obstacle(1)->motionPath);
}

TEST_F(LevelReading, AnOverlayWithoutPictureKeepsTheObstaclesOverlay) {
    // Before any obstacle of the file an overlay has nothing to go on.
    read("<level><overlay centered=\"true\"/></level>", 0, "early.xml");
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
    // The first overlay gives the block its sprite from "seal". The second names no drawable, so
    // it is reported and the sprite stays. This level is index 1, because early.xml already filled
    // index 0.
    read(
        "<level><obstacle name=\"block\"/><overlay alphaSurface=\"seal\"/>"
        "<overlay centered=\"true\"/></level>");
    ASSERT_EQ(1, level(1).obstacleCount());
    EXPECT_NE(nullptr, level(1).obstacle(0)->overlaySprite);
    // One matching box is enough, so the test does not depend on how many others are shown or on
    // their order.
    bool named = false;
    for (const auto& box : platform::shownMessageBoxes())
        named = named || box.text.find("You must specify") != std::string::npos;
    EXPECT_TRUE(named) << "the element without a drawable is reported";
}

TEST_F(LevelReading, RotationFlipAndTrigger) {
    // Angles are brought into 0 to 359 by whole turns: -90 + 360 = 270, 450 - 360 = 90, and -360
    // becomes 0 rather than 360.
    const std::pair<const char*, int> rotations[] = {{"-90", 270}, {"450", 90},  {"0", 0},
                                                     {"-360", 0},  {"359", 359}, {"-1", 359}};
    std::string body = "<level>";
    for (const auto& r : rotations)
        body += std::string("<obstacle name=\"block\" rotation=\"") + r.first + "\"/>";
    // The letters of flip count in either case here: "h" and "V" together give 3.
    body += "<obstacle name=\"block\" flip=\"hV\" trigger=\"gate\"/></level>";
    read(body);
    for (size_t i = 0; i < std::size(rotations); ++i)
        EXPECT_EQ(rotations[i].second, level(0).obstacle(i)->angle) << rotations[i].first;
    // The rotated blocks fill indexes 0 to 5, so the flipped one is at index 6, the size of the
    // table.
    const Obstacle* last = level(0).obstacle(std::size(rotations));
    EXPECT_EQ(3, last->flip);
    EXPECT_STREQ("gate", last->triggerName.c_str());
    EXPECT_EQ(&level(0), last->level);
}

TEST_F(LevelReading, PathsAreFoundByFirstNameWithinTheLevel) {
    read(
        "<level><path name=\"loop\"><node origin=\"0,0\"/><node origin=\"4,0\"/></path>"
        "<path name=\"loop\"><node origin=\"9,9\"/></path>"
        "<node/>"  // no origin: not a node
        "<obstacle name=\"post\" path=\"loop\" pathStart=\"0.25\" pathReverse=\"yes\" "
        "pathSpeed=\"3\"/>"
        "<obstacle name=\"post\" path=\"nowhere\"/></level>"
        "<level><obstacle name=\"post\" path=\"loop\"/></level>");
    PlayLevel& first = level(0);
    // Both paths of the same name are kept, but a lookup returns the earlier one. It has two nodes
    // and the other was given a single one at 9,9, so the count tells them apart.
    ASSERT_EQ(2u, first.paths.size());
    EXPECT_EQ(2, first.paths[0]->nodeCount());
    EXPECT_EQ(first.paths[0].get(), first.findPath(String("loop")));
    // Path names are compared with regard to case.
    EXPECT_EQ(nullptr, first.findPath(String("Loop")));
    const Obstacle* orbiting = first.obstacle(0);
    EXPECT_EQ(first.paths[0].get(), orbiting->nodePath);
    EXPECT_FLOAT_EQ(0.25f, orbiting->pathStart);
    // The file says "yes" here, while the next test writes "true" for pathOffset; both words
    // switch a flag on.
    EXPECT_TRUE(orbiting->pathReverse);
    EXPECT_FLOAT_EQ(3.0f, orbiting->pathSpeed);
    // A path name that is not found still leaves the obstacle placed, just without a path.
    EXPECT_EQ(nullptr, first.obstacle(1)->nodePath);
    EXPECT_EQ(nullptr, level(1).obstacle(0)->nodePath) << "paths of another level";
}

TEST_F(LevelReading, PathOffsetKeepsTheObstacleAtItsOrigin) {
    // The closed square is 40 units round, so a start of 0.5 lies 20 units, or two sides, from
    // 2,2: the corner 12,12. An origin of 20,20 minus that corner gives the offset 8,8.
    read(
        "<level><path name=\"square\"><node origin=\"2,2\"/><node origin=\"12,2\"/>"
        "<node origin=\"12,12\"/><node origin=\"2,12\"/></path>"
        "<obstacle name=\"post\" origin=\"20,20\" path=\"square\" pathStart=\"0.5\" "
        "pathOffset=\"true\"/>"
        "<obstacle name=\"post\" origin=\"20,20\" path=\"square\" pathStart=\"0.5\"/>"
        "</level>");
    Obstacle* offset = level(0).obstacle(0);
    EXPECT_TRUE(offset->hasPathOffset);
    EXPECT_TRUE(offset->pathOffset.equals(Vec2(8, 8)));
    EXPECT_FALSE(level(0).obstacle(1)->hasPathOffset);
    // Restart puts each obstacle at its start on the path: 12,12 plus the offset 8,8 is 20,20
    // again for the first, while the second moves to the corner and leaves its origin.
    level(0).restart();
    EXPECT_TRUE(offset->position.equals(Vec2(20, 20)));
    EXPECT_TRUE(level(0).obstacle(1)->position.equals(Vec2(12, 12)))
        << "without the offset it starts on the loop";
}

TEST_F(LevelReading, EntityPartsStandWhereTheEntityIsRead) {
    // The origins of the parts are relative to the entity; the level supplies the point they are
    // added to.
    readEntityTypes(
        "<entities><entity name=\"pair\" type=\"medusa\">"
        "<obstacle name=\"block\" origin=\"1,0\"/>"
        "<obstacle name=\"post\" origin=\"-1,0\"/></entity></entities>");
    read(
        "<level><obstacle name=\"block\" origin=\"0,-9\"/>"
        "<entity name=\"pair\" origin=\"10,10\"/>"
        "<entity name=\"pair\"/>"   // no origin
        "<entity origin=\"1,1\"/>"  // no name
        "<entity name=\"nobody\" origin=\"1,1\"/>"
        "<obstacle name=\"block\" origin=\"0,9\"/></level>");
    PlayLevel& l = level(0);
    ASSERT_EQ(1, l.entityCount());
    // Two blocks and the two parts of the one valid entity. The entities without an origin,
    // without a name or with an unknown name add neither an entity nor obstacles.
    ASSERT_EQ(4, l.obstacleCount());
    Entity* entity = l.entity(0);
    EXPECT_TRUE(l.obstacle(0)->position.equals(Vec2(0, -9)));
    // The parts are in the level's own obstacle list at the entity's place in the file, between
    // the two blocks. That order matters because obstacles are updated and drawn in list order.
    EXPECT_EQ(entity->part(0), l.obstacle(1));
    EXPECT_EQ(entity->part(1), l.obstacle(2));
    EXPECT_TRUE(l.obstacle(3)->position.equals(Vec2(0, 9)));
    // Entity origin plus part origin: 10,10 + 1,0 = 11,10 for the block and 10,10 + -1,0 = 9,10
    // for the post.
    EXPECT_TRUE(l.obstacle(1)->position.equals(Vec2(11, 10)));
    EXPECT_TRUE(l.obstacle(2)->position.equals(Vec2(9, 10)));
    // Each part points back both to the level that holds it and to the entity it belongs to.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(&l, l.obstacle(i)->level);
        EXPECT_EQ(entity, l.obstacle(i)->owner);
    }
}

TEST_F(LevelReading, DemoElementsMergeAndRegisterValidPreviewEntries) {
    read(
        "<level/><level><demo index=\"3\" ballVelocity=\"0.5,0.25\"/>"
        "<command text=\"fast\"/>"
        "<demo ballStart=\"1,2\"/><command text=\"multiball\"/><command/></level>"
        "<level><command text=\"early\"/><demo index=\"20\"/><demo index=\"-1\"/></level>"
        "<level><demo/></level>",
        1);
    LevelDemo* demo = level(1).demo();
    ASSERT_NE(nullptr, demo);
    // The second demo element carries only a ball start, so the velocity and index from the first
    // must survive it: attributes that are absent do not reset earlier values.
    EXPECT_TRUE(demo->ballVelocity.equals(Vec2(0.5f, 0.25f)));
    EXPECT_TRUE(demo->hasBallStart);
    EXPECT_TRUE(demo->ballStart.equals(Vec2(1, 2)));
    EXPECT_EQ(3, demo->previewIndex);
    // Three command elements were read, but the one without text adds nothing; the others keep
    // their order across the second demo element.
    ASSERT_EQ(2u, demo->commands.size());
    EXPECT_STREQ("fast", demo->commands[0]->c_str());
    EXPECT_STREQ("multiball", demo->commands[1]->c_str());
    EXPECT_FALSE(level(0).hasDemo());
    ASSERT_TRUE(level(2).hasDemo());
    EXPECT_TRUE(level(2).demo()->commands.empty()) << "a command before the demo";
    EXPECT_FALSE(level(2).demo()->hasBallStart);
    // Only the index inside the preview list is registered, with the mode
    // and the level's place in the list.
    const std::vector<std::tuple<int, int, int>> expected = {{3, 1, 1}};
    // The tuple is slot 3, mode 1 and level index 1. The indexes 20 and -1 and the demo without an
    // index reach the host with no call, although their levels still have a demo.
    EXPECT_EQ(expected, host.previews);
}

TEST_F(LevelReading, FolderIsReadInNameOrderSkippingHiddenFiles) {
    // Written out of order, so the a-then-b result cannot come from the order of creation. The
    // name starting with a dot and the one not ending in .xml must both be passed over.
    for (const char* name : {"b.xml", "a.xml", ".c.xml", "d.txt"})
        folder.write(std::string("levels/") + name,
                     std::string("<levels><level><intro text=\"") + name + "\"/></level></levels>");
    reader.loadFolder(String((folder.path() + "/levels").c_str()), list, 1);
    // A single file read after the folder goes to the end of the same list; it is not sorted in
    // among the folder's files.
    reader.loadFile(file("last.xml", "<levels><level><intro text=\"last\"/></level></levels>"),
                    list, 1);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("a.xml", introOf(0));
    EXPECT_EQ("b.xml", introOf(1));
    EXPECT_EQ("last", introOf(2));

    // A folder that is not there counts as one without levels: the list stays as it was and the
    // player sees no box.
    reader.loadFolder(String((folder.path() + "/missing").c_str()), list, 1);
    EXPECT_EQ(3u, list.size());
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

TEST_F(LevelReading, LevelsPastTheCapAreLeftOutWithOneErrorBox) {
    // Fills the list to one below the cap, so the next file has room for exactly one level and
    // meets the limit in its middle.
    for (int i = 0; i < LevelXMLHandler::kMaxLevels - 1; ++i)
        list.push_back(std::make_unique<PlayLevel>());
    read(
        "<level><intro text=\"kept\"/></level>"
        "<level><intro text=\"left out\"/><obstacle name=\"block\"/></level><level/>",
        0, "full.xml");
    // The list is already full when this file starts, so its only level is left out too, without a
    // second box.
    read("<level/>", 0, "more.xml");
    ASSERT_EQ(static_cast<size_t>(LevelXMLHandler::kMaxLevels), list.size());
    EXPECT_EQ("kept", introOf(LevelXMLHandler::kMaxLevels - 1));
    const auto boxes = platform::shownMessageBoxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Error", boxes[0].caption);
    // The level is counted from 1 within its own file: "kept" was level 1, so the first one left
    // out is level 2, whatever the length of the list.
    EXPECT_NE(std::string::npos, boxes[0].text.find("left out from level 2 of: "));
    EXPECT_NE(std::string::npos, boxes[0].text.find("full.xml"));

    // The other mode's list is counted on its own.
    LevelList other;
    reader.loadFile(file("other.xml", "<levels><level/></levels>"), other, 1);
    EXPECT_EQ(1u, other.size());
}

TEST_F(LevelReading, UnknownAtmosphereLeavesNone) {
    // An unknown name is not an error for the player: the level is read, has no atmosphere and no
    // box is shown.
    read("<level atmosphere=\"noSuchSky\"/>");
    EXPECT_EQ(nullptr, level(0).atmosphere);
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

// What a level asks of its own pieces and of the game's words: a trigger
// that some piece receives, a door that some piece (or the launch) opens, a
// path the level has before the piece, an exit that was placed, a region
// and a command that the game knows. Anything else is noted, once, in a line
// that names it.
TEST_F(LevelReading, TriggersPathsExitsAndWordsMustMeetWhatTheyName) {
    // The roles come from the state attributes, not from the names: triggerSend makes a switch,
    // triggerReceive a door and exit an exit. The "blob" type gives the last one no shape, so it
    // is not placed and its exit does not count.
    readObstacleTypes(
        "<obstacles>"
        "<obstacle name=\"switch\" type=\"sphere\"><state triggerSend=\"true\"/></obstacle>"
        "<obstacle name=\"door\" type=\"box\"><state triggerReceive=\"true\"/></obstacle>"
        "<obstacle name=\"exit\" type=\"box\"><state exit=\"true\"/></obstacle>"
        "<obstacle name=\"shapelessExit\" type=\"blob\"><state exit=\"true\"/></obstacle>"
        "</obstacles>");
    // Put into each level except the one that tests for a missing exit, since a level without a
    // placed exit is a fault of its own and would blur what the case is about.
    const std::string exit = "<obstacle name=\"exit\" origin=\"20,20\"/>";
    const std::string loop =
        "<path name=\"loop\"><node origin=\"0,0\"/><node origin=\"4,0\"/></path>";
    // The texts in says are fragments that must all occur in the first fault line, in any order.
    struct Case {
        const char* label;
        std::string levels;
        std::vector<std::string> says;  // empty: no fault
    };
    // Pairs that meet are set beside the same pairs with one thing wrong. "ballClicked" needs no
    // switch, because the launch sends it. A name matches only within one level, and a path must
    // stand before the piece that uses it.
    const Case cases[] = {
        {"a switch and its door",
         "<level>" + exit +
             "<obstacle name=\"switch\" trigger=\"gate\"/><obstacle name=\"door\" "
             "trigger=\"gate\"/></level>",
         {}},
        {"a switch and two doors",
         "<level>" + exit +
             "<obstacle name=\"door\" trigger=\"gate\"/><obstacle name=\"switch\" "
             "trigger=\"gate\"/>"
             "<obstacle name=\"door\" trigger=\"gate\"/></level>",
         {}},
        {"a door the launch opens",
         "<level>" + exit + "<obstacle name=\"door\" trigger=\"ballClicked\"/></level>",
         {}},
        {"a switch without a door",
         "<level>" + exit + "<obstacle name=\"switch\" trigger=\"gate\"/></level>",
         {"the \"trigger\" \"gate\" to the obstacle \"switch\" of its level 1", "receives it"}},
        {"a switch renamed",
         "<level>" + exit +
             "<obstacle name=\"door\" trigger=\"gate\"/><obstacle name=\"switch\" "
             "trigger=\"gateLost\"/></level>",
         {"\"gateLost\"", "\"switch\"", "receives it"}},
        {"a switch without a name",
         "<level>" + exit + "<obstacle name=\"switch\"/></level>",
         {"no \"trigger\" to the obstacle \"switch\"", "receives it"}},
        {"a door without a switch",
         "<level>" + exit + "<obstacle name=\"door\" trigger=\"gate\"/></level>",
         {"the \"trigger\" \"gate\" to the obstacle \"door\"", "sends it"}},
        {"a door without a name",
         "<level>" + exit + "<obstacle name=\"door\"/></level>",
         {"no \"trigger\" to the obstacle \"door\"", "sends it"}},
        {"a switch and a door of two levels",
         "<level>" + exit + "<obstacle name=\"switch\" trigger=\"gate\"/></level><level>" + exit +
             "<obstacle name=\"door\" trigger=\"gate\"/></level>",
         {"\"switch\" of its level 1", "receives it"}},
        {"a path of the level",
         "<level>" + exit + loop + "<obstacle name=\"post\" path=\"loop\"/></level>",
         {}},
        {"a path no level has",
         "<level>" + exit + loop + "<obstacle name=\"post\" path=\"nowhere\"/></level>",
         {"the \"path\" \"nowhere\" to the obstacle \"post\" of its level 1", "lacks"}},
        {"a path after the piece",
         "<level>" + exit + "<obstacle name=\"post\" path=\"loop\"/>" + loop + "</level>",
         {"the \"path\" \"loop\"", "lacks"}},
        {"an exit that cannot be placed",
         "<level><obstacle name=\"shapelessExit\"/></level>",
         {"has no exit in its level 1"}},
        {"a region the game knows", "<level region=\"sky\">" + exit + "</level>", {}},
        {"a region in capitals",
         "<level region=\"Forest\">" + exit + "</level>",
         {"the word \"Forest\" for \"region\"",
          "\"forest\", \"snow\", \"desert\", \"jungle\" or \"sky\""}},
        {"a command the game knows",
         "<level>" + exit + "<demo/><command text=\"fastSuper\"/></level>",
         {}},
        {"a command no power-up answers",
         "<level>" + exit + "<demo/><command text=\"extra ball\"/></level>",
         {"the word \"extra ball\" for \"text\"", "\"add life\""}},
    };
    for (const Case& c : cases) {
        // Faults outlast a read, so without this the line of an earlier case would be taken for
        // the answer of the next.
        clearContentFaults();
        list.clear();
        read(c.levels);
        // Only the first fault is looked at. With the switch and door in two levels both ends lack
        // a partner, and the line expected is the one for the switch, which is read first.
        const std::string line = firstContentFault();
        if (c.says.empty()) {
            EXPECT_EQ(line, "") << c.label;
        }
        for (const std::string& text : c.says)
            EXPECT_NE(line.find(text), std::string::npos)
                << c.label << ": without " << text << " in " << line;
        // A fault must stay on a single line, even where it lists the words the game knows.
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.label;
    }
    // Leaves no fault behind for whatever test runs next in the same process.
    clearContentFaults();
}

}  // namespace
