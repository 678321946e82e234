// The advertisement slots: the library's answers, the per-machine cache, the
// defaults, the loading package, the configuration lines and the fallback
// files.

#include "portal/ad_manager.h"
#include "platform/file_system.h"
#include "portal/ads_library.h"
#include "portal/tovimar/package.h"
#include "tests/support/files_support.h"
#include "tests/support/scoped_slot.h"
#include "tests/support/zip_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using files_test::readFile;

namespace fs = std::filesystem;
using testsupport::ZipEntry;

// Answers slots as told and unpacks with the real unpacker.
class FakeAdsLibrary : public AdsLibrary {
public:
    // What one slot gives back: the return value, the id and the path. Result and path are
    // separate so that a test can pair a refusal with a path, or success with an empty one.
    struct Answer {
        int result;
        int id;
        std::string path;
    };
    int init(int game, int, int, int c, int, int, int) override {
        // Keeps just the two arguments that a test checks, joined as "1202,120".
        initArguments.push_back(std::to_string(game) + "," + std::to_string(c));
        return 1;
    }
    int queryAdEx(int slot, int* id, char* path, int pathSize) override {
        // Recorded before the lookup, so slots without an answer are counted too.
        queried.push_back(slot);
        auto found = answers.find(slot);
        if (found == answers.end()) {
            *id = -1;
            path[0] = '\0';
            return 0;
        }
        *id = found->second.id;
        // Cuts a path that is longer than the caller's buffer and still terminates it.
        std::snprintf(path, static_cast<size_t>(pathSize), "%s", found->second.path.c_str());
        return found->second.result;
    }
    int setFocus(int, int, int) override { return 1; }
    int unzip(const char* package, const char* folder) override {
        unzipped.push_back(package);
        // Both paths may carry backslashes, which are not separators here, so they are converted
        // before the real unpacker sees them.
        return tovimar::unpackPackageFile(platform::withForwardSlashes(package),
                                          platform::withForwardSlashes(folder))
                   ? 1
                   : 0;
    }

    std::map<int, Answer> answers;
    std::vector<std::string> initArguments;
    std::vector<int> queried;
    std::vector<std::string> unzipped;
};

// Runs in a scratch folder (the ads folder is the current folder) with the
// per-machine settings in it, and the fake library in place.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before the change of folder; TearDown needs it to get back out of the scratch
        // folder.
        previousFolder = fs::current_path();
        fs::current_path(scratch.path());
        // The settings are looked up under this folder, so the tests leave the machine's real ones
        // alone. The folder itself is not created here.
        setenv("QUORVEL_MACHINE_SETTINGS_DIR", scratch.file("machine").c_str(), 1);
    }
    void TearDown() override {
        // The manager is a single instance, so it is dropped after each test and the next one
        // starts without its state.
        AdManager::destroyInstance();
        unsetenv("QUORVEL_MACHINE_SETTINGS_DIR");
        fs::current_path(previousFolder);
    }
    // The key is a folder and each of its values a file in it, which lets tests seed and read the
    // cache with plain file calls.
    fs::path cacheKey() const { return fs::path(scratch.path()) / "machine/SOFTWARE/Vantrel/qzvm"; }
    // Tests call this when answers should be cached; without the folder nothing is written.
    void makeCacheKey() const { fs::create_directories(cacheKey()); }
    std::string cached(const char* name) const { return readFile((cacheKey() / name).string()); }
    // A loading package in the scratch folder.
    std::string loadingPackage(const std::vector<ZipEntry>& entries,
                               const char* name = "package.zip") const {
        const std::string path = scratch.file(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(testsupport::writeZip(path, entries));
        return path;
    }
    std::vector<std::string> slots() const {
        // Copies the global paths into strings, so a test can compare all slots at once.
        return std::vector<std::string>(std::begin(adFilePaths), std::end(adFilePaths));
    }

    testsupport::ScratchFolder scratch{"ads"};
    fs::path previousFolder;
    FakeAdsLibrary library;
    // Declared after the library and therefore destroyed before it, so the slot is given up while
    // the object it points to still exists.
    ScopedSlot<AdsLibrary> librarySlot{setAdsLibrary, &library};
};

