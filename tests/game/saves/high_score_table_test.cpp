// The high-score tables: the saved score text, ranking and insertion, and
// the signature pictures on disk and in the archive.

#include "game/saves/high_score_table.h"
#include "engine/files/file_access.h"
#include "engine/files/resource_archive.h"
#include "engine/gfx/blit.h"
#include "game/game.h"
#include "platform/settings_store.h"
#include "tests/game/saves/signature_pictures.h"
#include "tests/support/scratch_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using savestest::makePicture;
using savestest::pixels;
using savestest::readBytes;

// Checks a score table through its public calls: text in and out, ranking, insertion with a scaled
// copy of the picture, and PNG files written and read back. Each test compares whole states: the
// entries are flattened into strings here and surfaces into pixel lists, so a shifted entry shows
// up wherever it lands. Scores have to be in place before pictures are loaded, because a place
// scored "0" gets none. Outside state that the tests borrow, such as the replace hook, the
// environment, the current folder and the App's archive, is handed back afterwards.
std::vector<std::string> scores(const HighScoreTable& table) {
    std::vector<std::string> out;
    for (int i = 0; i < HighScoreTable::kEntries; ++i)
        out.push_back(table.scoreText(i));
    return out;
}

TEST(HighScoreText, FromStringFillsTheEntriesInOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"900|500", {"900", "500", "0", "0", "0", "0"}},
        {"", {"0", "0", "0", "0", "0", "0"}},
        {"1|2|3|4|5|6|7|8", {"1", "2", "3", "4", "5", "6"}},
        // Empty fields are skipped, so the later fields move up.
        {"||70||60|", {"70", "60", "0", "0", "0", "0"}},
        // Texts are kept as they were saved; only ranking reads numbers.
        {"abc|12x", {"abc", "12x", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        HighScoreTable table(0);
        // Nines go in first so that every entry the next text does not reach must be reset. With
        // "900|500" the last four have to turn from "9" to "0"; on a fresh table they would be "0"
        // already and prove nothing.
        table.fromString("9|9|9|9|9|9");
        table.fromString(c.text);
        EXPECT_EQ(scores(table), c.expected) << c.text;
    }
}

TEST(HighScoreText, ToStringJoinsTheSixScoresWithoutATrailingBar) {
    HighScoreTable table(1);
    String text;
    table.toString(text);
    EXPECT_STREQ(text.c_str(), "0|0|0|0|0|0");
    table.fromString("900|500");
    // The same String receives both results, so toString has to replace what the text held.
    // Appending would leave the six zeros in front of "900|500".
    table.toString(text);
    EXPECT_STREQ(text.c_str(), "900|500|0|0|0|0");
}

TEST(HighScoreTable, InstancesExistOnlyForTheTwoModes) {
    HighScoreTable* normal = HighScoreTable::instance(0);
    HighScoreTable* breakout = HighScoreTable::instance(1);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(breakout, nullptr);
    EXPECT_NE(normal, breakout);
    EXPECT_EQ(normal->mode, 0);
    EXPECT_EQ(breakout->mode, 1);
    EXPECT_EQ(HighScoreTable::instance(0), normal);
    EXPECT_EQ(HighScoreTable::instance(2), nullptr);
    EXPECT_EQ(HighScoreTable::instance(-1), nullptr);
    // The pointers taken above are not to be used from here on; the next instance() call has to
    // build a new table.
    HighScoreTable::destroyInstances();
    // A new table is all zeros; only resetToDefaults gives the defaults.
    EXPECT_EQ(scores(*HighScoreTable::instance(0)),
              (std::vector<std::string>{"0", "0", "0", "0", "0", "0"}));
    // Leaves no shared table behind for later tests in the same process.
    HighScoreTable::destroyInstances();
}

TEST(HighScoreTable, PastTheTableThereIsNoScoreAndNoPicture) {
    HighScoreTable table(0);
    table.fromString("500|250|100|50|20|10");
    EXPECT_STREQ(table.scoreText(5), "10");
    // A place outside 0 to 5 gives an empty text and not null, so a caller can print it unchecked;
    // the picture of such a place is null.
    EXPECT_STREQ(table.scoreText(6), "");
    EXPECT_STREQ(table.scoreText(-1), "");
    EXPECT_EQ(table.signature(6), nullptr);
    EXPECT_EQ(table.signature(-1), nullptr);
}

