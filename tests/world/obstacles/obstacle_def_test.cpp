// Obstacle types read from the obstacle file through the real reader: the
// attribute rules, derived fields, replacement by name and broken elements.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/content_faults.h"
#include "engine/fx/spout.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/surface_manager.h"
#include "engine/sound/sound_manager.h"
#include "platform/message_box.h"
#include "tests/support/scratch_folder.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"

namespace {

// Tests write small obstacle files, read them through the shared handler and look at the types it
// then holds.
class ObstacleFileTest : public ::testing::Test {
protected:
    void SetUp() override { platform::clearShownMessageBoxes(); }
    // The handler is shared by the whole process; destroying it keeps the types of one test from
    // being found in the next. Within a test, types from several calls of load() stay side by
    // side.
    void TearDown() override { ObstacleXMLHandler::destroyInstance(); }

    // Reads the elements (without the root) as an obstacle file.
    void load(const std::string& body) {
        const std::string path = folder.write("obstacles" + std::to_string(files_++) + ".xml",
                                              "<obstacles>\n" + body + "\n</obstacles>\n");
        ObstacleXMLHandler::instance()->parseFile(String(path.c_str()));
    }
    ObstacleDef* find(const char* name) { return ObstacleXMLHandler::instance()->find(name); }

    testsupport::ScratchFolder folder{"obstacles"};

private:
    int files_ = 0;
};

// One row of the state table: the attributes are pasted into a single state element and the check
// judges the state read from it. The name becomes part of the test's name, so it may hold only
// letters and digits and must be unique.
struct StateCase {
    const char* name;
    const char* attributes;
    std::function<bool(const ObstacleState&)> check;
};

class StateAttributeTest : public ObstacleFileTest,
                           public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateAttributeTest, ReadsTheState) {
    const StateCase& c = GetParam();
    load(std::string("<obstacle name=\"t\" type=\"box\"><state ") + c.attributes + "/></obstacle>");
    ObstacleDef* def = find("t");
    ASSERT_NE(def, nullptr);
    // The count is checked first, since state(0) is dereferenced right after.
    ASSERT_EQ(def->stateCount(), 1);
    EXPECT_TRUE(c.check(*def->state(0))) << c.attributes;
}

