#include "platform/settings_store.h"

#include "platform/file_system.h"
#include "platform/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

namespace {

std::atomic<BeforeReplaceHook> beforeReplaceHook{nullptr};

const char kNumberSuffix[] = ".dword";

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A key or value name is one plain file name: nothing that could leave the
// key's folder or clash with the store's own temporary files.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    if (name[0] == '.')
        return false;
    for (char c : name) {
        if (c == '/' || c == '\0')
            return false;
    }
    return true;
}

// Reads a whole file of at most limit bytes; false when it is missing,
// unreadable or longer.
bool readSmallFile(const std::string& path, size_t limit, std::string* out) {
    // One byte past the limit tells a longer file from one that just fits.
    const size_t probe = limit < std::numeric_limits<size_t>::max() ? limit + 1 : limit;
    return readFilePrefix(path, probe, out) && out->size() <= limit;
}

}  // namespace

std::string settingsRootFolder(SettingsRoot root) {
    if (root == SettingsRoot::kMachine) {
        std::string folder = environmentValue("QUORVEL_MACHINE_SETTINGS_DIR");
        return folder.empty() ? std::string("/etc/quorvel/registry") : folder;
    }
    std::string folder = environmentValue("QUORVEL_SETTINGS_DIR");
    if (!folder.empty())
        return folder;
    std::string config = environmentValue("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        std::string home = homeFolder();
        if (home.empty())
            return std::string();
        config = home + "/.config";
    }
    return config + "/quorvel/registry";
}

std::unique_ptr<SettingsStore> SettingsStore::open(SettingsRoot root, const char* keyPath,
                                                   bool create) {
    std::string folder = settingsRootFolder(root);
    if (folder.empty() || !keyPath)
        return nullptr;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    std::vector<std::string> parts;
    std::string part;
    for (const char* p = keyPath;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            if (!part.empty()) {
                if (!isPlainName(part))
                    return nullptr;
                parts.push_back(part);
                part.clear();
            }
            if (*p == '\0')
                break;
        } else {
            part += *p;
        }
    }
    if (parts.empty())
        return nullptr;

    for (const std::string& name : parts)
        folder += "/" + name;
    if (create ? !makeFolders(folder) : !isFolder(folder))
        return nullptr;
    return std::unique_ptr<SettingsStore>(new SettingsStore(folder));
}

bool SettingsStore::queryValue(const char* name, char* buffer, size_t* count,
                               SettingsValueKind* kind) const {
    if (!name || !count || !isPlainName(name))
        return false;
    size_t room = *count;
    std::string bytes;
    // A text value needs room for its terminating zero, as a registry
    // string value carries one.
    if (readSmallFile(folder_ + "/" + name, room, &bytes)) {
        if (bytes.size() + 1 > room)
            return false;
        if (buffer) {
            if (!bytes.empty())
                std::memcpy(buffer, bytes.data(), bytes.size());
            buffer[bytes.size()] = '\0';
        }
        *count = bytes.size() + 1;
        if (kind)
            *kind = SettingsValueKind::kText;
        return true;
    }
    if (!readSmallFile(folder_ + "/" + name + kNumberSuffix, 64, &bytes))
        return false;
    std::string digits = bytes;
    while (!digits.empty() &&
           (digits.back() == '\n' || digits.back() == '\r' || digits.back() == ' ')) {
        digits.pop_back();
    }
    if (digits.empty())
        return false;
    // Stricter than the engine's parseInt, on purpose: the whole file must be
    // the number (a damaged file is refused, not read as its leading digits)
    // and any 32-bit word, signed or unsigned, is accepted.
    char* end = nullptr;
    errno = 0;
    long long number = std::strtoll(digits.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < -2147483648LL || number > 4294967295LL)
        return false;
    // A number value is a 32-bit word, shown as a signed number.
    char text[16];
    int length =
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<uint32_t>(number)));
    if (static_cast<size_t>(length) + 1 > room)
        return false;
    if (buffer)
        std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
    *count = static_cast<size_t>(length) + 1;
    if (kind)
        *kind = SettingsValueKind::kNumber;
    return true;
}

bool SettingsStore::setText(const char* name, const char* data, size_t size) {
    if (!name || !isPlainName(name) || (!data && size > 0))
        return false;
    if (!replaceFileAtomically(folder_ + "/" + name, data, size))
        return false;
    unlink((folder_ + "/" + name + kNumberSuffix).c_str());
    return true;
}

bool SettingsStore::setNumber(const char* name, int value) {
    if (!name || !isPlainName(name))
        return false;
    std::string text = std::to_string(value);
    if (!replaceFileAtomically(folder_ + "/" + name + kNumberSuffix, text.data(), text.size())) {
        return false;
    }
    unlink((folder_ + "/" + name).c_str());
    return true;
}

bool replaceFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || (!data && size > 0))
        return false;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty())
        return false;
    std::string temporary =
        (slash == std::string::npos ? std::string() : folder + "/") + "." + base + ".tmpXXXXXX";
    std::vector<char> pattern(temporary.begin(), temporary.end());
    pattern.push_back('\0');
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    temporary.assign(pattern.data());

    bool ok = writeAllToDescriptor(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
    // The file keeps the temporary file's owner-only permissions: settings, progress and
    // signature pictures are the user's own, and reading the umask would
    // briefly change it for every thread.
    if (::close(fd) != 0)
        ok = false;
    if (ok) {
        BeforeReplaceHook hook = beforeReplaceHook.load();
        if (hook && !hook(temporary))
            ok = false;
    }
    if (!ok || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

void setBeforeReplaceHook(BeforeReplaceHook hook) {
    beforeReplaceHook.store(hook);
}

}  // namespace platform
