#pragma once
// Test support: a private message folder for the whole test program, and the
// second process (the message peer) started with pipes on its stdin/stdout.

#include "platform/window.h"
#include "tests/support/scoped_environment.h"

#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

// The folder that QUORVEL_RUNTIME_DIR points to for every test and peer.
const std::string& testMessageFolder();

// Points the message folder (of this process and of peers started meanwhile)
// elsewhere for one scope.
class FolderOverride : public testsupport::ScopedEnvironment {
public:
    explicit FolderOverride(const std::string& path)
        : ScopedEnvironment("QUORVEL_RUNTIME_DIR", path) {}
};

// Waits for and pumps the calling thread's messages until done() holds; the
// bound only stops a broken transport from hanging a test.
bool pumpUntil(const std::function<bool()>& done);

class PeerProcess {
public:
    explicit PeerProcess(const std::vector<std::string>& arguments);
    ~PeerProcess();
    bool started() const { return pid_ > 0; }
    // The next line the peer wrote (without its newline); empty at its end.
    std::string readLine();
    // Closes the peer's stdin (peers that hold something let go and end).
    void closeInput();
    // Waits for the peer to end while pumping the calling thread's messages,
    // so that the peer's sends to this thread's windows are answered. Returns
    // its exit code, or -1 when it did not end within a generous bound.
    int finish();
    // Everything the peer wrote that readLine has not taken.
    std::string restOfOutput();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    int exitCode_ = -1;
};
