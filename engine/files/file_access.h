#pragma once
// File access shared by the engine: image routing between the resource
// archive and the disk, and the buffered reader under the XML reader.

#include <cstddef>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

struct DecodedImage;
struct SDL_Surface;
class ArchiveChain;
class String;

// Turns the game's Windows-style separators into '/' for the file system.
std::string nativePath(const char* path);

// Reads the whole file at the path (Windows separators allowed). False when
// it cannot be opened or read, holds more than limit bytes, or there is no
// memory for it.
bool readWholeFile(const char* path, std::string* out,
                   size_t limit = std::numeric_limits<size_t>::max());

// The most a picture's file may hold, from the archive or the disk: the
// largest picture the decoders accept (8M pixels) stored uncompressed at 16
// bits a channel, with room to spare. A file larger than that is no picture
// of the game and is refused before any memory is taken for it.
constexpr size_t kLargestPictureFile = size_t{128} << 20;

// The archive entry a game path names: the path without its "res\" or
// "menu\" prefix (either separator, the letters in any case); null for a
// path read from the disk.
const char* archiveEntryName(const char* path);

// Whether the data holds the sound or other file at the path: a path that
// names an archive entry in the game's archive (no fall-back to the disk),
// any other on the disk. Nothing is read.
bool dataHoldsFile(const char* path);

// Decodes the image at the path: "res\" and "menu\" paths (either separator,
// prefix in any case) come from the game's archive without the prefix, and
// from the disk by the whole path when the archive lacks them. Null on any
// failure; callers show their own messages.
SDL_Surface* loadImage(const char* path);
// The same routing with an explicit archive (null: disk only).
SDL_Surface* loadImageFrom(ArchiveChain* archive, const char* path);

// PNG or JPEG bytes to a software surface; null for fewer than 7 bytes, a
// GIF, or data neither decoder reads.
SDL_Surface* decodeImage(const unsigned char* data, size_t size);

// The same two without SDL, safe on any thread: the pixels loadImageFrom or
// decodeImage would give, or an empty image where they give null. The
// loader's request is not noted here.
// A scratch block, when given, receives an archive entry's bytes and is kept
// for the next picture.
void readImagePixels(ArchiveChain* archive, const char* path, DecodedImage* image,
                     std::vector<unsigned char>* scratch = nullptr);
void decodeImagePixels(const unsigned char* data, size_t size, DecodedImage* image);

// Reads a file one byte at a time through a 1024-byte buffer. A file that
// cannot be opened shows the system's error text and "Failed to to open
// file: " with the name.
class BufferedReader {
public:
    explicit BufferedReader(const String& fileName);
    ~BufferedReader();
    BufferedReader(const BufferedReader&) = delete;
    BufferedReader& operator=(const BufferedReader&) = delete;

    bool isOpen() const;
    // False at the end of the file or on a read error.
    bool readChar(char* out);

private:
    bool refill();

    std::ifstream file_;
    char buffer_[1024];
    int position_ = 0;
    int count_ = 0;
};
