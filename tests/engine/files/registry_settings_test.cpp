/*
 * Checks a settings object that keeps named values as small files in a key folder and remembers
 * those it has read or set. The fixture points the settings root at a scratch folder, so a test
 * can plant or read back value files directly and compare them with what the object returns. The
 * later tests go one layer down, to the store that opens keys and moves bytes, and to the rules
 * that choose the root folder. The root variable has to be set before a key is opened, and the
 * replace hook is shared by the whole process, so tests put it back.
 */
#include "engine/files/registry_settings.h"

#include "engine/core/string.h"
#include "platform/settings_store.h"
#include "tests/support/files_support.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using files_test::ScratchFolder;

namespace {

// Points the user settings root at a scratch folder for one test.
class SettingsTest : public ::testing::Test {
protected:
    // The registry folder is named here but not created; opening the key has to make the whole
    // chain below the scratch folder.
    void SetUp() override { settingsDir_.set((root_.path() + "/registry").c_str()); }
    // The hook outlives a test object, so it is cleared here too, in case a test stops before its
    // own reset.
    void TearDown() override { platform::setBeforeReplaceHook(nullptr); }
    std::string keyFolder() const { return root_.path() + "/registry/Software/Dorrowby/Quorvel"; }
    // A text value lives under its bare name, a number under the name plus ".dword"; callers pass
    // the suffix themselves.
    std::string valueFile(const std::string& name) const { return keyFolder() + "/" + name; }
    // Lists whatever lies in the key, so a leftover temporary file shows up as an extra name. The
    // iterator throws when the key folder does not exist, so open a key or write a value first.
    std::vector<std::string> filesInKey() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(keyFolder())) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified; sorting lets the result be compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before settingsDir_, hence destroyed after it: the folder object outlives the one
    // that holds its path in the environment.
    ScratchFolder root_;

private:
    testsupport::ScopedEnvironment settingsDir_{"QUORVEL_SETTINGS_DIR", nullptr};
};

// Keeps a missing value apart from an empty one: null gives "<null>", an empty String gives "".
std::string textOf(const String* value) {
    return value ? std::string(value->c_str()) : "<null>";
}

// A false result makes the store give up just before the new file takes the old one's place.
bool refuseEveryReplace(const std::string&) {
    return false;
}

}  // namespace

TEST_F(SettingsTest, OpenCreatesTheKeyFolder) {
    RegistrySettings settings;
    settings.open("Quorvel");
    EXPECT_TRUE(std::filesystem::is_directory(keyFolder()));
}

TEST_F(SettingsTest, ReadsTextAndNumberValues) {
    RegistrySettings settings;
    settings.open("Quorvel");
    struct Case {
        const char* file;
        std::string bytes;
        const char* name;
        const char* expected;
    };
    // Numbers come back as signed 32-bit text: 4294967295 is 0xFFFFFFFF and reads as -1, while
    // 99999999999 does not fit and gives null. A trailing newline is accepted, but no digits at
    // all is not. Text may hold up to 1022 bytes; at 1023 the value is refused whole, not cut
    // short.
    const Case cases[] = {
        {"level.dword", "7", "level", "7"},
        {"minus.dword", "-3\n", "minus", "-3"},
        {"all.dword", "4294967295", "all", "-1"},
        {"junk.dword", "seven", "junk", "<null>"},
        {"blank.dword", "", "blank", "<null>"},
        {"big.dword", "99999999999", "big", "<null>"},
        {"name", "\xcd\xe6\xbc\xd2", "name", "\xcd\xe6\xbc\xd2"},  // 玩家
        {"empty", "", "empty", ""},
        {"fits", std::string(1022, 'f'), "fits", nullptr},
        {"toolong", std::string(1023, 't'), "toolong", "<null>"},
        {"wayTooLong", std::string(100000, 'w'), "wayTooLong", "<null>"},
    };
    for (const Case& c : cases)
        files_test::writeFile(valueFile(c.file), c.bytes);
    for (const Case& c : cases) {
        // A null expectation means the bytes must come back exactly as written, which spares
        // repeating the 1022-byte string.
        std::string expected = c.expected ? c.expected : c.bytes;
        EXPECT_EQ(textOf(settings.getString(c.name)), expected) << c.name;
    }
    EXPECT_EQ(settings.getString("absent"), nullptr);
    EXPECT_EQ(settings.getString(nullptr), nullptr);
}

