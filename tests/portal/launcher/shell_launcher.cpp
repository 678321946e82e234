// A portal shell of our own for the end-to-end test: it speaks only the
// published wire format (plain Unix datagram sockets, no code of the game),
// starts the real program with its window handle and a player's name, and
// checks every message the game sends it.
//
// usage: shell_launcher PROGRAM DATA_FOLDER
// Exit 0 when every step held, 1 on the first failure (printed), 77 when no
// display is there to start the game on.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr uint32_t kMagic = 0x314D5751;
constexpr uint32_t kPost = 1;
constexpr uint32_t kSend = 2;
constexpr uint32_t kReply = 3;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kGameEnded = 11035;
constexpr uint32_t kGameStarted = 11036;
constexpr uint32_t kShellWindow = 11026;

struct Datagram {
    uint32_t kind = 0;
    uint32_t sender = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

std::string folder;
int shellSocket = -1;
uint32_t shellHandle = 0;
pid_t game = 0;

[[noreturn]] void fail(const std::string& why) {
    std::printf("FAIL: %s\n", why.c_str());
    if (game > 0) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    std::exit(1);
}

void putLe(unsigned char* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t getLe(const unsigned char* at, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

sockaddr_un addressOf(uint32_t handle) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%u", folder.c_str(), handle);
    return address;
}

void transmit(uint32_t to, uint32_t kind, uint32_t message, uint64_t wParam, int64_t lParam) {
    unsigned char bytes[32];
    putLe(bytes, kMagic, 4);
    putLe(bytes + 4, kind, 4);
    putLe(bytes + 8, shellHandle, 4);
    putLe(bytes + 12, message, 4);
    putLe(bytes + 16, wParam, 8);
    putLe(bytes + 24, static_cast<uint64_t>(lParam), 8);
    sockaddr_un address = addressOf(to);
    if (sendto(shellSocket, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&address),
               sizeof address) != sizeof bytes)
        fail("cannot reach handle " + std::to_string(to) + ": " + std::strerror(errno));
}

// The next datagram within timeoutMs; false when none came. While the game
// should be running, its end fails the run.
bool receive(Datagram& out, int timeoutMs, bool gameMayEnd = false) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        unsigned char bytes[33];
        ssize_t size = recv(shellSocket, bytes, sizeof bytes, MSG_DONTWAIT);
        if (size < 0) {
            int status = 0;
            if (!gameMayEnd && waitpid(game, &status, WNOHANG) == game) {
                game = 0;
                fail("the game ended early (status " + std::to_string(status) + ")");
            }
            usleep(10000);
            continue;
        }
        if (size != 32 || getLe(bytes, 4) != kMagic)
            fail("a malformed datagram of " + std::to_string(size) + " bytes");
        out.kind = static_cast<uint32_t>(getLe(bytes + 4, 4));
        out.sender = static_cast<uint32_t>(getLe(bytes + 8, 4));
        out.message = static_cast<uint32_t>(getLe(bytes + 12, 4));
        out.wParam = getLe(bytes + 16, 8);
        out.lParam = static_cast<int64_t>(getLe(bytes + 24, 8));
        std::printf("got kind %u message %u wParam %llu lParam %lld from %u\n", out.kind,
                    out.message, static_cast<unsigned long long>(out.wParam),
                    static_cast<long long>(out.lParam), out.sender);
        return true;
    }
    return false;
}

Datagram expect(uint32_t kind, uint32_t message, int timeoutMs, const char* step) {
    Datagram got;
    if (!receive(got, timeoutMs))
        fail(std::string("nothing came for: ") + step);
    if (got.kind != kind || got.message != message)
        fail(std::string("for ") + step + " expected kind " + std::to_string(kind) + " message " +
             std::to_string(message) + ", got kind " + std::to_string(got.kind) + " message " +
             std::to_string(got.message));
    if (got.wParam != 0 || got.lParam != 0)
        fail(std::string("for ") + step + " expected wParam 0 and lParam 0");
    return got;
}

