#include "portal/tovimar/package.h"

#include "platform/file_system.h"
#include "platform/user_folders.h"

#include <zip.h>

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace tovimar {

namespace {

// The file-type bits of a Unix mode kept in an entry's external attributes.
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeRegular = 0100000;
constexpr uint32_t kTypeFolder = 0040000;

// The record of the unpack under way, in the destination folder, and the name
// prefix of the old files it keeps aside beside their place.
const std::string kJournalName = std::string(kReservedPrefix) + "unpack";
const std::string kAsidePrefix = std::string(kReservedPrefix) + "old.";
// A record longer than this was not written here.
constexpr size_t kMaxJournalBytes = 64u << 20;

struct PlannedEntry {
    zip_uint64_t index = 0;
    std::string name;  // '/' separators, no empty or "." parts, no closing '/'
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

// The name without empty and "." parts ("./a//b" and "a/b" are one file);
// false when a part is one of the unpacking's own names.
bool plainName(const std::string& name, std::string* out) {
    out->clear();
    for (const std::string& part : parts(name)) {
        if (part.empty() || part == ".")
            continue;
        if (part.compare(0, kReservedPrefix.size(), kReservedPrefix) == 0)
            return false;
        if (!out->empty())
            *out += '/';
        *out += part;
    }
    return true;
}

// The folders a relative name passes through ("a", "a/b" for "a/b/c"), and
// the name itself at the end when whole.
std::vector<std::string> folderPrefixes(const std::string& name, bool whole) {
    std::vector<std::string> out;
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1))
        out.push_back(name.substr(0, slash));
    if (whole)
        out.push_back(name);
    return out;
}

std::vector<std::string> entryFolders(const PlannedEntry& entry) {
    return folderPrefixes(entry.name, entry.folder);
}

// True when a folder on the way to the name is a link: writing there would
// land wherever it points.
bool passesLink(const std::string& folder, const std::vector<std::string>& folders) {
    for (const std::string& name : folders) {
        if (platform::isSymbolicLink(folder + "/" + name))
            return true;
    }
    return false;
}

std::string asidePath(const std::string& path) {
    const size_t slash = path.rfind('/') + 1;
    return path.substr(0, slash) + kAsidePrefix + path.substr(slash);
}

// What one unpack did to its folder, noted before each step is taken, so
// that a failure, or the next unpack after a kill, can put it all back.
struct Journal {
    enum class Step { kFolder, kOld, kNew };
    struct Record {
        Step step;
        std::string name;  // relative to the folder, as in PlannedEntry
    };
    bool madeFolder = false;  // the unpack made the destination folder itself
    std::vector<Record> records;
    bool done = false;  // every file is written: only the old ones aside are left
};

// The note's lines, as the writer appends them and as parseJournal takes
// them back (a line counts only when writing what was read from it gives its
// very bytes): "made N" first, N being 1 when the unpack made the destination
// folder itself and 0 when it was there; a line for each step
// ("new 5 a.txt": the step's word, the name's length, the name, which may hold
// any byte); "done" once all is written.
const char* const kStepWords[] = {"folder", "old", "new"};
const std::string kDoneLine = "done\n";

std::string madeLine(size_t levels) {
    return "made " + std::to_string(levels) + "\n";
}

std::string recordLine(const Journal::Record& record) {
    return std::string(kStepWords[static_cast<int>(record.step)]) + " " +
           std::to_string(record.name.size()) + " " + record.name + "\n";
}

// Reads the digits from *at up to the end character, and moves past it;
// false when there are none, or something else.
bool readNumber(const std::string& text, size_t* at, char end, size_t* value) {
    size_t stop = text.find(end, *at);
    if (stop == std::string::npos || stop == *at || stop - *at > 9)
        return false;
    *value = 0;
    for (size_t i = *at; i < stop; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + static_cast<size_t>(text[i] - '0');
    }
    *at = stop + 1;
    return true;
}

enum class LineRead { kWhole, kCut, kBad };

// Reads the step line at *at. kCut when the text ends inside it: the kill
// came while it was written, and its step was not taken.
LineRead readRecord(const std::string& text, size_t* at, Journal::Record* record) {
    const size_t space = text.find_first_of(" \n", *at);
    if (space == std::string::npos)
        return LineRead::kCut;
    int step = 0;
    while (step < 3 && text.compare(*at, space - *at, kStepWords[step]) != 0)
        ++step;
    if (step == 3 || text[space] != ' ')
        return LineRead::kBad;
    size_t nameAt = space + 1;
    size_t length = 0;
    if (text.find(' ', nameAt) == std::string::npos)
        return LineRead::kCut;
    if (!readNumber(text, &nameAt, ' ', &length))
        return LineRead::kBad;
    if (text.size() - nameAt <= length)
        return LineRead::kCut;
    *record = {static_cast<Journal::Step>(step), text.substr(nameAt, length)};
    const std::string line = recordLine(*record);
    std::string plain;
    if (text.compare(*at, line.size(), line) != 0 || !isSafeEntryName(record->name) ||
        !plainName(record->name, &plain) || plain != record->name)
        return LineRead::kBad;
    *at += line.size();
    return LineRead::kWhole;
}

// Reads the journal's records. A record cut short by a kill is left out;
// false for anything this code does not write.
bool parseJournal(std::string text, Journal* journal) {
    // After a power cut a file system may show the part of the note it had
    // not written yet as zeros: the note was cut there.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    // Killed before its first line was whole: nothing was noted, and the
    // folders made before it are not known to be its own.
    const size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos)
        return true;
    size_t at = text.find(' ') + 1;
    size_t levels = 0;
    if (at == 0 || at > firstEnd || !readNumber(text, &at, '\n', &levels) || levels > 4096 ||
        text.compare(0, at, madeLine(levels)) != 0)
        return false;
    // A count above 1 (earlier versions counted the folders made above the
    // destination as well) claims more than this writer notes: it takes no
    // folder, the destination included, and no folder above the one the
    // caller named is ever removed.
    journal->madeFolder = levels == 1;
    while (at < text.size()) {
        if (text.compare(at, std::string::npos, kDoneLine) == 0) {
            journal->done = true;
            return true;
        }
        Journal::Record record;
        switch (readRecord(text, &at, &record)) {
            case LineRead::kCut:
                return true;
            case LineRead::kBad:
                return false;
            case LineRead::kWhole:
                journal->records.push_back(std::move(record));
        }
    }
    return true;
}