// A miss is not remembered, so a file that appears later is found. A hit is remembered, so later
// changes on disk go unnoticed by this instance.
TEST_F(SettingsTest, AValueIsReadOnceAndAMissingOneIsAskedAgain) {
    RegistrySettings settings;
    settings.open("Quorvel");
    EXPECT_EQ(settings.getString("later"), nullptr);
    files_test::writeFile(valueFile("later"), "now");
    String* first = settings.getString("later");
    EXPECT_EQ(textOf(first), "now");
    files_test::writeFile(valueFile("later"), "changed on disk");
    // Compares pointers, not text: callers may hold on to the String between reads because the
    // same object is handed out again.
    EXPECT_EQ(settings.getString("later"), first);
    EXPECT_EQ(textOf(first), "now");
}

TEST_F(SettingsTest, SetStringWritesThroughAndKeepsTheVeryString) {
    RegistrySettings settings;
    settings.open("Quorvel");
    // Plants a number under the same name first, so the text write has something of the other kind
    // to remove.
    files_test::writeFile(valueFile("volume.dword"), "5");
    String* value = new String("80");
    settings.setString("volume", value);
    // The settings object takes over the String it is given and returns that very pointer, so the
    // test must not delete it.
    EXPECT_EQ(settings.getString("volume"), value);
    EXPECT_EQ(files_test::readFile(valueFile("volume")), "80");
    EXPECT_FALSE(std::filesystem::exists(valueFile("volume.dword")));  // text replaces the number

    // From here on value dangles, which is why the checks below ask the settings object again.
    settings.setString("volume", new String("81"));  // the earlier String is freed
    EXPECT_EQ(textOf(settings.getString("volume")), "81");
    EXPECT_EQ(files_test::readFile(valueFile("volume")), "81");
    EXPECT_EQ(filesInKey(), std::vector<std::string>{"volume"});
}

// The first instance goes out of scope before the second opens, so its cache cannot answer and the
// values have to come from disk.
TEST_F(SettingsTest, ValuesPersistAcrossInstances) {
    {
        RegistrySettings settings;
        settings.open("Quorvel");
        settings.setString("highScoresNormal", new String("100,\xd5\xc5\xc8\xfd"));  // 张三
        // 1022 bytes is the longest text that can be read back, so the write side must not lose a
        // byte of it.
        settings.setString("long", new String(std::string(1022, 'z').c_str()));
        settings.close("done");
    }
    RegistrySettings again;
    again.open("Quorvel");
    EXPECT_EQ(textOf(again.getString("highScoresNormal")), "100,\xd5\xc5\xc8\xfd");
    EXPECT_EQ(textOf(again.getString("long")), std::string(1022, 'z'));
}

TEST_F(SettingsTest, AfterCloseOnlyCachedValuesAreSeen) {
    files_test::writeFile(valueFile("read"), "r");
    files_test::writeFile(valueFile("unread"), "u");
    RegistrySettings settings;
    settings.open("Quorvel");
    EXPECT_EQ(textOf(settings.getString("read")), "r");
    // Closing cuts the link to the disk but keeps the cache: "read" was fetched before and still
    // answers, "unread" was not and gives null although its file exists.
    settings.close();
    EXPECT_EQ(textOf(settings.getString("read")), "r");
    EXPECT_EQ(settings.getString("unread"), nullptr);
    settings.setString("kept", new String("k"));  // cached, but not written
    EXPECT_EQ(textOf(settings.getString("kept")), "k");
    EXPECT_FALSE(std::filesystem::exists(valueFile("kept")));
}