// The game window's handle from its title file, waiting for it to appear.
uint32_t findTitle(const char* title, int timeoutMs) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream file(folder + "/title." + title);
        uint32_t handle = 0;
        if (file >> handle && handle != 0)
            return handle;
        usleep(20000);
    }
    return 0;
}

bool socketExists(uint32_t handle) {
    struct stat info;
    return stat(addressOf(handle).sun_path, &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 3) {
        std::fprintf(stderr, "usage: shell_launcher PROGRAM DATA_FOLDER\n");
        return 2;
    }
    if (getenv("DISPLAY") == nullptr) {
        std::printf("no display: skipped\n");
        return 77;
    }
    char pattern[] = "/tmp/quorvel-launcher-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        fail("no scratch folder");
    folder = pattern;
    setenv("QUORVEL_RUNTIME_DIR", folder.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game opens a real window on the display, whatever the tests around
    // it use.
    unsetenv("SDL_VIDEODRIVER");

    // Our window: a handle by the published rule, a socket by its number.
    shellHandle = static_cast<uint32_t>(getpid()) * 256 + 1;
    shellSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un own = addressOf(shellHandle);
    if (shellSocket < 0 || bind(shellSocket, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0)
        fail("cannot bind the shell's socket");
    int on = 1;
    setsockopt(shellSocket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);

    // The shell writes each value after a '-': window, two numbers of its
    // own, then the player's name (a blank inside stays one token).
    std::string handleArgument = "-" + std::to_string(shellHandle);
    std::vector<std::string> arguments = {argv[1], handleArgument, "-0", "-0", "-Test Player"};
    std::vector<char*> list;
    for (std::string& argument : arguments)
        list.push_back(argument.data());
    list.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, argv[2]);
    if (posix_spawn(&game, argv[1], &actions, nullptr, list.data(), environ) != 0)
        fail("cannot start the game");
    posix_spawn_file_actions_destroy(&actions);

    // The process entry announces itself with a send and waits for the reply.
    Datagram started = expect(kSend, kGameStarted, 10000, "the start message of the entry");
    if (started.sender == 0 || !socketExists(started.sender))
        fail("the start message names no sender to answer");
    transmit(started.sender, kReply, kGameStarted, 0, 1);

    // The game window, found by SDL's window class name, announces itself
    // once more when the application runs.
    Datagram running = expect(kSend, kGameStarted, 30000, "the start message of the application");
    transmit(running.sender, kReply, kGameStarted, 0, 1);
    uint32_t gameWindow = findTitle("SDL_app", 5000);
    if (gameWindow == 0 || !socketExists(gameWindow))
        fail("the game window cannot be found by its title");
    if (gameWindow / 256 != static_cast<uint32_t>(game))
        fail("the game window's handle does not name the game's process");

    // The shell moves to a new window and tells the game; from then on the
    // game answers there.
    uint32_t oldHandle = shellHandle;
    int movedSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    shellHandle = oldHandle + 1;
    sockaddr_un moved = addressOf(shellHandle);
    if (movedSocket < 0 || bind(movedSocket, reinterpret_cast<sockaddr*>(&moved), sizeof moved))
        fail("cannot bind the shell's second socket");
    setsockopt(movedSocket, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    transmit(gameWindow, kPost, kShellWindow, shellHandle, 0);
    int first = shellSocket;
    shellSocket = movedSocket;

    // Closing the game window: the game reports its end to the shell.
    usleep(300000);
    transmit(gameWindow, kPost, kClose, 0, 0);
    expect(kPost, kGameEnded, 10000, "the end message at close");
    Datagram stray;
    shellSocket = first;
    if (receive(stray, 200, true))
        fail("a message went to the shell's old window after it moved");

    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (waitpid(game, &status, WNOHANG) != game) {
        if (std::chrono::steady_clock::now() > until)
            fail("the game did not end after its close");
        usleep(20000);
    }
    game = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the game ended with status " + std::to_string(status));

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("ok\n");
    return 0;
}
