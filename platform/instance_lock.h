#pragma once
// A named lock that only one process at a time holds: an exclusive flock on
// NAME.lock in the message folder, released by the kernel when its holder dies.

#include <string>

namespace platform {

class InstanceLock {
public:
    enum Result { kAcquired, kHeldElsewhere, kFailed };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // One atomic attempt, never waits: kHeldElsewhere when another holder has
    // it (also another InstanceLock of this process), kFailed when the lock
    // file cannot be opened or the name is not a plain file name.
    Result tryAcquire(const std::string& name);
    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

}  // namespace platform
