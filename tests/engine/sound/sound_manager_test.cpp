// The sound manager against a recording audio kit: sounds, scripts, music,
// volumes and where sound bytes come from.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/files/resource_archive.h"
#include "engine/sound/sound_manager.h"
#include "platform/message_box.h"
#include "tests/support/sound_test_support.h"

namespace {

namespace fs = std::filesystem;
using soundtest::RecordingKit;
using soundtest::writeFile;
using testsupport::ScratchFolder;

// Gives a test its own recording kit, scratch folder and manager. The helpers write tone and
// definition files and load them into the manager; the sounds then call the kit, which logs those
// calls as text, and played() turns the log back into logical names. Audio start and the two
// volumes are shared by the whole process, so SetUp puts them into a known state.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installing a kit hands back the one in place before, which TearDown needs to restore. It
        // must come before startAudio(), which opens whichever kit is installed.
        previousKit_ = platform::installAudioKit(&kit);
        // Audio is opened once in a run, so without this call startAudio() would do nothing from
        // the second test on.
        SoundManager::forgetAudioStart();
        SoundManager::startAudio();
        setSoundVolume(64);
        setMusicVolume(64);
        platform::clearShownMessageBoxes();
        // Clearing comes last, so that the calls made by opening the kit and setting the volumes
        // don't count in a test that expects an empty or exact log.
        kit.calls.clear();
    }

    void TearDown() override {
        // The manager goes first, while the recording kit is still open and installed, so any
        // calls its sounds make as they are destroyed still reach that kit and not the restored
        // one.
        manager.reset();
        SoundManager::stopAudio();
        platform::installAudioKit(previousKit_);
    }

    // A tone file in the test's folder; returns its path.
    std::string toneFile(const std::string& name, int rate = 22050) {
        const fs::path path = folder.file(name + ".wav");
        // 2205 frames at the default rate last 0.1 seconds, the length that the delayLengthOf
        // cases and the mixing loops count on. A second call with the same name overwrites the
        // file.
        writeFile(path, soundtest::makeToneWav(2205, rate));
        return path.string();
    }

    // Reads the definitions given (without the root element) into the manager.
    void define(const std::string& body, SoundManager* into = nullptr) {
        // The number gives each call a file of its own. Definitions add up over several calls on
        // one manager, and a name given again replaces the earlier one, so a test can build its
        // setup in stages.
        const fs::path path = folder.file("sounds" + std::to_string(files_++) + ".xml");
        writeFile(path, "<sounds>\n" + body + "\n</sounds>\n");
        (into ? into : manager.get())->loadDefinitions(path.string().c_str());
    }

    // Sounds a, b, c, x and y, each its own tone file.
    void defineFiveSounds() {
        std::string body;
        for (const char* name : {"a", "b", "c", "x", "y"})
            body += "<sound logicalName=\"" + std::string(name) + "\" fileName=\"" +
                    toneFile(name) + "\"/>\n";
        define(body);
    }

    // The logical names of the sounds started since the calls were cleared.
    std::vector<std::string> played(SoundManager* from = nullptr) {
        // The log names samples and not sounds, so each sample number is looked up among the
        // manager's sounds. Names outside the list below are dropped without notice: a test using
        // others, such as "p" or "noise", has to look at the kit's calls itself.
        SoundManager* m = from ? from : manager.get();
        std::vector<std::string> names;
        for (const std::string& call : kit.callsStarting("play ")) {
            // Five characters skip "play ", and stoi stops at the first character after the
            // number, so whatever follows the sample in the call doesn't matter.
            const int sample = std::stoi(call.substr(5));
            for (const char* name : {"a", "b", "c", "x", "y", "m", "n"})
                if (m->findSound(name) && m->findSound(name)->sample() == sample)
                    names.push_back(name);
        }
        return names;
    }

    RecordingKit kit;
    ScratchFolder folder{"sound-manager"};
    // Made together with the fixture and so before SetUp installs the kit; the sounds are defined
    // later, when audio is already open.
    std::unique_ptr<SoundManager> manager = std::make_unique<SoundManager>();

private:
    platform::AudioKit* previousKit_ = nullptr;
    int files_ = 0;
};

using Names = std::vector<std::string>;

// ------------------------------------------------------------ scripts

TEST_F(SoundTest, ScriptEventsFireStrictlyPastTheirAccumulatedDelays) {
    defineFiveSounds();
    // One update: the time it adds, the sounds it must start, in order, and the scripts left
    // running after it.
    struct Step {
        float dt;
        Names fired;
        int running;
    };
    struct Case {
        const char* loop;
        std::vector<Step> steps;
    };
    // The delays add up to starts of 0, 0.5 and 1.0. At 0.5 exactly b doesn't fire yet; it does at
    // 0.625, and c at 1.125 instead of 1.0. All these times are exact in binary, so the
    // comparisons at the boundary are not blurred by rounding.
    const Case cases[] = {
        {"",
         {{0.25f, {"a"}, 1},
          {0.25f, {}, 1},
          {0.125f, {"b"}, 1},
          {0.375f, {}, 1},
          // Removed in the very update in which its last event fires.
          {0.125f, {"c"}, 0},
          {1.0f, {}, 0}}},
        {" loop=\"true\"",
         {{0.25f, {"a"}, 1},
          {0.25f, {}, 1},
          {0.125f, {"b"}, 1},
          {0.375f, {}, 1},
          // 1.125 fires c, then the time drops by 1.0 and a fires again.
          {0.125f, {"c", "a"}, 1},
          {0.375f, {}, 1},
          {0.125f, {"b"}, 1}}},
    };
    for (const Case& c : cases) {
        define(std::string("<soundScript name=\"s\"") + c.loop +
               "><soundEvent name=\"a\" delay=\"0\"/><soundEvent name=\"b\" delay=\"0.5\"/>"
               "<soundEvent name=\"c\" delay=\"0.5\"/></soundScript>");
        // The looping case would otherwise go on running beside whatever is started next, and the
        // running counts would be too high.
        manager->stopAll();
        manager->runScript("s");
        float time = 0;
        for (const Step& step : c.steps) {
            kit.calls.clear();
            // This sum serves the failure messages; the script keeps its own time.
            time += step.dt;
            manager->updateScripts(step.dt);
            EXPECT_EQ(played(), step.fired) << "loop" << c.loop << " at " << time;
            EXPECT_EQ(manager->runningScriptCount(), step.running)
                << "loop" << c.loop << " at " << time;
        }
    }
}