// Takes back one step: a folder made goes when empty, a file written goes.
// The old files aside come back by sweepAside.
bool undoStep(const std::string& folder, const Journal::Record& record) {
    const std::string path = folder + "/" + record.name;
    if (passesLink(folder, folderPrefixes(record.name, false)))
        return false;
    switch (record.step) {
        case Journal::Step::kFolder:
            return platform::removeEmptyFolder(path);
        case Journal::Step::kNew:
            return platform::removeFile(path);
        case Journal::Step::kOld:
            return true;
    }
    return false;
}

// Every old file kept aside in the folder and the folders under it (links are
// not followed), by the path it was kept for. False when a folder cannot be
// listed.
bool findAside(const std::string& folder, std::vector<std::string>* kept) {
    std::vector<std::string> pending = {folder};
    while (!pending.empty()) {
        const std::string current = pending.back();
        pending.pop_back();
        std::error_code error;
        for (std::filesystem::directory_iterator it(current, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            const std::string path = current + "/" + name;
            // Only files are put aside: a folder so named is not the unpack's.
            const bool aside = name.compare(0, kAsidePrefix.size(), kAsidePrefix) == 0;
            if (platform::pathKind(path) == platform::PathKind::kFolder) {
                if (!aside)
                    pending.push_back(path);
            } else if (aside) {
                kept->push_back(current + "/" + name.substr(kAsidePrefix.size()));
            }
        }
        if (error)
            return false;
    }
    return true;
}

// Puts every old file kept aside back in its place (replacing what the
// package wrote there), or deletes them all. Every one, not only those the
// note names: after a power cut the note may have lost the lines of steps
// that were taken, and a note is only begun once no file is aside (see
// Writer::start), so that all of them are its unpack's.
bool sweepAside(const std::string& folder, bool putBack) {
    std::vector<std::string> kept;
    bool ok = findAside(folder, &kept);
    for (const std::string& path : kept) {
        ok = (putBack ? platform::renameFile(asidePath(path), path)
                      : platform::removeFile(asidePath(path))) &&
             ok;
    }
    return ok;
}

// Brings the folder to rest after the unpack the journal tells of: undone
// when it was not done, else only the old files aside go. True when nothing
// of it is left, the journal included; on false the journal stays for the
// next unpack to try again.
bool settle(const std::string& folder, const Journal& journal) {
    bool ok = true;
    if (!journal.done) {
        for (auto it = journal.records.rbegin(); it != journal.records.rend(); ++it)
            ok = undoStep(folder, *it) && ok;
    }
    ok = sweepAside(folder, !journal.done) && ok;
    if (!ok || !platform::removeFile(folder + "/" + kJournalName))
        return false;
    // The destination goes when the unpack made it; never a folder above.
    if (!journal.done && journal.madeFolder)
        ok = platform::removeEmptyFolder(folder);
    return ok;
}

// Settles whatever an earlier unpack into the folder left (killed, or its
// undo failed); false when that cannot be done yet.
bool settleEarlierUnpack(const std::string& folder) {
    const std::string path = folder + "/" + kJournalName;
    const platform::PathKind kind = platform::pathKind(path);
    if (kind == platform::PathKind::kNothing)
        return true;
    std::string text;
    Journal journal;
    return kind == platform::PathKind::kFile &&
           platform::readFilePrefix(path, kMaxJournalBytes, &text) &&
           text.size() < kMaxJournalBytes && parseJournal(text, &journal) &&
           settle(folder, journal);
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
        const std::string name = platform::withForwardSlashes(stat.name);
        entry.folder = name.back() == '/';
        if (!plainName(name, &entry.name))
            return false;
        if (system == ZIP_OPSYS_UNIX) {
            // Links (and devices, pipes...) could point the unpacking anywhere.
            const uint32_t type = (attributes >> 16) & kTypeMask;
            if (type != 0 && type != (entry.folder ? kTypeFolder : kTypeRegular))
                return false;
        }
        if (!entry.folder) {
            // A file needs a name ("./" is the folder itself).
            if (entry.name.empty() || stat.size > kMaxEntryBytes)
                return false;
            total += stat.size;
            if (total > kMaxPackageBytes)
                return false;
            entry.size = stat.size;
        } else if (entry.name.empty()) {
            continue;
        }
        plan->push_back(entry);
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

// Writes the checked entries, noting each step in the journal first.
class Writer {
public:
    explicit Writer(const std::string& folder) : folder_(folder) {}

    // Makes the folder (and the folders above it that are missing, which
    // stay), and begins the note with no old file aside in the folder: one
    // left with no note to tell of it (the note deleted) is of no use.
    bool start() {
        journal_.madeFolder = platform::pathKind(folder_) == platform::PathKind::kNothing;
        return platform::makeFolders(folder_) && sweepAside(folder_, false) &&
               append(madeLine(journal_.madeFolder ? 1 : 0));
    }

    bool write(const PlannedEntry& entry, const std::string& bytes) {
        for (const std::string& name : entryFolders(entry)) {
            const std::string path = folder_ + "/" + name;
            const platform::PathKind kind = platform::pathKind(path);
            if (kind == platform::PathKind::kNothing) {
                if (!note(Journal::Step::kFolder, name) || !platform::makeFolders(path))
                    return false;
            } else if (kind != platform::PathKind::kFolder) {
                return false;
            }
        }
        return entry.folder || writeFile(entry.name, bytes);
    }

    // All is written: the old files aside can go.
    bool finish() {
        if (!append(kDoneLine))
            return false;
        journal_.done = true;
        // What cannot be removed now is settled by the next unpack.
        settle(folder_, journal_);
        return true;
    }

    // Puts back everything written so far.
    bool undo() { return settle(folder_, journal_); }

private:
    bool append(const std::string& text) {
        return platform::appendToFile(folder_ + "/" + kJournalName, text);
    }

    bool note(Journal::Step step, const std::string& name) {
        Journal::Record record{step, name};
        if (!append(recordLine(record)))
            return false;
        journal_.records.push_back(std::move(record));
        return true;
    }

    bool writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        // An earlier entry of the package wrote this file: its step stands.
        if (!written_.insert(name).second)
            return platform::removeFile(path) && platform::appendToFile(path, bytes);
        const platform::PathKind kind = platform::pathKind(path);
        if (kind == platform::PathKind::kFolder)
            return false;
        if (kind == platform::PathKind::kNothing) {
            if (!note(Journal::Step::kNew, name))
                return false;
        } else {
            // Whatever is there (a link, a file too big or not readable) is
            // kept whole by a rename, in the same folder.
            if (!note(Journal::Step::kOld, name) || !platform::renameFile(path, asidePath(path)))
                return false;
        }
        return platform::appendToFile(path, bytes);
    }

    std::string folder_;
    Journal journal_;
    std::set<std::string> written_;
};

bool unpackArchive(zip_t* archive, const std::string& folder) {
    // Every entry is read and checked before the first one is written: a
    // damaged entry late in the package, or one that would go through a
    // link, must not cost the folder a file an earlier entry replaced.
    std::vector<PlannedEntry> plan;
    if (!planEntries(archive, &plan))
        return false;
    std::vector<std::string> contents(plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        if (passesLink(folder, entryFolders(plan[i])))
            return false;
        if (!plan[i].folder &&
            (platform::pathKind(folder + "/" + plan[i].name) == platform::PathKind::kFolder ||
             !readEntry(archive, plan[i], &contents[i])))
            return false;
    }
    // Writing can still fail (a full disk, a file where a folder goes): then
    // everything written so far is taken back.
    Writer writer(folder);
    bool ok = writer.start();
    for (size_t i = 0; ok && i < plan.size(); ++i)
        ok = writer.write(plan[i], contents[i]);
    if (ok && writer.finish())
        return true;
    writer.undo();
    return false;
}

// The folder as the unpacking names it: no closing '/'; empty when none.
std::string folderPath(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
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
    const std::string destination = folderPath(folder);
    if (destination.empty() || !settleEarlierUnpack(destination))
        return false;
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return false;
    bool ok = unpackArchive(archive, destination);
    zip_discard(archive);
    return ok;
}

bool unpackPackageBytes(const void* data, size_t size, const std::string& folder) {
    const std::string destination = folderPath(folder);
    if (destination.empty() || !settleEarlierUnpack(destination) || !data || size == 0)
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
    bool ok = unpackArchive(archive, destination);
    zip_discard(archive);
    return ok;
}

}  // namespace tovimar