TEST_F(SettingsTest, AnInterruptedWriteLeavesTheOldValue) {
    {
        RegistrySettings settings;
        settings.open("Quorvel");
        // This write goes through, so there is an old value for the refused one to damage.
        settings.setString("progress", new String("level 9"));
        platform::setBeforeReplaceHook(refuseEveryReplace);
        settings.setString("progress", new String("level 10"));
        platform::setBeforeReplaceHook(nullptr);
    }
    EXPECT_EQ(files_test::readFile(valueFile("progress")), "level 9");
    EXPECT_EQ(filesInKey(), std::vector<std::string>{"progress"});  // no half-written file left
    // A fresh instance is needed, since the first one would answer from its cache with "level 10".
    RegistrySettings again;
    again.open("Quorvel");
    EXPECT_EQ(textOf(again.getString("progress")), "level 9");
}

TEST_F(SettingsTest, AWriteTellsWhetherItLandedAndWhere) {
    // A root below a regular file: the key can be neither opened nor made.
    files_test::writeFile(root_.path() + "/a-file", "not a folder");
    // The column refuse makes the hook block the replace; landed is the result expected from
    // setString.
    struct Case {
        const char* name;
        std::string root;
        bool refuse;
        bool landed;
    } cases[] = {
        {"written", root_.path() + "/registry", false, true},
        {"the replace fails", root_.path() + "/registry", true, false},
        {"no key", root_.path() + "/a-file/registry", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides the fixture's root for this row and must come before open, which settles where
        // the key lies.
        setenv("QUORVEL_SETTINGS_DIR", c.root.c_str(), 1);
        RegistrySettings settings;
        settings.open("Quorvel");
        platform::setBeforeReplaceHook(c.refuse ? refuseEveryReplace : nullptr);
        // The first two rows share a root, so "level 9" is already on disk when the second write
        // is refused. The file's content could not tell them apart; the return value does.
        EXPECT_EQ(settings.setString("progress", new String("level 9")), c.landed);
        platform::setBeforeReplaceHook(nullptr);
        EXPECT_EQ(textOf(settings.getString("progress")), "level 9");  // cached all the same
        // The location is reported even when no key could be opened there, so a message can name
        // the place that failed.
        EXPECT_EQ(settings.location(), c.root + "/Software/Dorrowby/Quorvel");
    }
}

TEST_F(SettingsTest, StoreQueriesCountLikeTheRegistry) {
    // Backslashes in the key path separate folders here, so this is the same folder that
    // keyFolder() names.
    std::unique_ptr<platform::SettingsStore> key(platform::SettingsStore::open(
        platform::SettingsRoot::kUser, "Software\\Dorrowby\\Quorvel", true));
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->setText("t", "abc", 3));
    ASSERT_TRUE(key->setNumber("n", -12));
    EXPECT_EQ(files_test::readFile(valueFile("n.dword")), "-12");
    char buffer[8];
    // On input the count is the room in the buffer, on success the bytes used including the
    // terminator. "abc" needs 3 + 1 = 4, so room for 4 passes and 3 fails. The number is delivered
    // as text as well: "-12" also takes 3 + 1 = 4.
    struct Case {
        const char* name;
        size_t room;
        bool ok;
        size_t count;
        platform::SettingsValueKind kind;
    };
    const Case cases[] = {
        {"t", 8, true, 4, platform::SettingsValueKind::kText},
        {"t", 4, true, 4, platform::SettingsValueKind::kText},
        {"t", 3, false, 3, platform::SettingsValueKind::kText},
        {"n", 8, true, 4, platform::SettingsValueKind::kNumber},
        {"n", 3, false, 3, platform::SettingsValueKind::kNumber},
        {"none", 8, false, 8, platform::SettingsValueKind::kText},
    };
    for (const Case& c : cases) {
        size_t count = c.room;
        platform::SettingsValueKind kind = platform::SettingsValueKind::kText;
        EXPECT_EQ(key->queryValue(c.name, buffer, &count, &kind), c.ok) << c.name << c.room;
        // After a refusal the count, kind and buffer are not checked, so the count column carries
        // no promise for those rows.
        if (!c.ok)
            continue;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(buffer[count - 1], '\0');
    }
    ASSERT_TRUE(key->setText("n", "x", 1));  // a text value replaces the number
    EXPECT_FALSE(std::filesystem::exists(valueFile("n.dword")));
}