// The script's last start is 0, so taking the script's length off the time would leave it
// unchanged and the event due again at once. One firing per update is the limit. The log is not
// cleared between updates, so the count equals the update number.
TEST_F(SoundTest, LoneZeroDelayLoopingEventFiresOncePerUpdate) {
    defineFiveSounds();
    define("<soundScript name=\"tick\" loop=\"yes\"><soundEvent name=\"x\"/></soundScript>");
    manager->runScript("tick");
    for (int update = 1; update <= 5; ++update) {
        manager->updateScripts(0.033f);
        EXPECT_EQ(played().size(), static_cast<size_t>(update));
    }
    EXPECT_EQ(manager->runningScriptCount(), 1);
}

TEST_F(SoundTest, LoopingScriptWhoseLastStartIsNotPositiveDoesNotSpin) {
    defineFiveSounds();
    struct Case {
        const char* events;
        size_t perUpdate;
    };
    // With these starts, taking the last start off the time can't end the loop. A start of -1,
    // also reached by -0.5 twice, would push the time up. 1e-30 is above zero, but 0.033 - 1e-30
    // is still 0.033 in a float.
    const Case cases[] = {
        {"<soundEvent name=\"x\" delay=\"-1\"/>", 1},
        {"<soundEvent name=\"x\" delay=\"-0.5\"/><soundEvent name=\"y\" delay=\"-0.5\"/>", 2},
        {"<soundEvent name=\"x\" delay=\"1e-30\"/>", 1},
    };
    for (const Case& c : cases) {
        define(std::string("<soundScript name=\"neg\" loop=\"true\">") + c.events +
               "</soundScript>");
        manager->stopAll();
        manager->runScript("neg");
        for (int update = 0; update < 3; ++update) {
            // The log is cleared here so that perUpdate is the count for a single update: one
            // sound per event in the script.
            kit.calls.clear();
            manager->updateScripts(0.033f);  // returns at all: the point of the test
            EXPECT_EQ(played().size(), c.perUpdate) << c.events;
        }
    }
}

// Both events name the script they belong to. The definition is kept with both references dropped,
// and the two refusals together give a single message box.
TEST_F(SoundTest, ScriptStartingItselfIsRefusedAndReportedOnce) {
    defineFiveSounds();
    define(
        "<soundScript name=\"echo\" loop=\"true\">"
        "<soundEvent name=\"x\" script=\"echo\"/><soundEvent script=\"echo\" delay=\"0.1\"/>"
        "</soundScript>");
    const std::vector<platform::MessageBoxRecord> boxes = platform::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("echo"), std::string::npos);
    const SoundScript* echo = manager->findScript("echo");
    ASSERT_NE(echo, nullptr);
    for (int i = 0; i < echo->events.size(); ++i)
        EXPECT_EQ(echo->events.at(i)->script, nullptr);

    // Ten steps of 0.05 take the script round its 0.1 second loop several times. Had a reference
    // to itself survived, each firing would have added another running copy and the count would
    // have passed 1.
    manager->runScript("echo");
    for (int update = 0; update < 10; ++update)
        manager->updateScripts(0.05f);
    EXPECT_EQ(manager->runningScriptCount(), 1);
    EXPECT_FALSE(played().empty());  // the event's own sound still plays
}

TEST_F(SoundTest, NestingThroughOthersIsSeen) {
    SoundScript a, b, c;
    // Builds the nesting directly on the objects, without definitions and their cycle check, since
    // the last step needs a loop that the definitions would refuse.
    auto nest = [](SoundScript& outer, SoundScript* inner) {
        SoundEvent* event = new SoundEvent;
        event->script = inner;
        outer.addEvent(event);
    };
    nest(a, &b);
    nest(b, &c);
    EXPECT_TRUE(a.reaches(&c));
    // A script counts as reaching itself, which lets one check cover both direct and indirect
    // self-starting.
    EXPECT_TRUE(a.reaches(&a));
    EXPECT_FALSE(c.reaches(&a));
    // Now a leads to b, b to c and c back to a, so a search that kept no record of the scripts
    // already visited would go round without end.
    nest(c, &a);  // a loop built by hand: the search still ends
    EXPECT_TRUE(c.reaches(&b));
}

