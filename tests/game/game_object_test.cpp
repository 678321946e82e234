// The Game's own bookkeeping: the state switch, the physics step, the level
// results and the map's nodes.

#include "engine/fx/constraints.h"
#include "engine/fx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/playfield_base.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "game/states/screen_state.h"
#include "tests/game/test_game.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/play/play_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gametest::TestGame;

namespace {

// The log is a function-local static, so one list outlives the states and tests that write to it.
// A test must clear it before the switch it wants to judge, or it compares against older entries
// too.
std::vector<std::string>& journal() {
    static std::vector<std::string> log;
    return log;
}

// A screen state that writes what is done to it, and what the game's current
// index was at that moment.
class JournalState : public ScreenState {
public:
    // Registering with kNoMenu lets the state be switched to without a menu having been added to
    // the game first.
    JournalState(Game& game, int index) : ScreenState(game, index, Game::kNoMenu) {}
    // The base runs first, so previousIndex is logged as it stands after the base's enter. A null
    // from is written as -1, so the entry stays readable when there is no old state.
    void enter(State* from) override {
        ScreenState::enter(from);
        journal().push_back("enter " + std::to_string(id()) + " from " +
                            std::to_string(from ? from->id() : -1) + " at " +
                            std::to_string(game.currentStateIndex) + " previousIndex " +
                            std::to_string(previousIndex));
    }
    void leave() override { journal().push_back("leave " + std::to_string(id())); }
};

// The journal fixes the order within one switch: the old state leaves, then the new one enters
// while currentStateIndex still names the old one, and only after that does the index move. A
// state's enter may therefore read currentStateIndex to learn where the game came from.
TEST(GameSwitchState, LeavesThenEntersWithTheOldIndexStillCurrent) {
    TestGame game;
    for (int i : {3, 4})
        game.states[i].reset(new JournalState(game, i));
    // The index is set directly, not through switchState, so state 3 is current without an enter
    // of its own in the journal.
    game.currentStateIndex = 3;
    journal().clear();
    game.backdropValid = true;

    game.switchState(4);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"leave 3", "enter 4 from 3 at 3 previousIndex 3"}));
    EXPECT_EQ(game.currentStateIndex, 4);
    // A real switch drops the cached backdrop.
    EXPECT_FALSE(game.backdropValid);

    journal().clear();
    game.backdropValid = true;
    // Switching to the state that is already current does nothing: no leave, no enter, and the
    // cached backdrop stays valid. Both are reset just above, so a leftover from the first switch
    // cannot hide a change.
    game.switchState(4);
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(game.backdropValid);
}

// A system that counts its steps and can be marked dead by another one.
class CountingSystem : public ParticleSystem {
public:
    // The systems share one list of steps through dts, which the test owns and which must outlive
    // them.
    explicit CountingSystem(std::vector<float>* dts) : dts_(dts) { allocateParticles(1); }
    // Counts a step both in the shared list, which shows the time given, and in the system's own
    // counter, which shows who was stepped.
    void applyForces(float dt) override {
        dts_->push_back(dt);
        ++steps;
    }
    void collide() override {}
    void draw(Canvas&) override {}
    int steps = 0;

private:
    std::vector<float>* dts_;
};

// The systems start as first, dead, middle, last. Removing index 1 moves last into it, giving
// first, last, middle. The loop has to look at index 1 again after the removal; if it went
// straight on to index 2, last would miss this step.
TEST(GameUpdateWorld, CapsTheStepAndDropsADeadSystemInTheSameStep) {
    TestGame game;
    std::vector<float> dts;
    auto* first = new CountingSystem(&dts);
    auto* dead = new CountingSystem(&dts);
    auto* middle = new CountingSystem(&dts);
    auto* last = new CountingSystem(&dts);
    for (ParticleSystem* s :
         {static_cast<ParticleSystem*>(first), static_cast<ParticleSystem*>(dead),
          static_cast<ParticleSystem*>(middle), static_cast<ParticleSystem*>(last)})
        game.addParticleSystem(s);
    // Marked before the update, so the system is already dead when its turn comes. The test does
    // not touch this pointer again after the step.
    dead->dead = true;

    game.updateWorld(0.1f);
    // The last system took the dead one's slot and was still stepped.
    ASSERT_EQ(game.particleSystems.size(), 3);
    EXPECT_EQ(game.particleSystems.at(1), last);
    EXPECT_EQ(last->steps, 1);
    EXPECT_EQ(middle->steps, 1);
    // One entry for each survivor, and each is the cap of 0.033 instead of the 0.1 passed in. The
    // comparison is exact, so the capped step must reach applyForces unscaled.
    EXPECT_EQ(dts, std::vector<float>(3, 0.033f));
}

