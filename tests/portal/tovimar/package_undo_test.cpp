// Unpacking advertisement packages: a package whose writing fails, or whose
// unpacking is killed, leaves nothing of itself behind, and the files it
// replaced are the very same files afterwards.

#include "portal/tovimar/package.h"
#include "tests/portal/tovimar/unpacking_fixture.h"
#include "tests/support/files_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ZipEntry;
using tovimar_test::describe;
using tovimar_test::firstDifference;
using tovimar_test::folderPicture;
using tovimar_test::Unpacking;

// The note of an unpack under way, in its folder.
const std::string kNoteName = std::string(tovimar::kReservedPrefix) + "unpack";

// True when a name of the unpacking's own (a note, a file kept aside) or a
// temporary file is left under root.
bool leftovers(const fs::path& root) {
    for (const std::string& name : testsupport::listTree(root)) {
        const std::string base = fs::path(name).filename().string();
        if (base.compare(0, tovimar::kReservedPrefix.size(), tovimar::kReservedPrefix) == 0 ||
            base.find(".tmp") != std::string::npos)
            return true;
    }
    return false;
}

// The first entry replaces logo.jpg; the last cannot be written, because
// "blocker" in the folder is a file and not a folder.
std::vector<ZipEntry> failingLate() {
    return {{"logo.jpg", "new picture"}, {"more/inner.txt", "inner"}, {"blocker/x.txt", "x"}};
}

std::function<void(const fs::path&)> fileOfMode(const std::string& bytes, mode_t mode) {
    return [bytes, mode](const fs::path& path) {
        testsupport::writeFile(path, bytes);
        chmod(path.c_str(), mode);
    };
}

TEST_F(Unpacking, AFailedWriteKeepsTheReplacedFileAsItWas) {
    const fs::path outside = scratch.write("outside/victim.txt", "victim");
    struct Case {
        const char* what;
        std::function<void(const fs::path& logo)> make;
    } cases[] = {
        {"a file of mode 0644", fileOfMode("old picture", 0644)},
        {"a file of mode 0755", fileOfMode("old program", 0755)},
        // As root a mode of 0000 does not stop reading: the mode must still
        // come back as it was.
        {"a file of mode 0000", fileOfMode("secret", 0)},
        // Sparse: no disk is spent on it.
        {"a file over the package limit",
         [](const fs::path& logo) {
             testsupport::writeFile(logo, "");
             fs::resize_file(logo, tovimar::kMaxPackageBytes + 1);
         }},
        {"a link to a file outside",
         [&outside](const fs::path& logo) { fs::create_symlink(outside, logo); }},
        {"a link to nothing", [](const fs::path& logo) { fs::create_symlink("nowhere", logo); }},
        // Not readable as a file even by root.
        {"a pipe", [](const fs::path& logo) { ASSERT_EQ(mkfifo(logo.c_str(), 0640), 0); }},
    };
    const std::string zip = package(failingLate());
    const fs::path logo = fs::path(destination()) / "logo.jpg";
    const std::string victim = describe(outside, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination());
        testsupport::writeFile(fs::path(destination()) / "blocker", "a file");
        c.make(logo);
        const auto before = folderPicture(destination(), true);
        EXPECT_FALSE(tovimar::unpackPackageFile(zip, destination()));
        EXPECT_EQ(firstDifference(folderPicture(destination(), true), before), "");
        EXPECT_EQ(describe(outside, false), victim);
    }
}

TEST_F(Unpacking, AFailedWriteRemovesTheFoldersItMadeAndOnlyThose) {
    // "clash" is written as a file, then wanted as a folder.
    const std::string zip = package({{"new/deep/a.txt", "a"},
                                     {"logo.jpg", "new"},
                                     {"old/b.txt", "b"},
                                     {"clash", "c"},
                                     {"clash/x.txt", "x"}});
    // The folder exists, with an empty folder of its own.
    testsupport::writeFile(fs::path(destination()) / "logo.jpg", "old");
    fs::create_directories(fs::path(destination()) / "old");
    const auto before = folderPicture(destination(), true);
    EXPECT_FALSE(tovimar::unpackPackageFile(zip, destination()));
    EXPECT_EQ(firstDifference(folderPicture(destination(), true), before), "");
    // The folder and the one above it are made by the unpacking: the folder
    // goes, the one above it, which the caller did not name, stays.
    const fs::path outer = scratch.file("outer");
    EXPECT_FALSE(tovimar::unpackPackageFile(zip, (outer / "dest").string()));
    EXPECT_TRUE(fs::is_directory(outer));
    EXPECT_TRUE(fs::is_empty(outer));
}

