#pragma once
// The score upload with the portal shell, one step per frame: the game asks
// the shell to accept an upload, sends the keyed score and shows the result;
// it also reacts to the movie window's clicks and ends. The game fills the
// host with what the exchange needs from it.

#include "portal/shell_message_queue.h"

#include <cstdint>

class ShellTransactionHost {
public:
    virtual ~ShellTransactionHost() = default;
    // Hands a named event to the game ("exit upload", "enter wait", ...).
    virtual void handleEvent(const char* name) = 0;
    // Slides in the dialog that tells the player how the upload ended.
    virtual void showUploadResult(bool succeeded) = 0;
    // The score to upload.
    virtual int score() const = 0;
    // Shows the close button over the advertisement movie.
    virtual void showAdCloseButton() = 0;
};

class ShellTransaction {
public:
    enum Kind { kNoTransaction = 0, kScoreUpload = 1 };

    // Without the shell's acceptance within this time the upload fails.
    static constexpr uint32_t kAcceptLimitMs = 5000;
    // Without the shell's result within this time the upload fails, so that
    // the wait dialog can never stay up for good.
    static constexpr uint32_t kResultLimitMs = 30000;

    explicit ShellTransaction(ShellTransactionHost& host, ShellMessageQueue& inbox = shellInbox)
        : host_(host), inbox_(inbox) {}

    // The frame's step: the movie window's messages, then (with the shell)
    // one step of the upload. When the shell goes away while the game waits
    // for it, the upload fails in the next frames instead.
    void step();
    // "upload yes": starts an upload unless one runs; true when started.
    bool requestUpload();

    int kind() const { return kind_; }
    int state() const { return state_; }

private:
    void takeMovieMessages();
    void awaitAcceptance();
    void awaitResult();
    void finish(bool succeeded);
    bool waitedLongerThan(uint32_t limitMs) const;

    ShellTransactionHost& host_;
    ShellMessageQueue& inbox_;
    int kind_ = kNoTransaction;
    int state_ = 0;
    // Tick count when the last request went to the shell.
    uint32_t requestTime_ = 0;
};
