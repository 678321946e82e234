/*
 * Checks how a web address is judged and handed to a browser, and where program files and user
 * data are looked for. The browser tests put small shell scripts in a scratch folder and point
 * BROWSER and PATH at them, so no real browser is needed and the script's output shows what it was
 * given. openPageAndWait reports the outcome directly, while a failure after openPage is read from
 * stderr, which is sent to a file meanwhile. Environment variables, current folder and stderr
 * belong to the whole process, so scoped objects change them for one block.
 */
#include "platform/page_opener.h"
#include "platform/user_folders.h"

#include "tests/support/files_support.h"
#include "tests/support/scoped_environment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

using files_test::ScratchFolder;

namespace {

// A stand-in browser that writes its argument count and arguments, one a
// line, to the file given.
std::string fakeBrowser(const ScratchFolder& folder, const std::string& name,
                        const std::string& output) {
    std::string path = folder.file(name);
    // The shell's printf uses its format again for each argument, so the count comes first and
    // each argument gets its own line. The output path stands in single quotes and must not hold
    // one itself.
    files_test::writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + output + "'\n");
    chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

TEST(PageOpener, AcceptsOnlyPlainWebAddresses) {
    struct Case {
        const char* address;
        bool openable;
    };
    // The scheme is matched without regard to case and needs something after it. A leading '-'
    // could be taken for an option by the browser, and spaces, line breaks and control bytes such
    // as 0x7F are refused wherever they stand.
    const Case cases[] = {
        {"http://example.org/", true},
        {"https://example.org/interface/ScoreList.jsp?id=qzvm&type=0&name=%D5%C5", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"https://", false},
        {"ftp://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-http://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/\n--flag", false},
        {"http://example.org/\x7f", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::isOpenableAddress(c.address), c.openable)
            << (c.address ? c.address : "null");
    }
}

TEST(PageOpener, HandsTheAddressToTheBrowserAsOneArgument) {
    ScratchFolder folder;
    std::string output = folder.file("args.txt");
    testsupport::ScopedEnvironment browser("BROWSER", fakeBrowser(folder, "browser", output));
    // Were a shell to expand this, ${IFS} would supply the blank that an address may not hold, and
    // touch would make the file pwned in the current folder, which is the scratch folder here.
    const std::string address = "https://example.org/?a=$(touch${IFS}pwned);b=`id`&c='d'|e";
    files_test::CurrentFolder inside(folder.path());
    EXPECT_EQ(platform::openPageAndWait(address.c_str()), 0);
    EXPECT_EQ(files_test::readFile(output), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("pwned")));

