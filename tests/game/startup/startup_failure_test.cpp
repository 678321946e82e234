// The real program started where it cannot show the game: it must say why in
// one line on stderr and end with a non-zero status, without drawing in the
// terminal, without error boxes and without touching the saved settings.

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;  // exit status; -1 when it did not end by itself in time
    std::string out;
    std::string err;
};

// Runs program in folder with the environment changed by assignments
// ("NAME=value" sets, "NAME" alone unsets); gives what it wrote and its end.
Outcome runProgram(const std::string& program, const std::string& folder,
                   const std::vector<std::string>& assignments) {
    Outcome outcome;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return outcome;
    const pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        for (const std::string& a : assignments) {
            const size_t equals = a.find('=');
            if (equals == std::string::npos)
                unsetenv(a.c_str());
            else
                setenv(a.substr(0, equals).c_str(), a.c_str() + equals + 1, 1);
        }
        if (chdir(folder.c_str()) == 0)
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    pollfd ends[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (poll(ends, 2, 200) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || !(ends[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else {
                close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& end : ends)
        if (end.fd >= 0)
            close(end.fd);
    int status = 0;
    if (open > 0)
        kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (open == 0 && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    return outcome;
}

// Where the program is started and what data it finds.
enum class Data {
    kBuilt,            // from elsewhere: the build's data folder beside the program
    kNone,             // a copy of the program with no data near it
    kArchiveMissing,   // from a copy of the data folder without "Quorvel.bin"
    kArchiveEmpty,     // ... with an empty one
    kArchiveHalf,      // ... with the first half of it
    kArchiveHeadOnly,  // ... with its first 64 bytes
};

// A copy of the build's data folder (links to its files) in the folder, with
// the archive as the case wants it; gives the copy's path.
std::string dataCopy(const testsupport::ScratchFolder& scratch, Data data) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(QUORVEL_BINARY_DIR) / "data";
    const fs::path copy = scratch.file("data-copy");
    fs::create_directories(copy);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(copy / relative);
        else if (relative != "Quorvel.bin")
            fs::create_symlink(entry.path(), copy / relative);
    }
    const fs::path archive = source / "Quorvel.bin";
    const uintmax_t size = fs::file_size(archive);
    std::string bytes(size, '\0');
    std::ifstream(archive, std::ios::binary).read(&bytes[0], static_cast<std::streamsize>(size));
    if (data == Data::kArchiveEmpty)
        scratch.write("data-copy/Quorvel.bin", "");
    else if (data == Data::kArchiveHalf)
        scratch.write("data-copy/Quorvel.bin", bytes.substr(0, size / 2));
    else if (data == Data::kArchiveHeadOnly)
        scratch.write("data-copy/Quorvel.bin", bytes.substr(0, 64));
    return copy.string();
}

TEST(StartUpFailure, OneLineAndANonZeroStatusFromAnyFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        Data data;
        const char* says;  // part of the one line
    } cases[] = {
        {"x11 without a display",
         {"SDL_VIDEODRIVER=x11", "DISPLAY"},
         Data::kBuilt,
         "DISPLAY is not set"},
        {"x11 with a dead display",
         {"SDL_VIDEODRIVER=x11", "DISPLAY=:59999"},
         Data::kBuilt,
         "\":59999\" cannot be reached"},
        // Left to itself SDL would draw the game as text in the terminal.
        {"no driver named, dead display",
         {"SDL_VIDEODRIVER", "DISPLAY=:59999"},
         Data::kBuilt,
         "\":59999\" cannot be reached"},
        {"a text-mode driver asked for",
         {"SDL_VIDEODRIVER=aalib", "DISPLAY=:59999"},
         Data::kBuilt,
         "\"aalib\" video driver"},
        {"the single-instance lock cannot be made",
         {"SDL_VIDEODRIVER=dummy", "QUORVEL_RUNTIME_DIR=@/a-file"},
         Data::kBuilt,
         "single-instance lock"},
        {"no data folder anywhere",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kNone,
         "found no data folder (one holding \"config\")"},
        // Without its archive the game would report every picture it could
        // not load and never finish loading.
        {"the archive missing",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveMissing,
         "found no resource archive \"Quorvel.bin\""},
        {"the archive empty",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveEmpty,
         "Quorvel.bin\": it is empty, cut short or damaged"},
        {"the archive cut in half",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveHalf,
         "Quorvel.bin\": it is empty, cut short or damaged"},
        {"the archive cut inside its directory",
         {"SDL_VIDEODRIVER=dummy"},
         Data::kArchiveHeadOnly,
         "Quorvel.bin\": it is empty, cut short or damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder scratch("start-failure");
        std::filesystem::create_directories(scratch.file("elsewhere"));
        std::filesystem::create_directories(scratch.file("runtime"));
        std::filesystem::permissions(scratch.file("runtime"), std::filesystem::perms::owner_all);
        std::string program = QUORVEL_PROGRAM;
        std::string folder = scratch.file("elsewhere");
        if (c.data == Data::kNone) {
            program = scratch.file("bin/quorvel");
            std::filesystem::create_directories(scratch.file("bin"));
            std::filesystem::copy_file(QUORVEL_PROGRAM, program);
        } else if (c.data != Data::kBuilt) {
            folder = dataCopy(scratch, c.data);
        }
        scratch.write("a-file", "not a folder");
        std::vector<std::string> environment = {"QUORVEL_RUNTIME_DIR=" + scratch.file("runtime"),
                                                "QUORVEL_SETTINGS_DIR=" + scratch.file("settings"),
                                                "SDL_AUDIODRIVER"};
        // The case's own settings come last and win; "@" is the scratch folder.
        for (std::string assignment : c.environment) {
            const size_t at = assignment.find('@');
            if (at != std::string::npos)
                assignment.replace(at, 1, scratch.path());
            environment.push_back(assignment);
        }

        const Outcome outcome = runProgram(program, folder, environment);
        EXPECT_GT(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        ASSERT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(
            scratch.file("settings/Software/Dorrowby/Quorvel/musicVolume")));
    }
}

}  // namespace
