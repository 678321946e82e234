// A second process for the platform tests: it posts, sends, serves a window,
// holds the instance lock or runs the program entry, as its arguments say,
// and reports what it saw on stdout.

#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "portal/program_entry.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Numbers of the shell's range that the game leaves unused: other processes
// reach a window only with those.
constexpr uint32_t kServeQuery = 11040;  // answered with wParam * 2 + lParam
constexpr uint32_t kServeStop = 11041;
constexpr uint32_t kServeAskBack = 11042;  // sends lParam to window wParam, answers its result + 1
bool stopServing = false;

// The shell's side of a score upload with the game window gameWindow: it
// accepts the upload, prints the score it receives and reports success.
constexpr uint32_t kUploadBegin = 11027;
constexpr uint32_t kUploadAccepted = 11028;
constexpr uint32_t kUploadScore = 11029;
constexpr uint32_t kUploadResult = 11030;
platform::WindowHandle gameWindow = 0;
bool uploadDone = false;

platform::LResult uploadShellProc(platform::WindowHandle, uint32_t message, platform::WParam,
                                  platform::LParam lParam) {
    if (message == kUploadBegin) {
        std::printf("begin\n");
        platform::postMessage(gameWindow, kUploadAccepted, 0, 0);
    } else if (message == kUploadScore) {
        std::printf("score %lld\n", static_cast<long long>(lParam));
        platform::postMessage(gameWindow, kUploadResult, 1, 0);
        uploadDone = true;
    }
    return 0;
}

platform::LResult serveProc(platform::WindowHandle, uint32_t message, platform::WParam wParam,
                            platform::LParam lParam) {
    if (message == kServeQuery)
        return static_cast<platform::LResult>(wParam * 2) + lParam;
    if (message == kServeStop)
        stopServing = true;
    if (message == kServeAskBack)
        return platform::sendMessage(static_cast<platform::WindowHandle>(wParam), kServeQuery, 0,
                                     lParam) +
               1;
    return 0;
}

void recordHandover(int, char**) {
    std::printf("handover shell=%u standalone=%d key=%d name=%s\n", shellWindow, standaloneMode,
                scoreKey, shellUserName);
}

uint64_t number(const char* text) {
    return std::strtoull(text, nullptr, 0);
}

int usage() {
    std::fprintf(stderr,
                 "usage: message_peer post|send H MSG W L | serve TITLE | mute | hold-lock NAME | "
                 "entry ARGS | upload-shell GAME\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    if ((command == "post" || command == "send") && argc == 6) {
        auto window = static_cast<platform::WindowHandle>(number(argv[2]));
        auto message = static_cast<uint32_t>(number(argv[3]));
        auto wParam = static_cast<platform::WParam>(number(argv[4]));
        auto lParam = static_cast<platform::LParam>(std::strtoll(argv[5], nullptr, 0));
        if (command == "post")
            return platform::postMessage(window, message, wParam, lParam) ? 0 : 1;
        std::printf("result %lld\n",
                    static_cast<long long>(platform::sendMessage(window, message, wParam, lParam)));
        return 0;
    }
    if (command == "serve" && argc == 3) {
        platform::WindowHandle window = platform::createWindow(serveProc, argv[2]);
        std::printf("ready %u\n", window);
        while (!stopServing) {
            platform::waitMessage(1000);
            platform::pumpMessages();
        }
        platform::destroyWindow(window);
        return 0;
    }
    if (command == "upload-shell" && argc == 3) {
        gameWindow = static_cast<platform::WindowHandle>(number(argv[2]));
        platform::WindowHandle window = platform::createWindow(uploadShellProc);
        std::printf("ready %u\n", window);
        while (!uploadDone) {
            platform::waitMessage(1000);
            platform::pumpMessages();
        }
        platform::destroyWindow(window);
        return 0;
    }
    if (command == "mute" && argc == 2) {
        // A window whose owner never pumps: sends to it get no answer.
        std::printf("ready %u\n", platform::createWindow(nullptr));
        char ignored;
        while (read(0, &ignored, 1) > 0) {
        }
        return 0;
    }
    if (command == "hold-lock" && argc == 3) {
        platform::InstanceLock lock;
        int result = lock.tryAcquire(argv[2]);
        std::printf("lock %d\n", result);
        char ignored;
        while (read(0, &ignored, 1) > 0) {
        }
        return 0;
    }
    if (command == "entry") {
        // argv[1] stands in for the program's path.
        int result = programEntry(argc - 1, argv + 1, recordHandover);
        for (const platform::MessageBoxRecord& box : platform::shownMessageBoxes())
            std::printf("box %s|%s\n", box.caption.c_str(), box.text.c_str());
        return result;
    }
    return usage();
}
