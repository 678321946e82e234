// The screen states' own steps: the tally, the trophy's fireworks, the
// attract sequence, level start and the snapshot transition's way out.

#include "game/states/screen_states.h"
#include "engine/core/random.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/spout.h"
#include "engine/playfield_base.h"
#include "engine/text/text_label.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "tests/game/test_game.h"
#include "tests/support/play/scripted_play.h"
#include "world/effects/popup.h"
#include "world/entities/entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using gametest::TestGame;

namespace {

// Puts a TestGame into a chosen situation and checks what a screen state does on entry, during
// updates and on leaving. Where a switch is tested, currentStateIndex is written directly to name
// the state being left, then switchState enters the one under test; the levels, menus and clocks
// that entry reads must be in place before that call. Time is fed by hand, as set values or kStep
// ticks, so limits can be checked to within a step or two. The closing test compares the whole
// state table with fixed values.
constexpr float kStep = App::kStep;

// Mode 0 earns 500 for the level and mode 1 nothing; beating the level's 30 seconds adds 250 in
// either. So a clock of 10 gives 500 + 250 = 750 in mode 0 and 250 in mode 1. A clock of exactly
// 30 earns no ace bonus, which pins the comparison as strict.
TEST(TallyState, BonusesFollowTheModeAndTheAceTime) {
    struct Case {
        int mode;
        float clock;
        int bonus;
    } cases[] = {{0, 10.0f, 750}, {0, 30.0f, 500}, {0, 45.0f, 500}, {1, 10.0f, 250}, {1, 30.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.clock));
        TestGame game;
        game.addLevel(c.mode, 30);
        game.addLevel(c.mode, 30);
        game.mode = c.mode;
        game.levelClock = c.clock;
        game.currentStateIndex = Game::kPlayState;
        game.switchState(Game::kFanfareState);
        // The score is read straight after the switch, with no update between: the bonus must be
        // added on entering the state.
        EXPECT_EQ(game.score(), c.bonus);
    }
}

TEST(TallyState, OutroLinesRiseFurtherApartAndTheSparkleStarts) {
    ScriptedPlay::defineSpouts({"sparkle"});
    for (int lines : {0, 3}) {
        SCOPED_TRACE(lines);
        TestGame game;
        game.makePlayfield();
        PlayLevel* level = game.addLevel(0);
        game.addLevel(0);
        for (int i = 0; i < lines; ++i)
            level->addOutroText("line");
        Menu* results = game.addMenu(Game::kLevelResultsMenu, false, false, true);
        game.currentStateIndex = Game::kPlayState;
        game.switchState(Game::kFanfareState);

        EXPECT_EQ(results->state, Menu::kSlidingIn);
        // A mismatch has to end the test here, since the loop below fetches effects by index.
        // Without outro lines the layer must stay empty.
        ASSERT_EQ(game.effectLayer()->effectCount(), lines);
        int y = 180;
        for (int i = 0; i < lines; ++i) {
            auto* caption = static_cast<Popup*>(game.effectLayer()->effect(i));
            // The gap grows with the line number. With labels 20 high the lines stand at 180, 180
            // + 24 = 204 and 204 + 2 * 24 = 252.
            if (i > 0)
                y += i * (caption->label->height() + 4);
            EXPECT_EQ(caption->position.x, 420.0f);
            EXPECT_EQ(caption->position.y, static_cast<float>(y)) << i;
            EXPECT_TRUE(caption->accelerated);
            EXPECT_FALSE(caption->fade);
            EXPECT_EQ(caption->delay, 2.0f);
            EXPECT_EQ(caption->acceleration.y, -100.0f);
            EXPECT_EQ(caption->duration, 8.0f);
        }
        // Expected for no lines as well as for three: the sparkle does not depend on the outro
        // text.
        EXPECT_EQ(game.playfield()->effectLayer()->emitterCount(), 1);
    }
    // Both rounds of the loop share the spout definitions, so they are dropped after it, not
    // inside it.
    SpoutXMLHandler::destroyInstance();
}

