// Writes small pictures of the kinds the content's generator does not make
// (gray, gray with alpha, palette with transparency, 16-bit PNGs; gray,
// CMYK and progressive JPEGs), so that the image fuzz target starts from
// every decoding path. Usage: quorvel_image_seeds FOLDER
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

namespace {

// Both formats use this side. It is no multiple of 8, so the JPEG blocks at the right and bottom
// edges are only partly covered by the picture.
const int kSide = 12;

bool writePng(const std::string& path, int colorType, int bitDepth, bool palette) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given above, libpng reports a failure by jumping back here, so this
    // branch has to release both structs and the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kSide, kSide, bitDepth, colorType, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        // The pixel bytes index this table, and alphas pairs with it entry by entry: index 1 is
        // the red at alpha 128.
        png_color colours[4] = {{0, 0, 0}, {200, 40, 40}, {40, 200, 40}, {40, 40, 200}};
        png_byte alphas[4] = {0, 128, 255, 64};
        png_set_PLTE(png, info, colours, 4);
        png_set_tRNS(png, info, alphas, 4, nullptr);
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> row(rowBytes);
    // Adam7 takes seven passes, and each wants every full row again; libpng picks out the pixels
    // of the pass. The bytes depend only on i and y, so the passes agree.
    for (int pass = 0; pass < png_set_interlace_handling(png); ++pass)
        for (int y = 0; y < kSide; ++y) {
            // The loop fills bytes, not pixels: a row is 3 bytes for 2-bit gray and 96 for 16-bit
            // RGBA. A palette byte is a whole index, kept below 4 to stay in the table: i = 3, y =
            // 2 gives 1.
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<png_byte>(palette ? (i + y) % 4 : (i * 37 + y * 11) & 0xFF);
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return channels > 0;
}

bool writeJpeg(const std::string& path, int components, J_COLOR_SPACE space, bool progressive) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    // The handler must be in place before the compressor is created. The standard one exits the
    // process on a fatal error, so false is returned only when the file does not open.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = kSide;
    compressor.image_height = kSide;
    compressor.input_components = components;
    compressor.in_color_space = space;
    // The defaults are chosen from in_color_space, so it is set first; quality and progression
    // come after, or they would be overwritten.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 80, TRUE);
    if (progressive)
        jpeg_simple_progression(&compressor);
    jpeg_start_compress(&compressor, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(kSide) * components);
    // jpeg_write_scanlines advances next_scanline, which ends the loop; finishing needs all rows
    // written.
    while (compressor.next_scanline < compressor.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>((i * 29 + compressor.next_scanline * 7) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::fclose(file);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The first failure skips the remaining pictures, and those already written stay. The folder
    // must exist, since fopen does not create it.
    const bool written =
        writePng(folder + "/gray.png", PNG_COLOR_TYPE_GRAY, 8, false) &&
        writePng(folder + "/gray-alpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false) &&
        writePng(folder + "/gray-2bit.png", PNG_COLOR_TYPE_GRAY, 2, false) &&
        writePng(folder + "/palette.png", PNG_COLOR_TYPE_PALETTE, 8, true) &&
        writePng(folder + "/rgba-16bit.png", PNG_COLOR_TYPE_RGB_ALPHA, 16, false) &&
        writeJpeg(folder + "/gray.jpg", 1, JCS_GRAYSCALE, false) &&
        writeJpeg(folder + "/cmyk.jpg", 4, JCS_CMYK, false) &&
        writeJpeg(folder + "/progressive.jpg", 3, JCS_RGB, true);
    return written ? 0 : 1;
}
