// The ads library's configuration, its answers per slot within the caller's
// buffer, and the notes it keeps of shown and clicked advertisements.

#include "portal/tovimar/tovimar.h"
#include "portal/tovimar/ad_configuration.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using files_test::readFile;

// Carriage returns and trailing blanks are dropped, blanks inside a path stay, and relative paths
// are joined to the folder given as the second argument. Slots 2, 4 and 5 keep id -1 and an empty
// path because their lines are refused: -4 is negative, x is no number, slot 4 lacks a path and
// 99999999999 does not fit a 32-bit int.
TEST(AdConfiguration, ReadsSlotsAndReport) {
    const tovimar::AdConfiguration config = tovimar::parseAdConfiguration(
        "# the portal's advertisements\n"
        "slot 0 7 package.zip\r\n"
        "slot 1 61 /abs/movie file.swf  \n"
        "slot 1 99 second.swf\n"         // the first line for a slot wins
        "slot 3 12 ads\\AdCommon.swf\n"  // either separator
        "slot 6 1 beyond.swf\n"
        "slot -1 1 before.swf\n"
        "slot 2 -4 negative.swf\n"
        "slot 2 x letters.swf\n"
        "slot 4 5\n"  // no path
        "slot 5 99999999999 huge.swf\n"
        "report notes.log\n"
        "unknown 1 2 3",
        "/etc/ads/");
    // Both tables have six entries, for slots 0 to 5, so they must grow together with kSlotCount
    // or the loop reads past them.
    const int ids[] = {7, 61, -1, 12, -1, -1};
    const char* paths[] = {
        "/etc/ads/package.zip", "/abs/movie file.swf", "", "/etc/ads/ads/AdCommon.swf", "", ""};
    for (int slot = 0; slot < tovimar::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(config.slots[slot].id, ids[slot]);
        EXPECT_EQ(config.slots[slot].path, paths[slot]);
    }
    EXPECT_EQ(config.report, "/etc/ads/notes.log");
}

// A machine whose settings name a configuration in a scratch folder.
class ConfiguredLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are looked up below the scratch folder, where nothing is written until
        // nameConfiguration runs, so a test starts without a settings key. The last argument 1
        // overwrites a value already in the environment.
        setenv("QUORVEL_MACHINE_SETTINGS_DIR", scratch.file("machine").c_str(), 1);
        config = scratch.file("ads/tovimar.conf");
    }
    void TearDown() override { unsetenv("QUORVEL_MACHINE_SETTINGS_DIR"); }
    void nameConfiguration(const std::string& path) {
        testsupport::writeFile(scratch.file("machine/SOFTWARE/Vantrel/Tovimar/Config"), path);
    }

    testsupport::ScratchFolder scratch{"tovimar"};
    std::string config;
};

TEST_F(ConfiguredLibrary, WithoutConfigurationNothingIsAnswered) {
    // Both outputs start with leftovers, so the checks show that a refused query resets them
    // instead of leaving them alone.
    char path[256] = "stale";
    int id = 5;
    EXPECT_EQ(Tovimar_QueryAdEx(1, &id, path, sizeof path, 0), 0) << "before Init";
    EXPECT_EQ(id, -1);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(Tovimar_Init(1202, 0, 0, 120, 0, 0, 0), 0) << "no settings key";
    nameConfiguration(config);  // names a file that is not there
    EXPECT_EQ(Tovimar_Init(1202, 0, 0, 120, 0, 0, 0), 0);
    EXPECT_EQ(Tovimar_QueryAdEx(1, &id, path, sizeof path, 0), 0);
    EXPECT_EQ(Tovimar_SetFocus(0, 1, 3), 0);
}

TEST_F(ConfiguredLibrary, AnswersEachSlotWithinTheCallersBuffer) {
    const std::string longName(300, 'n');
    testsupport::writeFile(config,
                           "slot 1 61 upload.jpg\n"
                           "slot 2 3 /x\n"
                           "slot 4 4 " +
                               longName + "\n");
    nameConfiguration(config);
    ASSERT_EQ(Tovimar_Init(1202, 0, 0, 120, 0, 0, 0), 1);
    const std::string upload = scratch.file("ads/upload.jpg");

    // A path of n characters needs n + 1 bytes with its terminator, so a size of upload.size()
    // fails and one more succeeds.
    struct Case {
        int slot;
        int size;  // the buffer size handed over
        int result;
        int id;
        std::string path;
    } cases[] = {
        {1, 260, 1, 61, upload},
        {1, static_cast<int>(upload.size()) + 1, 1, 61, upload},  // exactly fits
        {1, static_cast<int>(upload.size()), 0, -1, ""},          // one byte short: not cut
        {2, 0, 1, 3, "/x"},                                       // 0: the usual 256
        {4, 0, 0, -1, ""},                                        // longer than 256
        {0, 260, 0, -1, ""},                                      // no advertisement
        {6, 260, 0, -1, ""},
        {-1, 260, 0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " in " + std::to_string(c.size));
        // A guard byte after the buffer catches a write past its end.
        std::string buffer(static_cast<size_t>(c.size > 0 ? c.size : 256) + 1, '#');
        int id = 1234;
        EXPECT_EQ(Tovimar_QueryAdEx(c.slot, &id, &buffer[0], c.size, 0), c.result);
        EXPECT_EQ(id, c.id);
        // Going through c_str() ends the text at its terminator, so the # filler behind it stays
        // out of the comparison.
        EXPECT_EQ(std::string(buffer.c_str()), c.path);
        EXPECT_EQ(buffer.back(), '#');
    }
    EXPECT_EQ(Tovimar_QueryAdEx(1, nullptr, nullptr, 260, 0), 0);
}

TEST_F(ConfiguredLibrary, NotesShownHiddenAndClickedAdvertisements) {
    testsupport::writeFile(config, "slot 1 61 a.swf\nslot 3 0 b.swf\nreport notes.log\n");
    // The newline must be dropped from the value, or Init would look for a file name that does not
    // exist and return 0.
    nameConfiguration(config + "\n");  // as a value written by hand
    ASSERT_EQ(Tovimar_Init(1202, 0, 0, 120, 0, 0, 0), 1);
    // A second argument of 1 reports visibility, noted as shown when the third is 3 and as hidden
    // when it is 0; a second argument of 0 notes a click. Id 0 is accepted because slot 3 hands it
    // out.
    EXPECT_EQ(Tovimar_SetFocus(61, 1, 3), 1);
    EXPECT_EQ(Tovimar_SetFocus(61, 0, 0), 1);
    EXPECT_EQ(Tovimar_SetFocus(0, 1, 0), 1);
    EXPECT_EQ(Tovimar_SetFocus(62, 1, 3), 0) << "never handed out";
    EXPECT_EQ(Tovimar_SetFocus(-1, 1, 0), 0);
    // The three accepted calls give three lines in call order; the refused ids 62 and -1 leave no
    // trace.
    EXPECT_EQ(readFile(scratch.file("ads/notes.log")), "61 shown\n61 clicked\n0 hidden\n");
}

}  // namespace
