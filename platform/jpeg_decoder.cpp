#include "platform/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace platform {

namespace {

// libjpeg's own working memory (whole-picture buffers of multi-scan files,
// about six bytes a pixel at the largest size).
const long kJpegWorkingMemory = 64L << 20;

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

// libjpeg's own text names no file and would reach the player's terminal as
// it stands; the caller, who knows the file, says what went wrong.
void jpegOutputNothing(j_common_ptr) {}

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

}  // namespace

bool decodeJpeg(const unsigned char* data, size_t size, int largestSide, long largestPixelCount,
                JpegRows& out) {
    jpeg_decompress_struct decompressor;
    JpegError error;
    decompressor.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.standardEmit = error.manager.emit_message;
    error.manager.emit_message = jpegEmitMessage;
    error.manager.output_message = jpegOutputNothing;
    error.dataEnded = false;
    if (setjmp(error.jump)) {
        // The rows given so far stay with the receiver.
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    jpeg_create_decompress(&decompressor);
    decompressor.mem->max_memory_to_use = kJpegWorkingMemory;
    jpegMemorySource(&decompressor, data, data ? size : 0);
    jpeg_read_header(&decompressor, TRUE);
    const long claimedWidth = static_cast<long>(decompressor.image_width);
    const long claimedHeight = static_cast<long>(decompressor.image_height);
    if (claimedWidth <= 0 || claimedHeight <= 0 || claimedWidth > largestSide ||
        claimedHeight > largestSide || claimedWidth * claimedHeight > largestPixelCount)
        ERREXIT1(&decompressor, JERR_IMAGE_TOO_BIG, largestSide);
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
    // The colour row handed out: CMYK rows are converted into it.
    JSAMPARRAY colour =
        (*decompressor.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decompressor),
                                          JPOOL_IMAGE, decompressor.output_width * 3, 1);

    const int w = static_cast<int>(decompressor.output_width);
    const int h = static_cast<int>(decompressor.output_height);
    if (!out.begin(w, h)) {
        jpeg_destroy_decompress(&decompressor);
        return false;
    }
    // Adobe writes CMYK inverted; others store plain ink amounts.
    bool inverted = decompressor.saw_Adobe_marker;
    // A single-scan file is decoded as it is read: once its data has ended,
    // every further row would be made up, so the rest is not given. A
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
        if (!cmyk) {
            out.row(y, buffer[0]);
            continue;
        }
        const JSAMPLE* in = buffer[0];
        JSAMPLE* rgb = colour[0];
        for (int x = 0; x < w; ++x, in += components) {
            int k = inverted ? in[3] : 255 - in[3];
            for (int c = 0; c < 3; ++c) {
                int ink = inverted ? in[c] : 255 - in[c];
                rgb[x * 3 + c] = static_cast<JSAMPLE>(ink * k / 255);
            }
        }
        out.row(y, rgb);
    }
    // Stopped early, the picture is whole only if its data ended at the end
    // marker (or the file did); any other marker means the rest is damaged.
    const bool whole = !stopped || decompressor.unread_marker == JPEG_EOI;
    if (!stopped)
        jpeg_finish_decompress(&decompressor);
    jpeg_destroy_decompress(&decompressor);
    return whole;
}

}  // namespace platform
