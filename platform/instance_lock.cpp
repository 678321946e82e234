/*
 * Keeps the lock for as long as the locked descriptor in fd_ stays open; -1 means not held.
 */
#include "platform/instance_lock.h"

#include "platform/message_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Result InstanceLock::tryAcquire(const std::string& name) {
    if (held())
        return kAcquired;
    // The name must stay a single entry inside the message folder, so separators and the two dot
    // names are refused.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return kFailed;
    std::string folder = messageFolder();
    if (folder.empty())
        return kFailed;
    std::string path = folder + "/" + name + ".lock";
    // Close-on-exec: a browser started by the game must not keep the lock
    // after the game has ended.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return kFailed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? kHeldElsewhere : kFailed;
    }
    fd_ = fd;
    return kAcquired;
}

void InstanceLock::release() {
    if (fd_ >= 0) {
        // The lock file stays on disk: deleting it could let two processes lock different files
        // under one name.
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace platform
