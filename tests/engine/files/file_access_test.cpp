/*
 * These tests cover how files are found and read: image lookup in the archive or on disk, format
 * detection, buffered reading, error boxes and path conversion. The lookup tests build a scratch
 * folder with a packed archive and loose files, make it the current folder, and tell by image
 * width which source answered. Error tests compare the recorded message boxes, which pile up until
 * cleared, so they clear them before acting.
 */
#include "engine/files/file_access.h"

#include "archive_packer.h"
#include "engine/app.h"
#include "engine/files/error_box.h"
#include "engine/files/resource_archive.h"
#include "platform/message_box.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using files_test::ScratchFolder;

namespace {

// Archive and disk images told apart by their widths.
struct RoutingWorld {
    // Declared before the archive so that it is destroyed after it, and the folder object outlives
    // the archive opened from it.
    ScratchFolder folder;
    std::unique_ptr<ArchiveChain> archive;

    RoutingWorld() {
        // The first two names differ just in their separator and have widths 1 and 2, which shows
        // that the archive treats slash and backslash as different characters.
        std::vector<packer::ArchiveItem> items = {
            {"IMG\\TITLE.PNG", "", files_test::solidPng(1, 1, 255, 0, 0)},
            {"IMG/TITLE.PNG", "", files_test::solidPng(2, 1, 0, 255, 0)},
            {"BG.JPG", "", files_test::solidJpeg(3, 2, 0, 0, 255)},
            {"BROKEN.PNG", "", "not an image at all"},
        };
        std::string error;
        EXPECT_TRUE(packer::writeArchive(folder.file("routing.bin"), items, &error)) << error;
        archive.reset(new ArchiveChain(new ResourceArchive(folder.file("routing.bin").c_str())));
        files_test::writeFile(folder.file("res/missing.png"), files_test::solidPng(4, 1, 1, 2, 3));
        // PNG bytes under a .jpg name: the image loads with width 5 because the content decides
        // the format, not the extension.
        files_test::writeFile(folder.file("menus/bg.jpg"), files_test::solidPng(5, 1, 1, 2, 3));
        files_test::writeFile(folder.file("plain.png"), files_test::solidPng(6, 1, 1, 2, 3));
        files_test::writeFile(folder.file("res/Img/Title.png"),
                              files_test::solidPng(7, 1, 1, 2, 3));
        files_test::writeFile(folder.file("res/BROKEN.PNG"), files_test::solidPng(8, 1, 1, 2, 3));
    }
};

// Takes over the surface and frees it, so a load can be nested straight inside an expectation.
// Null counts as width 0.
int widthOf(SDL_Surface* surface) {
    int width = surface ? surface->w : 0;
    if (surface)
        SDL_FreeSurface(surface);
    return width;
}

}  // namespace

// A path starting with res or menu and a separator, in any case, is looked up in the archive
// without that prefix, and then on disk if the archive has no such entry. Entry names ignore case:
// "res\\Img\\Title.png" finds IMG\TITLE.PNG. The disk here does respect case, so
// "RES/img/title.png" finds nothing without the archive. "img\\title.png" has no prefix, so the
// archive is not asked although it holds that name.
TEST(LoadImage, RoutesArchivePathsAndFallsBackToTheDisk) {
    RoutingWorld world;
    files_test::CurrentFolder inside(world.folder.path());
    struct Case {
        const char* path;
        int withArchive;  // width of the image found, 0 for none
        int withoutArchive;
    };
    const Case cases[] = {
        {"res\\Img\\Title.png", 1, 7},
        {"RES/img/title.png", 2, 0},
        {"rEs\\IMG/TITLE.PNG", 2, 0},
        {"menu\\bg.jpg", 3, 0},
        {"Menu/BG.jpg", 3, 0},
        {"menus\\bg.jpg", 5, 5},
        {"res\\missing.png", 4, 4},
        {"res\\BROKEN.PNG", 0, 8},  // found in the archive: no second try on disk
        {"img\\title.png", 0, 0},
        {"plain.png", 6, 6},
        {"res", 0, 0},
        {"res\\", 0, 0},
        {"nothere.png", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widthOf(loadImageFrom(world.archive.get(), c.path)), c.withArchive) << c.path;
        EXPECT_EQ(widthOf(loadImageFrom(nullptr, c.path)), c.withoutArchive) << c.path;
    }
    EXPECT_EQ(loadImageFrom(world.archive.get(), nullptr), nullptr);
}

