/*
 * Keeps shell messages in arrival order in a fixed array, with the held ones packed at the front.
 */
#include "portal/shell_message_queue.h"

ShellMessageQueue shellInbox;

bool ShellMessageQueue::push(const ShellMessage& record) {
    if (count_ >= kMaxHeld)
        return false;
    records_[count_++] = record;
    return true;
}

bool ShellMessageQueue::take(uint32_t message, ShellMessage& out, bool remove) {
    for (int i = 0; i < count_; ++i) {
        if (records_[i].message != message)
            continue;
        out = records_[i];
        if (remove) {
            // Closes the gap so that the order stays; the loop must run before count_ drops, as it
            // still covers the last record.
            for (int j = i + 1; j < count_; ++j)
                records_[j - 1] = records_[j];
            --count_;
        }
        return true;
    }
    return false;
}
