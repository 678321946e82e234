// A portal shell of our own for the end-to-end test: it speaks only the
// published wire format (plain Unix datagram sockets, no code of the game),
// starts the real program with its window handle and a player's name, and
// checks every message the game sends it. Like a player it then plays the
// first level to its end with the mouse (through xdotool), sees the movie
// window over the game, grants the score upload and completes it.
//
// The game runs in a copy of the data folder whose first level is a single
// stroke long: the ball waits right below the open exit (its attract demo
// runs sideways, clear of the exit).
//
// usage: shell_launcher PROGRAM DATA_FOLDER [SHOT_FOLDER [gone-after-begin|gone-after-score]]
// With SHOT_FOLDER, pictures of the game's window are left there: the movie
// window over the upload question ("movie.png"), the upload's failure when the
// shell went away ("failed.png"), and at a failure of the run ("failure.png").
// With gone-after-begin or gone-after-score the shell says it is gone (11037)
// right after the upload's request or after the score, instead of answering:
// the game must show that the upload failed, let the player go on, and still
// close normally.
// Exit 0 when every step held, 1 on the first failure (printed), 77 when no
// display is there to start the game on.

#include "tests/support/x11_window.h"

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
#include <functional>
#include <initializer_list>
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
constexpr uint32_t kShellKey = 11024;
constexpr uint32_t kUploadBegin = 11027;
constexpr uint32_t kUploadAccepted = 11028;
constexpr uint32_t kUploadScore = 11029;
constexpr uint32_t kUploadResult = 11030;
constexpr uint32_t kShellGone = 11037;

// The upload key; only its low byte changes the score sent.
constexpr uint64_t kKey = 0x3C5A;

// Places in the game's 640 by 480 picture.
struct Spot {
    int x, y;
};
constexpr Spot kAttract = {320, 240};     // any click ends the attract preview
constexpr Spot kNormalGame = {319, 277};  // the "Mode" menu's normal game
constexpr Spot kCutMap = {410, 240};      // cuts the map's display short
constexpr Spot kCloseHelp = {409, 408};   // the help pages' close button
constexpr Spot kUnderBall = {408, 254};   // just below the first level's ball
constexpr Spot kNextLevel = {500, 385};   // the results' "next level"
constexpr Spot kUploadYes = {335, 190};   // the upload question's "yes"
constexpr Spot kUploadOk = {410, 290};    // "ok" under "upload succeeded"
// The movie window over the game.
constexpr int kMovieX = 225, kMovieY = 220, kMovieWidth = 370, kMovieHeight = 205;

