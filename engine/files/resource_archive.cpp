/*
 * Reads a packed file's directory once, at construction, then serves entries by name as a block
 * cached in the entry, as a separate copy or as bytes in the caller's vector. Names are
 * capitalised both when the directory is read and when one is looked up, which is what makes them
 * match. Seeking and reading happen under one lock, since all reads share a stream and its
 * position. A chain asks its archives in order and moves on when one lacks the name or cannot
 * deliver the bytes.
 */
#include "engine/files/resource_archive.h"

#include "engine/core/string_map.h"
#include "platform/user_folders.h"

#include <cstring>
#include <new>

// The directory: entries by their capitalised names; deleting an entry
// frees its data too.
class ArchiveDirectory : public TypedMap<ArchiveEntry> {
public:
    ~ArchiveDirectory() override { clear(); }
};

namespace {

// Three words: the first is not looked at, the second is kept as headerWord_, the third is the
// entry count.
const uint64_t kHeaderBytes = 12;
// A directory entry takes at least its length byte, offset and size.
const uint64_t kSmallestEntry = 9;

// Puts a little-endian word together byte by byte, so neither the machine's byte order nor
// alignment matters: 01 02 00 00 gives 513.
uint32_t wordAt(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void capitalise(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
}

// Lookup key: a to z capitalised, every other byte (GBK too) kept. False for
// names the archive never holds under a lookup (128 bytes or more).
bool lookupKey(const char* name, char (&key)[kArchiveNameLimit]) {
    if (!name)
        return false;
    size_t length = std::strlen(name);
    if (length >= static_cast<size_t>(kArchiveNameLimit))
        return false;
    std::memcpy(key, name, length + 1);
    capitalise(key, length);
    return true;
}

}  // namespace

ArchiveEntry::ArchiveEntry(uint32_t offset, uint32_t size) : size_(size), offset_(offset) {}

ArchiveEntry::~ArchiveEntry() {
    delete[] data_;
}

unsigned char* ArchiveEntry::data() {
    return data_;
}

uint32_t ArchiveEntry::size() {
    return size_;
}

// Only for an entry made with new that no directory holds; a directory would be left pointing at
// freed memory.
void ArchiveEntry::release() {
    delete this;
}

ResourceArchive::ResourceArchive(const char* path) : directory_(new ArchiveDirectory) {
    if (!path || !*path)
        return;
    file_.open(path, std::ios::binary);
    if (!file_.is_open())
        return;
    // Some entries may have been put before the reading failed, so the map is emptied rather than
    // left half filled.
    if (!readDirectory()) {
        // A directory that does not fit the file is not trusted at all.
        directory_->clear();
    }
}

ResourceArchive::~ResourceArchive() = default;

bool ResourceArchive::readDirectory() {
    file_.seekg(0, std::ios::end);
    std::streamoff end = file_.tellg();
    if (end < 0)
        return false;
    fileLength_ = static_cast<uint64_t>(end);
    file_.seekg(0, std::ios::beg);

    unsigned char header[kHeaderBytes];
    if (!file_.read(reinterpret_cast<char*>(header), kHeaderBytes))
        return false;
    headerWord_ = wordAt(header + 4);
    int32_t count = static_cast<int32_t>(wordAt(header + 8));
    // The count is read as signed, so 0xFFFFFFFF is -1; zero or less gives an archive without
    // entries, not a failure.
    if (count <= 0)
        return true;
    // Bounds the loop before it starts: a file of 102 bytes has room for (102 - 12) / 9 = 10
    // entries, so a count of 11 is refused. The subtraction cannot wrap, because the header's 12
    // bytes have just been read.
    if (static_cast<uint64_t>(count) > (fileLength_ - kHeaderBytes) / kSmallestEntry)
        return false;

    for (int32_t i = 0; i < count; ++i) {
        unsigned char length = 0;
        // The length byte is at most 255, which leaves room here for the terminator.
        char name[256];
        unsigned char place[8];
        if (!file_.read(reinterpret_cast<char*>(&length), 1))
            return false;
        if (!file_.read(name, length))
            return false;
        if (!file_.read(reinterpret_cast<char*>(place), 8))
            return false;
        name[length] = '\0';
        uint32_t offset = wordAt(place);
        uint32_t size = wordAt(place + 4);
        // Added in 64 bits because 32 could wrap: offset 0xFFFFFFFF with size 2 would come to 1
        // and pass.
        if (static_cast<uint64_t>(offset) + size > fileLength_)
            return false;
        // Names are kept capitalised; a later entry of the same name wins.
        capitalise(name, length);
        directory_->put(name, new ArchiveEntry(offset, size));
    }
    return true;
}

// Counts what the map holds, so a name repeated in the file counts once, and names too long to
// look up are included.
int ResourceArchive::entryCount() const {
    int count = 0;
    directory_->forEach([&count](const char*, void*) { ++count; });
    return count;
}

ArchiveEntry* ResourceArchive::find(const char* name) const {
    char key[kArchiveNameLimit];
    if (!lookupKey(name, key))
        return nullptr;
    return directory_->find(key);
}

bool ResourceArchive::holds(const char* name) const {
    return directory_ && find(name) != nullptr;
}

// The caller holds readLock_, as this moves the file position, and owns the block it gets. Null
// means no memory or a failed read.
unsigned char* ResourceArchive::readBlock(const ArchiveEntry& entry) {
    // One zero byte follows the data so that text entries are terminated.
    unsigned char* block = new (std::nothrow) unsigned char[static_cast<size_t>(entry.size_) + 1];
    if (!block)
        return nullptr;
    if (!readBytes(entry, block)) {
        delete[] block;
        return nullptr;
    }
    block[entry.size_] = 0;
    return block;
}

bool ResourceArchive::readBytes(const ArchiveEntry& entry, unsigned char* into) {
    // Error flags left by an earlier read would make this seek and read fail too.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(entry.offset_), std::ios::beg);
    if (!file_.read(reinterpret_cast<char*>(into), entry.size_)) {
        file_.clear();
        return false;
    }
    return true;
}

// The check for a cached block is made under the lock, so two threads asking for the same name
// read it once. After a failed read data_ stays null and the next call tries again; size is then
// left untouched. An entry of size 0 still gives a block, holding just the zero byte.
unsigned char* ResourceArchive::readCached(const char* name, uint32_t* size) {
    ArchiveEntry* entry = find(name);
    if (!entry)
        return nullptr;
    std::lock_guard<std::mutex> hold(readLock_);
    if (!entry->data_)
        entry->data_ = readBlock(*entry);
    if (entry->data_ && size)
        *size = entry->size_;
    return entry->data_;
}

// Reads the file again even when the entry is cached, so the caller may change or release its copy
// without touching the shared block.
ArchiveEntry* ResourceArchive::openCopy(const char* name) {
    ArchiveEntry* entry = find(name);
    if (!entry)
        return nullptr;
    std::lock_guard<std::mutex> hold(readLock_);
    unsigned char* block = readBlock(*entry);
    if (!block)
        return nullptr;
    ArchiveEntry* copy = new ArchiveEntry(entry->offset_, entry->size_);
    copy->data_ = block;
    return copy;
}

// The limit is checked before any memory is asked for. Unlike the blocks, the vector gets no extra
// zero byte after the data.
bool ResourceArchive::readInto(const char* name, std::vector<unsigned char>* out, size_t limit) {
    out->clear();
    ArchiveEntry* entry = find(name);
    if (!entry || entry->size_ > limit)
        return false;
    try {
        out->resize(entry->size_);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::lock_guard<std::mutex> hold(readLock_);
    if (!readBytes(*entry, out->data())) {
        out->clear();
        return false;
    }
    return true;
}

ArchiveChain::ArchiveChain(const char* fileName)
    : archive_(new ResourceArchive(platform::searchPath(fileName).c_str())) {}

ArchiveChain::ArchiveChain(ResourceArchive* archive, ArchiveChain* next)
    : archive_(archive), next_(next) {}

ArchiveChain::~ArchiveChain() = default;

unsigned char* ArchiveChain::readFile(const char* name, uint32_t* size) {
    for (ArchiveChain* node = this; node; node = node->next_.get()) {
        if (node->archive_) {
            if (unsigned char* data = node->archive_->readCached(name, size))
                return data;
        }
    }
    return nullptr;
}

bool ArchiveChain::holds(const char* name) const {
    for (const ArchiveChain* node = this; node; node = node->next_.get())
        if (node->archive_ && node->archive_->holds(name))
            return true;
    return false;
}

ArchiveEntry* ArchiveChain::openCopy(const char* name) {
    for (ArchiveChain* node = this; node; node = node->next_.get()) {
        if (node->archive_) {
            if (ArchiveEntry* copy = node->archive_->openCopy(name))
                return copy;
        }
    }
    return nullptr;
}

// An entry above the limit does not end the search: a later archive may hold a smaller one under
// the same name.
bool ArchiveChain::readInto(const char* name, std::vector<unsigned char>* out, size_t limit) {
    for (ArchiveChain* node = this; node; node = node->next_.get()) {
        if (node->archive_ && node->archive_->readInto(name, out, limit))
            return true;
    }
    return false;
}

namespace {

// No game has opened an archive.
class UnsetArchiveHolder final : public ArchiveHolder {
public:
    ArchiveChain* heldArchive() const override { return nullptr; }
};

}  // namespace

template <>
ArchiveHolder* HostSlot<ArchiveHolder>::unsetFiller() {
    return lastingFiller<UnsetArchiveHolder>();
}

ArchiveChain* gameArchive() {
    return ArchiveHolder::instance()->heldArchive();
}