TEST_F(Ads, NoAnswerAndNoKeyGiveTheDefaultsAndWriteNothing) {
    // A value from before shows that init empties a slot that has neither an answer nor a default.
    std::strcpy(adFilePaths[2], "left over");
    AdManager::instance()->init();
    EXPECT_EQ(library.initArguments, std::vector<std::string>{"1202,120"});
    EXPECT_EQ(library.queried, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Only slots 1 and 3 have a default; the others stay empty.
    EXPECT_EQ(slots(),
              (std::vector<std::string>{"", ".\\AdUpload.jpg", "", ".\\AdCommon.swf", "", ""}));
    EXPECT_FALSE(fs::exists(scratch.file("machine"))) << "the key is never created";
    EXPECT_TRUE(library.unzipped.empty());
}

TEST_F(Ads, TheLibrarysFilesAreCachedUnderTheirSlotsNames) {
    // Has to exist before init, which uses answers without caching them when the key is missing.
    makeCacheKey();
    const std::string package =
        loadingPackage({{"ad.jpg", "picture"}, {"ad.txt", "https://example.org/\n"}});
    // Slot 0 names a package to unpack, while the others name the file to show, which is taken
    // over unchanged.
    library.answers = {{0, {1, 70, package}},
                       {1, {1, 61, "C:\\Portal\\qzvm\\ads\\end.swf"}},
                       {2, {1, 2, "two.jpg"}},
                       {3, {-1, 3, "three.swf"}},  // any non-zero answer with a path counts
                       {4, {1, 4, "login.swf"}},
                       {5, {1, 5, "upload.swf"}}};
    AdManager::instance()->init();
    EXPECT_EQ(slots(),
              (std::vector<std::string>{".\\logo.jpg", "C:\\Portal\\qzvm\\ads\\end.swf", "two.jpg",
                                        "three.swf", "login.swf", "upload.swf"}));
    // The first four names count from one, so slot 0 is Index1 and slot 3 is Index4; slots 4 and 5
    // have names of their own.
    const std::pair<const char*, const char*> values[] = {
        {"Index1", ".\\logo.jpg"}, {"Index2", "C:\\Portal\\qzvm\\ads\\end.swf"},
        {"Index3", "two.jpg"},     {"Index4", "three.swf"},
        {"LoginAD", "login.swf"},  {"UploadAD", "upload.swf"}};
    for (const auto& value : values)
        EXPECT_EQ(cached(value.first), value.second) << value.first;
    EXPECT_EQ(readFile(scratch.file("logo.jpg")), "picture");
}

TEST_F(Ads, UnansweredSlotsTakeTheCacheThenTheDefault) {
    makeCacheKey();
    // Index2 belongs to slot 1, whose default would be .\AdUpload.jpg; the cached text has to win
    // over it.
    testsupport::writeFile(cacheKey() / "Index2", "cached upload.jpg");
    testsupport::writeFile(cacheKey() / "LoginAD", "cached login.swf");
    testsupport::writeFile(cacheKey() / "Index4", "");  // an empty value is none
    // Two ways of giving no answer: a result of 0 despite a path, and a result of 1 with an empty
    // path. Both must fall through to the cache.
    struct Case {
        FakeAdsLibrary::Answer answer;
    } unanswered[] = {{{0, 9, "ignored.jpg"}}, {{1, 9, ""}}};
    for (const Case& c : unanswered) {
        library.answers = {{2, c.answer}};
        AdManager::instance()->init();
        EXPECT_EQ(slots(), (std::vector<std::string>{"", "cached upload.jpg", "", ".\\AdCommon.swf",
                                                     "cached login.swf", ""}));
        // Slot 2 stays empty, and an empty slot is not written to the cache.
        EXPECT_FALSE(fs::exists(cacheKey() / "Index3"));
    }
}

// A slot's path holds up to 259 characters; the cache gives back every one
// of them, and a longer value is none.
TEST_F(Ads, ACachedPathOfUpTo259CharactersReadsBackWhole) {
    makeCacheKey();
    struct Case {
        size_t length;
        bool kept;
    } cases[] = {{258, true}, {259, true}, {260, false}};
    for (const Case& c : cases) {
        // The ending takes 4 characters, so the path is exactly as long as the case says.
        const std::string path = std::string(c.length - 4, 'p') + ".jpg";
        testsupport::writeFile(cacheKey() / "Index2", path);
        const char* read = AdManager::instance()->readAdCache(1);
        // readAdCache gives null for a value it does not accept, so it is checked before a string
        // is made from it.
        EXPECT_EQ(read ? std::string(read) : std::string("none"), c.kept ? path : "none")
            << c.length;
        AdManager::instance()->init();
        // At 260 characters the value counts as missing, and init goes on to the default of slot
        // 1.
        EXPECT_EQ(std::string(adFilePaths[1]), c.kept ? path : ".\\AdUpload.jpg") << c.length;
    }
}

TEST_F(Ads, WithoutTheKeyAnswersAreUsedButNotCached) {
    library.answers = {{1, {1, 61, "end.swf"}}, {5, {1, 5, "upload.swf"}}};
    AdManager::instance()->init();
    EXPECT_STREQ(adFilePaths[1], "end.swf");
    EXPECT_STREQ(adFilePaths[5], "upload.swf");
    // A direct write fails as well: writeAdCache reports false instead of creating the key.
    EXPECT_FALSE(AdManager::instance()->writeAdCache(1, "x"));
    EXPECT_EQ(AdManager::instance()->readAdCache(1), nullptr);
    EXPECT_FALSE(fs::exists(scratch.file("machine")));
}

TEST_F(Ads, ALoadingPackageWithoutPictureLeavesSlotZeroEmptyAndUncached) {
    makeCacheKey();
    // A cached value is present to show that it does not stand in: once the library has answered
    // slot 0, a package without a picture leaves the slot empty.
    testsupport::writeFile(cacheKey() / "Index1", ".\\logo.jpg");
    library.answers = {{0, {1, 70, loadingPackage({{"only.txt", "https://a.example/"}})}}};
    AdManager::instance()->init();
    EXPECT_STREQ(adFilePaths[0], "");
    EXPECT_EQ(cached("Index1"), ".\\logo.jpg") << "the old cached value stays";
}

TEST_F(Ads, UnpackingReplacesWhatAnEarlierPackageLeft) {
    // Files of an earlier package; if they stayed, old.jpg or old.txt could be mistaken for part
    // of the new one.
    testsupport::writeFile(fs::path(scratch.path()) / "logo/old.jpg", "old");
    testsupport::writeFile(fs::path(scratch.path()) / "logo/old.txt", "old");
    // b.jpg is packed first, yet a.jpg must be chosen. The text has a second line after a CRLF,
    // and neither may reach the address.
    const std::string package = loadingPackage(
        {{"b.jpg", "second"}, {"a.jpg", "first"}, {"click.txt", "https://example.org/ad\r\nmore"}});
    char picture[260] = "stale";
    char click[256] = "stale";
    ASSERT_TRUE(unpackLoadingAd(package.c_str(), picture, sizeof picture, click, sizeof click));
    EXPECT_STREQ(picture, ".\\logo.jpg");
    EXPECT_STREQ(click, "https://example.org/ad");
    EXPECT_EQ(readFile(scratch.file("logo.jpg")), "first") << "the first in listing order";
    // a.jpg is gone from the folder because it was moved to .\logo.jpg, not copied.
    EXPECT_EQ(testsupport::listTree(scratch.file("logo")),
              (std::vector<std::string>{"b.jpg", "click.txt"}));
    EXPECT_EQ(library.unzipped, std::vector<std::string>{package});
}

TEST_F(Ads, UnpackingNeedsAPictureAndAText) {
    // The first 255 characters of the line are read, as the line buffer holds.
    const std::string longAddress = "https://a.example/" + std::string(300, 'x');
    // The return value and the outputs are checked apart, since they can disagree: a package
    // without a text fails but still delivers its picture, and an address that is not http or
    // https succeeds with an empty click.
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        bool result;
        bool picture;
        std::string click;
    } cases[] = {
        {"both",
         {{"a.JPG", "p"}, {"a.TXT", "http://a.example/x"}},
         true,
         true,
         "http://a.example/x"},
        {"no text", {{"a.jpg", "p"}}, false, true, ""},
        {"no picture", {{"a.txt", "https://a.example/"}}, false, false, ""},
        {"not a web address", {{"a.jpg", "p"}, {"a.txt", "javascript:alert(1)"}}, true, true, ""},
        {"a file address", {{"a.jpg", "p"}, {"a.txt", "file:///etc/passwd"}}, true, true, ""},
        {"empty text", {{"a.jpg", "p"}, {"a.txt", ""}}, true, true, ""},
        {"long line",
         {{"a.jpg", "p"}, {"a.txt", longAddress + "tail"}},
         true,
         true,
         longAddress.substr(0, 255)},
        {"escaping package",
         {{"a.jpg", "p"}, {"../a.txt", "https://a.example/"}},
         false,
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the picture of the case before, so the existence check speaks for this case
        // alone.
        fs::remove(scratch.file("logo.jpg"));
        char picture[260];
        char click[256];
        // Both buffers start uninitialised, so the comparisons below also require that they are
        // filled when the call fails.
        EXPECT_EQ(unpackLoadingAd(loadingPackage(c.entries).c_str(), picture, sizeof picture, click,
                                  sizeof click),
                  c.result);
        EXPECT_STREQ(picture, c.picture ? ".\\logo.jpg" : "");
        EXPECT_EQ(fs::exists(scratch.file("logo.jpg")), c.picture);
        EXPECT_EQ(click, c.click);
    }
    // From the logo folder, "../a.txt" would land right here in the scratch folder.
    EXPECT_FALSE(fs::exists(fs::path(scratch.path()) / "a.txt"));
    char picture[260];
    char click[256];
    EXPECT_FALSE(unpackLoadingAd(scratch.file("missing.zip").c_str(), picture, sizeof picture,
                                 click, sizeof click));
}

TEST_F(Ads, TheLoadingScreenUnpacksSlotZeroAgainOrTakesTheKeptPicture) {
    const std::string package = loadingPackage({{"a.jpg", "fresh"}, {"a.txt", "https://a/"}});
    // The kept copy that the loading screen falls back to when slot 0 brings nothing usable.
    testsupport::writeFile(fs::path(scratch.path()) / "kk/logo.jpg", "kept");
    library.answers = {{0, {1, 70, package}}};
    AdManager::instance()->init();
    // Returns the id of the answer, 70, when the package was unpacked; the cases below get -1.
    EXPECT_EQ(AdManager::instance()->prepareLoadingAd(), 70);
    EXPECT_EQ(library.unzipped, (std::vector<std::string>{package, package}))
        << "unpacked at start-up and again for the loading screen";
    EXPECT_STREQ(adFilePaths[0], ".\\logo.jpg");
    EXPECT_EQ(readFile(scratch.file("logo.jpg")), "fresh");

    struct Case {
        const char* what;
        // A result of -1 with a path is accepted by init, as slot 3 shows in an earlier test, but
        // here the result has to be positive.
        FakeAdsLibrary::Answer answer;
    } cases[] = {
        {"no answer", {0, 70, package}},
        {"an answer naming a missing file", {1, 70, scratch.file("gone.zip")}},
        {"a non-positive answer", {-1, 70, package}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the earlier picture gone, "kept" can only be read if the fallback copies it anew.
        fs::remove(scratch.file("logo.jpg"));
        library.unzipped.clear();
        library.answers = {{0, c.answer}};
        EXPECT_EQ(AdManager::instance()->prepareLoadingAd(), -1);
        // The missing package is noticed before the library is asked to unpack it, so no call is
        // recorded even then.
        EXPECT_TRUE(library.unzipped.empty());
        EXPECT_STREQ(adFilePaths[0], ".\\logo.jpg");
        EXPECT_EQ(readFile(scratch.file("logo.jpg")), "kept");
    }
}

TEST(SplitQuotedFields, CopiesTheFirstThreeQuotedTextsWithinBounds) {
    // The longest texts that fit the buffers of 12, 32 and 128 bytes, each leaving one for the
    // terminator.
    const std::string n11(11, 'n'), n31(31, 's'), n127(127, 't');
    struct Case {
        std::string line;
        bool found;
        std::string first, second, third;
    } cases[] = {
        {"\"Back\" \"pic.jpg\" \"text\"", true, "Back", "pic.jpg", "text"},
        {"\"Back\",\"pic.jpg\",\"text\",\"extra\"\n", true, "Back", "pic.jpg", "text"},
        {"  \"\" \"\" \"\"", true, "", "", ""},
        {"\"Back\" \"pic.jpg\"", false, "", "", ""},         // two fields only
        {"\"Back\" \"pic.jpg\" \"open", false, "", "", ""},  // left open
        {"no quotes at all", false, "", "", ""},
        {"\"" + n11 + "x\" \"" + n31 + "x\" \"" + n127 + "x\"", true, n11, n31, n127},
        {"\"" + n11 + "\" \"" + n31 + "\" \"" + n127 + "\"", true, n11, n31, n127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starting from "x" makes the row of empty fields meaningful: each buffer must really be
        // emptied.
        char first[12] = "x", second[32] = "x", third[128] = "x";
        EXPECT_EQ(splitQuotedFields(c.line.c_str(), first, second, third), c.found);
        // The buffers are compared only on success; what they hold after a failure is left open.
        if (c.found) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(second, c.second);
            EXPECT_EQ(third, c.third);
        }
    }
}

TEST_F(Ads, TheConfigurationKeepsBackAndScore) {
    // The line named Other must be passed over, and the Score line with only two fields must not
    // count, so the entry comes from the complete one after it.
    std::string text =
        "\"Back\" \"back.jpg\" \"http://a/\"\n"
        "\"Other\" \"x\" \"y\"\n"
        "\"Score\" \"two fields\"\n"
        "\"Score\" \"s\" \"t\"\r\n";
    // With 520 blanks in front, the quoted fields start after the first 511 characters. They must
    // still be found, and being the later Back line they replace back.jpg.
    text += std::string(520, ' ') + "\"Back\" \"tail.jpg\" \"z\"\n";  // continues past 511
    testsupport::writeFile(fs::path(scratch.path()) / "AD/ADConfig.xml", text);
    AdManager* ads = AdManager::instance();
    ASSERT_TRUE(ads->readAdConfig());
    EXPECT_TRUE(ads->backEntry().present);
    EXPECT_STREQ(ads->backEntry().second, "tail.jpg");
    EXPECT_STREQ(ads->backEntry().third, "z");
    EXPECT_TRUE(ads->scoreEntry().present);
    EXPECT_STREQ(ads->scoreEntry().second, "s");
    fs::remove(fs::path(scratch.path()) / "AD/ADConfig.xml");
    EXPECT_FALSE(ads->readAdConfig());
}

TEST_F(Ads, AMissingFileFallsBackBesideTheQzvmFolder) {
    testsupport::writeFile(fs::path(scratch.path()) / "there.swf", "x");
    // The path itself has 258 characters and fits the buffer, but its fallback would take 3 + 240
    // + 5 + 16 = 264, more than the 259 that fit.
    const std::string longPrefix = "C:\\" + std::string(240, 'p') + "\\qzvm\\ads\\x.swf";
    struct Case {
        std::string path;
        int slot;
        std::string expected;
    } cases[] = {
        {".\\there.swf", 3, ".\\there.swf"},
        {"C:\\Portal\\qzvm\\ads\\x.swf", 3, "C:\\Portal\\qzvm\\AD\\AdCommon.swf"},
        {"C:\\Portal\\qzvm\\ads\\x.jpg", 1, "C:\\Portal\\qzvm\\AD\\ADBuy.jpg"},
        {"D:\\qzvmx\\Qzvm\\qzvm\\qzvm\\y.swf", 3, "D:\\qzvmx\\Qzvm\\qzvm\\AD\\AdCommon.swf"},
        {"/opt/portal/qzvm/ads/x.swf", 3, "/opt/portal/qzvm\\AD\\AdCommon.swf"},
        {"C:\\Portal\\QZVM\\ads\\x.swf", 3, ".\\AdCommon.swf"},  // case counts
        {"qzvm\\ads\\x.swf", 3, ".\\AdCommon.swf"},              // no separator before it
        {"C:\\Portal\\qzvm", 1, ".\\ADBuy.jpg"},                 // a file, not a folder
        {longPrefix, 3, ".\\AdCommon.swf"},                      // would not fit
        {"C:\\Portal\\qzvm\\ads\\x.jpg", 2, "C:\\Portal\\qzvm\\ads\\x.jpg"},  // no fallback
        {"C:\\Portal\\qzvm\\ads\\login.swf", 4, "C:\\Portal\\qzvm\\AD\\ADLogin.swf"},
        {"C:\\Portal\\qzvm\\ads\\up.swf", 5, "C:\\Portal\\qzvm\\AD\\ADUpload.swf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The function rewrites the text in place, so it gets a full-sized buffer instead of the
        // string's own characters.
        char path[260];
        std::snprintf(path, sizeof path, "%s", c.path.c_str());
        // Compares pointers: the call hands back the very buffer it was given.
        EXPECT_EQ(adFallbackPath(path, c.slot), path);
        EXPECT_EQ(std::string(path), c.expected);
    }
}

TEST_F(Ads, WithoutALibraryBesideTheProgramNothingIsAnswered) {
    // The test program's folder holds no ads library: the stand-in answers.
    ScopedSlot<AdsLibrary> programsOwn(setAdsLibrary, nullptr);
    AdsLibrary* own = adsLibrary();
    ASSERT_NE(own, nullptr);
    char path[260] = "stale";
    int id = 7;
    EXPECT_EQ(own->queryAdEx(1, &id, path, sizeof path), 0);
    EXPECT_EQ(id, -1);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(own->unzip(scratch.file("p.zip").c_str(), ".\\logo\\"), 0);
    AdManager::instance()->init();
    EXPECT_EQ(slots(),
              (std::vector<std::string>{"", ".\\AdUpload.jpg", "", ".\\AdCommon.swf", "", ""}));
}

TEST_F(Ads, TheRealLibraryIsLoadedOnlyByItsFullPath) {
    // A bare name would let the loader search its own folders, so it is refused.
    EXPECT_EQ(loadAdsLibrary("libtovimar.so"), nullptr);
    EXPECT_EQ(loadAdsLibrary(scratch.file("missing/libtovimar.so")), nullptr);
    std::unique_ptr<AdsLibrary> real = loadAdsLibrary(QUORVEL_ADS_LIBRARY);
    ASSERT_NE(real, nullptr);

    makeCacheKey();
    const std::string package = loadingPackage({{"p.jpg", "from the portal"}, {"p.txt", "x"}});
    // The path of slot 3 has a space in it and is relative; it is completed with the folder of the
    // configuration file, not the current one.
    testsupport::writeFile(fs::path(scratch.path()) / "conf/tovimar.conf",
                           "slot 0 70 " + package + "\nslot 3 12 in play.swf\n");
    // The library finds its configuration through this setting, so it must be written before init
    // asks for the slots.
    testsupport::writeFile(fs::path(scratch.path()) / "machine/SOFTWARE/Vantrel/Tovimar/Config",
                           scratch.file("conf/tovimar.conf"));
    {
        // The block takes the real library out of the slot again before real is destroyed at the
        // end of the test.
        ScopedSlot useReal(setAdsLibrary, real.get());
        AdManager::instance()->init();
    }
    // Slots 1 and 2 have no line in the configuration, so one takes its default and the other
    // stays empty.
    EXPECT_EQ(slots(), (std::vector<std::string>{".\\logo.jpg", ".\\AdUpload.jpg", "",
                                                 scratch.file("conf/in play.swf"), "", ""}));
    EXPECT_EQ(readFile(scratch.file("logo.jpg")), "from the portal");
    EXPECT_EQ(cached("Index4"), scratch.file("conf/in play.swf"));
}

}  // namespace
