// The checks that keep system headers and calls inside platform/ and the
// layers pointing one way: run on small source trees, they must flag what
// breaks the rule and pass the rest.

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs one of the check scripts as a child process on a small tree in a scratch folder and takes
// its exit status as the verdict. A derived class picks the script, and its tests describe files
// and the verdict they expect.
class SourceCheck : public ::testing::Test {
protected:
    explicit SourceCheck(const char* script) : script_(script) {}

    // The path is relative to the scratch folder. The added newline ends the last line, so texts
    // in the tables can leave it out.
    void write(const std::string& relative, const std::string& text) {
        scratch.write(relative, text + "\n");
    }
    // True when the check passes a tree of this one file.
    bool passesWithOnly(const std::string& file, const std::string& text) {
        // One test runs many rows through the same folder, so the file of the row before has to
        // go, or the script would judge it too.
        fs::remove_all(root);
        fs::create_directories(root / "engine");
        write(file, text);
        return checkPasses();
    }
    // True when the check passes the tree.
    bool checkPasses() {
        // The single quotes let both folders contain spaces, though not a single quote. The
        // script's output is thrown away, since the exit status alone decides.
        std::string command = std::string("bash '") + QUORVEL_SOURCE_DIR + "/tests/checks/" +
                              script_ + "' '" + root.string() + "' >/dev/null 2>&1";
        int status = std::system(command.c_str());
        // A script that cannot be started also gives a status other than 0 and reads as a flagged
        // tree. The rows that expect a pass are what show that the script really ran.
        return status == 0;
    }

    // Several builds may run this test at once: each takes a folder of its own.
    testsupport::ScratchFolder scratch{"check"};
    // Must stay below scratch: members are initialised in the order they are declared, and this
    // one reads the folder's path.
    const fs::path root{scratch.path()};

private:
    // Not copied, so it has to outlive the fixture; the derived classes pass string literals.
    const char* script_;
};

class SystemCallCheck : public SourceCheck {
protected:
    SystemCallCheck() : SourceCheck("check_system_calls.sh") {}
};

class LayerCheck : public SourceCheck {
protected:
    LayerCheck() : SourceCheck("check_layers.sh") {}
};

class FunctionLengthCheck : public SourceCheck {
protected:
    FunctionLengthCheck() : SourceCheck("check_function_length.sh") {}
};

// `count` lines of body, each a statement or a table row.
std::string lines(int count, const char* line) {
    // Each copy ends in a newline, so the count is also the number of lines added to the text
    // around it. A count of 0 gives an empty string.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string(line) + "\n";
    return out;
}

TEST_F(SystemCallCheck, FlagsSystemHeadersAndCallsOutsidePlatform) {
    // The passing rows hold near misses: a member function or an initialiser named system,
    // "operand(" which ends in "rand(", a call named only in a comment, and killAllBalls. The last
    // two rows show that platform/ and tests/ may use what is flagged elsewhere.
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
        // Names the row in a failure message. As EXPECT_EQ does not end the test, the remaining
        // rows still run.
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        EXPECT_EQ(passesWithOnly(c.file, c.line), c.passes);
    }
}

TEST_F(SystemCallCheck, AnEmptyTreePasses) {
    // Nothing has been written at this point, not even the engine folder, so a script that fails
    // when it finds no files would show up here.
    EXPECT_TRUE(checkPasses());
}

TEST_F(LayerCheck, EngineSubFoldersIncludeOnlyTheOnesBelow) {
    // In these rows core lies lowest, files above it, then gfx and sound, which may not include
    // each other. ui may include two headers directly in engine/, input_event.h and shell_link.h,
    // but not app.h or playfield_base.h. A folder unknown to the order, newfolder, is refused both
    // as the includer and as the included.
    struct Case {
        const char* file;
        const char* include;
        bool passes;
    } cases[] = {
        {"engine/files/a.cpp", "engine/core/string.h", true},
        {"engine/gfx/a.cpp", "engine/files/attributes.h", true},
        {"engine/sound/a.cpp", "engine/files/attributes.h", true},
        {"engine/text/a.cpp", "engine/gfx/blit.h", true},
        {"engine/fx/a.cpp", "engine/sound/sound_manager.h", true},
        {"engine/ui/a.h", "engine/fx/effect_layer.h", true},
        {"engine/gfx/a.cpp", "engine/gfx/sprite.h", true},
        {"engine/a.cpp", "engine/ui/menu.h", true},
        {"engine/ui/a.cpp", "engine/input_event.h", true},
        {"engine/ui/a.cpp", "engine/shell_link.h", true},
        {"engine/input_event.h", "engine/core/string.h", true},
        {"world/a.cpp", "engine/app.h", true},
        {"engine/core/a.cpp", "engine/files/attributes.h", false},
        {"engine/files/a.cpp", "engine/gfx/blit.h", false},
        {"engine/gfx/a.cpp", "engine/sound/sound_manager.h", false},
        {"engine/sound/a.cpp", "engine/gfx/blit.h", false},
        {"engine/gfx/a.cpp", "engine/text/bitmap_font.h", false},
        {"engine/text/a.cpp", "engine/fx/spout.h", false},
        {"engine/fx/a.cpp", "engine/ui/menu.h", false},
        {"engine/files/a.cpp", "engine/app.h", false},
        {"engine/ui/a.cpp", "engine/app.h", false},
        {"engine/ui/a.cpp", "engine/playfield_base.h", false},
        {"engine/newfolder/a.cpp", "engine/core/string.h", false},
        {"engine/core/a.cpp", "engine/newfolder/a.h", false},
        {"engine/shell_link.h", "engine/gfx/blit.h", false},
        {"engine/a.cpp", "world/level.h", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        // The included header is not in the tree, so the verdict has to come from the two paths
        // alone.
        EXPECT_EQ(passesWithOnly(c.file, std::string("#include \"") + c.include + "\""), c.passes);
    }
}

}  // namespace

// The limit counts from the line of the opening brace to that of the closing
// one, whatever is inside: a table of data is no function.
TEST_F(FunctionLengthCheck, FlagsFunctionsPastOneHundredFiftyLines) {
    // The opening and closing lines count too: 148 lines of body make 150 and pass, 149 make 151
    // and fail. The lambda alone spans 150 lines, but its function spans 152, so that row fails
    // only if the two are counted together. In the row with braces in comments and strings, taking
    // the first "}" for the end would cut the function to two lines and let it pass, although it
    // has 152.
    struct Case {
        const char* what;
        std::string text;
        bool passes;
    } cases[] = {
        {"150 lines", "void f() {\n" + lines(148, "    ++x;") + "}", true},
        {"151 lines", "void f() {\n" + lines(149, "    ++x;") + "}", false},
        {"a member in its class",
         "class A {\n    int g() const {\n" + lines(149, "        ++x;") + "    }\n};", false},
        {"a constructor with initialisers",
         "A::A() : x(1), y{2} {\n" + lines(149, "    ++x;") + "}", false},
        {"a lambda counts with its function",
         "void f() {\n    auto g = [] {\n" + lines(148, "        ++x;") + "    };\n}", false},
        {"a table of data", "const int kTable[] = {\n" + lines(300, "    1,") + "};", true},
        {"braces in comments and strings",
         "void f() {\n    // }\n    s = \"}\";\n    c = '}';\n" + lines(147, "    ++x;") + "}",
         false},
        {"in a namespace", "namespace {\nvoid f() {\n" + lines(149, "    ++x;") + "}\n}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is the same for all rows, so the text alone makes the difference.
        EXPECT_EQ(passesWithOnly("engine/a.cpp", c.text), c.passes);
    }
}
