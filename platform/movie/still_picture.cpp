#include "platform/movie/still_picture.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::movie {

namespace {

// libjpeg reports errors by a call that must not return: it jumps back.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->back, 1);
}

void quiet(j_common_ptr, int) {}

}  // namespace

bool decodeJpeg(const std::vector<uint8_t>& bytes, StillPicture& out) {
    out = StillPicture();
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
        return false;
    jpeg_decompress_struct info;
    ErrorExit error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onError;
    error.manager.emit_message = quiet;
    // Declared before the jump target, so that a jump back from a damaged
    // file leaves no buffer behind.
    std::vector<JSAMPLE> row;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&info);
        out = StillPicture();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 ||
        info.image_height == 0 || info.image_width > kMaxPictureSide ||
        info.image_height > kMaxPictureSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    row.resize(static_cast<size_t>(width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        const size_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        uint32_t* line = out.pixels.data() + y * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uint32_t>(row[x * 3]) << 16 |
                      static_cast<uint32_t>(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.width = width;
    out.height = height;
    return true;
}

}  // namespace platform::movie