TEST(LoadImage, UsesTheApplicationsArchive) {
    RoutingWorld world;
    files_test::CurrentFolder inside(world.folder.path());
    EXPECT_EQ(widthOf(loadImage("res\\Img\\Title.png")), 7);  // no App: the disk
    App* app = new App;
    App::setInstance(app);
    // The App borrows the archive; world keeps ownership through its unique_ptr.
    app->archive = world.archive.get();
    EXPECT_EQ(widthOf(loadImage("res\\Img\\Title.png")), 1);
    app->archive = nullptr;
    EXPECT_EQ(widthOf(loadImage("res\\Img\\Title.png")), 7);
    // The shared instance is cleared before the delete, so nothing can reach a dead App and later
    // tests start without one.
    App::setInstance(nullptr);
    delete app;
}

// The leading bytes decide the format, and damaged input gives null. Six bytes of PNG are shorter
// than its eight-byte signature, and the signature alone is not enough to make an image. The
// gif87a row has a whole valid PNG after its header and must still fail, so the decoder may not
// search further in for a signature.
TEST(DecodeImage, TellsFormatsApart) {
    std::string png = files_test::solidPng(3, 2, 10, 20, 30);
    std::string jpeg = files_test::solidJpeg(5, 4, 10, 20, 30);
    struct Case {
        const char* label;
        std::string bytes;
        int width;
    };
    const Case cases[] = {
        {"png", png, 3},
        {"jpeg", jpeg, 5},
        {"six bytes of png", png.substr(0, 6), 0},
        {"six bytes of jpeg", jpeg.substr(0, 6), 0},
        {"seven bytes of jpeg", jpeg.substr(0, 7), 0},  // no frame before the end
        {"gif89a", std::string("GIF89a") + std::string(40, '\1'), 0},
        {"gif87a", std::string("GIF87a") + png, 0},
        {"png signature only", png.substr(0, 8) + std::string(20, '\0'), 0},
        {"text", "hello, world", 0},
        {"nothing", "", 0},
    };
    for (const Case& c : cases) {
        SDL_Surface* surface =
            decodeImage(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(widthOf(surface), c.width) << c.label;
    }
    EXPECT_EQ(decodeImage(nullptr, 100), nullptr);
}

TEST(BufferedReader, ReadsEveryByteAcrossRefills) {
    ScratchFolder folder;
    std::string bytes;
    // 7 and 256 share no factor, so the values run through all 256 bytes. A reader that took 0,
    // 0xFF or a line ending for something special would lose or change data here.
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    files_test::writeFile(folder.file("data.txt"), bytes);
    files_test::writeFile(folder.file("empty.txt"), "");
    for (std::string content : {bytes, std::string(1024, 'x'), std::string()}) {
        files_test::writeFile(folder.file("data.txt"), content);
        BufferedReader reader(String(folder.file("data.txt").c_str()));
        ASSERT_TRUE(reader.isOpen());
        std::string read;
        char c = 0;
        while (reader.readChar(&c))
            read.push_back(c);
        EXPECT_EQ(read, content);
        // Reading on after the end must keep failing, not start over or return a stale byte.
        EXPECT_FALSE(reader.readChar(&c));
    }
}

TEST(BufferedReader, WindowsSeparatorsReachTheFile) {
    ScratchFolder folder;
    files_test::writeFile(folder.file("config/a.xml"), "z");
    files_test::CurrentFolder inside(folder.path());
    // The path is relative, so it resolves only because the current folder was set above, and its
    // backslash must become a slash to name the file.
    BufferedReader reader(String("config\\a.xml"));
    char c = 0;
    ASSERT_TRUE(reader.readChar(&c));
    EXPECT_EQ(c, 'z');
}

TEST(BufferedReader, AFileThatCannotBeOpenedShowsTheSystemTextThenTheName) {
    ScratchFolder folder;
    // A folder with a file's name. On Linux, opening a folder for reading can succeed and fail
    // with EISDIR at the first read, so the reader has to notice that before it reports itself
    // open.
    std::filesystem::create_directories(folder.file("levels.xml"));
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"no/such/file.xml", ENOENT},
        {folder.file("levels.xml"), EISDIR},  // a folder never gives bytes
    };
    for (const Case& c : cases) {
        platform::clearShownMessageBoxes();
        BufferedReader reader(String(c.path.c_str()));
        EXPECT_FALSE(reader.isOpen()) << c.path;
        char ch = 0;
        EXPECT_FALSE(reader.readChar(&ch)) << c.path;
        std::vector<std::string> expected = {std::strerror(c.error),
                                             "Failed to to open file: " + c.path};
        // Checked after the failed readChar, so this also proves that reading from an unopened
        // reader shows no third box.
        EXPECT_EQ(files_test::shownTexts(), expected);
        for (const platform::MessageBoxRecord& box : platform::shownMessageBoxes()) {
            EXPECT_EQ(box.caption, "Error");
        }
    }
}

