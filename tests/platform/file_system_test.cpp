// Plain file operations offered to the layers above the platform, and
// loading a shared library only by its full path.

#include "platform/file_system.h"
#include "platform/shared_library.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using files_test::readFile;

namespace fs = std::filesystem;

TEST(FileSystem, ListsFilesAndLinksSortedButNoFolders) {
    testsupport::ScratchFolder folder("files");
    folder.write("b.txt", "b");
    folder.write("A.jpg", "a");
    folder.write("a.jpg", "a");
    folder.write("sub/inner.txt", "x");
    // The link is listed under its own name, next to the file it points to.
    fs::create_symlink(folder.file("b.txt"), folder.file("link"));
    // Byte order puts "A.jpg" before "a.jpg". The folder "sub" is left out and not descended into.
    EXPECT_EQ(platform::listFiles(folder.path()),
              (std::vector<std::string>{"A.jpg", "a.jpg", "b.txt", "link"}));
    EXPECT_EQ(platform::listFiles(folder.path() + "/"), platform::listFiles(folder.path()));
    // A missing folder gives an empty list, the same answer as an empty one.
    EXPECT_TRUE(platform::listFiles(folder.file("missing")).empty());
}

TEST(FileSystem, RemovesFilesAndLinksNeverFolders) {
    testsupport::ScratchFolder folder("files");
    const std::string target = folder.write("target", "kept");
    fs::create_symlink(target, folder.file("link"));
    folder.write("sub/inner", "x");
    EXPECT_TRUE(platform::removeFile(folder.file("link")));
    // symlink_status looks at the link itself. A plain exists on the path would follow a link and
    // answer for its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.file("link"))));
    EXPECT_EQ(readFile(target), "kept") << "the link went, not what it named";
    EXPECT_FALSE(platform::removeFile(folder.file("sub")));
    EXPECT_TRUE(fs::exists(folder.file("sub/inner")));
    // A file that is already absent counts as removed, so callers need not check first.
    EXPECT_TRUE(platform::removeFile(folder.file("never there")));
}

