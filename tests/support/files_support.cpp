/*
 * Builds the pictures and archives of the file tests as byte strings in memory, and gathers file
 * contents, surface pixels and message texts into plain values that tests can compare. The
 * solid-colour makers fill a pixel buffer and hand it to makePng or makeJpeg, which take libpng
 * and libjpeg through their fixed order of calls. rawArchive puts its numbers down through putWord
 * and checks nothing, so damaged layouts pass through unchanged. CurrentFolder alters state of the
 * whole process, so its objects must end in the reverse order of their making.
 */
#include "tests/support/files_support.h"

#include "platform/message_box.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <sstream>

extern "C" {
#include <jpeglib.h>
}

namespace files_test {

// The old folder is saved before the change. If the new one cannot be entered, the constructor
// throws and the process stays where it was.
CurrentFolder::CurrentFolder(const std::string& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    std::filesystem::current_path(saved_);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// libpng hands over the output piece by piece; the I/O pointer is the string that makePng
// registered with png_set_write_fn.
void appendPng(png_structp png, png_bytep data, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), count);
}

// Has to exist although it does nothing: given a null flush function, libpng may fall back on its
// default, which takes the I/O pointer for a FILE.
void flushPng(png_structp) {}

}  // namespace

std::string makePng(const PngPicture& picture) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Only whole triples count: 7 bytes give two colours and the seventh is dropped.
    for (size_t i = 0; i + 2 < picture.palette.size(); i += 3) {
        palette.push_back(
            png_color{picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    }
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!picture.trns.empty()) {
        png_set_tRNS(png, info, const_cast<png_bytep>(picture.trns.data()),
                     static_cast<int>(picture.trns.size()), nullptr);
    }
    // Writes out the header chunks, so the palette and its alphas must be set by now.
    png_write_info(png, info);
    // The row length comes from the data, which serves packed depths too: 18 bytes at height 2
    // make rows of 9. The height must not be zero, and the pixels must fill every row.
    size_t rowBytes = picture.pixels.size() / static_cast<size_t>(picture.height);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + y * rowBytes));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string solidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    PngPicture picture{width, height, PNG_COLOR_TYPE_RGB, 8, {}, {}, {}};
    for (int i = 0; i < width * height; ++i) {
        picture.pixels.insert(picture.pixels.end(), {r, g, b});
    }
    return makePng(picture);
}

std::string makeJpeg(int width, int height, int components,
                     const std::vector<unsigned char>& pixels, int quality) {
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    // The error manager must be in place before the compressor is created. The standard one ends
    // the process on a fatal error.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself; pointer and size are final
    // only after jpeg_finish_compress, and freeing it is left to this function.
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = width;
    compressor.image_height = height;
    compressor.input_components = components;
    // Must be set before jpeg_set_defaults, which derives the file's colour space from it. Any
    // count other than 1 or 3 is taken as CMYK.
    compressor.in_color_space = components == 1   ? JCS_GRAYSCALE
                                : components == 3 ? JCS_RGB
                                                  : JCS_CMYK;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. At width 5 with 3
    // components, row 2 starts at byte 30.
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(pixels.data() + compressor.next_scanline * width * components);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&compressor);
    free(buffer);
    return out;
}

std::string solidJpeg(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    return makeJpeg(width, height, 3, pixels);
}

// Lowest byte first, whatever the machine's order: 7 becomes 07 00 00 00.
void putWord(std::string* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<char>(value >> (8 * i)));
}

// The count is written as given, even when it differs from the number of entries. A name's length
// is cut to one byte, so 300 characters are announced as 44 while all 300 follow.
std::string rawArchive(int32_t count, const std::vector<RawEntry>& entries,
                       const std::string& tail) {
    std::string out;
    putWord(&out, 0x41565251);
    putWord(&out, 7);
    putWord(&out, static_cast<uint32_t>(count));
    for (const RawEntry& entry : entries) {
        out.push_back(static_cast<char>(entry.name.size()));
        out += entry.name;
        putWord(&out, entry.offset);
        putWord(&out, entry.size);
    }
    return out + tail;
}

std::vector<unsigned char> pixelBytes(SDL_Surface* surface) {
    std::vector<unsigned char> bytes;
    // Only the used part of a row: 3 pixels of 3 bytes give 9, even if the pitch is 12.
    int rowBytes = surface->w * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const unsigned char* row =
            static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const platform::MessageBoxRecord& box : platform::shownMessageBoxes()) {
        texts.push_back(box.text);
    }
    return texts;
}

}  // namespace files_test
