#include "portal/tovimar/package.h"

#include "platform/file_system.h"
#include "platform/settings_store.h"
#include "platform/user_folders.h"

#include <zip.h>

#include <utility>
#include <vector>

namespace tovimar {

namespace {

// The file-type bits of a Unix mode kept in an entry's external attributes.
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeRegular = 0100000;
constexpr uint32_t kTypeFolder = 0040000;

struct PlannedEntry {
    zip_uint64_t index = 0;
    std::string name;  // with '/' separators
    bool folder = false;
    zip_uint64_t size = 0;
};

std::vector<std::string> parts(const std::string& name) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        out.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Checks every entry before anything is written.
bool planEntries(zip_t* archive, std::vector<PlannedEntry>* plan) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > kMaxEntries)
        return false;
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(archive, index, 0, &stat) != 0)
            return false;
        if (!(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE) ||
            !isSafeEntryName(stat.name))
            return false;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return false;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
            return false;
        PlannedEntry entry;
        entry.index = index;
        entry.name = platform::withForwardSlashes(stat.name);
        entry.folder = entry.name.back() == '/';
        if (system == ZIP_OPSYS_UNIX) {
            // Links (and devices, pipes...) could point the unpacking anywhere.
            const uint32_t type = (attributes >> 16) & kTypeMask;
            if (type != 0 && type != (entry.folder ? kTypeFolder : kTypeRegular))
                return false;
        }
        if (!entry.folder) {
            if (stat.size > kMaxEntryBytes)
                return false;
            total += stat.size;
            if (total > kMaxPackageBytes)
                return false;
            entry.size = stat.size;
        }
        plan->push_back(entry);
    }
    return true;
}

// Walks the folders of the entry's path under the destination, refusing to
// go through a link that is already there (writing there would land wherever
// it points); with make, the missing folders are made on the way.
bool walkEntryFolders(const std::string& folder, const std::string& relative, bool make) {
    std::string path = folder;
    size_t start = 0;
    size_t slash;
    while ((slash = relative.find('/', start)) != std::string::npos) {
        path += "/" + relative.substr(start, slash - start);
        if (platform::isSymbolicLink(path) || (make && !platform::makeFolders(path)))
            return false;
        start = slash + 1;
    }
    return true;
}

// Reads the entry, never more than its declared size (a longer stream is a
// damaged or hostile package).
bool readEntry(zip_t* archive, const PlannedEntry& entry, std::string* bytes) {
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!file)
        return false;
    bytes->assign(static_cast<size_t>(entry.size) + 1, '\0');
    zip_uint64_t done = 0;
    bool ok = true;
    while (done <= entry.size) {
        zip_int64_t got = zip_fread(file, &(*bytes)[done], entry.size + 1 - done);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        done += static_cast<zip_uint64_t>(got);
    }
    zip_fclose(file);
    if (!ok || done != entry.size)
        return false;
    bytes->resize(static_cast<size_t>(entry.size));
    return true;
}

// A file the unpacking replaced, and what it held before.
struct Replaced {
    std::string path;
    bool existed = false;
    std::string before;
};

// Puts back what the unpacking changed: files it made go, files it replaced
// get their old bytes again.
void undo(const std::vector<Replaced>& changed) {
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
        if (it->existed)
            platform::replaceFileAtomically(it->path, it->before.data(), it->before.size());
        else
            platform::removeFile(it->path);
    }
}

bool unpackArchive(zip_t* archive, const std::string& folder) {
    // Every entry is read and checked before the first one is written: a
    // damaged entry late in the package, or one that would go through a
    // link, must not cost the folder a file an earlier entry replaced.
    std::vector<PlannedEntry> plan;
    if (!planEntries(archive, &plan))
        return false;
    std::vector<std::string> contents(plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        if (!walkEntryFolders(folder, plan[i].name, false))
            return false;
        if (!plan[i].folder && !readEntry(archive, plan[i], &contents[i]))
            return false;
    }
    if (!platform::makeFolders(folder))
        return false;
    // Writing can still fail (a full disk, a folder where a file goes): then
    // the files replaced so far get their old bytes back.
    std::vector<Replaced> changed;
    for (size_t i = 0; i < plan.size(); ++i) {
        const PlannedEntry& entry = plan[i];
        if (!walkEntryFolders(folder, entry.name, true)) {
            undo(changed);
            return false;
        }
        if (entry.folder)
            continue;
        Replaced replaced;
        replaced.path = folder + "/" + entry.name;
        replaced.existed =
            !platform::isSymbolicLink(replaced.path) && platform::isReadableFile(replaced.path) &&
            platform::readFilePrefix(replaced.path, kMaxPackageBytes + 1, &replaced.before) &&
            replaced.before.size() <= kMaxPackageBytes;
        if (!replaced.existed)
            replaced.before.clear();
        const std::string& bytes = contents[i];
        if (!platform::replaceFileAtomically(replaced.path, bytes.data(), bytes.size())) {
            undo(changed);
            return false;
        }
        changed.push_back(std::move(replaced));
    }
    return true;
}

}  // namespace

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    const std::vector<std::string> names = parts(name);
    // A letter and a colon ("C:\x", "c:x") name a drive on the systems that
    // made many of these packages.
    const std::string& head = names[0];
    if (head.size() >= 2 && head[1] == ':' &&
        ((head[0] >= 'a' && head[0] <= 'z') || (head[0] >= 'A' && head[0] <= 'Z')))
        return false;
    for (const std::string& part : names) {
        if (part == "..")
            return false;
    }
    return true;
}

bool unpackPackageFile(const std::string& package, const std::string& folder) {
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return false;
    bool ok = unpackArchive(archive, folder);
    zip_discard(archive);
    return ok;
}

bool unpackPackageBytes(const void* data, size_t size, const std::string& folder) {
    if (!data || size == 0)
        return false;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    bool ok = unpackArchive(archive, folder);
    zip_discard(archive);
    return ok;
}

}  // namespace tovimar
