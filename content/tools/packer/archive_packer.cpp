/*
 * Turns a text list into items and packs those items into one file, in two passes. The first pass
 * measures and checks every item and works out all offsets before anything is opened for writing,
 * since the directory comes ahead of the data it points to. The second writes header, directory
 * and bytes in the same item order, which is what makes the offsets true. Output goes to a
 * temporary neighbour that is renamed over the target at the end.
 */
#include "archive_packer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace packer {

namespace {

// Header: an identifying word (the reader ignores it) and a format number.
const uint32_t kMagic = 0x41565251;  // "QRVA"
const uint32_t kFormat = 1;

// Shifts the value out lowest byte first, so the file is the same whatever the host's byte order:
// 12 becomes 0C 00 00 00.
void putWord(std::ostream& out, uint32_t value) {
    char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                     static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

bool itemSize(const ArchiveItem& item, uint64_t* size, std::string* error) {
    if (item.file.empty()) {
        *size = item.bytes.size();
        return true;
    }
    std::error_code code;
    if (!std::filesystem::is_regular_file(item.file, code)) {
        *error = "cannot read \"" + item.file + "\" for \"" + item.name + "\": not a file";
        return false;
    }
    *size = std::filesystem::file_size(item.file, code);
    // The returned size means nothing when the call fails, so the code is tested before the caller
    // sees success.
    if (code) {
        *error = "cannot read \"" + item.file + "\": " + code.message();
        return false;
    }
    return true;
}

bool copyData(std::ostream& out, const ArchiveItem& item, uint64_t size, std::string* error) {
    if (item.file.empty()) {
        out.write(item.bytes.data(), static_cast<std::streamsize>(item.bytes.size()));
        return true;
    }
    std::ifstream in(item.file, std::ios::binary);
    char chunk[65536];
    uint64_t left = size;
    // A short read still counts through gcount and then ends the loop. No more than the measured
    // size is copied, because the next item's offset was fixed from it; 70000 bytes go as 65536
    // and then 4464.
    while (in && left > 0) {
        size_t want = left < sizeof chunk ? static_cast<size_t>(left) : sizeof chunk;
        in.read(chunk, static_cast<std::streamsize>(want));
        out.write(chunk, in.gcount());
        left -= static_cast<uint64_t>(in.gcount());
    }
    if (left != 0) {
        *error = "cannot read \"" + item.file + "\": it changed while packing";
        return false;
    }
    return true;
}

}  // namespace

bool writeArchive(const std::string& outputPath, const std::vector<ArchiveItem>& items,
                  std::string* error) {
    // Stands in for a null error pointer, so the code below and the helpers can assign to it
    // freely.
    std::string ignored;
    if (!error)
        error = &ignored;
    if (items.size() > 0x7FFFFFFF) {
        *error = "too many entries";
        return false;
    }
    // Three words of four bytes come first: magic, format and entry count.
    uint64_t directorySize = 12;
    std::vector<uint64_t> sizes;
    for (const ArchiveItem& item : items) {
        if (item.name.empty()) {
            *error = "an entry has an empty name";
            return false;
        }
        if (item.name.size() > kLongestName) {
            *error = "name of " + std::to_string(item.name.size()) +
                     " bytes is too long (at most " + std::to_string(kLongestName) + "): \"" +
                     item.name + "\"";
            return false;
        }
        uint64_t size = 0;
        if (!itemSize(item, &size, error))
            return false;
        if (size > kLargestOffset) {
            *error = "\"" + item.name + "\" is " + std::to_string(size) +
                     " bytes; an entry holds at most 4 GiB - 1";
            return false;
        }
        sizes.push_back(size);
        // One length byte, the name, then offset and size words. A single item "a.txt" gives 12 +
        // 1 + 5 + 8 = 26, so its data starts at byte 26.
        directorySize += 1 + item.name.size() + 8;
    }
    std::vector<uint64_t> offsets;
    uint64_t offset = directorySize;
    for (size_t i = 0; i < items.size(); ++i) {
        // Data may end exactly at 4 GiB, as its last byte is still addressable. The second test
        // catches an empty item that would start there, whose offset no longer fits 32 bits.
        if (offset + sizes[i] > kLargestOffset + 1 || offset > kLargestOffset) {
            *error = "the archive would pass 4 GiB at \"" + items[i].name + "\"";
            return false;
        }
        offsets.push_back(offset);
        offset += sizes[i];
    }

    std::string temporary = outputPath + ".part";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            *error = "cannot create \"" + temporary + "\"";
            return false;
        }
        putWord(out, kMagic);
        putWord(out, kFormat);
        putWord(out, static_cast<uint32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            out.put(static_cast<char>(items[i].name.size()));
            out.write(items[i].name.data(), static_cast<std::streamsize>(items[i].name.size()));
            putWord(out, static_cast<uint32_t>(offsets[i]));
            putWord(out, static_cast<uint32_t>(sizes[i]));
        }
        for (size_t i = 0; i < items.size(); ++i) {
            if (!copyData(out, items[i], sizes[i], error)) {
                // Closed first because Windows refuses to delete a file that is open.
                out.close();
                std::remove(temporary.c_str());
                return false;
            }
        }
        // Single writes are not checked; the stream remembers a failure, and flushing brings out
        // errors still held in its buffer.
        out.flush();
        if (!out) {
            *error = "cannot write \"" + temporary + "\"";
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, outputPath, code);
    if (code) {
        *error = "cannot replace \"" + outputPath + "\": " + code.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool readPackList(std::istream& list, const std::string& folder, std::vector<ArchiveItem>* items,
                  std::string* error) {
    std::string line;
    int number = 0;
    // An empty folder means the current one; this also keeps back() off an empty string.
    std::string base = folder.empty() ? std::string(".") : folder;
    if (base.back() != '/')
        base += '/';
    while (std::getline(list, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        ArchiveItem item;
        size_t tab = line.find('\t');
        // Without a tab, find gives npos and substr takes the whole line.
        item.name = line.substr(0, tab);
        std::string source = tab == std::string::npos ? item.name : line.substr(tab + 1);
        // Only the source path is changed. The line "sounds\gulp.wav" is stored under that very
        // name but read from sounds/gulp.wav.
        for (char& c : source) {
            if (c == '\\')
                c = '/';
        }
        if (item.name.empty() || source.empty()) {
            if (error)
                *error = "line " + std::to_string(number) + ": no name";
            return false;
        }
        item.file = source[0] == '/' ? source : base + source;
        // Items are appended, so those read before a bad line stay in the caller's vector.
        items->push_back(item);
    }
    return true;
}

}  // namespace packer
