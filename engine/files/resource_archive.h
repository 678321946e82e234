#pragma once
// The resource archive "Quorvel.bin": one packed file of images, sounds and
// texts, looked up by name without regard to the case of a to z.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/host_slot.h"

class ArchiveDirectory;

// One stored file: where its bytes lie and, once read, the bytes themselves.
// A block handed out by the archive always has one zero byte after its data,
// so text entries can be used as terminated text; size() does not count it.
class ArchiveEntry {
public:
    ArchiveEntry(uint32_t offset, uint32_t size);
    virtual ~ArchiveEntry();
    ArchiveEntry(const ArchiveEntry&) = delete;
    ArchiveEntry& operator=(const ArchiveEntry&) = delete;
    virtual unsigned char* data();
    virtual uint32_t size();

    uint32_t offset() const { return offset_; }
    // Frees a private copy made by openCopy and its data block.
    void release();

private:
    friend class ResourceArchive;
    unsigned char* data_ = nullptr;
    uint32_t size_;
    uint32_t offset_;
};

// An open archive file and its directory. Reads share the file position, so
// they are serialised; entries are checked against the file's length when
// the directory is read, and an archive that lies about them is refused.
class ResourceArchive {
public:
    // Opens the file and reads its directory; a file that is missing,
    // unreadable, truncated or inconsistent gives an empty archive.
    explicit ResourceArchive(const char* path);
    ~ResourceArchive();
    ResourceArchive(const ResourceArchive&) = delete;
    ResourceArchive& operator=(const ResourceArchive&) = delete;

    // The entry's bytes, read on first use and kept for the archive's life
    // (later calls give the same block); null when the name is not there or
    // the bytes cannot be read. size, when given, receives the entry's size.
    unsigned char* readCached(const char* name, uint32_t* size = nullptr);
    // A new entry with its own freshly read block; the caller gives it back
    // with ArchiveEntry::release. Null when missing or unreadable.
    ArchiveEntry* openCopy(const char* name);
    // The entry's bytes into out (its memory used again when large enough);
    // false, out empty, when missing, unreadable, larger than limit or
    // there is no memory for it.
    bool readInto(const char* name, std::vector<unsigned char>* out,
                  size_t limit = std::numeric_limits<size_t>::max());

    bool isOpen() const { return directory_ != nullptr && file_.is_open(); }
    int entryCount() const;
    // Whether the directory has the name; nothing is read.
    bool holds(const char* name) const;
    uint32_t headerWord() const { return headerWord_; }

private:
    ArchiveEntry* find(const char* name) const;
    unsigned char* readBlock(const ArchiveEntry& entry);
    // The entry's bytes into memory of its size; the caller holds readLock_.
    bool readBytes(const ArchiveEntry& entry, unsigned char* into);
    bool readDirectory();

    std::ifstream file_;
    uint64_t fileLength_ = 0;
    uint32_t headerWord_ = 0;
    std::unique_ptr<ArchiveDirectory> directory_;
    std::mutex readLock_;
};

// A chain of archives; lookups take the first archive that has the name.
class ArchiveChain {
public:
    // Finds the file on the program's search path (the program's folder, the
    // current folder, then PATH) and opens it; the chain has no next node.
    explicit ArchiveChain(const char* fileName);
    // Takes ownership of the archive and of the rest of the chain.
    explicit ArchiveChain(ResourceArchive* archive, ArchiveChain* next = nullptr);
    ~ArchiveChain();
    ArchiveChain(const ArchiveChain&) = delete;
    ArchiveChain& operator=(const ArchiveChain&) = delete;

    unsigned char* readFile(const char* name, uint32_t* size = nullptr);
    ArchiveEntry* openCopy(const char* name);
    bool readInto(const char* name, std::vector<unsigned char>* out,
                  size_t limit = std::numeric_limits<size_t>::max());

    // Whether an archive of the chain has the name.
    bool holds(const char* name) const;

    ResourceArchive* archive() const { return archive_.get(); }
    ArchiveChain* next() const { return next_.get(); }

private:
    std::unique_ptr<ResourceArchive> archive_;
    std::unique_ptr<ArchiveChain> next_;
};

// Where the game keeps the archive it opened at start-up: image and sound
// loading ask it. The App fills it; a test may fill it with its own; unset,
// it holds none.
class ArchiveHolder : public HostSlot<ArchiveHolder> {
public:
    virtual ~ArchiveHolder() = default;

    // Null until the game has opened its archive.
    virtual ArchiveChain* heldArchive() const = 0;
};

template <>
ArchiveHolder* HostSlot<ArchiveHolder>::unsetFiller();

// The held archive, or null (the slot unset, or nothing opened yet).
ArchiveChain* gameArchive();

// The longest name the archive looks up is one byte below this.
constexpr int kArchiveNameLimit = 128;