TEST_F(SoundTest, WideNestingIsCheckedInLinearTime) {
    // Each script starts the one before it three times: the cycle check must
    // visit every definition once, not every path (3^39 of them) to it.
    std::string body = "<soundScript name=\"s0\"><soundEvent name=\"x\"/></soundScript>";
    // The scripts are written from the inside out, so that the name each one refers to is already
    // defined when it is read.
    for (int i = 1; i < 40; ++i) {
        const std::string inner = "s" + std::to_string(i - 1);
        body += "<soundScript name=\"s" + std::to_string(i) + "\">";
        for (int k = 0; k < 3; ++k)
            body += "<soundEvent script=\"" + inner + "\"/>";
        body += "</soundScript>";
    }
    define(body);
    const SoundScript* top = manager->findScript("s39");
    ASSERT_NE(top, nullptr);
    // The same pointer as findScript() gives: an event refers to the definition itself and not to
    // a copy, so the forty scripts stay forty objects however often they are nested.
    EXPECT_EQ(top->events.at(2)->script, manager->findScript("s38"));
    EXPECT_TRUE(top->reaches(manager->findScript("s0")));
    EXPECT_FALSE(manager->findScript("s0")->reaches(top));
    // Starting one script three times over is no cycle, so nothing may be reported.
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

TEST_F(SoundTest, NestedScriptsAdvanceInTheSamePass) {
    defineFiveSounds();
    define(
        "<soundScript name=\"inner\"><soundEvent name=\"y\"/></soundScript>"
        "<soundScript name=\"outer\"><soundEvent name=\"x\" script=\"inner\"/></soundScript>");
    manager->runScript("outer");
    // The inner script is appended to the running list while the outer one is being updated, and
    // the same pass reaches it with the same 0.033. As its start is 0 and firing needs a time past
    // that, y plays at once. Both scripts have then ended, which leaves a count of 0.
    manager->updateScripts(0.033f);
    EXPECT_EQ(played(), (Names{"x", "y"}));
    EXPECT_EQ(manager->runningScriptCount(), 0);
}

TEST_F(SoundTest, RedefinedScriptLeavesEarlierReferencesWorking) {
    defineFiveSounds();
    define(
        "<soundScript name=\"s\"><soundEvent name=\"x\"/></soundScript>"
        "<soundScript name=\"t\"><soundEvent script=\"s\"/></soundScript>");
    // The old definition must stay alive after the one below replaces it, because t's event and
    // this pointer still refer to it.
    SoundScript* heldByAnObstacle = manager->findScript("s");
    define("<soundScript name=\"s\"><soundEvent name=\"y\"/></soundScript>");
    EXPECT_NE(manager->findScript("s"), heldByAnObstacle);

    manager->runScript("t");
    // Running scripts are clones with a time of their own, so one definition can run several times
    // at once. The clone is handed over to the manager.
    manager->addRunningScript(heldByAnObstacle->clone());
    manager->runScript("s");
    // A script that ends is replaced by the last in the list, and the same place is then run
    // again. The list goes from t, old, new to t, old, new, nested when t fires; then nested, old,
    // new plays x; then new, old plays y; then old plays x. Removal in another way would change
    // this order.
    manager->updateScripts(0.033f);
    // t's clone of the old s is appended, then swapped into t's place when t
    // ends, and so runs before the two queued behind it.
    EXPECT_EQ(played(), (Names{"x", "y", "x"}));
}

TEST_F(SoundTest, EventAttributesAreRead) {
    defineFiveSounds();
    struct Expected {
        float start;
        int repeats, volume;
        bool fadeIn;
        const char* sound;
    };
    struct Case {
        const char* events;
        std::vector<Expected> expected;
    };
    // Starts are running sums of the delays, and negative ones count too: 0.25, then 0.75, then
    // 0.5. The length of a is 2205 / 22050 = 0.1. For fadeIn the attribute's presence decides, so
    // an empty value sets it. A volume that isn't a number falls back to 128, while 0 is kept as
    // given.
    const Case cases[] = {
        {"<soundEvent name=\"a\" delay=\"0.25\"/><soundEvent delay=\"0.5\"/><soundEvent "
         "delay=\"-0.25\"/>",
         {{0.25f, 0, 128, false, "a"}, {0.75f, 0, 128, false, ""}, {0.5f, 0, 128, false, ""}}},
        {"<soundEvent delayLengthOf=\"a\"/><soundEvent delay=\"0.2\" "
         "delayLengthOf=\"nosuchsound\"/>",
         {{0.1f, 0, 128, false, ""}, {0.4f, 0, 128, false, ""}}},
        {"<soundEvent name=\"b\" repeats=\"-1\" volume=\"200\"/><soundEvent repeats=\"3\" "
         "volume=\"0\"/>",
         {{0, -1, 200, false, "b"}, {0, 3, 0, false, ""}}},
        {"<soundEvent fadeIn=\"2\" name=\"c\"/><soundEvent fadeIn=\"\"/><soundEvent volume=\"x\"/>",
         {{0, 0, 128, true, "c"}, {0, 0, 128, true, ""}, {0, 0, 128, false, ""}}},
    };
    for (const Case& c : cases) {
        define(std::string("<soundScript name=\"p\">") + c.events + "</soundScript>");
        const SoundScript* script = manager->findScript("p");
        ASSERT_NE(script, nullptr);
        // An assertion and not an expectation, because the loop below indexes the events by the
        // expected count.
        ASSERT_EQ(script->events.size(), static_cast<int>(c.expected.size())) << c.events;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const SoundEvent* e = script->events.at(static_cast<int>(i));
            EXPECT_FLOAT_EQ(e->startTime, c.expected[i].start) << c.events << " #" << i;
            EXPECT_EQ(e->repeats, c.expected[i].repeats) << c.events << " #" << i;
            EXPECT_EQ(e->volume, c.expected[i].volume) << c.events << " #" << i;
            EXPECT_EQ(e->fadeIn, c.expected[i].fadeIn) << c.events << " #" << i;
            EXPECT_STREQ(e->soundName.c_str(), c.expected[i].sound) << c.events << " #" << i;
        }
    }
}