// The order of the constraints is not kept on removal. From a, b, c, taking out a puts c at index
// 0 and leaves b at index 1, so code must not hold on to a constraint's index across a removal.
TEST(GameConstraints, RemovalSwapsTheLastIntoTheGapAndIgnoresStrangers) {
    TestGame game;
    Constraint* a = new WorldBoundsConstraint(nullptr, 1.0f, 1.0f);
    Constraint* b = new WorldBoundsConstraint(nullptr, 1.0f, 1.0f);
    Constraint* c = new WorldBoundsConstraint(nullptr, 1.0f, 1.0f);
    game.addConstraint(a);
    game.addConstraint(b);
    game.addConstraint(c);
    // Never added, and built with the same arguments as the others, so removal has to go by
    // address. It lives on the stack, so the game must not take it over or delete it.
    WorldBoundsConstraint stranger(nullptr, 1.0f, 1.0f);
    game.removeConstraint(&stranger);
    EXPECT_EQ(game.constraints.size(), 3);
    game.removeConstraint(a);
    ASSERT_EQ(game.constraints.size(), 2);
    EXPECT_EQ(game.constraints.at(0), c);
    EXPECT_EQ(game.constraints.at(1), b);
    // Removal only takes the constraint out of the list without destroying it, so whoever removes
    // it has to free it.
    delete a;
}

// The rows share one game and run in order, because the last depends on the one before: 29.9 sets
// the flag, and 45.0 must then leave it set although it beats nothing. The markers speak of this
// finish alone, while the flag remembers the best one.
TEST(GameResults, AceTimeIsBeatenOnlyUnderItAndFlagsStaySet) {
    TestGame game;
    PlayLevel* level = game.addLevel(0, 30);
    (void)level;
    Menu* results = game.addMenu(Game::kLevelResultsMenu, true, true);
    game.widgets.aceMarker = game.addButton(results, 0, 0, "");
    game.widgets.notAceMarker = game.addButton(results, 0, 0, "");

    struct Case {
        float clock;
        // What the two markers show for this finish; they are opposites in each row.
        bool beatNow;
        // What is stored for the level once this finish has been recorded.
        bool flagAfter;
    } cases[] = {
        {30.0f, false, false},  // equal is no beat
        {29.9f, true, true},
        {45.0f, false, true},  // a worse finish keeps the flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        // The clock is compared with the ace time of 30 the level was added with, and strictly:
        // 30.0 fails and 29.9 passes.
        game.levelClock = c.clock;
        game.recordAceTime();
        EXPECT_EQ(game.widgets.aceMarker->visible, c.beatNow);
        EXPECT_EQ(game.widgets.notAceMarker->visible, !c.beatNow);
        EXPECT_EQ(game.levelFlag(Game::kBeatAceBlock, 0, 0), c.flagAfter);
    }
}

// A gem counts as taken once it is no longer active. The block stays active throughout, so an
// obstacle that is no gem must not hold the flag back.
TEST(GameResults, AllGemsNeedsEveryTangibleGemTakenAndStaysSet) {
    TestGame game;
    PlayLevel* level = game.addLevel(1);
    // The flag is stored under the current mode, so the mode has to match the one the level was
    // added to.
    game.mode = 1;
    Obstacle* gem = game.place(level, "gemGreen", false, 1);
    game.place(level, "blockBlue", true, 0);

    game.recordAllGems();
    EXPECT_FALSE(game.levelFlag(Game::kAllGemsBlock, 1, 0));
    gem->active = false;
    game.recordAllGems();
    EXPECT_TRUE(game.levelFlag(Game::kAllGemsBlock, 1, 0));
    // Bringing the gem back makes the level unfinished again, yet recording it must not clear a
    // flag already earned.
    gem->active = true;
    game.recordAllGems();
    EXPECT_TRUE(game.levelFlag(Game::kAllGemsBlock, 1, 0));
    // The block of the other mode is untouched.
    EXPECT_FALSE(game.levelFlag(Game::kAllGemsBlock, 0, 0));
}

