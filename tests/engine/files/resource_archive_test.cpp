/*
 * Checks an archive that packs many named entries into a single file, and the chain that searches
 * several such archives in turn. Well-formed archives come from the real packer, while damaged or
 * odd ones are built byte by byte so that counts, offsets and sizes can lie. Entries are fetched
 * in three ways: a cached block the archive keeps, a separate copy the caller releases, and a read
 * into the caller's own vector. The tests hold these to the same answers for lookups, refused
 * files and shrunken files. The last test shares one archive between threads.
 */
#include "engine/files/resource_archive.h"

#include "archive_packer.h"
#include "tests/support/files_support.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using files_test::RawEntry;
using files_test::ScratchFolder;

namespace {

const std::string kLongName(130, 'L');
const std::string kGbkName =
    "\xb1\xb3\xbe\xb0\x81\x61.png";  // 背景 and a GBK pair with trail byte 'a'

// The packer's own fixture: both separators, a case duplicate whose later
// entry wins, a GBK name, a name that differs only above ASCII.
std::string packFixture(const ScratchFolder& folder) {
    // Nine items become eight entries, because "dup.txt" and "DUP.TXT" fold to one name. Their
    // order matters: "second" has to come after "first" to win.
    std::vector<packer::ArchiveItem> items = {
        {"IMG\\TITLE.PNG", "", "backslash"},
        {"IMG/TITLE.PNG", "", "slash"},
        {"dup.txt", "", "first"},
        {"DUP.TXT", "", "second"},
        {kGbkName, "", "gbk"},
        {"\xe1.bin", "", "small a acute"},
        {"STR_help", "", "Help"},
        {"empty", "", ""},
        {std::string(127, 'n'), "", "longest"},
    };
    std::string path = folder.file("fixture.bin");
    std::string error;
    // EXPECT is needed here, since ASSERT returns without a value and cannot be used in a function
    // that returns a string.
    EXPECT_TRUE(packer::writeArchive(path, items, &error)) << error;
    return path;
}

// Reads up to the first zero byte, so it relies on the terminator stored after the data and suits
// text entries only. Null and empty stay distinct.
std::string asText(const unsigned char* data) {
    return data ? std::string(reinterpret_cast<const char*>(data)) : std::string("<null>");
}

// The entry as readInto gives it, into a block that held other bytes before
// (they must not show through); "<null>" when it is refused, and then the
// block must be empty.
template <typename Archive>
std::string readIntoText(Archive& archive, const char* name) {
    // Forty bytes is more than the short entries read through here, so a block that was
    // overwritten but not resized would end in a run of 'x'.
    std::vector<unsigned char> block(40, 'x');
    if (!archive.readInto(name, &block))
        return block.empty() ? "<null>" : "<refused, but the block holds bytes>";
    return std::string(block.begin(), block.end());
}

}  // namespace