struct Datagram {
    uint32_t kind = 0;
    uint32_t sender = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

std::string folder;
std::string dataCopy;
std::string shotFolder;
void saveShot(const char* name);
int shellSocket = -1;
uint32_t shellHandle = 0;
pid_t game = 0;

[[noreturn]] void fail(const std::string& why) {
    std::printf("FAIL: %s\n", why.c_str());
    saveShot("failure.png");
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

// A datagram socket of ours at the handle's address, or -1.
int bindShellSocket(uint32_t handle) {
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = addressOf(handle);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    return fd;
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

// Waits until the test holds, checking every stepMs.
template <typename Test>
bool within(int ms, Test test, int stepMs = 100) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (test())
            return true;
        usleep(static_cast<useconds_t>(stepMs) * 1000);
    }
    return false;
}

// The game window's handle from its title file, waiting for it to appear.
uint32_t findTitle(const char* title, int timeoutMs) {
    uint32_t handle = 0;
    const auto written = [&] {
        std::ifstream file(folder + "/title." + title);
        return file >> handle && handle != 0;
    };
    return within(timeoutMs, written, 20) ? handle : 0;
}

bool socketExists(uint32_t handle) {
    struct stat info;
    return stat(addressOf(handle).sun_path, &info) == 0 && S_ISSOCK(info.st_mode);
}

// --- The data folder with a short first level ---------------------------------

// Everything of the data folder, linked, but the normal mode's level file,
// whose first level becomes a ball just below the open exit.
void makeDataCopy(const std::string& data) {
    namespace fs = std::filesystem;
    dataCopy = folder + "/data";
    fs::create_directories(dataCopy + "/config");
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // The game copies its loading picture to "logo.jpg" itself.
        if (name != "config" && name != "logo.jpg")
            fs::create_symlink(fs::absolute(entry.path()), dataCopy + "/" + name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(data + "/config")) {
        const std::string name = entry.path().filename().string();
        if (name != "levels_cn.xml")
            fs::create_symlink(fs::absolute(entry.path()), dataCopy + "/config/" + name);
    }
    std::ifstream in(data + "/config/levels_cn.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string levels = text.str();
    const size_t first = levels.find("<level ");
    const size_t end = levels.find("</level>", first);
    if (first == std::string::npos || end == std::string::npos)
        fail("the normal mode's level file has no level");
    levels.replace(first, end + 8 - first,
                   "<level ballStart=\"0,0\" aceTime=\"40\" region=\"forest\">"
                   "<obstacle name=\"exit\" origin=\"0,10\"/>"
                   "<demo index=\"0\" ballStart=\"0,0\" ballVelocity=\"1,0\"/></level>");
    std::ofstream(dataCopy + "/config/levels_cn.xml", std::ios::binary) << levels;
}

// --- The game's window on the display ---------------------------------------

Display* display = nullptr;
::Window titled = 0;  // the top window named "Quorvel"
::Window drawn = 0;   // SDL's window inside it, where the game draws

void findGameWindow() {
    display = x11support::openDisplay();
    if (display == nullptr)
        fail("cannot open the display");
    const bool found = within(180000, [] {
        titled = x11support::findTitled(display, DefaultRootWindow(display), "Quorvel");
        const std::vector<::Window> inside =
            titled ? x11support::childrenOf(display, titled) : std::vector<::Window>();
        if (inside.empty())
            return false;
        drawn = inside.front();
        return true;
    });
    if (!found)
        fail("the game's window never appeared on the display");
}

// Runs xdotool with the arguments and waits for it.
void xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    std::vector<char*> list;
    for (std::string& argument : arguments)
        list.push_back(argument.data());
    list.push_back(nullptr);
    pid_t tool = 0;
    int status = 0;
    if (posix_spawnp(&tool, "xdotool", nullptr, nullptr, list.data(), environ) != 0 ||
        waitpid(tool, &status, 0) != tool || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("xdotool " + arguments[1] + " failed");
}

// A left click at a point of the game's picture, then a pause.
void click(Spot at, int pauseMs = 800) {
    xdotool({"mousemove", "--window", std::to_string(titled), std::to_string(at.x),
             std::to_string(at.y)});
    usleep(200000);
    xdotool({"click", "1"});
    usleep(static_cast<useconds_t>(pauseMs) * 1000);
}

// The mean brightness (0 to 255) of an area of the game's picture.
int brightness(int x, int y, int width, int height) {
    XImage* image = XGetImage(display, drawn, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    const int mean = static_cast<int>(x11support::brightness(image));
    XDestroyImage(image);
    return mean;
}

// The movie window: a child of the game's drawing window, if there is one.
::Window movieWindow() {
    for (::Window child : x11support::childrenOf(display, drawn)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable)
            return child;
    }
    return 0;
}

// The game's picture as the screen shows it, as a PNG file.
void saveShot(const char* name) {
    if (display == nullptr || drawn == 0 || shotFolder.empty())
        return;
    XImage* image = XGetImage(display, drawn, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (image == nullptr)
        return;
    const std::string path = shotFolder + "/" + name;
    if (x11support::writePng(path.c_str(), image))
        std::printf("the game's window is in %s\n", path.c_str());
    XDestroyImage(image);
}

// What the steps wait for, by the mean brightness of areas of the picture
// (as tests/game/window_clicks.sh and the game session's script do).
// The menu: the night sky below the mode buttons.
bool nightSky() {
    const int sky = brightness(220, 310, 100, 50);
    return sky >= 0 && sky < 100;
}
// The normal-game button standing on the menu: its caption brighter than the
// sky under it.
bool modeButtonShown() {
    const int caption = brightness(300, 262, 40, 30);
    const int below = brightness(300, 330, 40, 30);
    return nightSky() && below >= 0 && caption > below + 20;
}
// A blocking dialog darkens the scene, the sidebar's buttons with it.
bool sceneDarkened() {
    const int sidebar = brightness(30, 330, 110, 28);
    return sidebar >= 0 && sidebar < 140;
}
bool sceneLit() {
    return brightness(30, 330, 110, 28) > 140;
}
// Neither the menu nor a dialog: the attract preview, the map, or the wipes
// between them, which a click ends or cuts short.
bool elsewhere() {
    return !nightSky() && sceneLit();
}
bool always() {
    return true;
}

// A point to click while its test holds.
struct Aim {
    Spot at;
    std::function<bool()> ready;
};

// Menus ignore clicks while they slide in, and a loaded machine runs the
// game slowly: a click that must land is repeated rather than sent once,
// perhaps too early. Clicks at the first aim whose test holds, at most once
// every 3 s, until done holds; false when it has not within ms.
bool clickUntil(int ms, const std::function<bool()>& done, std::initializer_list<Aim> aims) {
    auto next = std::chrono::steady_clock::now();
    const auto clickOrCheck = [&] {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() < next)
            return false;
        for (const Aim& aim : aims) {
            if (aim.ready()) {
                click(aim.at, 0);
                next = std::chrono::steady_clock::now() + std::chrono::seconds(3);
                break;
            }
        }
        return false;
    };
    return within(ms, clickOrCheck, 500) || done();
}

// From the attract preview to the first level's end, then the question
// whether to upload the score, under the movie window.
void playFirstLevel() {
    // The attract preview ends on a click, and the menu shows the night sky
    // below the mode buttons.
    if (!clickUntil(300000, nightSky, {{kAttract, always}}))
        fail("the main menu never showed (brightness " +
             std::to_string(brightness(220, 310, 100, 50)) + " below the mode buttons)");
    std::printf("main menu shown\n");
    // The normal-game button opens the map, which passes on to the first
    // level with its help pages over the darkened scene. A menu left alone
    // runs the attract preview again: click the button while it stands
    // there, and elsewhere (ending the preview, cutting the map short)
    // otherwise.
    if (!clickUntil(300000, sceneDarkened, {{kNormalGame, modeButtonShown}, {kCutMap, elsewhere}}))
        fail("the normal game's first level never showed");
    std::printf("first level shown\n");
    if (!clickUntil(120000, sceneLit, {{kCloseHelp, sceneDarkened}}))
        fail("the help pages never closed");
    // A stroke below the ball sends it up into the exit; the results then
    // offer the next level, which brings the movie and the upload question.
    for (int tries = 0; tries < 10; ++tries) {
        click(kUnderBall, 3000);
        click(kNextLevel, 0);
        if (within(10000, [] { return movieWindow() != 0; }))
            return;
    }
    fail("the level never ended in the movie window");
}

void checkMovieWindow() {
    ::Window movie = movieWindow();
    XWindowAttributes attributes;
    if (!movie || !XGetWindowAttributes(display, movie, &attributes))
        fail("no movie window over the game");
    std::printf("movie window at %d,%d size %dx%d\n", attributes.x, attributes.y, attributes.width,
                attributes.height);
    if (attributes.x != kMovieX || attributes.y != kMovieY || attributes.width != kMovieWidth ||
        attributes.height != kMovieHeight)
        fail("the movie window is not where the game puts it");
    // The game's own end-of-level picture, not the black of a file the
    // window could not show.
    const int shown = brightness(kMovieX, kMovieY, kMovieWidth, kMovieHeight);
    std::printf("movie window brightness %d\n", shown);
    if (shown < 30)
        fail("the movie window shows no picture");
    saveShot("movie.png");
}

}  // namespace

namespace {

// The shell says it is gone while the game waits for it: the wait ends in
// "Upload failed", whose "ok" (where the wait dialog has its button that asks
// for the shell) lets the game go on without a word to the shell.
void shellGoesAway(uint32_t gameWindow) {
    transmit(gameWindow, kPost, kShellGone, 0, 0);
    Datagram stray;
    // Long enough for a loaded machine to slide the failure in over the wait.
    if (receive(stray, 5000))
        fail("the game went on talking to a shell that is gone");
    saveShot("failed.png");
    click(kUploadOk, 1500);
    if (receive(stray, 500))
        fail("the dialog still asked for the shell: the wait never ended");
    std::printf("the upload failed and the game went on\n");
}

// Closing the game window: the game reports its end to the shell and ends
// normally; nothing goes to the shell's first window, which it left.
void closeGame(uint32_t gameWindow, int first) {
    transmit(gameWindow, kPost, kClose, 0, 0);
    expect(kPost, kGameEnded, 120000, "the end message at close");
    Datagram stray;
    shellSocket = first;
    if (receive(stray, 200, true))
        fail("a message went to the shell's old window after it moved");

    int status = 0;
    const auto ended = [&] { return waitpid(game, &status, WNOHANG) == game; };
    if (!within(180000, ended, 20))
        fail("the game did not end after its close");
    game = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the game ended with status " + std::to_string(status));

    XCloseDisplay(display);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("ok\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string scenario = argc == 5 ? argv[4] : "";
    if (argc < 3 || argc > 5 ||
        (argc == 5 && scenario != "gone-after-begin" && scenario != "gone-after-score")) {
        std::fprintf(stderr,
                     "usage: shell_launcher PROGRAM DATA_FOLDER [SHOT_FOLDER "
                     "[gone-after-begin|gone-after-score]]\n");
        return 2;
    }
    if (argc >= 4)
        shotFolder = argv[3];
    if (getenv("DISPLAY") == nullptr) {
        std::printf("no display: skipped\n");
        return 77;
    }
    char pattern[] = "/tmp/quorvel-launcher-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        fail("no scratch folder");
    folder = pattern;
    setenv("QUORVEL_RUNTIME_DIR", folder.c_str(), 1);
    // No advertisement cache of this machine: the game shows its own files.
    setenv("QUORVEL_MACHINE_SETTINGS_DIR", (folder + "/machine").c_str(), 1);
    makeDataCopy(argv[2]);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game opens a real window on the display, whatever the tests around
    // it use.
    unsetenv("SDL_VIDEODRIVER");

    // Our window: a handle by the published rule, a socket by its number.
    shellHandle = static_cast<uint32_t>(getpid()) * 256 + 1;
    shellSocket = bindShellSocket(shellHandle);
    if (shellSocket < 0)
        fail("cannot bind the shell's socket");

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
    posix_spawn_file_actions_addchdir_np(&actions, dataCopy.c_str());
    if (posix_spawn(&game, argv[1], &actions, nullptr, list.data(), environ) != 0)
        fail("cannot start the game");
    posix_spawn_file_actions_destroy(&actions);

    // The process entry announces itself with a send and waits for the reply.
    Datagram started = expect(kSend, kGameStarted, 180000, "the start message of the entry");
    if (started.sender == 0 || !socketExists(started.sender))
        fail("the start message names no sender to answer");
    transmit(started.sender, kReply, kGameStarted, 0, 1);

    // The game window, found by SDL's window class name, announces itself
    // once more when the application runs.
    Datagram running = expect(kSend, kGameStarted, 180000, "the start message of the application");
    transmit(running.sender, kReply, kGameStarted, 0, 1);
    uint32_t gameWindow = findTitle("SDL_app", 60000);
    if (gameWindow == 0 || !socketExists(gameWindow))
        fail("the game window cannot be found by its title");
    if (gameWindow / 256 != static_cast<uint32_t>(game))
        fail("the game window's handle does not name the game's process");

    // The shell moves to a new window and tells the game; from then on the
    // game answers there.
    uint32_t oldHandle = shellHandle;
    shellHandle = oldHandle + 1;
    int movedSocket = bindShellSocket(shellHandle);
    if (movedSocket < 0)
        fail("cannot bind the shell's second socket");
    transmit(gameWindow, kPost, kShellWindow, shellHandle, 0);
    int first = shellSocket;
    shellSocket = movedSocket;

    // The upload key, then a level played to its end.
    transmit(gameWindow, kPost, kShellKey, kKey, 0);
    findGameWindow();
    playFirstLevel();
    checkMovieWindow();

    // "Yes" to the upload: the movie goes, the game asks the shell.
    click(kUploadYes, 0);
    expect(kPost, kUploadBegin, 120000, "the start of the upload");
    if (!within(60000, [] { return movieWindow() == 0; }))
        fail("the movie window stayed up during the upload");
    if (scenario == "gone-after-begin") {
        shellGoesAway(gameWindow);
        closeGame(gameWindow, first);
        return 0;
    }
    transmit(gameWindow, kPost, kUploadAccepted, 0, 0);
    Datagram score;
    if (!receive(score, 120000))
        fail("no score came after the upload was accepted");
    if (score.kind != kPost || score.message != kUploadScore || score.wParam != 0)
        fail("expected the score after the upload was accepted");
    // The level's score, with the key's low byte over its low byte: the
    // key's high bits leave no trace.
    const int64_t played = score.lParam ^ static_cast<int64_t>(kKey & 0xFF);
    std::printf("score %lld sent as %lld\n", static_cast<long long>(played),
                static_cast<long long>(score.lParam));
    if (played <= 0 || played % 10 != 0)
        fail("the score sent is not a level's score under the key's low byte");
    if (scenario == "gone-after-score") {
        shellGoesAway(gameWindow);
        closeGame(gameWindow, first);
        return 0;
    }
    transmit(gameWindow, kPost, kUploadResult, 1, 0);
    // "Upload succeeded", dismissed; the game goes on to the next level.
    usleep(1500000);
    click(kUploadOk, 1500);
    Datagram extra;
    if (receive(extra, 500))
        fail("a message came after the upload had ended");
    closeGame(gameWindow, first);
    return 0;
}
