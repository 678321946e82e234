#pragma once
// Shared pieces of the file tests: the scratch folder, image fixtures made
// with libpng and libjpeg, and a raw archive writer for damaged archives.

#include "tests/support/scratch_folder.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace files_test {

// A fresh folder under the system's temporary folder, removed afterwards.
using ScratchFolder = testsupport::ScratchFolder;

// Runs with the process's current folder set to a folder, restoring it.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder);
    ~CurrentFolder();

private:
    std::filesystem::path saved_;
};

using testsupport::writeFile;
std::string readFile(const std::string& path);

struct PngPicture {
    int width;
    int height;
    int colorType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    std::vector<unsigned char> pixels;   // packed rows as libpng takes them
    std::vector<unsigned char> palette;  // RGB triples
    std::vector<unsigned char> trns;     // palette alphas
};
std::string makePng(const PngPicture& picture);
// A plain 8-bit RGB PNG of the size, every pixel the colour.
std::string solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b);

// components 1 (gray), 3 (RGB) or 4 (CMYK, written with an Adobe marker).
std::string makeJpeg(int width, int height, int components,
                     const std::vector<unsigned char>& pixels, int quality = 100);
std::string solidJpeg(int width, int height, unsigned char r, unsigned char g, unsigned char b);

// Archive bytes laid out exactly as given, for archives a packer would never
// write (long names, lying sizes).
struct RawEntry {
    std::string name;
    uint32_t offset;
    uint32_t size;
};
std::string rawArchive(int32_t count, const std::vector<RawEntry>& entries,
                       const std::string& tail);
void putWord(std::string* out, uint32_t value);

// Pixel bytes of a surface as they lie in memory, row by row, without the
// padding of the pitch.
std::vector<unsigned char> pixelBytes(SDL_Surface* surface);

// Texts of the message boxes shown since the last clear.
std::vector<std::string> shownTexts();

}  // namespace files_test