TEST_F(Unpacking, WhatAnUnpackKeptAsideGoesWhenItIsDone) {
    const fs::path folder = destination();
    testsupport::writeFile(folder / "logo.jpg", "old");
    // Kept aside by an unpack whose note someone deleted.
    testsupport::writeFile(folder / (std::string(tovimar::kReservedPrefix) + "old.click.txt"),
                           "stale");
    ASSERT_TRUE(tovimar::unpackPackageFile(package({{"logo.jpg", "new"}, {"click.txt", "url"}}),
                                           folder.string()));
    EXPECT_EQ(testsupport::listTree(folder), (std::vector<std::string>{"click.txt", "logo.jpg"}));
    EXPECT_EQ(describe(folder / "logo.jpg", false), "mode 33152 size 3 bytes new");
}

// Paths the signal handler of the child below works on, set before it runs.
char obstaclePath[4096];
char obstacleInside[4096];

// The write over the size limit raises this signal: the file the package
// wrote first becomes a folder with something in it, so that the old file
// cannot be put back in its place.
void blockTheWayBack(int) {
    static volatile sig_atomic_t done = 0;
    if (done)
        return;
    done = 1;
    unlink(obstaclePath);
    mkdir(obstaclePath, 0700);
    int fd = open(obstacleInside, O_WRONLY | O_CREAT, 0600);
    if (fd >= 0)
        close(fd);
}