// Flags do not all read their text alike. The word "yes" clears nextStateOnContact, "no" leaves
// tangible set, and "no", "0" or an empty text sets exit, key or bomb, which only "false" leaves
// off.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateAttributeTest,
    ::testing::Values(
        StateCase{"Defaults", "",
                  [](const ObstacleState& s) {
                      // The duration is 1 even when none is given, so only hasDuration tells
                      // whether the file set one.
                      return s.nextStateOnContact && s.tangible && s.bouncy && !s.exit &&
                             !s.hasDuration && s.duration == 1.0f && s.nodeMultiplier == 1 &&
                             s.score == 0 && !s.image && s.commands.empty();
                  }},
        StateCase{"NextOnContactYesClears", "nextStateOnContact=\"yes\"",
                  [](const ObstacleState& s) { return !s.nextStateOnContact; }},
        StateCase{"NextOnContactFalseClears", "nextStateOnContact=\"false\"",
                  [](const ObstacleState& s) { return !s.nextStateOnContact; }},
        StateCase{"NextOnContactTrueKeeps", "nextStateOnContact=\"true\"",
                  [](const ObstacleState& s) { return s.nextStateOnContact; }},
        StateCase{"TangibleNoKeeps", "tangible=\"no\"",
                  [](const ObstacleState& s) { return s.tangible; }},
        StateCase{"TangibleFalseClears", "tangible=\"false\" bouncy=\"false\"",
                  [](const ObstacleState& s) { return !s.tangible && !s.bouncy; }},
        StateCase{"AnyTextButFalseSets", "exit=\"no\" key=\"0\" bomb=\"\"",
                  [](const ObstacleState& s) { return s.exit && s.key && s.bomb; }},
        StateCase{"FalseLeavesFlagOff", "exit=\"false\" transitory=\"false\"",
                  [](const ObstacleState& s) { return !s.exit && !s.transitory; }},
        StateCase{"ChainBothIsReceiverOnly", "chainEmit=\"true\" chainReceive=\"true\"",
                  [](const ObstacleState& s) { return s.chainReceive && !s.chainEmit; }},
        StateCase{"ChainEmitAlone", "chainEmit=\"true\" chainReceive=\"false\"",
                  [](const ObstacleState& s) { return s.chainEmit && !s.chainReceive; }},
        StateCase{"DurationSetsHasDuration", "duration=\"2.5\"",
                  [](const ObstacleState& s) { return s.hasDuration && s.duration == 2.5f; }},
        StateCase{"Numbers", "nodeMultiplier=\"3\" score=\"-25\"",
                  [](const ObstacleState& s) { return s.nodeMultiplier == 3 && s.score == -25; }},
        StateCase{"UnknownReferencesAreEmpty",
                  "spout=\"noSuchSpout\" enterSpout=\"none\" soundGroup=\"x\" soundScript=\"y\" "
                  "sound=\"thud\"",
                  [](const ObstacleState& s) {
                      // Spouts, sound groups and scripts are looked up and come out null when
                      // unknown, while the plain sound keeps its name as text and is not checked
                      // here.
                      return !s.spout && !s.enterSpout && !s.soundGroup && !s.soundScript &&
                             s.sound.equals("thud");
                  }}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// One row of the type table holds a whole obstacle element, so that a case can choose the type's
// name as well. The element must contain a name attribute, since the test takes the name to look
// up from it.
struct TypeCase {
    const char* name;
    const char* element;
    std::function<bool(const ObstacleDef&)> check;
};

class TypeAttributeTest : public ObstacleFileTest,
                          public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeAttributeTest, ReadsTheType) {
    const TypeCase& c = GetParam();
    load(c.element);
    // The one type of the case is the one whose name the element gives.
    const std::string element = c.element;
    // The 6 skips the characters of name=" and lands on the name itself. For <obstacle name="t"
    // the attribute is found at 10, the name starts at 16 and the closing quote at 17 ends it
    // after one letter.
    const size_t at = element.find("name=\"") + 6;
    ObstacleDef* def = find(element.substr(at, element.find('"', at) - at).c_str());
    ASSERT_NE(def, nullptr) << c.element;
    EXPECT_TRUE(c.check(*def)) << c.element;
}

