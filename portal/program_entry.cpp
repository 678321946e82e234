/*
 * Brings the program from its command line to the engine's main routine. The arguments are joined
 * into one line again and cut into tokens by the shell's own quoting rules; token 0 gives the
 * shell's window and token 3 the player's name. The lock is taken before the shell is told of the
 * start, so a second instance leaves without a message to it. The tokens point into
 * commandLineCopy and hold only until the next parse.
 */
#include "portal/program_entry.h"

#include "engine/core/int_text.h"
#include "portal/portal_link.h"
#include "portal/shell_message_queue.h"

#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/message_folder.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

platform::WindowHandle shellWindow = 0;
int standaloneMode = 1;
int scoreKey = 0;
char shellUserName[128] = "";
int currentAdId = -1;

const char* const kInstanceLockName = "VANTREL_GAME";

namespace {

// The message that starts the game tells the shell that it runs.

// The private copy of the command line, cut in place; kept for the whole run.
std::vector<char> commandLineCopy;
const char* tokens[kMaxShellTokens];
int tokenCount = 0;

// "已经有VantrelGame游戏在运行了!"
const char kAlreadyRunningText[] =
    "\xD2\xD1\xBE\xAD\xD3\xD0VantrelGame\xD3\xCE\xCF\xB7\xD4\xDA\xD4\xCB\xD0\xD0\xC1\xCB!";
// "注意"
const char kAlreadyRunningCaption[] = "\xD7\xA2\xD2\xE2";

// The token without the '-' the shell writes before every value; an empty
// token stays empty rather than pointing past its terminator.
const char* tokenValue(int index) {
    const char* token = shellToken(index);
    if (token == nullptr)
        return "";
    // "-1024" gives "1024", and "-" alone gives an empty text.
    return token[0] == '\0' ? token : token + 1;
}

// Held until the process ends; the kernel lets go of it when the game dies.
platform::InstanceLock& instanceLock() {
    // Allocated and never deleted, so no destructor runs on it while the process exits.
    static platform::InstanceLock* lock = new platform::InstanceLock;
    return *lock;
}

}  // namespace

void parseShellCommandLine(const char* text) {
    for (const char*& token : tokens)
        token = nullptr;
    tokenCount = 0;
    if (text == nullptr)
        text = "";
    size_t length = std::strlen(text);
    // The + 1 copies the terminator too, on which the splitting loop stops; an empty text thus
    // becomes a buffer of one zero byte. Assigning may move the buffer, which is why the old
    // tokens are dropped first.
    commandLineCopy.assign(text, text + length + 1);
    splitShellTokens();
}

void splitShellTokens() {
    // Needs the zero count and the uncut copy from parseShellCommandLine: on a copy already cut,
    // the walk would stop at the first cut.
    char* walk = commandLineCopy.data();
    if (walk == nullptr)
        return;
    bool inToken = false;
    bool quoted = false;
    for (char* at = walk; *at != '\0'; ++at) {
        if (*at == ' ') {
            if (!quoted && inToken) {
                *at = '\0';
                inToken = false;
            }
        } else if (*at == '"') {
            // Traced with -12 "-a b": the blank after -12 becomes a terminator, the quote starts a
            // token at -a, the inner blank stays because quoted is set, and the closing quote
            // becomes the second terminator.
            quoted = !quoted;
            if (inToken) {
                *at = '\0';
                inToken = false;
            } else {
                // Gives up on a full table, or on a quote that is the last character and has
                // nothing after it. No token is open here, so those already stored are terminated.
                if (tokenCount >= kMaxShellTokens || at[1] == '\0')
                    return;
                tokens[tokenCount++] = at + 1;
                inToken = true;
            }
        } else if (!inToken) {
            if (tokenCount >= kMaxShellTokens)
                return;
            tokens[tokenCount++] = at;
            inToken = true;
        }
    }
}

int shellTokenCount() {
    return tokenCount;
}

const char* shellToken(int index) {
    return index >= 0 && index < tokenCount ? tokens[index] : nullptr;
}

std::string joinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i] ? argv[i] : "";
        if (i > 1)
            line += ' ';
        // An empty argument must appear as "" to keep its place; without the quotes the later
        // tokens would move down one, and token 3 would no longer be the name.
        bool quote = argument[0] == '\0' || std::strchr(argument, ' ') != nullptr;
        if (quote)
            line += '"';
        line += argument;
        if (quote)
            line += '"';
    }
    return line;
}

std::string cutGbk(const char* text, size_t maxBytes) {
    if (text == nullptr)
        return "";
    size_t length = std::strlen(text);
    size_t kept = 0;
    while (kept < length) {
        unsigned char lead = static_cast<unsigned char>(text[kept]);
        size_t width = lead >= 0x81 && lead <= 0xFE && kept + 1 < length ? 2 : 1;
        // With maxBytes 127, a text of 64 double-byte characters keeps 63 of them, 126 bytes: the
        // next would make 128. A lead byte at the very end counts as a single byte.
        if (kept + width > maxBytes)
            break;
        kept += width;
    }
    return std::string(text, kept);
}

int programEntry(int argc, char** argv, MainRoutine handover) {
    parseShellCommandLine(joinCommandLine(argc, argv).c_str());

    // One atomic attempt: two games started at the same moment cannot both
    // pass (opening and then creating a lock would let them).
    switch (instanceLock().tryAcquire(kInstanceLockName)) {
        case platform::InstanceLock::kHeldElsewhere:
            platform::showMessageBox(kAlreadyRunningText, kAlreadyRunningCaption);
            return 0;
        case platform::InstanceLock::kFailed: {
            const std::string folder = platform::messageFolder();
            if (folder.empty())
                std::fprintf(stderr,
                             "Quorvel cannot take its single-instance lock: no usable "
                             "message folder (see QUORVEL_RUNTIME_DIR)\n");
            else
                std::fprintf(stderr, "Quorvel cannot take its single-instance lock in \"%s\"\n",
                             folder.c_str());
            return 1;
        }
        case platform::InstanceLock::kAcquired:
            break;
    }

    standaloneMode = 1;
    scoreKey = 0;
    shellWindow = static_cast<platform::WindowHandle>(parseInt(tokenValue(0)));
    if (shellWindow != 0) {
        standaloneMode = 0;
        std::string name = cutGbk(tokenValue(3), sizeof shellUserName - 1);
        // The name has at most 127 bytes, so with its terminator it fits the 128.
        std::memcpy(shellUserName, name.c_str(), name.size() + 1);
    }

    platform::sendMessage(shellWindow, kMsgGameStarted, 0, 0);

    if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) {
        std::fprintf(stderr, "WinMain() error: %s\n", SDL_GetError());
        return 1;
    }
    // Registered before the handover because the engine's routine ends the process itself, and
    // code after it would not run; the link goes in first for the same reason.
    std::atexit(SDL_Quit);
    connectPortal();
    if (handover != nullptr)
        handover(argc, argv);
    return 0;
}
