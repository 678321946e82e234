/*
 * Packs items into archive files in a scratch folder and checks them either by opening the result
 * with the engine's own reader or by the error text of a refusal. An item takes its contents from
 * a file on disk or from text given in place, and a pack list is the textual way to name such
 * items. The last test goes through the same steps from outside, by running the command as a
 * process and reading what it wrote to its error stream. Each refusal checked for an output file
 * must leave none behind.
 */
#include "archive_packer.h"

#include "engine/files/resource_archive.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using files_test::ScratchFolder;

namespace {

// Turns a null result into the text "<null>", so that a missing entry and an entry of zero length
// compare differently. The string is built from the reported size, which keeps zero bytes inside
// the data.
std::string readEntry(ResourceArchive& archive, const char* name) {
    uint32_t size = 0;
    unsigned char* data = archive.readCached(name, &size);
    return data ? std::string(reinterpret_cast<char*>(data), size) : std::string("<null>");
}

}  // namespace

TEST(Packer, WritesWhatTheReaderReads) {
    ScratchFolder folder;
    // The explicit length of 9 is needed because the data begins with a zero byte; without it the
    // string would come out empty.
    files_test::writeFile(folder.file("in/img/a.png"), std::string("\0\1\2binary", 9));
    std::vector<packer::ArchiveItem> items = {
        {"IMG\\A.PNG", folder.file("in/img/a.png"), ""},
        {"STR_help", "", "\xb0\xef\xd6\xfa"},  // 帮助
        {"zero", "", ""},
    };
    std::string error;
    ASSERT_TRUE(packer::writeArchive(folder.file("out.bin"), items, &error)) << error;
    ResourceArchive archive(folder.file("out.bin").c_str());
    EXPECT_EQ(archive.entryCount(), 3);
    // The lookups use another letter case than the packed names, so these lines also check that
    // names match without regard to case.
    EXPECT_EQ(readEntry(archive, "img\\a.png"), std::string("\0\1\2binary", 9));
    EXPECT_EQ(readEntry(archive, "STR_HELP"), "\xb0\xef\xd6\xfa");
    EXPECT_EQ(readEntry(archive, "ZERO"), "");
}

TEST(Packer, RefusesWhatTheArchiveCannotHold) {
    ScratchFolder folder;
    std::string huge = folder.file("huge.dat");
    files_test::writeFile(huge, "");
    // This is 4294967296 bytes, one more than the largest 32-bit size, 0xFFFFFFFF.
    std::filesystem::resize_file(huge, 0x100000000ull);  // sparse: 4 GiB exactly
    struct Case {
        const char* label;
        packer::ArchiveItem item;
        const char* message;  // a part of the error text
    };
    const Case cases[] = {
        {"128-byte name", {std::string(128, 'n'), "", "x"}, "128 bytes is too long"},
        {"130-byte name", {std::string(130, 'n'), "", "x"}, "130 bytes is too long"},
        {"empty name", {"", "", "x"}, "empty name"},
        {"4 GiB file", {"HUGE", huge, ""}, "at most 4 GiB"},
        {"missing file", {"GONE", folder.file("gone.dat"), ""}, "gone.dat"},
    };
    for (const Case& c : cases) {
        std::string output = folder.file("refused.bin");
        std::string error;
        // A good item goes first, so the refusal has to cover the whole archive even when an
        // earlier entry could have been written.
        EXPECT_FALSE(packer::writeArchive(output, {{"OK", "", "fine"}, c.item}, &error)) << c.label;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
        EXPECT_FALSE(std::filesystem::exists(output)) << c.label;
    }
    std::string error;
    // 127 characters is the longest name accepted, the other side of the 128-byte case above.
    EXPECT_TRUE(
        packer::writeArchive(folder.file("ok.bin"), {{std::string(127, 'n'), "", "x"}}, &error))
        << error;
}

TEST(Packer, RefusesAnArchivePastFourGiB) {
    ScratchFolder folder;
    std::string big = folder.file("big.dat");
    files_test::writeFile(big, "");
    std::filesystem::resize_file(big,
                                 0xFFFFFF00ull);  // fits alone, not after the directory and more
    std::string error;
    // The contents alone come to 0xFFFFFF00 + 0x200 = 0x100000100 bytes, 256 past the limit,
    // though neither item is too large by itself.
    EXPECT_FALSE(packer::writeArchive(
        folder.file("big.bin"), {{"BIG", big, ""}, {"MORE", "", std::string(512, 'm')}}, &error));
    EXPECT_NE(error.find("pass 4 GiB"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.file("big.bin")));
}

TEST(Packer, ReadsItsListOfNames) {
    std::istringstream list(
        "# images\r\n"
        "IMG\\TITLE.PNG\r\n"
        "\n"
        "STR_help\ttexts/help.txt\n"
        "abs\t/data/x.bin\n");
    std::vector<packer::ArchiveItem> items;
    std::string error;
    ASSERT_TRUE(packer::readPackList(list, "/content", &items, &error)) << error;
    // Five lines give three items: the line starting with # and the blank one are skipped, and the
    // carriage return does not end up in the name.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "IMG\\TITLE.PNG");
    // With no path after a tab, the file is found from the name itself: backslashes become slashes
    // under the base folder. A relative path is also put under the base, while an absolute one is
    // kept as it stands.
    EXPECT_EQ(items[0].file, "/content/IMG/TITLE.PNG");
    EXPECT_EQ(items[1].name, "STR_help");
    EXPECT_EQ(items[1].file, "/content/texts/help.txt");
    EXPECT_EQ(items[2].file, "/data/x.bin");

    // A line that begins with the tab has an empty name, which fails the reading.
    std::istringstream bad("\tfile.txt\n");
    EXPECT_FALSE(packer::readPackList(bad, "/content", &items, &error));
}

TEST(Packer, CommandLinePacksAFolderAndExplainsRefusals) {
    ScratchFolder folder;
    files_test::writeFile(folder.file("in/res/icon.png"), "icon bytes");
    files_test::writeFile(folder.file("list.txt"), "res\\icon.png\n");
    std::string command = std::string(QUORVEL_PACK_COMMAND) + " " + folder.file("out.bin") + " " +
                          folder.file("in") + " " + folder.file("list.txt") + " 2>" +
                          folder.file("err.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << files_test::readFile(folder.file("err.txt"));
    ResourceArchive archive(folder.file("out.bin").c_str());
    EXPECT_EQ(readEntry(archive, "res\\icon.png"), "icon bytes");

    // The file named after the tab exists, so the length of the name is the only thing left to
    // refuse.
    files_test::writeFile(folder.file("long.txt"), std::string(130, 'L') + "\tres/icon.png\n");
    command = std::string(QUORVEL_PACK_COMMAND) + " " + folder.file("long.bin") + " " +
              folder.file("in") + " " + folder.file("long.txt") + " 2>" + folder.file("err.txt");
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(files_test::readFile(folder.file("err.txt")).find("130 bytes is too long"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.file("long.bin")));

    command = std::string(QUORVEL_PACK_COMMAND) + " 2>" + folder.file("err.txt");
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(files_test::readFile(folder.file("err.txt")).find("usage"), std::string::npos);
}
