#include "engine/files/image_codec.h"

#include "engine/files/file_access.h"
#include "platform/settings_store.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace {

const Uint32 kRedMask = 0xFF0000;
const Uint32 kGreenMask = 0xFF00;
const Uint32 kBlueMask = 0xFF;
const Uint32 kAlphaMask = 0xFF000000;

// SDL 1.2 keeps a row's length in 16 bits and sizes the pixels with int
// arithmetic; a picture larger than this would overflow both. A small file
// can claim any size in its header, so the size is checked before decoding.
const int kLargestSide = 16383;
// What one picture may cost, whatever its header claims: the largest the
// content has (the double-byte font strips, 640 by 5120) with room to spare.
const long kLargestPixelCount = 1L << 23;
// libjpeg's own working memory (whole-picture buffers of multi-scan files,
// about six bytes a pixel at the largest size).
const long kJpegWorkingMemory = 64L << 20;

bool isAcceptedSize(long width, long height) {
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           width * height <= kLargestPixelCount;
}

SDL_Surface* makeSurface(int width, int height, bool withAlpha) {
    if (!isAcceptedSize(width, height))
        return nullptr;
    return SDL_CreateRGBSurface(0, width, height, withAlpha ? 32 : 24, kRedMask, kGreenMask,
                                kBlueMask, withAlpha ? kAlphaMask : 0);
}

// ---- PNG ----

struct PngBlock {
    const unsigned char* data;
    size_t size;
    size_t position;
};

void readFromBlock(png_structp png, png_bytep out, png_size_t count) {
    PngBlock* block = static_cast<PngBlock*>(png_get_io_ptr(png));
    if (count > block->size - block->position)
        png_error(png, "Read past the end of the image data");
    std::memcpy(out, block->data + block->position, count);
    block->position += count;
}

void writeToVector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flushNothing(png_structp) {}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    void (*standardEmit)(j_common_ptr, int);
    // The picture's data ran out: the file ended, or a marker came where
    // the decoder still needed data. Rows decoded after this are made up.
    bool dataEnded;
};

void jpegEmitMessage(j_common_ptr decompressor, int level) {
    auto* error = reinterpret_cast<JpegError*>(decompressor->err);
    const int code = error->manager.msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        error->dataEnded = true;
    error->standardEmit(decompressor, level);
}