TEST(ResourceArchive, LooksUpNamesIgnoringTheCaseOfAsciiLettersOnly) {
    ScratchFolder folder;
    // The chain takes the archive over; the test never deletes it.
    ArchiveChain chain(new ResourceArchive(packFixture(folder).c_str()));
    struct Case {
        std::string name;
        std::string expected;
    };
    // Both separators are kept as they are, so the backslash and slash names are two entries. 0xC1
    // and 0xE1 differ by 0x20, just as 'A' and 'a' do, yet they must not match. The GBK pair does
    // fold, because its second byte is plain 0x61 and the lookup works on bytes, not characters.
    const Case cases[] = {
        {"Img\\Title.png", "backslash"},
        {"img/title.png", "slash"},
        {"IMG\\TITLE.PNG", "backslash"},
        {"img:title.png", "<null>"},
        {"dup.txt", "second"},
        {"Dup.Txt", "second"},
        {kGbkName, "gbk"},
        {"\xb1\xb3\xbe\xb0\x81\x41.PNG", "gbk"},  // a to z fold inside GBK pairs too
        {"\xc1.bin", "<null>"},                   // bytes above 127 never fold
        {"\xe1.BIN", "small a acute"},
        {"str_help", "Help"},
        {std::string(127, 'N'), "longest"},
        {"missing", "<null>"},
        {"", "<null>"},
    };
    // The three ways of reading must agree on each name, both on the bytes and on what is missing.
    for (const Case& c : cases) {
        EXPECT_EQ(asText(chain.readFile(c.name.c_str())), c.expected) << c.name;
        // A copy belongs to the caller until release(), and null stands for a name that was not
        // found.
        ArchiveEntry* copy = chain.openCopy(c.name.c_str());
        EXPECT_EQ(asText(copy ? copy->data() : nullptr), c.expected) << c.name;
        if (copy)
            copy->release();
        EXPECT_EQ(readIntoText(chain, c.name.c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(chain.readFile(nullptr), nullptr);
    EXPECT_EQ(chain.archive()->entryCount(), 8);  // the duplicate shares one entry
}

TEST(ResourceArchive, NamesOf128BytesOrMoreAreNeverFound) {
    ScratchFolder folder;
    std::string name127(127, 'a');
    std::string name128(128, 'b');
    // Written raw to control the names exactly. Offset 0 with size 4 points into the file's own
    // header, which is enough: the range lies inside the file and the content is not looked at.
    std::vector<RawEntry> entries = {{name127, 0, 4}, {name128, 0, 4}, {kLongName, 0, 4}};
    files_test::writeFile(folder.file("long.bin"), files_test::rawArchive(3, entries, ""));
    ResourceArchive archive(folder.file("long.bin").c_str());
    // Over-long names do not spoil the archive: the three entries load, and the limit bites at
    // lookup. 127 bytes is found, 128 is not.
    EXPECT_EQ(archive.entryCount(), 3);
    EXPECT_NE(archive.readCached(name127.c_str()), nullptr);
    EXPECT_EQ(archive.readCached(name128.c_str()), nullptr);
    EXPECT_EQ(archive.readCached(kLongName.c_str()), nullptr);
    EXPECT_EQ(archive.openCopy(kLongName.c_str()), nullptr);
    // Far past the limit, to show that a long request is turned down rather than copied into
    // something shorter.
    std::string huge(5000, 'x');
    EXPECT_EQ(archive.readCached(huge.c_str()), nullptr);
}

TEST(ResourceArchive, ReadCachedKeepsOneTerminatedBlock) {
    ScratchFolder folder;
    ResourceArchive archive(packFixture(folder).c_str());
    // Starts with a wrong value, so the check below proves that the call wrote the size.
    uint32_t size = 99;
    unsigned char* first = archive.readCached("STR_HELP", &size);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(first[4], 0);  // usable as text, not counted in the size
    // Another spelling of the name must reach the same cached block, not load a second one.
    EXPECT_EQ(archive.readCached("str_help"), first);

    ArchiveEntry* a = archive.openCopy("str_help");
    ArchiveEntry* b = archive.openCopy("str_help");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Copies share memory neither with each other nor with the cached block, so changing or
    // releasing one leaves the rest alone.
    EXPECT_NE(a->data(), b->data());
    EXPECT_NE(a->data(), first);
    EXPECT_EQ(a->size(), 4u);
    // Five bytes are compared: the four of "Help" and the terminator, which copies carry too.
    EXPECT_EQ(std::memcmp(a->data(), b->data(), 5), 0);
    a->release();
    b->release();

    uint32_t emptySize = 7;
    unsigned char* empty = archive.readCached("EMPTY", &emptySize);
    // An empty entry exists, so it yields a real block holding just the terminator; null is kept
    // for names not found.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(emptySize, 0u);
    EXPECT_EQ(empty[0], 0);
}

TEST(ResourceArchive, EmptyAndMissingArchivesFindNothing) {
    ScratchFolder folder;
    struct Case {
        const char* label;
        int32_t count;
    };
    // INT32_MIN has no positive counterpart in 32 bits, so it is tried apart from an ordinary
    // negative count.
    for (Case c : {Case{"zero", 0}, Case{"negative", -5}, Case{"most negative", INT32_MIN}}) {
        std::string path = folder.file(std::string(c.label) + ".bin");
        // An entry is present in the bytes, but the count says there is none.
        files_test::writeFile(path, files_test::rawArchive(c.count, {{"A", 0, 1}}, ""));
        ResourceArchive archive(path.c_str());
        EXPECT_EQ(archive.entryCount(), 0) << c.label;
        EXPECT_EQ(archive.readCached("A"), nullptr) << c.label;
    }
    // Construction does not report failure; a file that cannot be read simply acts as an archive
    // without entries.
    ResourceArchive missing(folder.file("absent.bin").c_str());
    EXPECT_EQ(missing.entryCount(), 0);
    EXPECT_EQ(missing.openCopy("A"), nullptr);
    // A folder exists but has no bytes to read as an archive, so it must end up like a missing
    // file.
    ResourceArchive folderAsFile(folder.path().c_str());
    EXPECT_EQ(folderAsFile.readCached("A"), nullptr);
    ArchiveChain notOnPath("quorvel-no-such-archive.bin");
    EXPECT_EQ(notOnPath.readFile("A"), nullptr);
}

TEST(ResourceArchive, RefusesArchivesThatDoNotFitTheirFile) {
    ScratchFolder folder;
    std::string data = "0123456789";
    // The directory of one entry "A" is 1 + 1 + 8 bytes after the header.
    const uint32_t start = 22;
    struct Case {
        const char* label;
        std::string bytes;
    };
    // The sound archive from which the cut rows are made; it is loaded unchanged at the end.
    std::string good = files_test::rawArchive(1, {{"A", start, 10}}, data);
    std::string nameCut = files_test::rawArchive(1, {}, "");
    nameCut += std::string(1, '\x40') + "AB";  // says 64 bytes of name
    // Size 11 ends at 33, one past the file. 0xFFFFFFF0 + 0x20 wraps in 32 bits to 0x10, and 22 +
    // 0xFFFFFFFF wraps to 21; both would look as if they fit, so the range check must not
    // overflow. The cut at 18 keeps 6 of the 10 directory bytes, and the last row loses a single
    // byte of data.
    const Case cases[] = {
        {"short header", good.substr(0, 8)},
        {"count beyond entries", files_test::rawArchive(2, {{"A", start, 10}}, "")},
        {"huge count", files_test::rawArchive(INT32_MAX, {{"A", start, 10}}, data)},
        {"offset past end", files_test::rawArchive(1, {{"A", 1000, 1}}, data)},
        {"size past end", files_test::rawArchive(1, {{"A", start, 11}}, data)},
        {"offset and size wrap", files_test::rawArchive(1, {{"A", 0xFFFFFFF0u, 0x20}}, data)},
        {"size near 4 GiB", files_test::rawArchive(1, {{"A", start, 0xFFFFFFFFu}}, data)},
        {"name cut", nameCut},
        {"directory cut", good.substr(0, 18)},
        {"data cut", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        std::string path = folder.file("bad.bin");
        files_test::writeFile(path, c.bytes);
        ResourceArchive archive(path.c_str());
        // One bad entry rejects the whole archive, so the count is 0 rather than the number of
        // entries still usable.
        EXPECT_EQ(archive.entryCount(), 0) << c.label;
        EXPECT_EQ(archive.readCached("A"), nullptr) << c.label;
        EXPECT_EQ(archive.openCopy("A"), nullptr) << c.label;
        EXPECT_EQ(readIntoText(archive, "A"), "<null>") << c.label;
    }
    // The control: the same bytes without damage must load, otherwise the refusals above would
    // prove nothing.
    files_test::writeFile(folder.file("good.bin"), good);
    ResourceArchive archive(folder.file("good.bin").c_str());
    EXPECT_EQ(asText(archive.readCached("a")), data);
}

TEST(ResourceArchive, AFileShortenedAfterOpeningGivesNullNotGarbage) {
    ScratchFolder folder;
    std::string path = folder.file("shrinking.bin");
    // The entry covers bytes 22 to 31 of a 32-byte file, so the directory is valid when the
    // archive opens.
    files_test::writeFile(path, files_test::rawArchive(1, {{"A", 22, 10}}, "0123456789"));
    ResourceArchive archive(path.c_str());
    ASSERT_EQ(archive.entryCount(), 1);
    // Leaves 3 of the entry's 10 bytes. The directory was accepted earlier, so the read itself has
    // to notice that it came up short.
    std::filesystem::resize_file(path, 25);
    EXPECT_EQ(archive.openCopy("A"), nullptr);
    EXPECT_EQ(readIntoText(archive, "A"), "<null>");
    // Nothing was cached before the cut, so this call too has to go to the file and must not keep
    // a partial block.
    EXPECT_EQ(archive.readCached("A"), nullptr);
}

TEST(ResourceArchive, ChainTakesTheFirstArchiveThatHasTheName) {
    ScratchFolder folder;
    files_test::writeFile(folder.file("one.bin"), files_test::rawArchive(1, {{"A", 22, 3}}, "one"));
    // Two directory entries take 20 bytes, so data starts at 12 + 20 = 32: "two" at 32 and "TWO"
    // at 35.
    files_test::writeFile(folder.file("two.bin"),
                          files_test::rawArchive(2, {{"A", 32, 3}, {"B", 35, 3}}, "twoTWO"));
    // The archive in the first argument is searched before the chain in the second, so "A" comes
    // from one.bin although two.bin has it as well, and "B" falls through.
    ArchiveChain chain(new ResourceArchive(folder.file("one.bin").c_str()),
                       new ArchiveChain(new ResourceArchive(folder.file("two.bin").c_str())));
    EXPECT_EQ(asText(chain.readFile("a")), "one");
    EXPECT_EQ(asText(chain.readFile("b")), "TWO");
    EXPECT_EQ(chain.readFile("c"), nullptr);
    EXPECT_EQ(readIntoText(chain, "a"), "one");
    EXPECT_EQ(readIntoText(chain, "b"), "TWO");
    EXPECT_EQ(readIntoText(chain, "c"), "<null>");
}

TEST(ResourceArchive, FoundOnTheSearchPath) {
    ScratchFolder folder;
    // A bare name without a folder, so the archive can be found only by searching.
    std::string name = "quorvel-search-" + std::to_string(std::rand()) + ".bin";
    files_test::writeFile(folder.file("sub/" + name),
                          files_test::rawArchive(1, {{"A", 22, 4}}, "path"));
    {
        files_test::CurrentFolder inside(folder.path() + "/sub");
        ArchiveChain chain(name.c_str());
        EXPECT_EQ(asText(chain.readFile("A")), "path");
    }
    // Declared outside the block so that the chain outlives the changed PATH. The file is located
    // during construction, and a later read must not depend on the variable.
    std::unique_ptr<ArchiveChain> viaPath;
    {
        // The first folder on the list does not exist, so the search has to carry on past it.
        testsupport::ScopedEnvironment path("PATH", "/nonexistent:" + folder.path() + "/sub");
        viaPath.reset(new ArchiveChain(name.c_str()));
    }
    EXPECT_EQ(asText(viaPath->readFile("A")), "path");
}

TEST(ResourceArchive, ReadersOnSeveralThreadsGetTheirOwnBytes) {
    ScratchFolder folder;
    std::vector<packer::ArchiveItem> items;
    for (int i = 0; i < 8; ++i) {
        // Length and letter both depend on i, from 5000 bytes of 'a' to 5259 of 'h', so bytes from
        // a neighbouring entry cannot pass for the right ones.
        items.push_back(
            {"E" + std::to_string(i), "", std::string(5000 + i * 37, static_cast<char>('a' + i))});
    }
    std::string error;
    ASSERT_TRUE(packer::writeArchive(folder.file("threads.bin"), items, &error)) << error;
    ResourceArchive archive(folder.file("threads.bin").c_str());
    // Threads only count mismatches and the main thread judges them after the join; the counter is
    // atomic because they may add to it at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&archive, &items, &wrong, t] {
            for (int round = 0; round < 200; ++round) {
                // The shift by t makes the threads ask for different entries in the same round:
                // round 6 gives items 6, 7, 0 and 1. Reads at different offsets thus overlap on
                // one archive.
                const packer::ArchiveItem& item = items[(round + t) % items.size()];
                ArchiveEntry* copy = archive.openCopy(item.name.c_str());
                // The size is compared before the bytes, so memcmp does not run past a copy that
                // is too short.
                if (!copy || copy->size() != item.bytes.size() ||
                    std::memcmp(copy->data(), item.bytes.data(), item.bytes.size()) != 0) {
                    ++wrong;
                }
                if (copy)
                    copy->release();
                // In the early rounds the cache is still being filled while other threads look
                // into it, so this exercises loading as well as lookup.
                unsigned char* cached = archive.readCached(item.name.c_str());
                if (!cached || std::memcmp(cached, item.bytes.data(), item.bytes.size()) != 0)
                    ++wrong;
            }
        });
    }
    // The lambdas hold references to locals of this test, so the threads must end before those go
    // out of scope.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}