// The gem kind comes from the type's name: gemDispenser gives 4, another name starting with gem
// gives 1, and bigGem, where the word comes later, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeAttributeTest,
    ::testing::Values(
        TypeCase{"Defaults", "<obstacle name=\"t\" type=\"box\"/>",
                 [](const ObstacleDef& d) {
                     return d.shape == kShapeBox && d.extents.x == 2 && d.extents.y == 2 &&
                            d.radius == 2 && d.pathSpeed == 1 && !d.breakable && !d.loopState &&
                            d.gemKind == 0 && d.tooltipContact == 0;
                 }},
        TypeCase{"SizesAndFlags",
                 "<obstacle name=\"t\" type=\"corner\" extents=\"4,1\" radius=\"0.5\" "
                 "breakable=\"yes\" loopState=\"false\" conveyer=\"true\" pathSpeed=\"2.5\"/>",
                 [](const ObstacleDef& d) {
                     // The flag breakable is set by "yes" while loopState stays off with "false",
                     // so any text but "false" counts as true here too.
                     return d.shape == kShapeCorner && d.extents.x == 4 && d.extents.y == 1 &&
                            d.radius == 0.5f && d.breakable && !d.loopState && d.conveyer &&
                            d.pathSpeed == 2.5f;
                 }},
        TypeCase{"GemDispenser", "<obstacle name=\"gemDispenser\" type=\"sphere\"/>",
                 [](const ObstacleDef& d) { return d.gemKind == 4; }},
        TypeCase{"GemPrefix", "<obstacle name=\"gemRed\" type=\"sphere\"/>",
                 [](const ObstacleDef& d) { return d.gemKind == 1; }},
        TypeCase{"GemFurtherOn", "<obstacle name=\"bigGem\" type=\"sphere\"/>",
                 [](const ObstacleDef& d) { return d.gemKind == 0; }},
        TypeCase{"CapsuleNormal",
                 "<obstacle name=\"c\" type=\"capsule\" start=\"0,0\" end=\"2,0\"/>",
                 [](const ObstacleDef& d) { return d.axisNormal.x == 0 && d.axisNormal.y == 1; }},
        TypeCase{"SlantedCapsuleNormalIsUnit",
                 "<obstacle name=\"c\" type=\"capsule\" start=\"1,1\" end=\"4,5\"/>",
                 [](const ObstacleDef& d) {
                     // From (1, 1) to (4, 5) the axis is (3, 4) with length 5, so its unit vector
                     // is (0.6, 0.8). A quarter turn to the left gives the normal (-0.8, 0.6). A
                     // capsule whose ends coincide has no direction and keeps a zero normal.
                     return std::fabs(d.axisNormal.x + 0.8f) < 1e-6f &&
                            std::fabs(d.axisNormal.y - 0.6f) < 1e-6f;
                 }},
        TypeCase{"PointCapsuleNormalStaysZero",
                 "<obstacle name=\"c\" type=\"capsule\" start=\"1,1\" end=\"1,1\"/>",
                 [](const ObstacleDef& d) { return d.axisNormal.x == 0 && d.axisNormal.y == 0; }},
        TypeCase{"NormalOnlyForCapsules",
                 "<obstacle name=\"c\" type=\"box\" start=\"0,0\" end=\"2,0\"/>",
                 [](const ObstacleDef& d) { return d.axisNormal.x == 0 && d.axisNormal.y == 0; }},
        TypeCase{"TooltipTopics",
                 "<obstacle name=\"d\" type=\"sphere\" tooltipContact=\"dragon\" "
                 "tooltipLevelBegin=\"bombSuper\"/>",
                 [](const ObstacleDef& d) {
                     // Topic names are turned into their numbers while reading; a name that
                     // matches no topic, such as one with another case, gives 0.
                     return d.tooltipContact == 19 && d.tooltipLevelBegin == 1;
                 }},
        TypeCase{"TooltipTopicIsCaseSensitive",
                 "<obstacle name=\"d\" type=\"sphere\" tooltipContact=\"Dragon\"/>",
                 [](const ObstacleDef& d) { return d.tooltipContact == 0; }},
        TypeCase{"UnknownShapeIsOther", "<obstacle name=\"o\" type=\"triangle\"/>",
                 [](const ObstacleDef& d) { return d.shape == kShapeOther; }},
        TypeCase{"MissingTypeIsOther", "<obstacle name=\"o\"/>",
                 [](const ObstacleDef& d) { return d.shape == kShapeOther; }}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

// Topics count from 1, and 0 means no topic, which is also the answer for null. The whole name
// must match: one letter more than astrolabe already gives 0.
TEST(TooltipIndexTest, TopicsAndUnknownNames) {
    EXPECT_EQ(tooltipIndex("bombSuper"), 1);
    EXPECT_EQ(tooltipIndex("oneWayPipe"), 11);
    EXPECT_EQ(tooltipIndex("astrolabe"), 22);
    EXPECT_EQ(tooltipIndex("astrolabes"), 0);
    EXPECT_EQ(tooltipIndex(""), 0);
    EXPECT_EQ(tooltipIndex(nullptr), 0);
}

TEST_F(ObstacleFileTest, ExitAndKeyFlagsComeFromEveryStateAtTheTypesEnd) {
    // The two flags sum up a type's states when its closing tag is read. The exit state of the
    // door is its second one, so looking at the first state alone would not be enough.
    load(
        "<obstacle name=\"door\" type=\"box\"><state/><state exit=\"true\"/></obstacle>"
        "<obstacle name=\"lock\" type=\"box\"><state key=\"true\"/></obstacle>"
        // A state after its type's end still belongs to it, but comes too
        // late for the derived flags.
        "<obstacle name=\"late\" type=\"box\"></obstacle><state exit=\"true\"/>");
    EXPECT_TRUE(find("door")->hasExitState);
    EXPECT_FALSE(find("door")->hasKeyState);
    EXPECT_TRUE(find("lock")->hasKeyState);
    EXPECT_FALSE(find("lock")->hasExitState);
    // The late state did arrive, so the missing flag below is due to the time it came and not to a
    // lost state.
    ASSERT_EQ(find("late")->stateCount(), 1);
    EXPECT_FALSE(find("late")->hasExitState);
}

TEST_F(ObstacleFileTest, LaterTypeOfTheSameNameReplacesTheEarlier) {
    // A later type replaces the earlier one whole: the result is a sphere with one state, not a
    // box with three. Names are compared with their case, so Block is a type of its own beside
    // block.
    load(
        "<obstacle name=\"block\" type=\"box\"><state/><state/></obstacle>"
        "<obstacle name=\"block\" type=\"sphere\"><state score=\"5\"/></obstacle>"
        "<obstacle name=\"Block\" type=\"corner\"/>");
    ObstacleDef* def = find("block");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->shape, kShapeSphere);
    ASSERT_EQ(def->stateCount(), 1);
    EXPECT_EQ(def->state(0)->score, 5);
    // An index past the last state gives null rather than a state of the replaced type.
    EXPECT_EQ(def->state(1), nullptr);
    EXPECT_EQ(find("Block")->shape, kShapeCorner);
    EXPECT_EQ(find("BLOCK"), nullptr);
}