TEST(ErrorBoxes, ShowTheirTextsUnderTheCaptionError) {
    platform::clearShownMessageBoxes();
    showError("plain");
    showError(nullptr);
    // The bytes are GBK, not UTF-8, and must arrive unchanged.
    showErrorString(String("from a \xb4\xed\xce\xf3 String"));  // 错误
    // With errno at 0 there is no system text to show, so the fixed sentence appears. errno is set
    // right before each call because library calls in between could change it.
    errno = 0;
    showLastSystemError();
    errno = EACCES;
    showLastSystemError();
    std::vector<std::string> expected = {"plain", "", "from a \xb4\xed\xce\xf3 String",
                                         "Unable to format error message", std::strerror(EACCES)};
    EXPECT_EQ(files_test::shownTexts(), expected);
}

TEST(NativePath, TurnsBackslashesIntoSlashes) {
    EXPECT_EQ(nativePath("res\\img\\a.png"), "res/img/a.png");
    EXPECT_EQ(nativePath("a/b"), "a/b");
    // Null becomes an empty string; building a std::string from a null pointer would be undefined.
    EXPECT_EQ(nativePath(nullptr), "");
}

// Null and "" mean different things: "menu\\" has the whole prefix and gives an empty entry name,
// while "res" lacks the separator and is read from the disk. The prefix must stand at the very
// start and be complete, which rules out "resx\\a" and "sounds\\res\\a". What follows it keeps its
// case and separators.
TEST(ArchiveEntryName, DropsOnlyAWholeArchivePrefix) {
    struct Case {
        const char* path;
        const char* entry;  // null: read from the disk
    };
    const Case cases[] = {
        {"res\\img\\a.png", "img\\a.png"},
        {"res/a.ogg", "a.ogg"},
        {"RES\\A", "A"},
        {"Menu/title.jpg", "title.jpg"},
        {"menu\\", ""},
        {"res", nullptr},
        {"resx\\a", nullptr},
        {"re\\a", nullptr},
        {"sounds\\res\\a", nullptr},
        {"res.png", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* entry = archiveEntryName(c.path);
        const char* label = c.path ? c.path : "(null)";
        if (c.entry) {
            ASSERT_NE(entry, nullptr) << label;
            EXPECT_STREQ(entry, c.entry) << label;
        } else {
            EXPECT_EQ(entry, nullptr) << label;
        }
    }
}