    // The earlier output has to go first: only then does its absence after the refused address
    // show that no browser ran.
    std::filesystem::remove(output);
    EXPECT_EQ(platform::openPageAndWait("file:///etc/passwd"), -1);
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(PageOpener, FallsBackToTheDesktopOpener) {
    ScratchFolder folder;
    std::string output = folder.file("args.txt");
    fakeBrowser(folder, "xdg-open", output);
    testsupport::ScopedEnvironment browser("BROWSER", folder.file("no-such-browser"));
    // The scratch folder comes first, so the fake xdg-open is found before an installed one.
    testsupport::ScopedEnvironment path("PATH", folder.path() + ":/usr/bin:/bin");
    EXPECT_EQ(platform::openPageAndWait("http://example.org/x"), 0);
    EXPECT_EQ(files_test::readFile(output), "1\nhttp://example.org/x\n");
}

// Sends stderr to a file for one scope, so that a line written later by
// another thread can be waited for.
class StderrToFile {
public:
    explicit StderrToFile(const std::string& path) : path_(path) {
        // Text still buffered belongs to the old stderr, so it is flushed before descriptor 2 is
        // changed. The destructor flushes for the same reason before it puts the saved descriptor
        // back.
        std::fflush(stderr);
        saved_ = dup(2);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrToFile() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    // What has been written, once it holds a whole line; the bound (minutes)
    // only keeps a broken opener from hanging the test.
    std::string firstLine() const {
        // 12000 rounds of 10 ms make two minutes. After that the text so far is returned, so the
        // caller's comparison fails and shows it.
        for (int i = 0; i < 12000; ++i) {
            std::fflush(stderr);
            std::string text = files_test::readFile(path_);
            if (text.find('\n') != std::string::npos)
                return text;
            usleep(10000);
        }
        return files_test::readFile(path_);
    }

private:
    std::string path_;
    int saved_ = -1;
};

// Without a browser the player learns, in one line, which address to open
// by hand: when none can be started, and when the one started fails at once.
TEST(PageOpener, SaysInOneLineWhichAddressNoBrowserShowed) {
    ScratchFolder folder;
    files_test::writeFile(folder.file("failing"), "#!/bin/sh\nexit 3\n");
    chmod(folder.file("failing").c_str(), 0755);
    const std::string address = "https://www.example.com/quorvel/";
    struct Case {
        const char* name;
        std::string browser;
        bool started;
    } cases[] = {
        {"no such program", folder.file("no-such-browser"), false},
        {"a browser that fails at once", folder.file("failing"), true},
    };
    for (const Case& c : cases) {
        testsupport::ScopedEnvironment browser("BROWSER", c.browser);
        testsupport::ScopedEnvironment path("PATH", folder.file("empty"));  // no xdg-open either
        StderrToFile errors(folder.file(std::string("stderr-") + c.name));
        // openPage reports only whether a browser was started. The script that exits with 3
        // therefore gives true, and its line may be written after the return, which is why
        // firstLine waits.
        EXPECT_EQ(platform::openPage(address.c_str()), c.started) << c.name;
        EXPECT_EQ(errors.firstLine(), "No web browser could be started for " + address + "\n")
            << c.name;
    }
    StderrToFile errors(folder.file("stderr-refused"));
    EXPECT_FALSE(platform::openPage("file:///etc/passwd"));
    // The file is read directly, since firstLine would wait out its whole bound for a line that
    // must not come.
    EXPECT_EQ(files_test::readFile(folder.file("stderr-refused")), "")
        << "a refused address is no browser's fault";
}

TEST(UserFolders, SearchPathLooksInTheProgramFolderTheCurrentFolderThenPath) {
    ScratchFolder folder;
    std::string name = "quorvel-search-probe.bin";
    files_test::writeFile(folder.file("cwd/" + name), "c");
    files_test::writeFile(folder.file("p1/" + name), "1");
    files_test::writeFile(folder.file("p2/other.bin"), "2");
    std::filesystem::create_directories(folder.file("p0/" + std::string("dir.bin")));
    // p0 holds a folder named dir.bin, and the empty entry between the colons must not end the
    // search before p1. p2 is left out, so other.bin cannot be found.
    testsupport::ScopedEnvironment path("PATH", folder.file("p0") + "::" + folder.file("p1"));
    {
        files_test::CurrentFolder inside(folder.file("cwd"));
        EXPECT_EQ(platform::searchPath(name.c_str()), name);
    }
    EXPECT_EQ(platform::searchPath(name.c_str()), folder.file("p1/" + name));
    EXPECT_EQ(platform::searchPath("dir.bin"), "");  // a folder is not a file
    EXPECT_EQ(platform::searchPath("other.bin"), "");
    EXPECT_EQ(platform::searchPath(""), "");
    EXPECT_EQ(platform::searchPath(nullptr), "");
    std::string folderOfProgram = platform::programFolder();
    ASSERT_FALSE(folderOfProgram.empty());
    EXPECT_EQ(folderOfProgram.back(), '/');
    // These checks need a file named test_platform in the running program's folder; renaming the
    // test program means changing them too.
    EXPECT_TRUE(std::filesystem::exists(folderOfProgram + "test_platform"));
    EXPECT_EQ(platform::searchPath("test_platform"), folderOfProgram + "test_platform");
}

TEST(UserFolders, DataFolderFollowsXdg) {
    ScratchFolder folder;
    {
        testsupport::ScopedEnvironment data("XDG_DATA_HOME", folder.file("data"));
        EXPECT_EQ(platform::userDataFolder(), folder.file("data/Quorvel/"));
        EXPECT_TRUE(std::filesystem::is_directory(folder.file("data/Quorvel")));
    }
    // A relative XDG_DATA_HOME is ignored, and the folder under HOME is used instead.
    testsupport::ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
    testsupport::ScopedEnvironment home("HOME", folder.file("home"));
    EXPECT_EQ(platform::userDataFolder(), folder.file("home/.local/share/Quorvel/"));
}