// A shape, a hint topic or a command that no code knows would make a piece
// vanish, a hint never show or a power-up do nothing: the file is at fault,
// told by its line, the attribute, the word and the words there are.
TEST_F(ObstacleFileTest, WordsNoCodeKnowsAreTheFilesFault) {
    // Nearly every bad shape case expects this same list of words, whether the type is misspelt,
    // has the wrong case, is empty or is missing.
    const std::string shapes = "it must be \"box\", \"sphere\", \"corner\" or \"capsule\"";
    struct Case {
        const char* body;
        std::vector<std::string> says;  // empty: no fault
    };
    // Each row lists texts that must all appear in the reported line. In the command rows
    // "fastball" passes because "fast*" allows any ending, while "add lives" fails because "add
    // life" must match exactly.
    const Case cases[] = {
        {"<obstacle name=\"a\" type=\"capsule\"/>", {}},
        {"<obstacle name=\"a\" type=\"boxx\"/>", {"the word \"boxx\" for \"type\"", shapes}},
        {"<obstacle name=\"a\" type=\"Box\"/>", {"the word \"Box\" for \"type\"", shapes}},
        {"<obstacle name=\"a\" type=\"\"/>", {"the word \"\" for \"type\"", shapes}},
        {"<obstacle name=\"a\"/>", {"no word for \"type\"", shapes}},
        {"<obstacle name=\"a\" type=\"box\" tooltipContact=\"dragon\" tooltipLevelBegin=\"sun\"/>",
         {}},
        {"<obstacle name=\"a\" type=\"box\" tooltipContact=\"Dragon\"/>",
         {"the word \"Dragon\" for \"tooltipContact\"", "\"bombSuper\", \"fastballSuper\"",
          "or \"astrolabe\""}},
        {"<obstacle name=\"a\" type=\"box\" tooltipLevelBegin=\"\"/>",
         {"the word \"\" for \"tooltipLevelBegin\""}},
        {"<obstacle name=\"a\" type=\"box\"><state><command text=\"fastball\"/>"
         "<command text=\"thunderball\"/></state></obstacle>",
         {}},
        {"<obstacle name=\"a\" type=\"box\"><state><command text=\"add "
         "lives\"/></state></obstacle>",
         {"the word \"add lives\" for \"text\"", "\"fast*\", \"slow\", \"add life\"",
          "\"multiball*\" (*: with any ending)"}},
    };
    for (const Case& c : cases) {
        // Only the first fault is read back, so faults of an earlier row must be gone before the
        // next file is loaded.
        clearContentFaults();
        load(c.body);
        const std::string line = firstContentFault();
        if (c.says.empty()) {
            EXPECT_EQ(line, "") << c.body;
        } else {
            // The line number is that of the element, since load() puts the body right below the
            // root element.
            EXPECT_NE(line.find("\" gives at line 2 "), std::string::npos) << line;
        }
        for (const std::string& text : c.says)
            EXPECT_NE(line.find(text), std::string::npos) << "without " << text << " in " << line;
    }
    // Faults outlive the handler, so they are cleared here to keep them out of later tests.
    clearContentFaults();
}

