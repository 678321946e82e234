#include "platform/message_folder.h"

#include "platform/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::string messageFolder() {
    std::string folder = environmentValue("QUORVEL_RUNTIME_DIR");
    if (folder.empty()) {
        std::string runtime = environmentValue("XDG_RUNTIME_DIR");
        if (!runtime.empty())
            folder = runtime + "/quorvel";
        else
            folder = "/tmp/quorvel-" + std::to_string(geteuid());
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    // The sockets trust the folder: refuse one that someone else made (a
    // shared /tmp) or that is a link, and keep it private.
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return "";
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        return "";
    return folder;
}

}  // namespace platform