TEST_F(SettingsTest, NamesThatWouldLeaveTheKeyAreRefused) {
    std::unique_ptr<platform::SettingsStore> key(platform::SettingsStore::open(
        platform::SettingsRoot::kUser, "Software/Dorrowby/Quorvel", true));
    ASSERT_NE(key, nullptr);
    // Besides separators and the two dot names, an empty name and one with a leading dot are
    // refused, for writing and reading alike.
    for (const char* name : {"../escape", "a/b", "..", ".", "", ".hidden"}) {
        EXPECT_FALSE(key->setText(name, "x", 1)) << name;
        size_t count = 8;
        char buffer[8];
        EXPECT_FALSE(key->queryValue(name, buffer, &count)) << name;
    }
    // "../escape" taken literally would land one level above the key, so that is where a stray
    // file would be.
    EXPECT_FALSE(std::filesystem::exists(root_.path() + "/registry/Software/Dorrowby/escape"));
    // Creation is allowed here, so null means the path itself was refused, not that the key was
    // absent. A path made of separators alone names no key and counts as empty.
    for (const char* path : {"Software\\..\\x", "", "\\\\", "a/./b"}) {
        EXPECT_EQ(platform::SettingsStore::open(platform::SettingsRoot::kUser, path, true), nullptr)
            << path;
    }
}

TEST_F(SettingsTest, MachineKeysAreOpenedNeverCreated) {
    testsupport::ScopedEnvironment machine("QUORVEL_MACHINE_SETTINGS_DIR",
                                           root_.path() + "/machine");
    EXPECT_EQ(platform::SettingsStore::open(platform::SettingsRoot::kMachine,
                                            "SOFTWARE\\Vantrel\\qzvm", false),
              nullptr);
    // A failed open must leave nothing behind, not even the root folder.
    EXPECT_FALSE(std::filesystem::exists(root_.path() + "/machine"));
    std::filesystem::create_directories(root_.path() + "/machine/SOFTWARE/Vantrel/qzvm");
    std::unique_ptr<platform::SettingsStore> key(platform::SettingsStore::open(
        platform::SettingsRoot::kMachine, "SOFTWARE\\Vantrel\\qzvm", false));
    EXPECT_NE(key, nullptr);
}

// Sets the variables itself instead of using the fixture, because their precedence is the subject:
// the settings variable wins over XDG_CONFIG_HOME, which wins over HOME.
TEST(SettingsRoot, FollowsTheEnvironment) {
    // Cleared first, as a value inherited from the shell would hide the other two variables.
    testsupport::ScopedEnvironment settingsDir("QUORVEL_SETTINGS_DIR", nullptr);
    testsupport::ScopedEnvironment config("XDG_CONFIG_HOME", "/cfg");
    testsupport::ScopedEnvironment home("HOME", "/home/someone");
    testsupport::ScopedEnvironment machineDir("QUORVEL_MACHINE_SETTINGS_DIR", nullptr);
    EXPECT_EQ(platform::settingsRootFolder(platform::SettingsRoot::kUser), "/cfg/quorvel/registry");
    config.set(nullptr);
    EXPECT_EQ(platform::settingsRootFolder(platform::SettingsRoot::kUser),
              "/home/someone/.config/quorvel/registry");
    // An explicit folder is used as it stands, without "quorvel/registry" appended.
    settingsDir.set("/tmp/elsewhere");
    EXPECT_EQ(platform::settingsRootFolder(platform::SettingsRoot::kUser), "/tmp/elsewhere");
    // The user override is still set at this point and must not move the machine root.
    EXPECT_EQ(platform::settingsRootFolder(platform::SettingsRoot::kMachine),
              "/etc/quorvel/registry");
}