TEST_F(ObstacleFileTest, CommandsInOrderAndStraysSkipped) {
    // A command needs an open state and a state needs a type. Those that come too early are
    // dropped without stopping the reader, and the well that follows is still read in full.
    load(
        "<command text=\"before any state\"/>"
        "<state score=\"1\"/>"
        "<obstacle name=\"well\" type=\"sphere\">"
        "<command text=\"before its state\"/>"
        "<state><command text=\"multiball\"/><command/><command text=\"add life\"/></state>"
        "</obstacle>"
        // No name: skipped, and what follows belongs to nothing.
        "<obstacle type=\"box\"><state score=\"9\"><command text=\"lost\"/></state></obstacle>");
    ObstacleDef* def = find("well");
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->stateCount(), 1);
    const ObstacleState& s = *def->state(0);
    // Of the three commands in the state, the one without text is left out and the other two keep
    // their order. Neither the stray before the state nor the one from the nameless type ends up
    // here.
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_STREQ(s.commands[0].c_str(), "multiball");
    EXPECT_STREQ(s.commands[1].c_str(), "add life");
    EXPECT_EQ(ObstacleXMLHandler::instance()->find(""), nullptr);
}

TEST_F(ObstacleFileTest, KnownSpoutsAndSoundsAreLinked) {
    // The spout and the sounds are set up before load(), because a reference without a match comes
    // out as null. The spout is handed straight to its handler as an element, without a file.
    StringValueMap spout;
    spout.put("name", new String("sparks"));
    SpoutXMLHandler::instance()->startElement(String("spout"), spout);
    spout.clear();
    const std::string sounds =
        folder.write("sounds.xml",
                     "<sounds><soundGroup name=\"clinks\"><soundElement name=\"a\"/></soundGroup>"
                     "<soundScript name=\"fanfare\"/></sounds>");
    SoundManager::instance()->loadDefinitions(sounds.c_str());

    load(
        "<obstacle name=\"t\" type=\"box\"><state spout=\"sparks\" enterSpout=\"sparks\" "
        "soundGroup=\"clinks\" soundScript=\"fanfare\"/></obstacle>");
    const ObstacleState& s = *find("t")->state(0);
    EXPECT_EQ(s.spout, SpoutXMLHandler::instance()->find(String("sparks")));
    // Equality alone would also hold if both sides were null, so each lookup is paired with a
    // check that it found something.
    EXPECT_NE(s.spout, nullptr);
    EXPECT_EQ(s.enterSpout, s.spout);
    EXPECT_EQ(s.soundGroup, SoundManager::instance()->findGroup("clinks"));
    EXPECT_NE(s.soundGroup, nullptr);
    EXPECT_EQ(s.soundScript, SoundManager::instance()->findScript("fanfare"));
    EXPECT_NE(s.soundScript, nullptr);
    // TearDown() destroys only the obstacle handler, so the spout handler is removed here, or
    // "sparks" would still be known to later tests.
    SpoutXMLHandler::destroyInstance();
}