struct JpegMemorySource {
    jpeg_source_mgr manager;
    const JOCTET* data;
    size_t size;
    size_t position;
    bool startOfFile;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr decompressor) {
    reinterpret_cast<JpegMemorySource*>(decompressor->src)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr decompressor) {
    auto* source = reinterpret_cast<JpegMemorySource*>(decompressor->src);
    size_t left = source->size - source->position;
    if (left == 0) {
        if (source->startOfFile)
            ERREXIT(decompressor, JERR_INPUT_EMPTY);
        WARNMS(decompressor, JWRN_JPEG_EOF);
        source->manager.next_input_byte = kEndOfImage;
        source->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    size_t count = left < 4096 ? left : 4096;
    source->manager.next_input_byte = source->data + source->position;
    source->manager.bytes_in_buffer = count;
    source->position += count;
    source->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr decompressor, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr* source = decompressor->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        fillInputBuffer(decompressor);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

void termSource(j_decompress_ptr) {}

}  // namespace

// Installs the memory source; its record lives in libjpeg's permanent pool.
void jpegMemorySource(j_decompress_ptr decompressor, const unsigned char* data, size_t size) {
    if (!decompressor->src) {
        decompressor->src = static_cast<jpeg_source_mgr*>(
            (*decompressor->mem->alloc_small)(reinterpret_cast<j_common_ptr>(decompressor),
                                              JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    }
    auto* source = reinterpret_cast<JpegMemorySource*>(decompressor->src);
    source->manager.init_source = initSource;
    source->manager.fill_input_buffer = fillInputBuffer;
    source->manager.skip_input_data = skipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = termSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->data = data;
    source->size = size;
    source->position = 0;
    source->startOfFile = true;
}

void jpegErrorExit(j_common_ptr decompressor) {
    (*decompressor->err->output_message)(decompressor);
    std::longjmp(reinterpret_cast<JpegError*>(decompressor->err)->jump, 1);
}

bool isPNG(const unsigned char* data) {
    return data && png_sig_cmp(const_cast<png_bytep>(data), 0, 4) == 0;
}

bool loadPNG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width, int* height,
             bool* hasAlpha) {
    // libpng makes every row before it reads the first: refuse a picture
    // too large before that. The header chunk comes first in every PNG.
    if (data && size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !isAcceptedSize(png_get_uint_32(data + 16), png_get_uint_32(data + 20)))
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngBlock block{data, data ? size : 0, 0};
    SDL_Surface* volatile made = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        if (made)
            SDL_FreeSurface(made);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &block, readFromBlock);
    png_set_sig_bytes(png, 0);
    png_set_user_limits(png, kLargestSide, kLargestSide);
    // No picture of the game carries text, and libpng sizes a text chunk's
    // buffer by the length the file claims: skip them unread.
    static const png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR,
                 nullptr);

    int w = static_cast<int>(png_get_image_width(png, info));
    int h = static_cast<int>(png_get_image_height(png, info));
    int channels = png_get_channels(png, info);
    if (channels < 1 || channels > 4 || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    made = makeSurface(w, h, channels == 4);
    if (!made) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    *width = w;
    *height = h;
    *hasAlpha = channels == 4;
    png_bytepp rows = png_get_rows(png, info);
    SDL_Surface* out = made;
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = rows[y];
        unsigned char* row = static_cast<unsigned char*>(out->pixels) + y * out->pitch;
        if (channels == 4 || channels == 3) {
            std::memcpy(row, in, static_cast<size_t>(w) * channels);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            unsigned char gray = in[x * channels];
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = gray;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    *surface = out;
    return true;
}

bool loadJPEG(const unsigned char* data, size_t size, SDL_Surface** surface, int* width,
              int* height) {
    jpeg_decompress_struct decompressor;
    JpegError error;
    decompressor.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.standardEmit = error.manager.emit_message;
    error.manager.emit_message = jpegEmitMessage;
    error.dataEnded = false;
    if (setjmp(error.jump)) {
        // The rows decoded so far stay in the surface, which the caller gets.
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    jpeg_create_decompress(&decompressor);
    decompressor.mem->max_memory_to_use = kJpegWorkingMemory;
    jpegMemorySource(&decompressor, data, data ? size : 0);
    jpeg_read_header(&decompressor, TRUE);
    if (!isAcceptedSize(decompressor.image_width, decompressor.image_height))
        ERREXIT1(&decompressor, JERR_IMAGE_TOO_BIG, kLargestSide);
    // Gray and CMYK pictures are turned into colour so that every row holds
    // three bytes a pixel; libjpeg converts gray itself, CMYK is done here.
    bool cmyk =
        decompressor.jpeg_color_space == JCS_CMYK || decompressor.jpeg_color_space == JCS_YCCK;
    decompressor.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&decompressor);
    int components = decompressor.output_components;
    if (components != (cmyk ? 4 : 3))
        ERREXIT(&decompressor, JERR_CONVERSION_NOTIMPL);
    JSAMPARRAY buffer =
        (*decompressor.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decompressor),
                                          JPOOL_IMAGE, decompressor.output_width * components, 1);

    int w = static_cast<int>(decompressor.output_width);
    int h = static_cast<int>(decompressor.output_height);
    *width = w;
    *height = h;
    SDL_Surface* out = makeSurface(w, h, false);
    if (!out) {
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    *surface = out;
    // Adobe writes CMYK inverted; others store plain ink amounts.
    bool inverted = decompressor.saw_Adobe_marker;
    // A single-scan file is decoded as it is read: once its data has ended,
    // every further row would be made up, so the rest stays black. A
    // multi-scan file was read whole before the first row.
    const bool readWhole = jpeg_has_multiple_scans(&decompressor);
    bool stopped = false;
    while (decompressor.output_scanline < decompressor.output_height) {
        if (error.dataEnded && !readWhole) {
            stopped = true;
            break;
        }
        int y = static_cast<int>(decompressor.output_scanline);
        if (jpeg_read_scanlines(&decompressor, buffer, 1) != 1)
            break;
        const JSAMPLE* in = buffer[0];
        unsigned char* row = static_cast<unsigned char*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x, in += components) {
            if (!cmyk) {
                row[x * 3] = in[2];
                row[x * 3 + 1] = in[1];
                row[x * 3 + 2] = in[0];
                continue;
            }
            int k = inverted ? in[3] : 255 - in[3];
            for (int c = 0; c < 3; ++c) {
                int ink = inverted ? in[c] : 255 - in[c];
                row[x * 3 + 2 - c] = static_cast<unsigned char>(ink * k / 255);
            }
        }
    }
    // Stopped early, the picture is whole only if its data ended at the end
    // marker (or the file did); any other marker means the rest is damaged.
    const bool whole = !stopped || decompressor.unread_marker == JPEG_EOI;
    if (!stopped)
        jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return whole;
}

namespace {

// A surface whose pixel bytes are blue, green, red, alpha (or, without an
// alpha mask, a fourth byte written as it is).
bool hasWritableLayout(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    return format->BitsPerPixel == 32 && format->Rmask == kRedMask && format->Gmask == kGreenMask &&
           format->Bmask == kBlueMask && (format->Amask == kAlphaMask || format->Amask == 0);
}

// Codes the surface's rows as an RGBA PNG into memory.
bool encodePng(SDL_Surface* surface, std::vector<unsigned char>* bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        rows[static_cast<size_t>(y)] = static_cast<png_bytep>(surface->pixels) + y * surface->pitch;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, writeToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface->w),
                 static_cast<png_uint_32>(surface->h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePNG(const char* fileName, SDL_Surface* surface) {
    if (!fileName || !surface || !surface->pixels)
        return false;
    SDL_Surface* converted = nullptr;
    if (!hasWritableLayout(surface)) {
        // Other layouts are converted first; their alpha, if any, is kept.
        SDL_Surface* pattern = makeSurface(1, 1, true);
        if (!pattern)
            return false;
        converted = SDL_ConvertSurface(surface, pattern->format, SDL_SWSURFACE);
        SDL_FreeSurface(pattern);
        if (!converted)
            return false;
    }
    std::vector<unsigned char> bytes;
    bool encoded = encodePng(converted ? converted : surface, &bytes);
    if (converted)
        SDL_FreeSurface(converted);
    // The old file is replaced only by a complete new one.
    return encoded &&
           platform::replaceFileAtomically(nativePath(fileName), bytes.data(), bytes.size());
}
