// The real program told to end by a signal once its window is up: SIGTERM
// and SIGINT (SDL turns them into a quit, like the window's close button)
// and SIGHUP (the terminal it runs in was closed) must all end it the
// orderly way, saving the player's settings and progress, status 0.

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Generous: only a hung game reaches it.
constexpr std::chrono::seconds kHangGuard(180);

pid_t startGame(const testsupport::ScratchFolder& scratch) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    // As a terminal would leave them, whatever the test runner set.
    for (int each : {SIGHUP, SIGINT, SIGTERM})
        signal(each, SIG_DFL);
    setenv("QUORVEL_RUNTIME_DIR", scratch.file("runtime").c_str(), 1);
    setenv("QUORVEL_SETTINGS_DIR", scratch.file("settings").c_str(), 1);
    setenv("XDG_DATA_HOME", scratch.file("data").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_AUDIODRIVER");
    if (chdir(scratch.file("elsewhere").c_str()) == 0)
        execl(QUORVEL_PROGRAM, QUORVEL_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
}

// Waits for the child to end; its wait status, or -1 past the guard (it
// is then killed).
int waitForEnd(pid_t child) {
    const auto deadline = Clock::now() + kHangGuard;
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

TEST(EndingSignals, EachEndsTheGameInOrderAndSavesTheSettings) {
    for (int sent : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sent));
        testsupport::ScratchFolder scratch("ending-signal");
        for (const char* folder : {"runtime", "elsewhere"})
            std::filesystem::create_directories(scratch.file(folder));
        std::filesystem::permissions(scratch.file("runtime"), std::filesystem::perms::owner_all);

        const pid_t child = startGame(scratch);
        ASSERT_GT(child, 0);
        // The game window is registered once SDL's video runs; from then on
        // SDL has taken SIGTERM and SIGINT.
        const std::string window = scratch.file("runtime/title.SDL_app");
        const auto deadline = Clock::now() + kHangGuard;
        int status = 0;
        bool ended = false;
        while (!std::filesystem::exists(window) && Clock::now() < deadline && !ended) {
            ended = waitpid(child, &status, WNOHANG) == child;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(ended) << "the game ended by itself, status " << status;
        ASSERT_TRUE(std::filesystem::exists(window)) << "no game window";

        kill(child, sent);
        status = waitForEnd(child);
        ASSERT_NE(status, -1) << "the game did not end";
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_TRUE(
            std::filesystem::exists(scratch.file("settings/Software/Dorrowby/Quorvel/tooltip")));
    }
}

}  // namespace
