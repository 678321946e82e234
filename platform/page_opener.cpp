#include "platform/page_opener.h"

#include "platform/user_folders.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool startsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != *prefix)
            return false;
    }
    return true;
}

// Starts program with the address as its only argument; 0 when it could not
// be started.
pid_t spawnBrowser(const std::string& program, const char* address) {
    if (program.empty())
        return 0;
    std::string programArg = program;
    std::string addressArg = address;
    char* argv[] = {&programArg[0], &addressArg[0], nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return 0;
    return child;
}

int waitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A browser that fails this soon never showed the page (xdg-open without a
// browser to hand it to ends at once); a later failure is not about it.
constexpr std::chrono::seconds kQuickFailure{30};

// One line on stderr, so that the player can open the address by hand.
void reportNoBrowser(const std::string& address) {
    std::fprintf(stderr, "No web browser could be started for %s\n", address.c_str());
}

// $BROWSER names one program (a ':'-separated list takes its first entry);
// when that cannot be started, the desktop's own opener is asked. Says so
// when neither could be started.
pid_t startBrowser(const char* address) {
    if (!isOpenableAddress(address))
        return 0;
    std::string browser = environmentValue("BROWSER");
    browser = browser.substr(0, browser.find(':'));
    pid_t child = spawnBrowser(browser, address);
    if (child == 0)
        child = spawnBrowser("xdg-open", address);
    if (child == 0)
        reportNoBrowser(address);
    return child;
}

}  // namespace

bool isOpenableAddress(const char* address) {
    if (!address)
        return false;
    const char* rest = nullptr;
    if (startsWithNoCase(address, "http://")) {
        rest = address + 7;
    } else if (startsWithNoCase(address, "https://")) {
        rest = address + 8;
    } else {
        return false;
    }
    if (*rest == '\0')
        return false;
    for (const char* p = address; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool openPage(const char* address) {
    pid_t child = startBrowser(address);
    if (child == 0)
        return false;
    const auto started = std::chrono::steady_clock::now();
    std::thread([child, started, page = std::string(address)] {
        if (waitFor(child) != 0 && std::chrono::steady_clock::now() - started < kQuickFailure)
            reportNoBrowser(page);
    }).detach();
    return true;
}

int openPageAndWait(const char* address) {
    pid_t child = startBrowser(address);
    return child == 0 ? -1 : waitFor(child);
}

}  // namespace platform
