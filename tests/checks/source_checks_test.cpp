// The check that keeps system headers and calls inside platform/: run on
// small source trees, it must flag what reaches the system and pass the rest.

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class SystemCallCheck : public ::testing::Test {
protected:
    void write(const std::string& relative, const std::string& text) {
        scratch.write(relative, text + "\n");
    }
    // True when the check passes the tree.
    bool checkPasses() {
        std::string command = std::string("bash '") + QUORVEL_SOURCE_DIR +
                              "/tests/checks/check_system_calls.sh' '" + root.string() +
                              "' >/dev/null 2>&1";
        int status = std::system(command.c_str());
        return status == 0;
    }

    // Several builds may run this test at once: each takes a folder of its own.
    testsupport::ScratchFolder scratch{"check"};
    const fs::path root{scratch.path()};
};

TEST_F(SystemCallCheck, FlagsSystemHeadersAndCallsOutsidePlatform) {
    struct Case {
        const char* file;
        const char* line;
        bool passes;
    } cases[] = {
        {"engine/a.cpp", "#include <unistd.h>", false},
        {"engine/a.cpp", "#  include <sys/socket.h>", false},
        {"world/a.h", "#include <X11/Xlib.h>", false},
        {"game/a.cpp", "#include <SDL_syswm.h>", false},
        {"portal/a.cpp", "#include <fcntl.h>", false},
        {"reelpane/a.cpp", "#include <dlfcn.h>", false},
        {"engine/a.cpp", "const char* home = getenv(\"HOME\");", false},
        {"engine/a.cpp", "const char* home = std::getenv(\"HOME\");", false},
        {"engine/a.cpp", "if (::flock(fd, 2) == 0) {}", false},
        {"game/a.cpp", "pid_t p = fork();", false},
        {"game/a.cpp", "std::system(\"ls\");", false},
        {"game/a.cpp", "system(\"ls\");", false},
        {"world/a.cpp", "int r = rand() % 6;", false},
        {"world/a.cpp", "srand (7);", false},
        {"portal/tovimar/a.cpp", "usleep(100);", false},
        {"engine/a.cpp", "#include <SDL.h>", true},
        {"engine/a.cpp", "#include <cstdio>", true},
        {"engine/a.cpp", "#include \"platform/window.h\"", true},
        {"engine/a.cpp", "FILE* f = fopen(name, \"rb\");", false},
        {"game/a.cpp", "SDL_putenv(\"SDL_VIDEODRIVER=x11\");", false},
        {"engine/a.cpp", ": system(system_), halfWidth(w) {}", true},
        {"engine/a.cpp", "particles->system(3);", true},
        {"engine/a.cpp", "value = Random::rand();", true},
        {"engine/a.cpp", "int operand(int x);", true},
        {"engine/a.cpp", "// no getenv() here, the platform reads it", true},
        {"engine/a.cpp", "playfield->killAllBalls();", true},
        {"platform/a.cpp", "#include <unistd.h>\nconst char* h = getenv(\"HOME\");", true},
        {"tests/x/a.cpp", "setenv(\"A\", \"1\", 1);", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        fs::remove_all(root);
        fs::create_directories(root / "engine");
        write(c.file, c.line);
        EXPECT_EQ(checkPasses(), c.passes);
    }
}

TEST_F(SystemCallCheck, AnEmptyTreePasses) {
    EXPECT_TRUE(checkPasses());
}

}  // namespace