TEST(HighScoreRank, ALowerScoreIsPassedATieIsNot) {
    HighScoreTable table(0);
    table.fromString("500|250|100|50|20|10");
    // The rank is the number of entries that are not lower than the score. For 251 only 500
    // counts, which gives 1; for 250 both 500 and 250 count, which gives 2. Rank 6 equals kEntries
    // and means that the score has no place in the table.
    const struct {
        int score, rank;
    } cases[] = {{501, 0}, {500, 1}, {251, 1}, {250, 2}, {11, 5}, {10, 6}, {5, 6}, {-3, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(table.rankOf(c.score), c.rank) << c.score;
}

// Starts each test with a full table whose six places all hold a picture, so that a test can
// follow each picture as an insertion moves it.
class HighScoreInsert : public ::testing::Test {
protected:
    void SetUp() override {
        // Each entry gets its own picture, told apart by its blue channel.
        table.fromString("500|250|100|50|20|10");
        for (int i = 0; i < HighScoreTable::kEntries; ++i) {
            SurfacePtr p = makePicture(100, 50, static_cast<Uint8>(10 * i));
            savePNG(p.get(), table.signatureFile(folder.path() + "/", i + 1).c_str());
        }
        // Loading works only after fromString above, since the pictures of places scored "0" are
        // skipped. The files were numbered from 1 while signature() counts from 0, hence the i + 1
        // when they were saved.
        table.loadSignatures(false, folder.path() + "/");
        for (int i = 0; i < HighScoreTable::kEntries; ++i) {
            // Stops the set-up before pixels() is handed a null surface.
            ASSERT_NE(table.signature(i), nullptr) << i;
            before.push_back(pixels(table.signature(i)));
        }
    }

    testsupport::ScratchFolder folder{"scores"};
    HighScoreTable table{0};
    // Copies of the pixels rather than surface pointers, so they stay valid when an insertion
    // moves or frees the surfaces.
    std::vector<std::vector<Uint32>> before;
};

TEST_F(HighScoreInsert, PlacesATiedScoreAfterItsEqualAndDropsTheLast) {
    SurfacePtr picture = makePicture(200, 100, 99);
    // Taken before the insertion to show that scaling works on a copy and leaves the caller's own
    // picture as it was.
    const std::vector<Uint32> callers = pixels(picture.get());
    ASSERT_TRUE(table.insert(250, picture.get()));
    EXPECT_EQ(scores(table), (std::vector<std::string>{"500", "250", "250", "100", "50", "20"}));
    // The entries above keep their pictures, those below moved down by one.
    EXPECT_EQ(pixels(table.signature(0)), before[0]);
    EXPECT_EQ(pixels(table.signature(1)), before[1]);
    // The new 250 takes place 2, so places 2, 3 and 4 move to 3, 4 and 5. Place 5 therefore shows
    // before[4], and before[5], the picture of the dropped 10, appears nowhere.
    for (int i = 3; i < HighScoreTable::kEntries; ++i)
        EXPECT_EQ(pixels(table.signature(i)), before[i - 1]) << i;
    // The new entry holds its own copy at the signature size.
    SDL_Surface* stored = table.signature(2);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, picture.get());
    EXPECT_EQ(stored->w, 100);
    EXPECT_EQ(stored->h, 50);
    EXPECT_EQ(pixels(picture.get()), callers);
}

TEST_F(HighScoreInsert, AScoreBelowTheTableChangesNothing) {
    SurfacePtr picture = makePicture(100, 50, 7);
    EXPECT_FALSE(table.insert(5, picture.get()));
    // A tie with the last entry ranks after it, at 6, which is already past the table; 11 would be
    // the lowest score to get in.
    EXPECT_FALSE(table.insert(10, picture.get()));
    EXPECT_EQ(scores(table), (std::vector<std::string>{"500", "250", "100", "50", "20", "10"}));
    for (int i = 0; i < HighScoreTable::kEntries; ++i)
        EXPECT_EQ(pixels(table.signature(i)), before[i]) << i;
}

TEST_F(HighScoreInsert, ABestScoreGoesFirst) {
    SurfacePtr picture = makePicture(100, 50, 7);
    ASSERT_TRUE(table.insert(1000, picture.get()));
    EXPECT_EQ(scores(table), (std::vector<std::string>{"1000", "500", "250", "100", "50", "20"}));
    // The picture already has the signature size, so the stored copy must match it pixel for
    // pixel.
    EXPECT_EQ(pixels(table.signature(0)), pixels(picture.get()));
    EXPECT_EQ(pixels(table.signature(5)), before[4]);
}

TEST(HighScoreScaling, EveryPictureBecomesExactlyOneHundredByFifty) {
    // Sizes for which 100 / width (or 50 / height) times the size comes out
    // a hair under the target in floats.
    const int sizes[][2] = {{97, 97},  {99, 171}, {171, 99}, {185, 179},
                            {100, 50}, {1, 1},    {640, 3}};
    for (const auto& size : sizes) {
        // A new table for each size keeps the picture under test at place 0. In a shared one the
        // second score of 1 would tie with the first and go to place 1.
        HighScoreTable table(0);
        SurfacePtr picture = makePicture(size[0], size[1], 1);
        // A score of 1 is enough to enter an empty table, whereas 0 would tie with all six zeros
        // and be refused.
        ASSERT_TRUE(table.insert(1, picture.get()));
        ASSERT_NE(table.signature(0), nullptr);
        EXPECT_EQ(table.signature(0)->w, 100) << size[0] << "x" << size[1];
        EXPECT_EQ(table.signature(0)->h, 50) << size[0] << "x" << size[1];
    }
}

TEST(HighScoreFiles, AreNamedByModeAndEntry) {
    HighScoreTable normal(0);
    HighScoreTable breakout(1);
    // The folder is put in front of the name as it stands, so it must end in a slash. Entries
    // count from 1 here and are written with two digits.
    EXPECT_EQ(normal.signatureFile("/data/Quorvel/", 1), "/data/Quorvel/signature01.png");
    EXPECT_EQ(breakout.signatureFile("/data/Quorvel/", 6), "/data/Quorvel/signatureBreakout06.png");
    EXPECT_EQ(normal.signatureFile("", 3), "signature03.png");
    EXPECT_EQ(normal.defaultSignature(2), "res\\signature02.png");
    EXPECT_EQ(breakout.defaultSignature(5), "res\\signatureBreakout05.png");
}

TEST(HighScoreFiles, RoundTripThroughPNGAndSkipEmptyPlaces) {
    testsupport::ScratchFolder folder("signatures");
    const std::string dir = folder.path() + "/";
    HighScoreTable table(1);
    SurfacePtr first = makePicture(100, 50, 1);
    SurfacePtr second = makePicture(100, 50, 2);
    ASSERT_TRUE(table.insert(900, first.get()));
    ASSERT_TRUE(table.insert(500, second.get()));
    table.saveSignatures(dir);
    // Only entries with a picture are written.
    EXPECT_TRUE(std::filesystem::exists(dir + "signatureBreakout01.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "signatureBreakout02.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "signatureBreakout03.png"));

    // A file lying in the folder for a "0" place is not loaded.
    std::filesystem::copy_file(dir + "signatureBreakout01.png", dir + "signatureBreakout03.png");
    HighScoreTable loaded(1);
    String text;
    table.toString(text);
    EXPECT_STREQ(text.c_str(), "900|500|0|0|0|0");
    // The scores go in first: place 2 is "0", and that is what makes the load pass over the copied
    // third file.
    loaded.fromString(text.c_str());
    loaded.loadSignatures(false, dir);
    ASSERT_NE(loaded.signature(0), nullptr);
    ASSERT_NE(loaded.signature(1), nullptr);
    EXPECT_EQ(pixels(loaded.signature(0)), pixels(first.get()));
    EXPECT_EQ(pixels(loaded.signature(1)), pixels(second.get()));
    for (int i = 2; i < HighScoreTable::kEntries; ++i)
        EXPECT_EQ(loaded.signature(i), nullptr) << i;

    // A score without its file loads without a picture, and loading again
    // frees what was there.
    std::filesystem::remove(dir + "signatureBreakout02.png");
    loaded.loadSignatures(false, dir);
    EXPECT_NE(loaded.signature(0), nullptr);
    EXPECT_EQ(loaded.signature(1), nullptr);
}

// A hook that returns false makes the store give up the replacement, so the finished temporary
// file never takes the old file's place.
bool failEveryReplace(const std::string&) {
    return false;
}

// A normal table whose one entry, 900, has its picture saved in a scratch
// folder as signature01.png.
class OneSavedSignature : public ::testing::Test {
protected:
    void SetUp() override {
        SurfacePtr picture = makePicture(100, 50, 1);
        ASSERT_TRUE(table.insert(900, picture.get()));
        ASSERT_TRUE(table.saveSignatures(dir));
        saved = readBytes(path);
        ASSERT_FALSE(saved.empty());
    }

    // Members are initialised in the order they are declared: dir is built from folder and path
    // from dir, so these three lines must keep their order.
    testsupport::ScratchFolder folder{"signatures"};
    const std::string dir = folder.path() + "/";
    const std::string path = dir + "signature01.png";
    HighScoreTable table{0};
    std::string saved;
};

TEST_F(OneSavedSignature, AFailedWriteKeepsTheOldPicture) {
    SurfacePtr replacement = makePicture(100, 50, 2);
    // The 1000 takes place 0 and pushes 900 to place 1. A save would now write the replacement
    // over signature01.png and the old picture into a new signature02.png.
    ASSERT_TRUE(table.insert(1000, replacement.get()));
    platform::setBeforeReplaceHook(failEveryReplace);
    // EXPECT and not ASSERT, because leaving the test here would keep the failing hook set for the
    // tests that follow.
    EXPECT_FALSE(table.saveSignatures(dir));
    platform::setBeforeReplaceHook(nullptr);
    EXPECT_EQ(readBytes(dir + "signature01.png"), saved);
    EXPECT_FALSE(std::filesystem::exists(dir + "signature02.png"));
    // Nothing half-written is left beside them.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    // The iterator lists dot files too, so a leftover temporary file would raise the count above
    // the one old picture.
    EXPECT_EQ(files, 1);
}

TEST_F(OneSavedSignature, ADamagedPictureIsNamedInOneLineOfOurOwn) {
    const std::string& whole = saved;
    std::string unsigned_ = whole;
    // Overwrites the eight bytes of the PNG signature with zeros and keeps the length, so the rest
    // of the file is still intact.
    unsigned_.replace(0, 8, 8, '\0');
    const std::string said = "Quorvel cannot read the signature picture \"" + path +
                             "\": it is damaged; its place is shown without a picture\n";
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
        // The length is given apart from the bytes because PNG data contains zero bytes, at which
        // a plain C string would end.
        size_t size;
        bool loads;
        std::string says;
    } cases[] = {
        {"whole", whole.data(), whole.size(), true, ""},
        {"missing", nullptr, 0, false, ""},
        // Without the PNG signature it is taken for a JPEG.
        {"not a picture", "garbage that is no picture", 26, false, said},
        {"the PNG signature overwritten", unsigned_.data(), unsigned_.size(), false, said},
        {"a PNG cut short", whole.data(), whole.size() / 2, false, said},
        {"empty", "", 0, false, said},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the picture from SetUp or from the case before; without this the "missing" case
        // would find the whole file.
        std::filesystem::remove(path);
        if (c.bytes)
            folder.write("signature01.png", std::string(c.bytes, c.size));
        HighScoreTable loaded(0);
        // Gives place 0 a score other than "0", without which the loader would not look for its
        // file at all.
        loaded.fromString("900");
        testing::internal::CaptureStderr();
        loaded.loadSignatures(false, dir);
        // The whole of stderr is compared, so an extra line printed by an image library would fail
        // the case as well. A missing file has to stay silent.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.says);
        EXPECT_EQ(loaded.signature(0) != nullptr, c.loads);
    }
}