TEST_F(SoundTest, ScriptLoopsUnlessLoopIsExactlyFalse) {
    struct Case {
        const char* attribute;
        bool loops;
    };
    // Without the attribute a script doesn't loop. Once it is there, nothing but the exact
    // lower-case word "false" turns looping off: an empty value, "no" and "False" all leave it on.
    const Case cases[] = {
        {"", false},          {" loop=\"false\"", false}, {" loop=\"true\"", true},
        {" loop=\"\"", true}, {" loop=\"no\"", true},     {" loop=\"False\"", true}};
    for (const Case& c : cases) {
        define(std::string("<soundScript name=\"l\"") + c.attribute + "/>");
        ASSERT_NE(manager->findScript("l"), nullptr);
        EXPECT_EQ(manager->findScript("l")->loop, c.loops) << c.attribute;
    }
}

TEST_F(SoundTest, FiringAnEventPlaysThenSetsItsVolume) {
    defineFiveSounds();
    // The expected result of one firing. A soundVolume of -1 means that no volume has been given
    // to the Sound, and an event without a volume attribute leaves it that way: the event's
    // default of 128 is not passed on.
    struct Case {
        const char* sound;
        const char* attributes;
        Names played;
        bool volumeCall;  // a volume call right after the play
        int soundVolume;  // what the Sound keeps
        bool looped;
    };
    // In the fadeIn case nothing is played and no volume call is made, yet the Sound still records
    // the 30. 255 is accepted and 999 is not.
    const Case cases[] = {
        {"a", "", {"a"}, false, -1, false},
        {"b", " volume=\"200\"", {"b"}, true, 200, false},
        {"c", " repeats=\"-1\" volume=\"90\"", {"c"}, true, 90, true},
        {"x", " fadeIn=\"1\" volume=\"30\"", {}, false, 30, false},
        {"y", " volume=\"255\"", {"y"}, true, 255, false},
        // Past the volume's range: refused, the sound keeps its own.
        {"a", " volume=\"999\"", {"a"}, false, -1, false},
    };
    for (const Case& c : cases) {
        // A Sound keeps its volume after the event is over, so a new manager stands in for each
        // case. Otherwise an earlier case could leave its value behind where -1 is expected.
        manager = std::make_unique<SoundManager>();
        defineFiveSounds();
        define(std::string("<soundScript name=\"v\"><soundEvent name=\"") + c.sound + "\"" +
               c.attributes + "/></soundScript>");
        // Loading the sounds has already made calls; they must go so that the last entry of the
        // log belongs to the firing.
        kit.calls.clear();
        manager->runScript("v");
        manager->updateScripts(0.033f);
        EXPECT_EQ(played(), c.played) << c.sound;
        const Sound* sound = manager->findSound(c.sound);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->volume(), c.soundVolume) << c.sound;
        const std::vector<std::string> volumes = kit.callsStarting("volume");
        if (c.volumeCall) {
            ASSERT_EQ(volumes.size(), 1u) << c.sound;
            // The call carries the channel of the new play, so the volume can't be sent until the
            // play has given the sound that channel.
            EXPECT_EQ(volumes[0], "volume " + std::to_string(sound->channel()) + " " +
                                      std::to_string(c.soundVolume));
            EXPECT_EQ(kit.calls.back(), volumes[0]) << "the volume comes after the play";
        } else {
            EXPECT_TRUE(volumes.empty()) << c.sound;
        }
        EXPECT_EQ(kit.callsStarting("loop ").size(), c.looped ? 1u : 0u) << c.sound;
    }
}

TEST_F(SoundTest, StopAllEndsScriptsButNotTheirSounds) {
    defineFiveSounds();
    define(
        "<soundScript name=\"bed\"><soundEvent name=\"a\" repeats=\"-1\"/>"
        "<soundEvent name=\"b\" delay=\"5\"/></soundScript>");
    manager->runScript("bed");
    manager->updateScripts(0.033f);
    ASSERT_EQ(manager->runningScriptCount(), 1);
    manager->stopAll();
    EXPECT_EQ(manager->runningScriptCount(), 0);
    EXPECT_TRUE(manager->findSound("a")->isPlaying());
    // Ten seconds would be well past b's start of 5, so a script still alive would show up as a
    // second play.
    manager->updateScripts(10.0f);
    EXPECT_EQ(played(), (Names{"a"}));
}

TEST_F(SoundTest, UnknownNamesAndStrayElementsDoNothing) {
    defineFiveSounds();
    define(
        "<soundElement name=\"a\"/><soundEvent name=\"a\"/>"
        "<soundScript name=\"u\"><soundEvent name=\"nosuch\" script=\"nosuch\"/></soundScript>"
        "<sound fileName=\"nowhere.wav\"/><soundGroup/><soundElement name=\"a\"/>");
    // The definitions above hold events and elements outside any script or group, and a sound and
    // a group without a name. They must load without trouble, and what follows is to leave the log
    // empty.
    kit.calls.clear();
    manager->playSound("nosuch", 0);
    manager->playSound(nullptr, -1);
    manager->runScript("nosuch");
    manager->runScript("u");
    manager->updateScripts(0.1f);
    manager->playMusic("nosuch");
    EXPECT_TRUE(kit.calls.empty());
    EXPECT_EQ(manager->runningScriptCount(), 0);
    EXPECT_EQ(manager->findScript("u")->events.at(0)->script, nullptr);
    // The music's name is recorded even though no sound has it, so currentMusic() tells what was
    // asked for and isMusicPlaying() what is heard.
    EXPECT_STREQ(manager->currentMusic().c_str(), "nosuch");
    EXPECT_FALSE(manager->isMusicPlaying());
}

