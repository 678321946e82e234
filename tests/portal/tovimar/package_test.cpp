// Unpacking advertisement packages: what is written, and which packages are
// refused before anything is written.

#include "portal/tovimar/package.h"
#include "portal/tovimar/tovimar.h"
#include "tests/portal/tovimar/unpacking_fixture.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using files_test::readFile;

namespace fs = std::filesystem;
using testsupport::ZipEntry;
using tovimar_test::Unpacking;

// The table treats both slashes as separators and refuses ".." only as a whole part of the name:
// "a..b.jpg" and "..a/b" pass, while "a/.." fails although it climbs no higher than the folder
// itself. A drive letter is refused with or without a slash after its colon.
TEST(PackageEntryName, StaysInsideTheFolder) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"logo.jpg", true},
        {"sub/click.txt", true},
        {"sub\\click.txt", true},
        {"./a.jpg", true},
        {"a..b.jpg", true},
        {"..a/b", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\abs.txt", false},
        {"../evil.txt", false},
        {"..\\evil.txt", false},
        {"a/../../evil", false},
        {"a/..", false},
        {"..", false},
        {"C:\\evil.txt", false},
        {"c:evil.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tovimar::isSafeEntryName(c.name), c.safe) << '"' << c.name << '"';
}

TEST_F(Unpacking, WritesEveryEntryIntoTheFolder) {
    // The third value is a Unix mode: 040755 marks "more/" as a folder with permissions 0755. The
    // entry without data must still give a file.
    const std::string zip = package({{"logo.jpg", "jpeg bytes"},
                                     {"click.txt", "https://example.org/ad\r\n"},
                                     {"more/", "", 040755},
                                     {"more/inner.txt", "inner"},
                                     {"empty.txt", ""}});
    // The folder is made, and the game's separators are accepted.
    std::string folder = destination() + "\\logo\\";
    ASSERT_EQ(Tovimar_Unzip(zip.c_str(), folder.c_str()), 1);
    const fs::path logo = fs::path(destination()) / "logo";
    // The whole listing is compared, so a leftover working file fails the test just as a missing
    // entry does.
    EXPECT_EQ(
        testsupport::listTree(logo),
        (std::vector<std::string>{"click.txt", "empty.txt", "logo.jpg", "more", "more/inner.txt"}));
    EXPECT_EQ(readFile(logo / "logo.jpg"), "jpeg bytes");
    // The line end must stay "\r\n": the data is written as bytes, with no text conversion.
    EXPECT_EQ(readFile(logo / "click.txt"), "https://example.org/ad\r\n");
    EXPECT_EQ(readFile(logo / "more/inner.txt"), "inner");
}

TEST_F(Unpacking, ReplacesFilesOfAnEarlierPackage) {
    testsupport::writeFile(fs::path(destination()) / "logo.jpg", "old");
    ASSERT_EQ(Tovimar_Unzip(package({{"logo.jpg", "new"}}).c_str(), destination().c_str()), 1);
    EXPECT_EQ(readFile(fs::path(destination()) / "logo.jpg"), "new");
    EXPECT_EQ(testsupport::listTree(destination()), std::vector<std::string>{"logo.jpg"});
}

// Each bad entry alone must sink the package. Mode 0120777 is a symbolic link, whose data is the
// path it points to, and 0020644 is a character device. The oversized entry is a single byte over
// the limit.
TEST_F(Unpacking, RefusesTheWholePackageForOneBadEntry) {
    struct Case {
        const char* what;
        ZipEntry bad;
    } cases[] = {
        {"parent folder", {"../escaped.txt", "x"}},
        {"parent folder, other separator", {"..\\escaped.txt", "x"}},
        {"deeper parent", {"sub/../../escaped.txt", "x"}},
        {"absolute name", {scratch.file("escaped.txt"), "x"}},
        {"drive name", {"C:\\escaped.txt", "x"}},
        {"link", {"link.jpg", "/etc/passwd", 0120777}},
        {"device", {"device", "", 0020644}},
        {"oversized", {"huge.bin", std::string(tovimar::kMaxEntryBytes + 1, '\0')}},
        {"a name the unpacking keeps for itself", {"sub/.tovimar-unpack", "made 0\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(destination());
        // A file that escaped in one case would otherwise make the following cases fail too.
        fs::remove(scratch.file("escaped.txt"));
        // The good entry comes first: nothing may be written before the
        // bad one is seen.
        const std::string zip = package({{"good.jpg", "fine"}, c.bad});
        EXPECT_EQ(Tovimar_Unzip(zip.c_str(), destination().c_str()), 0);
        EXPECT_EQ(testsupport::listTree(destination()), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(scratch.file("escaped.txt")));
        // Looks one level above the scratch folder as well, in case a name climbs further than
        // expected.
        EXPECT_FALSE(fs::exists(fs::path(scratch.path()).parent_path() / "escaped.txt"));
    }
}

// Flips a byte in the middle of the data of the package's entry at index:
// its name and size still look right, its bytes no longer match its CRC.
void damageEntryData(const std::string& zip, int index) {
    std::string bytes = readFile(zip);
    size_t header = 0;
    for (int i = 0; i <= index; ++i) {
        // Entries are found by the signature that starts each local header, and the search resumes
        // just after the last one found. This counts correctly only while no entry's data contains
        // those four bytes.
        header = bytes.find(std::string("PK\x03\x04", 4), i == 0 ? 0 : header + 4);
        ASSERT_NE(header, std::string::npos);
    }
    // Reads a little-endian number by taking the last byte first: the bytes 2C 01 give 0x01, then
    // 0x01 << 8 | 0x2C = 300. The cast to unsigned char keeps bytes from 0x80 up from turning
    // negative and spoiling the higher bits.
    auto le = [&bytes](size_t at, int count) {
        size_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    // Offset 18 of a local header holds the compressed size. It must be above zero, or there would
    // be no data byte to change.
    const size_t stored = le(header + 18, 4);
    ASSERT_GT(stored, 0u);
    // The data follows the 30 fixed bytes, the name and the extra field, whose lengths stand at
    // offsets 26 and 28. For "click.txt" without an extra field it starts at header + 39.
    const size_t data = header + 30 + le(header + 26, 2) + le(header + 28, 2);
    // XOR with a value other than zero always changes the byte, and stored / 2 stays inside the
    // data even when stored is 1.
    bytes[data + stored / 2] = static_cast<char>(bytes[data + stored / 2] ^ 0x5A);
    // The temporary stream is closed at the end of this statement, so the package is complete on
    // disk before it is unpacked.
    std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
}

// A package refused for an entry after a good "logo.jpg" leaves the folder as
// it was: the old picture stays, byte for byte, and nothing new is left.
TEST_F(Unpacking, ARefusedPackageKeepsTheFilesAnEarlierEntryWouldReplace) {
    // The length is given because the text holds a zero byte, where a plain C string would end: 12
    // characters and 3 raw bytes make 15.
    const std::string oldLogo = std::string("old picture \0\xff\xd8", 15);
    struct Case {
        const char* what;
        ZipEntry bad;
        void (*prepare)(const std::string& destination, const std::string& outside);
        bool damage;
    } cases[] = {
        {"an entry through a link in the folder",
         {"sub/planted.txt", "x"},
         [](const std::string& destination, const std::string& outside) {
             fs::create_directory_symlink(outside, fs::path(destination) / "sub");
         },
         false},
        {"an entry whose data is damaged", {"click.txt", std::string(300, 'c')}, nullptr, true},
        {"an entry where a folder stands",
         {"click.txt", "https://example.org/"},
         [](const std::string& destination, const std::string&) {
             // The folder has something in it, so it cannot simply be removed as an empty one to
             // make room for the file.
             fs::create_directories(fs::path(destination) / "click.txt" / "inside");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A link planted by an earlier case is itself deleted here; remove_all does not follow it.
        fs::remove_all(destination());
        fs::remove_all(scratch.file("outside"));
        fs::create_directories(scratch.file("outside"));
        testsupport::writeFile(fs::path(destination()) / "logo.jpg", oldLogo);
        if (c.prepare)
            c.prepare(destination(), scratch.file("outside"));
        // Taken after prepare, so that the planted link or folder counts as part of what must
        // remain.
        const std::vector<std::string> before = testsupport::listTree(destination());
        const std::string zip = package({{"logo.jpg", std::string(500, 'n')}, c.bad});
        // Index 1 is the bad entry; "logo.jpg" at index 0 stays intact and could be unpacked.
        if (c.damage)
            damageEntryData(zip, 1);
        EXPECT_EQ(Tovimar_Unzip(zip.c_str(), destination().c_str()), 0);
        EXPECT_EQ(readFile(fs::path(destination()) / "logo.jpg"), oldLogo);
        EXPECT_EQ(testsupport::listTree(destination()), before);
        EXPECT_TRUE(fs::is_empty(scratch.file("outside")));
    }
}

// Together with the oversized case above, this fixes the limit as inclusive: kMaxEntryBytes is
// taken, one more is refused.
TEST_F(Unpacking, AnEntryOfExactlyTheLimitIsTaken) {
    const std::string zip = package({{"big.bin", std::string(tovimar::kMaxEntryBytes, 'a')}});
    ASSERT_EQ(Tovimar_Unzip(zip.c_str(), destination().c_str()), 1);
    EXPECT_EQ(fs::file_size(fs::path(destination()) / "big.bin"), tovimar::kMaxEntryBytes);
}

TEST_F(Unpacking, DoesNotWriteThroughALinkAlreadyInTheFolder) {
    fs::create_directories(destination());
    fs::create_directories(scratch.file("outside"));
    fs::create_directory_symlink(scratch.file("outside"), fs::path(destination()) / "sub");
    const std::string zip = package({{"sub/planted.txt", "x"}});
    EXPECT_EQ(Tovimar_Unzip(zip.c_str(), destination().c_str()), 0);
    EXPECT_TRUE(fs::is_empty(scratch.file("outside")));
}

// Unlike a link standing for a folder on the way, which refuses the package, a link in the place
// of the file itself gives way to a regular file.
TEST_F(Unpacking, AFileLinkInTheFolderIsReplacedNotFollowed) {
    const std::string victim = scratch.write("victim.txt", "untouched");
    fs::create_directories(destination());
    fs::create_symlink(victim, fs::path(destination()) / "logo.jpg");
    ASSERT_EQ(Tovimar_Unzip(package({{"logo.jpg", "picture"}}).c_str(), destination().c_str()), 1);
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_FALSE(fs::is_symlink(fs::path(destination()) / "logo.jpg"));
}

TEST_F(Unpacking, WhatIsNoPackageFails) {
    const std::string notZip = scratch.write("not.zip", "PK but not really a package");
    const std::string empty = scratch.write("empty.zip", "");
    const std::string missing = scratch.file("missing.zip");
    // The table only borrows the strings above, which must outlive it. A null folder is passed on
    // as null, not as an empty path.
    struct Case {
        const char* package;
        const char* folder;
    } cases[] = {
        {notZip.c_str(), "dest"}, {empty.c_str(), "dest"},   {missing.c_str(), "dest"},
        {nullptr, "dest"},        {notZip.c_str(), nullptr}, {"", "dest"},
    };
    for (const Case& c : cases) {
        const std::string folder = c.folder ? scratch.file(c.folder) : std::string();
        EXPECT_EQ(Tovimar_Unzip(c.package, c.folder ? folder.c_str() : nullptr), 0)
            << (c.package ? c.package : "(null)");
    }
    const std::string bytes = "definitely not a ZIP";
    EXPECT_FALSE(tovimar::unpackPackageBytes(bytes.data(), bytes.size(), destination()));
    EXPECT_FALSE(tovimar::unpackPackageBytes(nullptr, 0, destination()));
    EXPECT_EQ(testsupport::listTree(destination()), std::vector<std::string>());
}

TEST_F(Unpacking, BytesInMemoryUnpackLikeAFile) {
    const std::string zip = package({{"a.txt", "alpha"}});
    const std::string bytes = readFile(zip);
    // The size is passed separately because package bytes contain zeros.
    ASSERT_TRUE(tovimar::unpackPackageBytes(bytes.data(), bytes.size(), destination()));
    EXPECT_EQ(readFile(fs::path(destination()) / "a.txt"), "alpha");
}

}  // namespace