TEST_F(Unpacking, AFailedUndoFailsAndIsFinishedByTheNextUnpack) {
    const fs::path folder = destination();
    const fs::path logo = folder / "logo.jpg";
    fileOfMode("old picture", 0644)(logo);
    const auto before = folderPicture(folder, true);
    // The second entry is over the file size limit the child sets.
    const std::string zip = package({{"logo.jpg", "new"}, {"big.bin", std::string(65536, 'b')}});
    std::snprintf(obstaclePath, sizeof obstaclePath, "%s", logo.c_str());
    std::snprintf(obstacleInside, sizeof obstacleInside, "%s/in", logo.c_str());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, blockTheWayBack);
        const struct rlimit limit = {16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(tovimar::unpackPackageFile(zip, folder.string()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed undo counted as success";

    // While the old file cannot be put back, no package goes in.
    const std::string other = package({{"other.txt", "other"}}, "other.zip");
    EXPECT_FALSE(tovimar::unpackPackageFile(other, folder.string()));
    EXPECT_FALSE(fs::exists(folder / "other.txt"));

    // Once it can, the next unpack puts it back first.
    fs::remove_all(logo);
    EXPECT_TRUE(tovimar::unpackPackageFile(other, folder.string()));
    auto expected = before;
    expected["other.txt"] = describe(folder / "other.txt", true);
    EXPECT_EQ(firstDifference(folderPicture(folder, true), expected), "");
}

// The note a killed unpack leaves is read back with care: a record cut short
// was not acted on, and a note this library did not write (naming files
// outside the folder, or anything else) settles nothing and lets no package in.
TEST_F(Unpacking, TheNoteOfAKilledUnpackIsReadWithCare) {
    const std::string note = kNoteName;
    const std::string aside = std::string(tovimar::kReservedPrefix) + "old.b.txt";
    auto record = [](const char* step, const std::string& name) {
        return std::string(step) + " " + std::to_string(name.size()) + " " + name + "\n";
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> left;  // empty: refused, nothing touched
        const char* b;
    } cases[] = {
        {"a record cut short",
         "made 0\n" + record("new", "a.txt") + record("old", "b.txt") + "new 5 c.t",
         {"b.txt", "c.txt", "keep.txt", "sub"},
         "old b"},
        {"all written",
         "made 0\n" + record("old", "b.txt") + "done\n",
         {"a.txt", "b.txt", "c.txt", "keep.txt", "sub"},
         "package's b"},
        // A file aside that the note does not name lost its line in a power
        // cut: it comes back all the same.
        {"a folder it made, now empty",
         "made 0\n" + record("folder", "sub"),
         {"a.txt", "b.txt", "c.txt", "keep.txt"},
         "old b"},
        {"killed before its first line",
         "mad",
         {"a.txt", "b.txt", "c.txt", "keep.txt", "sub"},
         "old b"},
        {"a name outside the folder", "made 0\n" + record("new", "../keep.txt"), {}, nullptr},
        {"a name of its own", "made 0\n" + record("new", note), {}, nullptr},
        {"a step it does not know", "made 0\n" + record("move", "a.txt"), {}, nullptr},
        {"a length that does not fit", "made 0\nnew 3 a.txt\n", {}, nullptr},
        {"a number written otherwise", "made 00\n", {}, nullptr},
        {"a length written otherwise", "made 0\nnew 05 a.txt\n", {}, nullptr},
        {"more after the end", "made 0\ndone\n" + record("new", "a.txt"), {}, nullptr},
    };
    const fs::path folder = destination();
    const fs::path outside = scratch.file("keep.txt");
    const std::string zip = package({{"new.txt", "new"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "keep.txt"})
            testsupport::writeFile(folder / name, std::string("package's ") + name[0]);
        testsupport::writeFile(folder / aside, "old b");
        testsupport::writeFile(folder / note, c.text);
        fs::create_directories(folder / "sub");
        testsupport::writeFile(outside, "outside");
        const auto before = folderPicture(folder, true);
        EXPECT_EQ(tovimar::unpackPackageFile(zip, folder.string()), !c.left.empty());
        EXPECT_TRUE(fs::exists(outside));
        if (c.left.empty()) {
            EXPECT_EQ(firstDifference(folderPicture(folder, true), before), "");
            continue;
        }
        std::vector<std::string> left = c.left;
        left.push_back("new.txt");
        std::sort(left.begin(), left.end());
        EXPECT_EQ(testsupport::listTree(folder), left);
        EXPECT_EQ(files_test::readFile((folder / "b.txt").string()), c.b);
    }
}

// The count of folders a note says its unpack made speaks for the destination
// only, and only as the writer notes it (1: it made the destination): no
// folder above the one the caller named is removed, whatever the note says.
TEST_F(Unpacking, ANoteRemovesNoFolderAboveItsOwn) {
    const std::string note = kNoteName;
    const fs::path above = scratch.file("up1/up2");
    const fs::path folder = above / "dest";
    const std::string refused = package({{"../escape.txt", "x"}}, "refused.zip");
    const std::string zip = package({{"logo.jpg", "new"}});
    struct Case {
        const char* text;
        bool folderStays;
    } cases[] = {
        {"made 4096\n", true},
        // As an earlier version counted the folders above it.
        {"made 3\n", true},
        {"made 0\n", true},
        // Made by the unpack, which was killed before its first step.
        {"made 1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove_all(scratch.file("up1"));
        testsupport::writeFile(folder / note, c.text);
        EXPECT_FALSE(tovimar::unpackPackageFile(refused, folder.string()));
        EXPECT_TRUE(fs::is_directory(above));
        EXPECT_EQ(fs::is_directory(folder), c.folderStays);
        EXPECT_FALSE(fs::exists(folder / note));
        // The note is settled: the next package goes in.
        testsupport::writeFile(folder / note, c.text);
        EXPECT_TRUE(tovimar::unpackPackageFile(zip, folder.string()));
        EXPECT_EQ(testsupport::listTree(folder), std::vector<std::string>{"logo.jpg"});
    }
}

// A folder with old files, some of which a 600-entry package replaces, in
// folders that exist and folders it makes; the old files' modes vary.
void prepareOldFolder(const fs::path& folder) {
    fs::remove_all(folder);
    for (int i = 0; i < 300; ++i) {
        fileOfMode("old " + std::to_string(i), i % 2 ? 0644 : 0755)(
            folder / ("sub" + std::to_string(i % 3)) / ("f" + std::to_string(i)));
    }
    testsupport::writeFile(folder / "untouched.txt", "kept");
}

std::vector<ZipEntry> manyEntries() {
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 600; ++i) {
        // One in four of the first 300 replaces an old file; sub3 is a
        // folder the package makes.
        const std::string folder = "sub" + std::to_string(i % 4);
        entries.push_back({folder + "/f" + std::to_string(i), std::string(200 + i, 'n')});
    }
    return entries;
}

// The length of the lines the note of an unpack of these entries holds before
// its last step, at the least (one per entry, without the folders it makes).
size_t noteBytesBeforeDone(const std::vector<ZipEntry>& entries) {
    size_t bytes = 0;
    for (const ZipEntry& entry : entries)
        bytes += std::string("new " + std::to_string(entry.name.size()) + " " + entry.name + "\n")
                     .size();
    return bytes;
}

// Unpacks the package into the folder in a child that is killed the moment a
// file it writes (the note or one of the package's) would grow past limit
// bytes: the write stops there, and the child ends before its next step.
// True when the child was killed so, false when it ended on its own.
constexpr int kKilledStatus = 3;
bool unpackKilledAt(const std::string& zip, const fs::path& folder, rlim_t limit) {
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        signal(SIGXFSZ, [](int) { _exit(kKilledStatus); });
        const struct rlimit size = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        _exit(tovimar::unpackPackageFile(zip, folder.string()) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == kKilledStatus;
}

class KilledUnpacks : public Unpacking {
protected:
    void SetUp() override {
        zip = package(entries);
        refused = package({{"../escape.txt", "x"}}, "refused.zip");
        prepareOldFolder(reference);
        ASSERT_TRUE(tovimar::unpackPackageFile(zip, reference.string()));
        after = folderPicture(reference, false);
        ASSERT_FALSE(leftovers(reference));
    }

    // Kills an unpack at a random point before its last step.
    void killMidway(std::mt19937* random) {
        prepareOldFolder(folder);
        before = folderPicture(folder, true);
        // The limit is under the note's length when all is written, and the
        // package's files are at most 799 bytes: a limit under that may stop
        // one of them half written.
        const rlim_t limit =
            std::uniform_int_distribution<rlim_t>(1, noteBytesBeforeDone(entries) - 1)(*random);
        SCOPED_TRACE("killed at " + std::to_string(limit) + " bytes");
        ASSERT_TRUE(unpackKilledAt(zip, folder, limit)) << "the unpack was not killed";
        ASSERT_TRUE(leftovers(folder)) << "the kill left no unpack half done";
    }

    const std::vector<ZipEntry> entries = manyEntries();
    const fs::path folder = destination();
    const fs::path reference = scratch.file("reference");
    std::string zip;
    std::string refused;
    std::map<std::string, std::string> before;  // of the last killMidway, with inodes
    std::map<std::string, std::string> after;
};

TEST_F(KilledUnpacks, AreTakenBackByTheNextUnpack) {
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        killMidway(&random);
        // Even a refused package settles what the killed one left: the very
        // files that were there come back.
        EXPECT_FALSE(tovimar::unpackPackageFile(refused, folder.string()));
        EXPECT_EQ(firstDifference(folderPicture(folder, true), before), "");
        EXPECT_FALSE(leftovers(folder));
    }
    // And the folder takes a package again.
    ASSERT_TRUE(tovimar::unpackPackageFile(zip, folder.string()));
    EXPECT_EQ(firstDifference(folderPicture(folder, false), after), "");
}

// A power cut may lose the note's last lines, whose steps (files put aside,
// new files, folders) were taken, or show its unwritten end as zeros: no old
// file stays aside, every old file is back as it was, and what stays of the
// package is only files and folders new to the folder.
TEST_F(KilledUnpacks, ANoteCutByAPowerCutLeavesNoOldFileAside) {
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path note = folder / kNoteName;
    std::set<std::string> packaged = {"sub3"};
    for (const ZipEntry& entry : entries)
        packaged.insert(entry.name);
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        killMidway(&random);
        // Cut at a line end after the first line, with or without zeros.
        std::string text = files_test::readFile(note.string());
        std::vector<size_t> ends;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1))
            ends.push_back(end + 1);
        if (!ends.empty())
            text.resize(ends[std::uniform_int_distribution<size_t>(0, ends.size() - 1)(random)]);
        text += std::string(std::uniform_int_distribution<size_t>(0, 1)(random) * 4096, '\0');
        testsupport::writeFile(note, text);

        EXPECT_FALSE(tovimar::unpackPackageFile(refused, folder.string()));
        EXPECT_FALSE(leftovers(folder));
        const auto settled = folderPicture(folder, true);
        for (const auto& [name, what] : before) {
            auto found = settled.find(name);
            EXPECT_EQ(found == settled.end() ? "missing" : found->second, what) << name;
        }
        for (const auto& [name, what] : settled)
            EXPECT_TRUE(before.count(name) || packaged.count(name)) << name << " is new";
    }
    ASSERT_TRUE(tovimar::unpackPackageFile(zip, folder.string()));
    EXPECT_EQ(firstDifference(folderPicture(folder, false), after), "");
}

}  // namespace