TEST_F(SoundTest, SoundOffSilencesEffectsButScriptsStillNest) {
    defineFiveSounds();
    define(
        "<soundScript name=\"inner\"><soundEvent name=\"y\" delay=\"1\"/></soundScript>"
        "<soundScript name=\"outer\"><soundEvent name=\"x\" script=\"inner\"/></soundScript>");
    // Switching sound off holds back the play but not the script's bookkeeping: outer fires,
    // starts inner and ends. Inner waits for its delay of 1, which makes the count 1.
    manager->setSoundOff(true);
    manager->playSound("a", 0);
    manager->runScript("outer");
    manager->updateScripts(0.1f);
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(manager->runningScriptCount(), 1);  // inner runs, silently
    manager->setSoundOff(false);
    manager->setMusicOff(true);
    manager->playMusic("a");
    EXPECT_TRUE(played().empty());
    // As with an unknown name, music that is switched off is still remembered as the current one.
    EXPECT_STREQ(manager->currentMusic().c_str(), "a");
}

TEST_F(SoundTest, PlayObserverSeesEveryRequest) {
    defineFiveSounds();
    std::vector<std::string> seen;
    // The observer is told before the name is looked up or the off switch is tested, so unknown
    // names, null and silenced requests all reach it. That is why seen and played differ at the
    // end: "b" was requested while sound was off.
    manager->setPlayObserver([&](const char* name, int loop) {
        seen.push_back(std::string(name ? name : "(null)") + " " + std::to_string(loop));
    });
    manager->playSound("a", 0);
    manager->playSound("nosuch", -1);
    manager->setSoundOff(true);
    manager->playSound("b", 0);
    manager->playSound(nullptr, 0);
    manager->setSoundOff(false);
    manager->setPlayObserver(nullptr);
    manager->playSound("c", 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"a 0", "nosuch -1", "b 0", "(null) 0"}));
    EXPECT_EQ(played(), (Names{"a", "c"}));
}

// ------------------------------------------------------------ groups

TEST_F(SoundTest, GroupPlaysOneOfItsNamesAtRandom) {
    // playRandom() is given no manager and goes through the shared instance, so the group and its
    // sounds have to be defined there and not in the fixture's manager. The shared one outlives
    // the test, hence names that no other test uses.
    SoundManager* shared = SoundManager::instance();
    define("<sound logicalName=\"groupOne\" fileName=\"" + toneFile("g1") +
               "\"/>"
               "<sound logicalName=\"groupTwo\" fileName=\"" +
               toneFile("g2") +
               "\"/>"
               "<soundGroup name=\"pair\"><soundElement name=\"groupOne\"/><soundElement "
               "name=\"groupTwo\"/>"
               "</soundGroup><soundGroup name=\"none\"/>",
           shared);
    StringList* pair = shared->findGroup("pair");
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->size(), 2);
    EXPECT_STREQ(pair->nameAt(1)->c_str(), "groupTwo");
    const int one = shared->findSound("groupOne")->sample();
    const int two = shared->findSound("groupTwo")->sample();
    // A fixed seed makes the forty draws the same in every run, so the demand that both sounds
    // turn up can't fail by chance.
    seedRandom(5);
    kit.calls.clear();
    int seenOne = 0, seenTwo = 0;
    for (int i = 0; i < 40; ++i) {
        pair->playRandom();
        const std::vector<std::string> plays = kit.callsStarting("play ");
        ASSERT_EQ(plays.size(), static_cast<size_t>(i + 1));
        const int sample = std::stoi(plays.back().substr(5));
        // played() doesn't know these names, so the samples are compared directly; a match adds 1
        // to its counter.
        seenOne += sample == one;
        seenTwo += sample == two;
    }
    EXPECT_EQ(seenOne + seenTwo, 40);
    EXPECT_GT(seenOne, 0);
    EXPECT_GT(seenTwo, 0);
    kit.calls.clear();
    // An empty group must not draw an index, as there is no name to pick.
    shared->findGroup("none")->playRandom();
    EXPECT_TRUE(kit.calls.empty());
}

// ------------------------------------------------------------ Sound

