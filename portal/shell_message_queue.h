#pragma once
// The inbox of window messages from the portal shell and the movie window:
// filled by the game window's procedure, read each frame by the portal's
// upload exchange. It holds at most 15 messages; later ones are dropped.

#include "platform/window.h"

#include <cstdint>

// Window messages between the game, the portal shell and the movie window.
constexpr uint32_t kMsgShellKey = 11024;           // shell: the upload key (wParam)
constexpr uint32_t kMsgShellWindow = 11026;        // shell: its new window (wParam)
constexpr uint32_t kMsgUploadBegin = 11027;        // game: an upload begins
constexpr uint32_t kMsgUploadAccepted = 11028;     // shell: the upload may go on
constexpr uint32_t kMsgUploadScore = 11029;        // game: the keyed score (lParam)
constexpr uint32_t kMsgUploadResult = 11030;       // shell: the upload's result
constexpr uint32_t kMsgUploadResultAgain = 11032;  // shell: the same, second form
constexpr uint32_t kMsgShowGame = 11033;           // shell: minimise or restore the game
constexpr uint32_t kMsgShellActive = 11034;        // game: bring the shell forward
constexpr uint32_t kMsgGameEnded = 11035;          // game: the game ends
constexpr uint32_t kMsgGameStarted = 11036;        // game: the game has started
constexpr uint32_t kMsgShellGone = 11037;          // shell: the shell is gone
constexpr uint32_t kMsgMovieClicked = 11044;       // movie window: a click in it
constexpr uint32_t kMsgMovieEnded = 11045;         // movie window: its movie ended

struct ShellMessage {
    uint32_t message = 0;
    platform::WParam wParam = 0;
    platform::LParam lParam = 0;
    uint32_t spare[4] = {0, 0, 0, 0};  // carried along, never read
};

class ShellMessageQueue {
public:
    static constexpr int kSlots = 16;
    static constexpr int kMaxHeld = 15;

    // Appends the record while fewer than 15 are held; false when dropped.
    bool push(const ShellMessage& record);
    // Finds the first held record with this number and copies it to out; with
    // remove, later records move one place down. False when none is held.
    bool take(uint32_t message, ShellMessage& out, bool remove);
    void clear() { count_ = 0; }
    int count() const { return count_; }
    const ShellMessage& at(int index) const { return records_[index]; }

private:
    ShellMessage records_[kSlots];
    int count_ = 0;
};

// The game's one inbox (application thread only).
extern ShellMessageQueue shellInbox;