// Each mode has 200 levels in a block, numbered 0 to 199. Without the range check, level 200 would
// land on level 0 of whatever follows and level -1 on the last level of whatever comes before, so
// such writes are dropped.
TEST(GameResults, FlagIndexesStayInsideTheirBlock) {
    TestGame game;
    game.setLevelFlag(Game::kBeatAceBlock, 0, 200, true);
    game.setLevelFlag(Game::kBeatAceBlock, 0, -1, true);
    // Looks at the whole array, since a stray write would show up in a neighbouring block and not
    // in the one that was named.
    for (uint8_t flag : game.levelFlags)
        ASSERT_EQ(flag, 0);
    game.setLevelFlag(Game::kAllGemsBlock, 1, 199, true);
    // The very last entry: this block starts at 600, and 600 + 199 = 799. The read just below asks
    // for level 200, which would be entry 800, and must answer false without touching the array.
    EXPECT_EQ(game.levelFlags[799], 1);
    EXPECT_FALSE(game.levelFlag(Game::kAllGemsBlock, 1, 200));
}

// Two of the five placed obstacles count: sandBlockHard, whose name only begins like the one left
// out, and blockBlue. The sandBlock is skipped by name, the post is not a block to break, and the
// gold block is already inactive.
TEST(GameBlocksLeft, OnlyTheExactSandBlockNameIsLeftOut) {
    TestGame game;
    PlayLevel* level = game.addLevel(0);
    game.place(level, "sandBlock", true, 0);
    game.place(level, "sandBlockHard", true, 0);
    game.place(level, "blockBlue", true, 0);
    game.place(level, "post", false, 0);
    game.place(level, "blockGold", true, 0)->active = false;
    EXPECT_EQ(game.blocksLeft(), 2);
}