TEST_F(SoundTest, PlayingTwiceRestartsOnAFreshChannel) {
    defineFiveSounds();
    Sound* a = manager->findSound("a");
    a->play();
    // channel() is a handle and not a bare channel number: its low byte is the channel, and the
    // rest tells one use of it from the next. The handle kept from the first play can therefore be
    // recognised as stale.
    const int first = a->channel();
    a->play();
    const int second = a->channel();
    EXPECT_NE(first, second);
    EXPECT_FALSE(kit.mixer.isChannelPlaying(first));
    EXPECT_TRUE(a->isPlaying());
    const std::vector<std::string> stops = kit.callsStarting("stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], "stop " + std::to_string(first));
}

TEST_F(SoundTest, OldChannelTakenByAnotherSoundIsLeftAlone) {
    defineFiveSounds();
    Sound* a = manager->findSound("a");
    Sound* b = manager->findSound("b");
    a->play();
    const int old = a->channel();
    // Interleaved stereo, two values to the frame. 4000 frames are more than the 2205 of the tone,
    // so mixing them runs the sound to its end.
    std::vector<int16_t> out(2 * 4000);
    kit.mixer.mix(out.data(), 4000);  // a runs out; its channel is free again
    b->play();
    // The low bytes match while the full handles differ. Without this check the test could pass
    // merely because b got another channel.
    ASSERT_EQ(b->channel() & 0xff, old & 0xff);  // the same channel, reused
    a->play();                                   // stops its old handle first
    EXPECT_TRUE(b->isPlaying());
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(SoundTest, PitchSetsTheChannelFrequency) {
    struct Case {
        const char* pitch;
        int rate;
        int expected;  // 0: no frequency call
    };
    // The frequency is the file's own rate times the pitch, cut to a whole number: 11025 * 0.5 =
    // 5512.5 gives 5512. A pitch of 1 needs no call, as the channel already plays at the sample's
    // rate.
    const Case cases[] = {
        {"1.5", 22050, 33075}, {"1", 22050, 0}, {"0.5", 11025, 5512}, {"2", 16000, 32000}};
    for (const Case& c : cases) {
        define(std::string("<sound logicalName=\"p\" pitch=\"") + c.pitch + "\" fileName=\"" +
               toneFile("p", c.rate) + "\"/>");
        Sound* p = manager->findSound("p");
        EXPECT_EQ(p->baseFrequency(), c.rate);
        kit.calls.clear();
        p->play();
        const std::vector<std::string> calls = kit.callsStarting("frequency");
        if (c.expected) {
            ASSERT_EQ(calls.size(), 1u) << c.pitch;
            EXPECT_EQ(calls[0], "frequency " + std::to_string(p->channel()) + " " +
                                    std::to_string(c.expected));
        } else {
            EXPECT_TRUE(calls.empty()) << c.pitch;
        }
        p->stop();
    }
}

TEST_F(SoundTest, LoopedPlayResumesRestartsOrLeavesPlaying) {
    defineFiveSounds();
    Sound* a = manager->findSound("a");
    a->playLooped();
    const int channel = a->channel();
    EXPECT_EQ(kit.callsStarting("play ").size(), 1u);

    a->playLooped();  // already playing: left as it is
    EXPECT_EQ(a->channel(), channel);
    EXPECT_EQ(kit.callsStarting("play ").size(), 1u);

    // A paused sound reports that it isn't playing, just as an ended one does. playLooped() has to
    // tell the two apart, as the first is resumed on its channel and the second started anew.
    a->pause();
    EXPECT_FALSE(a->isPlaying());
    a->playLooped();  // paused: resumed on the same channel
    EXPECT_EQ(a->channel(), channel);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(kit.callsStarting("resume ").size(), 1u);

    Sound* b = manager->findSound("b");
    b->play();
    std::vector<int16_t> out(2 * 4000);
    kit.mixer.mix(out.data(), 4000);  // b ends by itself
    EXPECT_FALSE(b->isPlaying());
    b->playLooped();  // ended: started again
    EXPECT_TRUE(b->isPlaying());
    EXPECT_NE(b->channel(), platform::kNoChannel);
}

TEST_F(SoundTest, SilentKitMakesEveryOperationDoNothing) {
    defineFiveSounds();
    Sound* a = manager->findSound("a");
    a->play();
    // The sound is still playing and holds a channel of the kit being closed, so the calls below
    // are tried on a sound with a past and not on an idle one.
    SoundManager::stopAudio();
    EXPECT_EQ(kit.calls.back(), "close");
    kit.calls.clear();
    a->play();
    a->playLooped();
    a->pause();
    a->stop();
    a->setVolume(10);
    a->setPitch(2.0f);
    EXPECT_FALSE(a->isPlaying());
    setSoundVolume(100);
    EXPECT_TRUE(kit.calls.empty());
    // Settings are stored even while nothing can be sent to the kit; the volumes read back here
    // come from that record.
    EXPECT_EQ(soundVolume(), 100);
    EXPECT_EQ(a->volume(), 10);
}

TEST_F(SoundTest, AudioStartsOnlyOnceAndAFailedStartIsSilent) {
    EXPECT_TRUE(SoundManager::isAudioAvailable());
    SoundManager::startAudio();
    // SetUp's own opening was cleared from the log, so any "init" seen here would be a second one.
    EXPECT_TRUE(kit.callsStarting("init").empty());

    SoundManager::stopAudio();
    SoundManager::startAudio();  // a run opens the kit once only
    EXPECT_FALSE(SoundManager::isAudioAvailable());

    kit.initResult = false;
    SoundManager::forgetAudioStart();
    SoundManager::startAudio();
    EXPECT_EQ(kit.callsStarting("init"), (std::vector<std::string>{"init 22050 32"}));
    EXPECT_FALSE(SoundManager::isAudioAvailable());
    defineFiveSounds();
    manager->playSound("a", 0);
    EXPECT_EQ(kit.loads, 0);
    // With no audio the file isn't even tried, and that must not count as a failure: a sound
    // marked as failed is not loaded again, so it would stay mute once audio was there.
    EXPECT_FALSE(manager->findSound("a")->loadFailed());
    EXPECT_EQ(kit.callsStarting("play").size(), 0u);
}

TEST_F(SoundTest, SoundDefinedWhileSilentLoadsAtItsFirstPlay) {
    SoundManager::stopAudio();
    defineFiveSounds();
    EXPECT_EQ(kit.loads, 0);
    SoundManager::forgetAudioStart();
    SoundManager::startAudio();
    manager->playSound("b", 0);
    // Five sounds are defined but a single one is played, so one load shows that the others go on
    // waiting for their first play.
    EXPECT_EQ(kit.loads, 1);
    EXPECT_EQ(played(), (Names{"b"}));
}

TEST_F(SoundTest, FailedLoadIsNotRetried) {
    writeFile(folder.file("noise.wav"), "RIFF but not really a wave file at all");
    define("<sound logicalName=\"noise\" fileName=\"" + folder.file("noise.wav") +
           "\"/><sound logicalName=\"gone\" fileName=\"" + folder.file("gone.wav") + "\"/>");
    // Both fail, at different points: the missing file is found out before the kit is asked, while
    // the bad one gets as far as the kit's loader.
    EXPECT_EQ(kit.loads, 1);  // the unreadable one reached the kit once
    for (const char* name : {"noise", "gone"}) {
        EXPECT_TRUE(manager->findSound(name)->loadFailed()) << name;
        // Tries plain and looped play in turn, since both ways of playing must respect the failure
        // mark.
        for (int i = 0; i < 3; ++i)
            manager->playSound(name, i % 2 ? -1 : 0);
    }
    EXPECT_EQ(kit.loads, 1);
    EXPECT_TRUE(kit.callsStarting("play").empty());
}

// ------------------------------------------------------------ routing

// Writes an archive of the given entries to the path.
void writeArchive(const fs::path& path,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string directory;
    // The header is three 4-byte numbers, 12 bytes, and the directory follows it. An entry there
    // takes a length byte, the name, and 4 bytes each for offset and size. For the three names
    // used below that is 12 + 18 + 18 + 14, so the first block lies at 62.
    size_t offset = 12;
    for (const auto& entry : entries)
        offset += 1 + entry.first.size() + 8;
    std::string blocks;
    for (const auto& [name, bytes] : entries) {
        // The length is stored in one byte, so a name can have at most 255 characters.
        directory.push_back(static_cast<char>(name.size()));
        directory += name;
        // Offsets count from the start of the file. blocks.size() has to be read before this
        // entry's bytes are appended, as it then still gives the place where they will begin.
        soundtest::putLe(directory, static_cast<uint32_t>(offset + blocks.size()), 4);
        soundtest::putLe(directory, static_cast<uint32_t>(bytes.size()), 4);
        blocks += bytes;
    }
    std::string file;
    soundtest::putLe(file, 0x51524356, 4);
    soundtest::putLe(file, 1, 4);
    soundtest::putLe(file, static_cast<uint32_t>(entries.size()), 4);
    writeFile(path, file + directory + blocks);
}

TEST_F(SoundTest, ArchivePathsComeOnlyFromTheArchive) {
    const std::string tone = soundtest::makeToneWav();
    writeArchive(folder.file("sounds.bin"),
                 {{"SND\\A.WAV", tone}, {"SND/B.WAV", tone}, {"M.WAV", tone}});
    // Every path also exists on disk, so a sound that falls back is caught.
    for (const char* file : {"res/snd/a.wav", "res/snd/missing.wav", "menu/missing.wav",
                             "menus/m.wav", "resources/snd/a.wav", "plain.wav"})
        writeFile(folder.file(file), tone);
    ArchiveChain archive(new ResourceArchive(folder.file("sounds.bin").c_str()));

    struct Case {
        const char* path;
        bool withArchive;
        bool heard;
    };
    // In the cases found in the archive, the first folder is dropped and the rest is put in
    // capitals: "res\snd\a.wav" looks for "SND\A.WAV". Separators are compared as they stand.
    // Without an archive the backslash path isn't found, while "plain.wav" comes straight from
    // disk.
    const Case cases[] = {
        {"res\\snd\\a.wav", true, true},
        {"RES\\Snd\\A.wav", true, true},
        {"Res/snd/b.wav", true, true},
        {"res\\snd\\b.wav", true, false},  // separators differ
        {"menu\\m.wav", true, true},
        {"MENU/M.WAV", true, true},
        {"res\\snd\\missing.wav", true, false},
        {"menu\\missing.wav", true, false},
        {"res\\snd\\a.wav", false, false},
        {"menus\\m.wav", true, true},
        {"resources\\snd\\a.wav", true, true},
        {"plain.wav", false, true},
        {"nothing.wav", true, false},
        {"", true, false},
    };
    const fs::path previous = fs::current_path();
    // The paths in the cases are relative, so the scratch folder has to be the working directory.
    // The loop uses expectations, which don't leave the test, so the line that restores the old
    // directory is reached.
    fs::current_path(folder.path());
    for (const Case& c : cases) {
        Sound sound;
        EXPECT_EQ(sound.loadFrom(c.withArchive ? &archive : nullptr, c.path), c.heard) << c.path;
        EXPECT_EQ(sound.loadFailed(), !c.heard) << c.path;
        // The name is kept as it was given, with its case and separators, even when loading fails.
        EXPECT_STREQ(sound.fileName().c_str(), c.path);
        if (c.heard) {
            EXPECT_EQ(sound.baseFrequency(), 22050) << c.path;
        }
    }
    fs::current_path(previous);
}

TEST_F(SoundTest, ReloadingFreesTheEarlierSample) {
    Sound sound;
    ASSERT_TRUE(sound.loadFrom(nullptr, toneFile("r").c_str()));
    const int first = sound.sample();
    ASSERT_TRUE(sound.load(toneFile("r").c_str(), 0));
    EXPECT_EQ(kit.callsStarting("free"),
              (std::vector<std::string>{"free " + std::to_string(first)}));
    // The mixer answers 0 for a sample it no longer holds, which shows that the free reached the
    // right one.
    EXPECT_EQ(kit.mixer.sampleDefaultFrequency(first), 0);
}

// ------------------------------------------------------------ music

TEST_F(SoundTest, MusicPausesResumesAndIsNotRestartedWhilePlaying) {
    define("<sound logicalName=\"m\" fileName=\"" + toneFile("m") +
           "\"/><sound logicalName=\"n\" fileName=\"" + toneFile("n") + "\"/>");
    manager->playMusic("m", true);
    Sound* m = manager->findSound("m");
    const int channel = m->channel();
    EXPECT_TRUE(manager->isMusicPlaying());
    // Starting music sends the music volume to its channel, here the 64 from SetUp.
    EXPECT_EQ(kit.callsStarting("volume"),
              (std::vector<std::string>{"volume " + std::to_string(channel) + " 64"}));
    EXPECT_EQ(kit.callsStarting("loop ").size(), 1u);

    manager->playMusic("m", true);  // asked again while it plays: goes on
    EXPECT_EQ(played(), (Names{"m"}));

    std::vector<int16_t> out(2 * 500);
    // Moves the tone on 500 frames before the pause, well inside its 2205, so that going on and
    // starting over give different samples.
    kit.mixer.mix(out.data(), 500);
    manager->pauseMusic();
    EXPECT_FALSE(manager->isMusicPlaying());
    // Mixing during the pause must not move the tone on; if it did, the sample checked below would
    // be that of frame 1000.
    kit.mixer.mix(out.data(), 500);
    manager->resumeMusic();
    EXPECT_TRUE(manager->isMusicPlaying());
    EXPECT_EQ(m->channel(), channel);
    kit.mixer.mix(out.data(), 1);
    // Continues where it stopped: frame 500 of the tone.
    const int frame500 = static_cast<int>(8000 * std::sin(500 * 0.3));
    // The tone's sample there is about -5719, and a volume of 64 out of 255 brings it to -1435.
    // The tolerance of 2 covers the mixer's rounding.
    EXPECT_NEAR(out[0], frame500 * 64 / 255, 2);

    manager->playMusic("n", true);
    EXPECT_FALSE(m->isPlaying());
    EXPECT_STREQ(manager->currentMusic().c_str(), "n");

    manager->stopMusic();
    EXPECT_FALSE(manager->isMusicPlaying());
    // Stopping forgets the name as well, which leaves resumeMusic() below with nothing to start.
    EXPECT_EQ(manager->currentMusic().length(), 0);
    kit.calls.clear();
    manager->resumeMusic();
    EXPECT_TRUE(kit.calls.empty());
}

TEST_F(SoundTest, ReplacedSoundIsNoLongerTheMusic) {
    define("<sound logicalName=\"m\" fileName=\"" + toneFile("m") + "\"/>");
    manager->playMusic("m");
    define("<sound logicalName=\"m\" fileName=\"" + toneFile("m2") + "\"/>");
    // The redefinition destroys the Sound that was playing, so the manager has to drop its
    // pointer. The name stays, and resumeMusic() uses it to find and start the new sound.
    EXPECT_EQ(manager->currentMusicSound(), nullptr);
    EXPECT_FALSE(manager->isMusicPlaying());
    manager->resumeMusic();
    EXPECT_TRUE(manager->isMusicPlaying());
}

TEST_F(SoundTest, MusicVolumeChangesOnlyWhenItDiffers) {
    // setMusicVolume() is a free function that acts on the shared manager's music, so the
    // fixture's own manager would see none of these calls.
    SoundManager* shared = SoundManager::instance();
    define("<sound logicalName=\"volumeTune\" fileName=\"" + toneFile("vt") + "\"/>", shared);
    shared->playMusic("volumeTune");
    const int channel = shared->findSound("volumeTune")->channel();
    struct Case {
        int value;
        const char* call;  // "" when none is made
    };
    // The rows build on each other, so their order matters. 64 is already set by SetUp; 256 is
    // held to 255, and so the 255 after it is no change; -5 is held to 0.
    const Case cases[] = {{64, ""}, {100, "100"}, {100, ""}, {256, "255"}, {255, ""}, {-5, "0"}};
    for (const Case& c : cases) {
        kit.calls.clear();
        setMusicVolume(c.value);
        if (*c.call) {
            EXPECT_EQ(kit.calls, (std::vector<std::string>{"volume " + std::to_string(channel) +
                                                           " " + c.call}))
                << c.value;
        } else {
            EXPECT_TRUE(kit.calls.empty()) << c.value;
        }
    }
    // The shared manager outlives the test, so its music is ended here before TearDown closes the
    // kit.
    shared->stopMusic();
}

TEST_F(SoundTest, EffectsVolumeGoesToTheMasterVolume) {
    struct Case {
        int value, applied;
    };
    const Case cases[] = {{0, 0}, {200, 200}, {256, 255}, {-1, 0}};
    for (const Case& c : cases) {
        kit.calls.clear();
        setSoundVolume(c.value);
        // The whole log must be this one call: effects volume is applied once for the entire kit,
        // not channel by channel as for music, after the value has been held between 0 and 255.
        EXPECT_EQ(kit.calls, (std::vector<std::string>{"master " + std::to_string(c.applied)}));
        EXPECT_EQ(soundVolume(), c.applied);
    }
}

}  // namespace