TEST(FileSystem, TellsWhatLiesAtAPathWithoutFollowingLinks) {
    testsupport::ScratchFolder folder("files");
    const std::string file = folder.write("file", "x");
    fs::create_symlink(file, folder.file("link"));
    // Following this link would find nothing, so kLink for it proves that the path itself is
    // examined.
    fs::create_symlink("nowhere", folder.file("dangling"));
    // A path below a plain file cannot exist and is reported like a missing one, not as an error.
    // A device such as /dev/null is neither file, folder nor link.
    struct Case {
        std::string path;
        platform::PathKind kind;
    } cases[] = {
        {file, platform::PathKind::kFile},
        {folder.path(), platform::PathKind::kFolder},
        {folder.file("link"), platform::PathKind::kLink},
        {folder.file("dangling"), platform::PathKind::kLink},
        {folder.file("missing"), platform::PathKind::kNothing},
        {file + "/below", platform::PathKind::kNothing},
        {"/dev/null", platform::PathKind::kOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::pathKind(c.path), c.kind) << c.path;
}

TEST(FileSystem, RemovesAFolderOnlyWhenEmpty) {
    testsupport::ScratchFolder folder("files");
    fs::create_directories(folder.file("empty"));
    folder.write("full/inner", "x");
    const std::string file = folder.write("file", "x");
    EXPECT_TRUE(platform::removeEmptyFolder(folder.file("empty")));
    EXPECT_FALSE(fs::exists(folder.file("empty")));
    // True does not mean that something was removed: a full folder, a plain file and a missing
    // path all give it and are left as they were. Callers who need to know must look at the path
    // afterwards.
    EXPECT_TRUE(platform::removeEmptyFolder(folder.file("full")));
    EXPECT_EQ(readFile(folder.file("full/inner")), "x");
    EXPECT_TRUE(platform::removeEmptyFolder(file));
    EXPECT_EQ(readFile(file), "x");
    EXPECT_TRUE(platform::removeEmptyFolder(folder.file("missing")));
}

TEST(FileSystem, RenamesALinkItselfOverAFile) {
    testsupport::ScratchFolder folder("files");
    const std::string victim = folder.write("victim", "untouched");
    fs::create_symlink(victim, folder.file("link"));
    folder.write("to", "replaced");
    // The existing file "to" is replaced without any prior removal, and the link moves as a link:
    // its target is neither renamed nor rewritten.
    ASSERT_TRUE(platform::renameFile(folder.file("link"), folder.file("to")));
    EXPECT_TRUE(platform::isSymbolicLink(folder.file("to")));
    EXPECT_EQ(platform::pathKind(folder.file("link")), platform::PathKind::kNothing);
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_FALSE(platform::renameFile(folder.file("missing"), folder.file("other")));
}

TEST(FileSystem, ReadsAtMostTheLimit) {
    testsupport::ScratchFolder folder("files");
    const std::string path = folder.write("text", "first line\nsecond");
    // Starts with old content, so a read that adds to the string instead of replacing it would
    // fail the comparison.
    std::string out = "old";
    // The limit cuts rather than refuses: 5 of the 17 bytes give "first", and 0 succeeds with
    // nothing. A file shorter than the limit is a success too.
    struct Case {
        size_t limit;
        const char* expected;
    } cases[] = {{0, ""}, {5, "first"}, {100, "first line\nsecond"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ASSERT_TRUE(platform::readFilePrefix(path, c.limit, &out));
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_FALSE(platform::readFilePrefix(folder.file("missing"), 10, &out));
    // The last case left the whole text in out, so an empty string shows that a failed read clears
    // it.
    EXPECT_EQ(out, "");
    EXPECT_FALSE(platform::readFilePrefix(folder.path(), 10, &out)) << "a folder is no file";
}

TEST(FileSystem, ReadsAWholeFileOnlyWithinItsLimit) {
    testsupport::ScratchFolder folder("files");
    const std::string path = folder.write("text", "first line\nsecond");
    // The text is 10 + 1 + 6 = 17 bytes long and the limit is inclusive: 17 reads it, 16 refuses
    // it outright. Unlike readFilePrefix, this never hands out a part.
    struct Case {
        size_t limit;
        bool read;
    } cases[] = {{17, true}, {100, true}, {16, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        std::string out = "old";
        EXPECT_EQ(platform::readWholeFile(path, c.limit, &out), c.read);
        EXPECT_EQ(out, c.read ? "first line\nsecond" : "");
    }
    std::string out = "old";
    EXPECT_FALSE(platform::readWholeFile(folder.file("missing"), 10, &out));
    EXPECT_FALSE(platform::readWholeFile(folder.path(), 10, &out)) << "a folder is no file";
    EXPECT_EQ(out, "");
    // A sparse file far over the limit is refused by its size: nothing of
    // its 6 GB is read or made room for.
    const std::string sparse = folder.write("sparse", "\x89PNG");
    // Growing the file this way sets its size to 6 GiB without writing that much data, so the test
    // stays quick where sparse files are supported.
    fs::resize_file(sparse, std::uintmax_t{6} << 30);
    EXPECT_FALSE(platform::readWholeFile(sparse, std::size_t{1} << 20, &out));
    // Capacity is checked because an emptied string would hide a large allocation; it has to stay
    // below the limit of 1,048,576 bytes.
    EXPECT_EQ(out.capacity() < (std::size_t{1} << 20), true) << out.capacity();
}

TEST(FileSystem, CopyReplacesALinkInsteadOfWritingThroughIt) {
    testsupport::ScratchFolder folder("files");
    const std::string from = folder.write("from", "new bytes");
    const std::string victim = folder.write("victim", "untouched");
    fs::create_symlink(victim, folder.file("to"));
    // The link at the destination gives way to a regular file of its own, so the file it pointed
    // to keeps its content.
    ASSERT_TRUE(platform::copyFile(from, folder.file("to")));
    EXPECT_FALSE(platform::isSymbolicLink(folder.file("to")));
    EXPECT_EQ(readFile(folder.file("to")), "new bytes");
    EXPECT_EQ(readFile(victim), "untouched");
    EXPECT_FALSE(platform::copyFile(folder.file("missing"), folder.file("other")));
    // A copy that cannot read its source leaves no empty destination behind.
    EXPECT_FALSE(fs::exists(folder.file("other")));
}

TEST(FileSystem, AppendsButNotThroughALink) {
    testsupport::ScratchFolder folder("files");
    const std::string log = folder.file("log");
    // The first append creates the file; the second adds after the existing bytes.
    ASSERT_TRUE(platform::appendToFile(log, "one\n"));
    ASSERT_TRUE(platform::appendToFile(log, "two\n"));
    EXPECT_EQ(readFile(log), "one\ntwo\n");
    const std::string victim = folder.write("victim", "untouched");
    fs::create_symlink(victim, folder.file("link"));
    // The append is refused although the link leads to an existing, writable file, so callers must
    // handle false even where the path seems to exist.
    EXPECT_FALSE(platform::appendToFile(folder.file("link"), "x"));
    EXPECT_EQ(readFile(victim), "untouched");
}

TEST(FileSystem, ReadableFilesAndSeparators) {
    testsupport::ScratchFolder folder("files");
    folder.write("here", "x");
    EXPECT_TRUE(platform::isReadableFile(folder.file("here")));
    // A folder may be readable in the sense of its permissions but is not counted as a readable
    // file.
    EXPECT_FALSE(platform::isReadableFile(folder.path()));
    EXPECT_FALSE(platform::isReadableFile(folder.file("missing")));
    EXPECT_EQ(platform::withForwardSlashes(".\\logo\\a.jpg"), "./logo/a.jpg");
    // Null is accepted and gives an empty string.
    EXPECT_EQ(platform::withForwardSlashes(nullptr), "");
}

TEST(SharedLibrary, OnlyAnAbsolutePathIsLoaded) {
    testsupport::ScratchFolder folder("library");
    // A real file under an absolute path, so that its case below fails on the content and not on
    // the form of the path or a missing file.
    const std::string notALibrary = folder.write("libfake.so", "not an ELF file");
    // The system loader would normally find this name through its search path, so null shows that
    // the name was turned down before such a search.
    EXPECT_EQ(platform::SharedLibrary::open("libc.so.6"), nullptr) << "no search by bare name";
    EXPECT_EQ(platform::SharedLibrary::open("./libfake.so"), nullptr);
    EXPECT_EQ(platform::SharedLibrary::open(""), nullptr);
    EXPECT_EQ(platform::SharedLibrary::open(notALibrary), nullptr);
    EXPECT_EQ(platform::SharedLibrary::open(folder.file("missing.so")), nullptr);
}

}  // namespace