TEST_F(ObstacleFileTest, ThirdOverlayReplacesTheSecondAndMissingDrawablesAreReported) {
    // Small surfaces made in memory take the place of image files; the states find them by these
    // names.
    for (const char* name : {"o1", "o2", "o3", "img"})
        SurfaceManager::instance()->addSurface(
            name, SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    // Before any state an overlay has no owner: skipped, drawable or not.
    load("<obstacle name=\"early\" type=\"box\"><overlay position=\"1,1\"/></obstacle>");
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
    load(
        "<obstacle name=\"t\" type=\"box\"><state surface=\"img\">"
        "<overlay surface=\"o1\"/><overlay surface=\"o2\"/><overlay surface=\"o3\"/>"
        "</state><state><overlay position=\"1,1\"/></state></obstacle>");
    ObstacleDef* def = find("t");
    ASSERT_EQ(def->stateCount(), 2);
    const ObstacleState& s = *def->state(0);
    ASSERT_TRUE(s.image);
    EXPECT_TRUE(s.image->name.equals("img"));
    // A state has two overlay slots. The first overlay keeps slot 0, the second takes slot 1 and
    // the third overwrites slot 1, so o2 is gone.
    ASSERT_TRUE(s.overlays[0] && s.overlays[1]);
    EXPECT_TRUE(s.overlays[0]->name.equals("o1"));
    EXPECT_TRUE(s.overlays[1]->name.equals("o3"));
    // An overlay without a drawable fills nothing and says so.
    EXPECT_FALSE(def->state(1)->overlays[0]);
    // The one message comes from the second state. The early overlay above was dropped for want of
    // a state before its missing drawable could matter.
    EXPECT_EQ(platform::shownMessageBoxes().size(), 1u);
    // The types refer to the surfaces, so they are destroyed before the surfaces are cleared.
    // TearDown() then calls destroyInstance() once more, which must do no harm when there is no
    // handler left.
    ObstacleXMLHandler::destroyInstance();
    SurfaceManager::instance()->clear();
}

TEST_F(ObstacleFileTest, InstancesTakeTheShapesClassAndOtherMakesNone) {
    // There is one type for each shape that has a class, plus one whose shape has none.
    load(
        "<obstacle name=\"b\" type=\"box\"/><obstacle name=\"s\" type=\"sphere\"/>"
        "<obstacle name=\"c\" type=\"corner\"/><obstacle name=\"p\" type=\"capsule\"/>"
        "<obstacle name=\"o\" type=\"other\"/>");
    const struct {
        const char* name;
        const char* className;
    } cases[] = {{"b", "BoxObstacle"},
                 {"s", "SphereObstacle"},
                 {"c", "CornerObstacle"},
                 {"p", "CapsuleObstacle"}};
    for (const auto& c : cases) {
        // The caller owns the new obstacle, hence the unique_ptr. A null level is accepted and
        // simply stored, as checked below.
        std::unique_ptr<Obstacle> o(find(c.name)->createInstance(nullptr, Vec2(1, 2)));
        ASSERT_NE(o, nullptr) << c.name;
        // typeid on the object gives its real class, not Obstacle. The text of name() differs
        // between compilers and may carry extra characters, so the class name is only searched for
        // within it.
        EXPECT_NE(std::string(typeid(*o).name()).find(c.className), std::string::npos);
        EXPECT_EQ(o->position.x, 1.0f);
        EXPECT_EQ(o->position.y, 2.0f);
        EXPECT_EQ(o->def, find(c.name));
        EXPECT_EQ(o->level, nullptr);
    }
    // A type of unknown shape is still kept and can be found; it is only createInstance() that
    // gives null for it, so callers have to check the result.
    EXPECT_NE(find("o"), nullptr);
    EXPECT_EQ(find("o")->createInstance(nullptr, Vec2()), nullptr);
}

}  // namespace