// The folder comes from XDG, and an empty folder means the current one.
class HighScoreUserFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        // Both old values are copied out here, as the tests change the environment and the current
        // folder for the whole process.
        oldCurrent_ = std::filesystem::current_path();
    }
    // Runs even when an ASSERT ends the test early, so the next test finds the process as it was.
    void TearDown() override {
        if (hadOld_)
            setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::current_path(oldCurrent_);
    }
    // Tells a variable that was not set from one set to an empty text; old_ is empty in both
    // cases.
    bool hadOld_ = false;
    std::string old_;
    std::filesystem::path oldCurrent_;
};

TEST_F(HighScoreUserFolder, SavesAndLoadsUnderTheXDGDataFolder) {
    testsupport::ScratchFolder home("xdg");
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    HighScoreTable table(0);
    SurfacePtr picture = makePicture(100, 50, 3);
    ASSERT_TRUE(table.insert(42, picture.get()));
    table.saveSignatures();
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/Quorvel/signature01.png"));
    // Loading replaces the picture that insert left in memory, so the comparison below is with
    // what came back from the file.
    table.loadSignatures(false);
    ASSERT_NE(table.signature(0), nullptr);
    EXPECT_EQ(pixels(table.signature(0)), pixels(picture.get()));
}

TEST_F(HighScoreUserFolder, AnEmptyFolderWritesIntoTheCurrentOne) {
    testsupport::ScratchFolder here("current");
    std::filesystem::current_path(here.path());
    HighScoreTable table(0);
    SurfacePtr picture = makePicture(100, 50, 3);
    ASSERT_TRUE(table.insert(42, picture.get()));
    // An empty folder is not the same as no argument: the call without one goes to the XDG data
    // folder, while this gives the bare name "signature01.png", relative to the current folder.
    table.saveSignatures("");
    EXPECT_TRUE(std::filesystem::exists(here.path() + "/signature01.png"));
}

