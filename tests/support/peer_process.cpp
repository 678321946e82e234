/*
 * Gives the test program a private message folder and runs a second process whose stdin and stdout
 * are pipes held here. The folder is put in the environment before a peer is spawned, so the peer
 * inherits it. Output is read through a buffer that hands out whole lines, while waiting for the
 * peer's end keeps this thread's messages moving. The destructor kills and reaps a peer whose end
 * was not yet collected.
 */
#include "tests/support/peer_process.h"

#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>

extern char** environ;

const std::string& testMessageFolder() {
    // Removed, with the sockets and lock files left in it, when the program ends.
    static const testsupport::ScratchFolder folder("platform-test");
    // Being a static, this sets the variable on the first call alone, so later calls leave a
    // FolderOverride in force.
    static const bool pointed = setenv("QUORVEL_RUNTIME_DIR", folder.path().c_str(), 1) == 0;
    (void)pointed;
    return folder.path();
}

namespace {

// Sets the folder before any test asks the platform for it.
const bool folderReady = !testMessageFolder().empty();

}  // namespace

bool pumpUntil(const std::function<bool()>& done) {
    // Bounded by time, not by rounds: a loaded machine may bring one message
    // a round, and a round bound then fails a test that is merely slow.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        platform::waitMessage(20);
        platform::pumpMessages();
    }
    // Asked once more, so that messages pumped in the last round before the deadline still count.
    return done();
}

PeerProcess::PeerProcess(const std::vector<std::string>& arguments) {
    (void)folderReady;
    int toPeer[2], fromPeer[2];
    // Close-on-exec keeps these ends out of other peers, where a stray copy of the write end would
    // stop closeInput from giving end of file. The dup2 copies on 0 and 1 stay open.
    if (pipe2(toPeer, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromPeer, O_CLOEXEC) != 0) {
        close(toPeer[0]);
        close(toPeer[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
    std::vector<std::string> all;
    all.push_back(QUORVEL_MESSAGE_PEER);
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The peer has its own copies; while this process held the write end of its output, readLine
    // would never see the end.
    close(toPeer[0]);
    close(fromPeer[1]);
    input_ = toPeer[1];
    output_ = fromPeer[0];
}

PeerProcess::~PeerProcess() {
    // Once finish has reaped the peer, its pid may belong to another process and must not be
    // signalled.
    if (pid_ > 0 && exitCode_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    closeInput();
    if (output_ >= 0)
        close(output_);
}

std::string PeerProcess::readLine() {
    for (;;) {
        size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        char chunk[256];
        ssize_t size = output_ >= 0 ? read(output_, chunk, sizeof chunk) : 0;
        if (size <= 0) {
            // An unfinished last line is handed out once; the swap empties the buffer, so the next
            // call returns empty.
            std::string line;
            line.swap(buffered_);
            return line;
        }
        buffered_.append(chunk, size);
    }
}

std::string PeerProcess::restOfOutput() {
    std::string all;
    for (std::string line = readLine(); !line.empty(); line = readLine())
        all += line + "\n";
    return all;
}

void PeerProcess::closeInput() {
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

int PeerProcess::finish() {
    if (pid_ <= 0)
        return -1;
    if (exitCode_ >= 0)
        return exitCode_;
    // A bound only against a hung peer; the peers end in milliseconds.
    for (int round = 0; round < 1000; ++round) {
        platform::pumpMessages();
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            platform::pumpMessages();
            // A peer ended by a signal gives 128, which is not negative and so marks it as reaped.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            return exitCode_;
        }
        platform::waitMessage(20);
    }
    return -1;
}
