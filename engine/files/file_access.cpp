/*
 * Decides for each game path whether its bytes come from the resource archive or the disk, and
 * turns picture bytes into pixels. archiveEntryName makes that choice for both the existence check
 * and the image loading, but only image loading falls back to the disk. The surface-returning
 * functions wrap the pixel-reading ones, so both give the same picture. BufferedReader stands
 * apart: it reads disk files only, in blocks.
 */
#include "engine/files/file_access.h"

#include "engine/core/string.h"
#include "engine/files/error_box.h"
#include "engine/files/image_codec.h"
#include "engine/files/load_requests.h"
#include "engine/files/resource_archive.h"
#include "platform/file_system.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

// The result points into the given path, so it lasts only as long as that text does.
const char* archiveEntryName(const char* path) {
    if (!path)
        return nullptr;
    static const char* const kPrefixes[] = {"res", "menu"};
    for (const char* prefix : kPrefixes) {
        size_t length = std::strlen(prefix);
        size_t i = 0;
        // The prefixes are all letters: setting the case bit folds A-Z only.
        while (i < length && path[i] && (path[i] | 0x20) == prefix[i])
            ++i;
        // The separator must follow at once: "RES\a.png" gives "a.png", while "resource/a.png"
        // stops at the "o" and stays a disk path. A path shorter than the prefix ends at its
        // terminator, so nothing past it is read.
        if (i == length && (path[i] == '\\' || path[i] == '/'))
            return path + length + 1;
    }
    return nullptr;
}

std::string nativePath(const char* path) {
    return platform::withForwardSlashes(path);
}

bool readWholeFile(const char* path, std::string* out, size_t limit) {
    return platform::readWholeFile(nativePath(path), limit, out);
}

bool dataHoldsFile(const char* path) {
    if (!path)
        return false;
    if (const char* entryName = archiveEntryName(path)) {
        const ArchiveChain* archive = gameArchive();
        return archive && archive->holds(entryName);
    }
    // With an error code to fill, a failing lookup answers false instead of throwing.
    std::error_code failed;
    return std::filesystem::is_regular_file(nativePath(path), failed);
}

SDL_Surface* loadImage(const char* path) {
    noteLoadRequest(LoadRequests::kImageFile, path);
    return loadImageFrom(gameArchive(), path);
}

SDL_Surface* loadImageFrom(ArchiveChain* archive, const char* path) {
    DecodedImage image;
    readImagePixels(archive, path, &image);
    return image.toSurface();
}

void readImagePixels(ArchiveChain* archive, const char* path, DecodedImage* image,
                     std::vector<unsigned char>* scratch) {
    // Emptied first, so each early return below leaves an empty image and not the previous
    // picture.
    image->reset();
    if (!path)
        return;
    const char* entryName = archiveEntryName(path);
    if (archive && entryName) {
        std::vector<unsigned char> own;
        std::vector<unsigned char>* bytes = scratch ? scratch : &own;
        // Only a failed archive read goes on to the disk. Once the archive has given the bytes, a
        // picture that does not decode stays empty.
        if (archive->readInto(entryName, bytes, kLargestPictureFile)) {
            decodeImagePixels(bytes->data(), bytes->size(), image);
            return;
        }
    }
    // Not an archive path, or the archive lacks it: the disk, by the whole path.
    std::string bytes;
    if (readWholeFile(path, &bytes, kLargestPictureFile))
        decodeImagePixels(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                          image);
}

SDL_Surface* decodeImage(const unsigned char* data, size_t size) {
    DecodedImage image;
    decodeImagePixels(data, size, &image);
    return image.toSurface();
}

void decodeImagePixels(const unsigned char* data, size_t size, DecodedImage* image) {
    image->reset();
    // This also guarantees the six bytes that the GIF comparison reads.
    if (!data || size < 7)
        return;
    if (std::memcmp(data, "GIF89a", 6) == 0 || std::memcmp(data, "GIF87a", 6) == 0)
        return;
    // A JPEG that fails after its rows were made still gives the rows
    // decoded so far; a PNG that fails gives nothing.
    if (isPNG(data))
        decodePNG(data, size, image);
    else
        decodeJPEG(data, size, image);
}

BufferedReader::BufferedReader(const String& fileName) {
    std::string path = nativePath(fileName.c_str());
    std::error_code ignored;
    // The errno set here is what showLastSystemError turns into text, so no other call may come
    // between that could change it.
    if (std::filesystem::is_directory(path, ignored)) {
        // A folder opens for reading here but never yields a byte; it is
        // refused like any other file that cannot be opened.
        errno = EISDIR;
    } else {
        file_.open(path, std::ios::binary);
    }
    if (!file_.is_open()) {
        showLastSystemError();
        String message("Failed to to open file: ");
        message.appendString(fileName);
        showErrorString(message);
    }
}

BufferedReader::~BufferedReader() = default;

bool BufferedReader::isOpen() const {
    return file_.is_open();
}

// A short last block sets the stream's fail state but still counts its bytes, so they are served
// first. A file of 1500 bytes gives 1024, then 476, then false.
bool BufferedReader::refill() {
    if (!file_.is_open())
        return false;
    file_.read(buffer_, sizeof buffer_);
    std::streamsize got = file_.gcount();
    if (got <= 0)
        return false;
    count_ = static_cast<int>(got);
    position_ = 0;
    return true;
}

// A failed refill leaves the position at the count, so further calls at the end keep returning
// false and leave out untouched.
bool BufferedReader::readChar(char* out) {
    if (position_ >= count_ && !refill())
        return false;
    *out = buffer_[position_++];
    return true;
}