// The default pictures come from the content build's archive.
TEST(HighScoreDefaults, TakeTheDefaultScoresAndTheArchivesRGBAPictures) {
    const std::string archivePath = std::string(QUORVEL_BINARY_DIR) + "/data/Quorvel.bin";
    ASSERT_TRUE(std::filesystem::exists(archivePath)) << "build the target quorvel_data";
    App* app = Game::instance();
    ArchiveChain archive(archivePath.c_str());
    ArchiveChain* previous = app->archive;
    // resetToDefaults takes its pictures from the App's archive, so the pointer has to be set
    // before the first table is reset.
    app->archive = &archive;
    for (int mode = 0; mode < 2; ++mode) {
        HighScoreTable table(mode);
        table.resetToDefaults();
        EXPECT_EQ(scores(table), (std::vector<std::string>{"500", "250", "100", "50", "20", "10"}));
        for (int i = 0; i < HighScoreTable::kEntries; ++i) {
            SDL_Surface* picture = table.signature(i);
            ASSERT_NE(picture, nullptr) << mode << " " << i;
            EXPECT_EQ(picture->w, 100);
            EXPECT_EQ(picture->h, 50);
            // Drawn with their transparency, and saved as RGBA unchanged.
            EXPECT_EQ(picture->format->BytesPerPixel, 4);
            // Four bytes a pixel alone could also be a format with an unused byte; a mask other
            // than zero shows that there is an alpha channel.
            EXPECT_NE(picture->format->Amask, 0u);
        }
        // The modes have their own signers.
        if (mode == 1) {
            HighScoreTable normal(0);
            normal.resetToDefaults();
            EXPECT_NE(pixels(normal.signature(0)), pixels(table.signature(0)));
        }
    }
    // The archive is local to this test, so the App must not keep pointing to it after the return.
    app->archive = previous;
}

}  // namespace