// The highest level becomes index + 1 if that is more than it was: index 2 raises 2 to 3, while
// index 1 gives 2 and changes nothing. Of the three levels index 2 is the last, so there the
// results menu stays hidden.
TEST(TallyState, TheLastLevelBringsNoResultsMenuAndOnlyTheHighestIsRaised) {
    struct Case {
        int index, highestBefore, highestAfter;
        bool last;
    } cases[] = {{2, 2, 3, true}, {1, 2, 2, false}, {0, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TestGame game;
        for (int i = 0; i < 3; ++i)
            game.addLevel(0);
        Menu* results = game.addMenu(Game::kLevelResultsMenu, false, false, true);
        game.currentLevelIndex = c.index;
        game.highestLevels[0] = c.highestBefore;
        game.currentStateIndex = Game::kPlayState;
        game.switchState(Game::kFanfareState);
        EXPECT_EQ(game.highestLevel(0), c.highestAfter);
        EXPECT_EQ(results->state, c.last ? Menu::kHidden : Menu::kSlidingIn);
    }
}

// A launch needs four things at once: at least half a second in the state, less than 12.5 seconds,
// over a second since the last launch, and fewer than five fireworks alive. The cases that expect
// no launch each break one of them.
TEST(TrophyState, FireworksStartOncePerSecondUpToFiveUntilTwelveAndAHalf) {
    struct Case {
        const char* name;
        float secondsBefore;
        float sinceLaunch;
        int alive;
        int after;
    } cases[] = {
        {"a fifth after a second", 12.4f, 1.01f, 4, 5},
        {"not within the second", 12.4f, 0.95f, 4, 4},
        {"never a sixth", 5.0f, 2.0f, 5, 5},
        {"none from 12.5 s", 12.5f, 2.0f, 4, 4},
        {"none before half a second", 0.4f, 2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        auto* trophy = static_cast<BigFanfareState*>(game.state(Game::kBigFanfareState));
        game.currentStateIndex = Game::kBigFanfareState;
        trophy->seconds = c.secondsBefore;
        trophy->fanfarePlayed = true;
        game.clock = 100.0f;
        // The last launch is a time on the game clock, not a countdown: 100 - 1.01 = 98.99 is just
        // over a second ago.
        trophy->lastLaunch = game.clock - c.sinceLaunch;
        for (int i = 0; i < c.alive; ++i)
            trophy->fireworks.push(new Mortar(5));
        trophy->update(kStep);
        EXPECT_EQ(trophy->fireworks.size(), c.after);
    }
}

// A preview level with an entity stays for 4 seconds, one without for 1.2. The cursor goes 0, 1, 3
// and then to the end, passing over the unfilled entry 2 and entry 4, whose level index 7 does not
// exist.
TEST(AttractState, SwitchesAfterFourSecondsWithMonstersAndOneAndAHalfWithout) {
    TestGame game;
    game.makePlayfield();
    PlayLevel* monsters = game.addLevel(0);
    monsters->addEntity(new Entity);
    game.addLevel(0);
    game.setPreviewLevel(0, 0, 0);
    game.setPreviewLevel(1, 0, 1);
    game.setPreviewLevel(3, 0, 0);  // entry 2 is never filled
    game.setPreviewLevel(4, 0, 7);  // names no level
    game.setMode(0);
    game.previewCursor = 0;
    game.currentStateIndex = Game::kDelayedSwitchState;
    game.switchState(Game::kDemoState);

    std::vector<std::pair<int, float>> shown;  // preview entry, clock at the switch
    // Ends at the first named event; the step cap keeps a sequence that never finishes from
    // hanging the test.
    for (int step = 0; step < 400 && game.namedEvents.empty(); ++step) {
        game.clock += kStep;
        const int before = game.previewCursor;
        game.update(kStep);
        if (game.previewCursor != before)
            shown.emplace_back(game.previewCursor, game.clock);
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, 1);
    EXPECT_GT(shown[0].second, 4.0f);
    // The switch comes on a whole step, so the upper bound leaves two steps of slack.
    EXPECT_LT(shown[0].second, 4.0f + 2 * kStep);
    EXPECT_EQ(shown[1].first, 3);
    EXPECT_GT(shown[1].second - shown[0].second, 1.2f);
    EXPECT_LT(shown[1].second - shown[0].second, 1.2f + 2 * kStep);
    // Running out of entries leaves the cursor at kPreviewEntries, and the "menu" event is raised
    // once.
    EXPECT_EQ(shown[2].first, Game::kPreviewEntries);
    EXPECT_EQ(game.namedEvents, std::vector<std::string>{"menu"});
    EXPECT_EQ(game.score(), 0);
}

// The search includes the entry it starts from, so 6 finds 6 but 7 finds nothing. kPreviewEntries,
// one past the last valid index, means none was found.
TEST(AttractState, TheFirstEntryShownIsTheFirstFilledOne) {
    TestGame game;
    game.addLevel(1);
    EXPECT_EQ(game.findPreviewEntry(0), Game::kPreviewEntries);
    game.setPreviewLevel(6, 1, 0);
    EXPECT_EQ(game.findPreviewEntry(0), 6);
    EXPECT_EQ(game.findPreviewEntry(6), 6);
    EXPECT_EQ(game.findPreviewEntry(7), Game::kPreviewEntries);
}

// The tooltip menu starts out shown and holds the state back: the first update must change
// nothing. Once it is hidden, the next update starts play and enables the menu button.
TEST(LevelStartState, WaitsForDialogsThenStartsPlayWithTheMenuButton) {
    TestGame game;
    game.addLevel(0);
    Menu* sidebar = game.addMenu(Game::kSidebarMenu, false, false);
    game.widgets.menuButton = game.addButton(sidebar, 95, 240, "menu");
    game.widgets.menuButton->setDisabled(true);
    Menu* tooltip = game.addMenu(Game::kTooltipMenu, true, true);
    game.currentStateIndex = Game::kSnapshotTransitionState;
    game.switchState(Game::kLevelStartState);
    ScreenState* start = game.currentState();
    start->update(kStep);
    EXPECT_EQ(game.currentStateIndex, Game::kLevelStartState);
    tooltip->state = Menu::kHidden;
    start->update(kStep);
    EXPECT_EQ(game.currentStateIndex, Game::kPlayState);
    EXPECT_FALSE(game.widgets.menuButton->disabled);
}

TEST(SnapshotState, TheWayOutDependsOnTheTarget) {
    struct Case {
        int target;
        int wipe;
    } cases[] = {{Game::kMainMenuState, Game::kWipeRollOut},
                 {Game::kBigFanfareState, Game::kWipeDone},
                 {Game::kLevelStartState, Game::kWipeOpen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        TestGame game;
        game.addLevel(0);
        game.addLevel(0);
        game.currentStateIndex = Game::kPlayState;
        // The target belongs to the transition state and must be set before the switch, as it
        // decides both the next state and the wipe used on leaving.
        game.state(Game::kSnapshotTransitionState)->target = c.target;
        game.switchState(Game::kSnapshotTransitionState);
        EXPECT_EQ(game.wipeKind, Game::kWipeClose);
        ScreenState* transition = game.currentState();
        EXPECT_TRUE(transition->showsPlayfield());
        // Exactly 1.5 seconds is not yet enough; the single step after it carries the time past
        // the limit and makes the switch.
        transition->update(1.5f);
        EXPECT_EQ(game.currentStateIndex, Game::kSnapshotTransitionState);
        transition->update(kStep);
        EXPECT_EQ(game.currentStateIndex, c.target);
        EXPECT_EQ(game.wipeKind, c.wipe);
    }
}

// Both arrays are indexed by state id and need an entry for each state, so adding or reordering
// states means changing them together. A menu index of 39 stands for no menu, as the hasMenu check
// shows.
TEST(StateTable, MenusAndPlayFieldFlagsOfTheTwentyStates) {
    TestGame game;
    const int menus[] = {39, 1, 8, 8, 8, 8, 39, 39, 39, 39, 16, 39, 17, 26, 10, 39, 18, 3, 28, 30};
    const bool field[] = {false, false, false, false, false, false, false, false, true,  true,
                          true,  true,  true,  false, false, true,  false, true,  false, false};
    for (int i = 0; i < Game::kStateCount; ++i) {
        SCOPED_TRACE(i);
        ScreenState* s = game.state(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->id(), i);
        EXPECT_EQ(s->menuIndex, menus[i]);
        EXPECT_EQ(s->hasMenu, menus[i] != 39);
        EXPECT_EQ(s->target, 9);
        EXPECT_EQ(s->previousIndex, 9);
        EXPECT_EQ(s->showsPlayfield(), field[i]);
    }
    // An index just past the last state must give false rather than read beyond the table.
    EXPECT_FALSE(stateShowsPlayfield(game, 20));
}

}  // namespace