TEST(GameRegions, NamesAreExactAndLowerCase) {
    TestGame game;
    // A name that matches none of the five regions, be it in another case or empty, gives 5, one
    // past the last region.
    const std::pair<const char*, int> cases[] = {{"forest", 0}, {"snow", 1}, {"desert", 2},
                                                 {"jungle", 3}, {"sky", 4},  {"Forest", 5},
                                                 {"", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(game.regionIndex(String(c.first)), c.second) << c.first;
}

// Levels are numbered from 0 inside and from 1 on the screen, so level 11 reads 12. The expected
// text is split into several literals because a hex escape takes in every hex digit that follows:
// the digits of the number would otherwise be read as part of the byte before them.
TEST(GameLevelCaption, IsTheGbkLevelNumberInBothModesOnly) {
    TestGame game;
    String out;
    game.mode = 0;
    game.levelCaption(11, out);
    EXPECT_STREQ(out.c_str(),
                 "\xb5\xda"
                 "12"
                 "\xb9\xd8");  // 第12关
    game.mode = 1;
    game.levelCaption(0, out);
    EXPECT_STREQ(out.c_str(),
                 "\xb5\xda"
                 "1"
                 "\xb9\xd8");
    game.mode = 2;
    // The string still holds the caption of the call before, so a mode without a caption has to
    // empty it and not just leave it alone.
    game.levelCaption(0, out);
    EXPECT_STREQ(out.c_str(), "");
}

// A map with all its nodes and markers and 103 levels in mode 0. Nodes 0 to 51 make up the first
// page and nodes 52 to 102 the second, which is where the page limits in the tests below come
// from.
class GameMap : public ::testing::Test {
protected:
    void SetUp() override {
        Menu* map = game.addMenu(Game::kMapMenu, false, false);
        for (int i = 0; i < Game::kMapNodeLimit; ++i) {
            // All nodes carry the same action, so the tests reach a node by its index in the
            // widgets and pass the hover and leave names themselves.
            game.widgets.mapNodes[i] = game.addButton(map, 10, 10, "level: 0");
            game.widgets.mapProgressMarkers[i] = game.addButton(map, 10, 10, "");
            game.widgets.mapGemMarkers[i] = game.addButton(map, 10, 10, "");
            game.widgets.mapAceMarkers[i] = game.addButton(map, 10, 10, "");
        }
        for (int i = 0; i < 103; ++i)
            game.addLevel(0);
    }
    TestGame game;
};

// Page 1 holds nodes 52 to 102. With 60 as the highest level, node 60 is still open and 61 is the
// first one shown but disabled. A marker needs three things at once: its flag, a node on this page
// and a level that is not locked.
TEST_F(GameMap, RefreshShowsThePageAndLocksLevelsPastTheHighest) {
    game.highestLevels[0] = 60;
    // The one flag of the three that may show its marker: level 55 is on the page and below the
    // highest.
    game.setLevelFlag(Game::kAllGemsBlock, 0, 55, true);
    game.setLevelFlag(Game::kBeatAceBlock, 0, 70, true);  // past the highest
    game.setLevelFlag(Game::kAllGemsBlock, 0, 3, true);   // on the other page
    game.mapPage = 1;
    // Switched on beforehand so that the refresh has to hide them; left alone, the check at the
    // end could pass without the refresh doing anything.
    for (int i = 0; i < Game::kMapNodeLimit; ++i)
        game.widgets.mapProgressMarkers[i]->setVisible(true);
    game.refreshMapNodes();

    struct Case {
        int node;
        bool shown, disabled, gems, ace;
    } cases[] = {
        {0, false, false, false, false},  {3, false, false, false, false},
        {51, false, false, false, false}, {52, true, false, false, false},
        {55, true, false, true, false},   {60, true, false, false, false},
        {61, true, true, false, false},   {70, true, true, false, false},
        {102, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(game.widgets.mapNodes[c.node]->visible, c.shown);
        // A hidden node's disabled state is left open on purpose, since nothing shows it.
        if (c.shown) {
            EXPECT_EQ(game.widgets.mapNodes[c.node]->disabled, c.disabled);
        }
        EXPECT_EQ(game.widgets.mapGemMarkers[c.node]->visible, c.gems);
        EXPECT_EQ(game.widgets.mapAceMarkers[c.node]->visible, c.ace);
        EXPECT_FALSE(game.widgets.mapProgressMarkers[c.node]->visible);
    }
}

TEST_F(GameMap, NodesPastTheModesLevelsAreAbsentEvenUnderAHighHighestLevel) {
    // Breakout has fewer levels than the map has nodes; its highest level
    // counts finished levels, so it may equal the list's length.
    for (int i = 0; i < 5; ++i)
        game.addLevel(1);
    game.mode = 1;
    // With five levels, numbered 0 to 4, a highest level of 5 would by itself open node 5, which
    // has no level behind it. The number of levels has to limit the nodes as well.
    game.highestLevels[1] = 5;
    game.refreshMapNodes();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(game.widgets.mapNodes[i]->visible) << i;
    for (int i = 5; i < 52; ++i)
        EXPECT_FALSE(game.widgets.mapNodes[i]->visible) << i;
}

// Level 51 is the last of the first page and raises nothing; level 52 raises the event once. The
// comparison takes in the whole list, so an extra page turn fails too.
TEST_F(GameMap, SelectingTheFirstLevelOfTheSecondPageTurnsTheMap) {
    game.selectLevel(51);
    game.selectLevel(52);
    EXPECT_EQ(game.namedEvents, std::vector<std::string>{"map next"});
}

// With level 4 next, nodes 0 to 3 get a progress marker, and node 4 gives way to the play marker,
// which takes over its position. Node 5 stays in view, while node 52 belongs to the other page.
TEST_F(GameMap, ProgressMarksPlayedLevelsAndPutsTheMarkerOnTheNextOne) {
    Menu* map = game.menu(Game::kMapMenu);
    game.widgets.mapPlayMarker = game.addButton(map, 0, 0, "");
    game.widgets.mapNodes[4]->setPosition(123, 45);
    game.levelToPlay = 4;
    game.showMapProgress();
    // The map takes no input while it only shows the progress.
    EXPECT_FALSE(map->acceptsInput);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(game.widgets.mapProgressMarkers[i]->visible) << i;
    EXPECT_FALSE(game.widgets.mapNodes[4]->visible);
    EXPECT_TRUE(game.widgets.mapPlayMarker->visible);
    EXPECT_EQ(game.widgets.mapPlayMarker->x, 123);
    EXPECT_EQ(game.widgets.mapPlayMarker->y, 45);
    // The marker must stand on the node at once, with no movement towards it left over.
    EXPECT_TRUE(game.widgets.mapPlayMarker->atTarget());
    EXPECT_TRUE(game.widgets.mapNodes[5]->visible);
    EXPECT_FALSE(game.widgets.mapNodes[52]->visible);
    // Level 4 has no intro text, so the caption ends after the colon.
    EXPECT_STREQ(game.mapCaption.c_str(),
                 "\xb5\xda"
                 "5"
                 "\xb9\xd8: ");
}

// Level 7 has two intro lines and shows the first with three dots after it, level 8 has one and
// shows it bare, and level 9 has none and ends after the colon.
TEST_F(GameMap, HoverCaptionTakesTheFirstLineAndMarksMore) {
    game.levels[0][7]->addIntroText("Alpha");
    game.levels[0][7]->addIntroText("Beta");
    game.levels[0][8]->addIntroText("Gamma");
    const std::pair<const char*, const char*> cases[] = {
        {"level: 7",
         "\xb5\xda"
         "8"
         "\xb9\xd8: Alpha..."},
        {"level: 8",
         "\xb5\xda"
         "9"
         "\xb9\xd8: Gamma"},
        {"level: 9",
         "\xb5\xda"
         "10"
         "\xb9\xd8: "},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(game.handleHoverEvent(String(c.first)));
        EXPECT_STREQ(game.mapCaption.c_str(), c.second);
    }
    // Names that are not a level's are reported as not handled, so that the caller can tell them
    // apart.
    EXPECT_FALSE(game.handleHoverEvent(String("menu")));
    EXPECT_TRUE(game.handleLeaveEvent(String("level: 7")));
    EXPECT_STREQ(game.mapCaption.c_str(), "");
    // The match on the name is case-sensitive.
    EXPECT_FALSE(game.handleLeaveEvent(String("Level: 7")));
}

}  // namespace

namespace {

TEST(GameScroll, ShiftingTheParchmentLeavesTheCacheOnlyAtRest) {
    TestGame game;
    gametest::addImages({"parchment"}, 40);
    Menu* scroll = game.addMenu(Game::kScrollMenu, false, false);
    // Fills every part and theme, because showing and hiding themes goes through all of these
    // buttons.
    for (auto& part : game.widgets.scrollThemes)
        for (Button*& theme : part)
            theme = scroll->addButton(0, 0, "parchment", nullptr, nullptr, nullptr, "");
    game.backdropValid = true;
    // 50 on a picture 40 pixels high leaves 10, and the sprite's source rectangle must start at
    // the same 10.
    game.shiftScroll(50);  // wraps around the 40-pixel picture
    EXPECT_EQ(game.scrollOffset(), 10);
    EXPECT_FALSE(game.backdropValid);
    EXPECT_EQ(game.widgets.scrollThemes[2][6]->currentSprite()->sourceRect().top, 10);

    // Play puts the parchment back at rest.
    game.backdropValid = true;
    // Play is entered from the level start with the offset still at 10, so the 0 below comes from
    // the switch.
    game.currentStateIndex = Game::kLevelStartState;
    game.switchState(Game::kPlayState);
    EXPECT_EQ(game.scrollOffset(), 0);
    game.backdropValid = true;
    // A full picture height brings the offset from 0 back to 0. The picture looks the same as
    // before, so the cached backdrop may stay.
    game.shiftScroll(40);
    EXPECT_TRUE(game.backdropValid);

    game.showScrollTheme(3);
    for (int theme = 0; theme < Game::kScrollThemes; ++theme)
        for (auto& part : game.widgets.scrollThemes)
            EXPECT_EQ(part[theme]->visible, theme == 3) << theme;
    // Only theme 3 needs a look, as the loop above has shown the others to be hidden already.
    game.hideScrollThemes();
    for (auto& part : game.widgets.scrollThemes)
        EXPECT_FALSE(part[3]->visible);
}

// Play, level start and pause use the theme of the region, here 2. Choosing or showing the normal
// map uses 5, and the other screens listed use 6 whatever the region is.
TEST(GameScroll, TheThemeFollowsTheScreen) {
    TestGame game;
    game.region = 2;
    const std::pair<int, int> cases[] = {
        {Game::kPlayState, 2},          {Game::kLevelStartState, 2},
        {Game::kPauseState, 2},         {Game::kMapChooseNormalState, 5},
        {Game::kMapShowNormalState, 5}, {Game::kMapChooseBreakoutState, 6},
        {Game::kMainMenuState, 6},      {Game::kUploadScoreState, 6},
    };
    for (const auto& c : cases) {
        game.currentStateIndex = c.first;
        EXPECT_EQ(game.currentScrollTheme(), c.second) << c.first;
    }
}

TEST(GameMenuButton, OffOnTheMenuScreensGameOverAndUnderEndGame) {
    struct Case {
        int state;
        // Matters while a delayed switch or a snapshot transition is under way: the button then
        // follows the screen being switched to, so it goes off before that screen is reached.
        int target;
        bool endGameUp;
        bool enabled;
    } cases[] = {
        {Game::kPlayState, 9, false, true},
        {Game::kPlayState, 9, true, false},
        {Game::kMainMenuState, 9, false, false},
        {Game::kMapChooseNormalState, 9, false, false},
        {Game::kMapChooseBreakoutState, 9, false, false},
        {Game::kMapShowNormalState, 9, false, true},
        {Game::kGameOverState, 9, false, false},
        {Game::kDelayedSwitchState, Game::kMapChooseNormalState, false, false},
        {Game::kDelayedSwitchState, Game::kMapShowNormalState, false, true},
        {Game::kSnapshotTransitionState, Game::kMainMenuState, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " to " + std::to_string(c.target));
        // A new game for each row, so neither the button's state nor a target set on a state
        // carries over to the next.
        TestGame game;
        Menu* sidebar = game.addMenu(Game::kSidebarMenu, false, false);
        game.widgets.menuButton = game.addButton(sidebar, 95, 240, "menu");
        // The End Game menu exists in every row; the last argument decides whether it is up.
        game.addMenu(Game::kEndGameMenu, true, true, !c.endGameUp);
        game.currentStateIndex = c.state;
        game.state(c.state)->target = c.target;
        game.updateMenuButton();
        EXPECT_EQ(game.widgets.menuButton->disabled, !c.enabled);
    }
}

// The play field asks for the tally and the help by name; the Game answers
// from its own state and menu numbers.
TEST(GamePlayHost, TheTallyAndTheHelpAreTheGamesOwn) {
    TestGame game;
    game.makePlayfield();
    game.addLevel(0);
    Menu* help = game.addMenu(Game::kHelpMenu, true, true, true);
    PlayHost* host = PlayHost::instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->helpMenu(), help);
    for (int i = 0; i < Game::kStateCount; ++i) {
        // The host has to look at the current state on each call, since the index changes under it
        // here without a switch.
        game.currentStateIndex = i;
        EXPECT_EQ(host->tallyShown(), i == Game::kFanfareState) << i;
    }
    // A mode's first level brings the help in when play starts.
    game.currentStateIndex = Game::kLevelStartState;
    // The help was added hidden and starts to slide in, which is why the state checked is sliding
    // in and not shown.
    game.playfield()->startPlay();
    EXPECT_EQ(help->state, Menu::kSlidingIn);
}

TEST_F(GameMap, BreakoutProgressHidesNodesPastItsOwnLevels) {
    for (int i = 0; i < 8; ++i)
        game.addLevel(1);
    game.mode = 1;
    game.levelToPlay = 2;
    // All nodes are made visible first, so the nodes past the eight levels have to be hidden by
    // the call itself. Node 2 is left out of the checks below because the level to play gives way
    // to the marker.
    for (int i = 0; i < Game::kMapNodeLimit; ++i)
        game.widgets.mapNodes[i]->setVisible(true);
    game.showMapProgress();
    for (int i = 3; i < 8; ++i)
        EXPECT_TRUE(game.widgets.mapNodes[i]->visible) << i;
    for (int i = 8; i < 52; ++i)
        EXPECT_FALSE(game.widgets.mapNodes[i]->visible) << i;
}

}  // namespace
