/*
 * Drives the PNG and JPEG decoders and the PNG writer with pictures built in memory and compares
 * the result byte by byte with hand-worked pixels. Byte strings come from the support helpers or
 * from builders here that put together chunks, rewrite a header's size or append surplus image
 * data. Most tests pass them through two small wrappers into a result struct that owns the
 * surface. The tests cover pixel layouts, cut and damaged data, limits on size, memory and bytes
 * read, and what a failed write leaves on disk.
 */
#include "engine/files/image_codec.h"

#include "engine/files/file_access.h"
#include "engine/gfx/surface_ptr.h"

#include "platform/settings_store.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using files_test::PngPicture;
using Bytes = std::vector<unsigned char>;

namespace {

// Owns the surface a decoder hands back and frees it at the end of scope, also when an ASSERT
// leaves the test early. Use a fresh one for each decode and pass it by pointer: a second decode
// into it would lose the first surface, and a copy would free the same surface twice. The sizes
// start at -1 so that a decoder which sets nothing cannot pass for one that reported a size.
struct Decoded {
    bool ok = false;
    SDL_Surface* surface = nullptr;
    int width = -1;
    int height = -1;
    bool hasAlpha = false;
    ~Decoded() {
        if (surface)
            SDL_FreeSurface(surface);
    }
};

// Has the same signature as decodeJpeg, so that a table of cases can hold either one as a function
// pointer.
void decodePng(const std::string& bytes, Decoded* out) {
    out->ok = loadPNG(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      &out->surface, &out->width, &out->height, &out->hasAlpha);
}

// loadJPEG reports no alpha, so hasAlpha keeps its initial false here.
void decodeJpeg(const std::string& bytes, Decoded* out) {
    out->ok = loadJPEG(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       &out->surface, &out->width, &out->height);
}

// Every sample within tolerance of the expected one (JPEG is lossy).
void expectNear(const Bytes& actual, const Bytes& expected, int tolerance, const char* label) {
    // An ASSERT in a helper returns from the helper only. That is enough to keep the loop from
    // indexing past the shorter array, but the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << label << " byte " << i;
    }
}

// Three bytes an entry in red, green, blue order, so index 1 is bytes 3 to 5. The surfaces hold
// the reverse order, which is why index 0 is expected as 0, 0, 255.
const Bytes kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255};  // red, green, blue

}  // namespace

// Runs each picture through three routes: loadPNG, the four-byte view of a DecodedImage, and the
// surface copied from that image. The first and last must give the same pixels.
TEST(LoadPng, GivesTheLayoutOfEachKindOfImage) {
    struct Case {
        const char* label;
        PngPicture picture;
        int bits;
        bool alpha;
        Bytes pixels;  // as they lie in the surface, rows without padding
    };
    // Some expected bytes, worked out: two transparency entries for three colours leave the third
    // opaque, so blue gets alpha 255. The 4-bit byte 0x21 holds index 2 and then index 1, giving
    // blue and green. The 16-bit samples 0x1234, 0x5678, 0x9ABC keep 0x12, 0x56, 0x9A and are
    // stored reversed. In the 1-bit byte 0x80 the top bit is the left pixel, so white comes first.
    // Gray 50 with alpha 0 stays 50, as the alpha is dropped and not blended in.
    const Case cases[] = {
        {"palette with transparency",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, kPalette, {255, 128}},
         32,
         true,
         {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255}},
        {"palette without transparency",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, kPalette, {}},
         24,
         false,
         {0, 0, 255, 0, 255, 0, 255, 0, 0}},
        {"4-bit palette",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x21}, kPalette, {}},
         24,
         false,
         {255, 0, 0, 0, 255, 0}},
        {"16-bit colour keeps the high bytes",
         {1,
          2,
          PNG_COLOR_TYPE_RGB,
          16,
          {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03, 0x04},
          {},
          {}},
         24,
         false,
         {0x9A, 0x56, 0x12, 0x03, 0x01, 0xDE}},
        {"gray repeats its byte",
         {3, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 100, 255, 7, 8, 9}, {}, {}},
         24,
         false,
         {0, 0, 0, 100, 100, 100, 255, 255, 255, 7, 7, 7, 8, 8, 8, 9, 9, 9}},
        {"1-bit gray widens to 8 bits",
         {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}, {}, {}},
         24,
         false,
         {255, 255, 255, 0, 0, 0}},
        {"gray with alpha drops the alpha",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 0, 200, 255}, {}, {}},
         24,
         false,
         {50, 50, 50, 200, 200, 200}},
        {"colour with alpha",
         {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4}, {}, {}},
         32,
         true,
         {3, 2, 1, 4}},
        {"colour",
         {3, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {}},
         24,
         false,
         {3, 2, 1, 6, 5, 4, 9, 8, 7}},
    };
    for (const Case& c : cases) {
        Decoded decoded;
        decodePng(files_test::makePng(c.picture), &decoded);
        // Must stop the test on failure, because the checks below read through the surface
        // pointer.
        ASSERT_TRUE(decoded.ok) << c.label;
        ASSERT_NE(decoded.surface, nullptr) << c.label;
        EXPECT_EQ(decoded.width, c.picture.width) << c.label;
        EXPECT_EQ(decoded.height, c.picture.height) << c.label;
        EXPECT_EQ(decoded.hasAlpha, c.alpha) << c.label;
        EXPECT_EQ(decoded.surface->format->BitsPerPixel, c.bits) << c.label;
        EXPECT_EQ(decoded.surface->format->Rmask, 0xFF0000u) << c.label;
        // An opaque picture must have no alpha mask at all, not merely alpha bytes of 255.
        EXPECT_EQ(decoded.surface->format->Amask, c.alpha ? 0xFF000000u : 0u) << c.label;
        EXPECT_EQ(files_test::pixelBytes(decoded.surface), c.pixels) << c.label;

        // Opaque pixels asked four bytes wide (a 32-bit display's layout):
        // the same colours, each followed by a zero byte, and the same
        // surface made of them.
        const std::string png = files_test::makePng(c.picture);
        DecodedImage wide;
        // Has to be set before decoding. It concerns opaque pictures only; those with alpha have
        // four bytes a pixel anyway.
        wide.opaqueBytes = 4;
        ASSERT_TRUE(
            decodePNG(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &wide))
            << c.label;
        Bytes widened = c.pixels;
        if (!c.alpha) {
            widened.clear();
            // Steps over whole pixels: 3, 2, 1, 6, 5, 4 becomes 3, 2, 1, 0, 6, 5, 4, 0.
            for (size_t i = 0; i < c.pixels.size(); i += 3) {
                widened.insert(widened.end(), c.pixels.begin() + i, c.pixels.begin() + i + 3);
                widened.push_back(0);
            }
        }
        SurfacePtr view{wide.view()};
        ASSERT_NE(view, nullptr) << c.label;
        EXPECT_EQ(view->format->BitsPerPixel, 32) << c.label;
        EXPECT_EQ(files_test::pixelBytes(view.get()), widened) << c.label;
        SurfacePtr copy{wide.toSurface()};
        ASSERT_NE(copy, nullptr) << c.label;
        // The copy returns to the picture's own depth: 24 bits for an opaque one although its view
        // has 32, so the zero bytes must be gone again.
        EXPECT_EQ(copy->format->BitsPerPixel, c.bits) << c.label;
        EXPECT_EQ(files_test::pixelBytes(copy.get()), c.pixels) << c.label;
    }
}

// Each picture is one flat colour, so a single expected pixel describes all 128 and compression
// adds hardly any error.
TEST(LoadJpeg, DecodesColourGrayAndCmykToBlueGreenRed) {
    Bytes colour;
    for (int i = 0; i < 16 * 8; ++i)
        colour.insert(colour.end(), {200, 100, 50});
    Bytes gray(16 * 8, 90);
    Bytes cmyk;
    for (int i = 0; i < 16 * 8; ++i)
        cmyk.insert(cmyk.end(), {255, 0, 0, 255});  // Adobe: inverted red
    struct Case {
        const char* label;
        int components;
        const Bytes* pixels;
        Bytes firstPixel;
    };
    // Inputs are in the file's component order, expected pixels in blue, green, red. For CMYK the
    // inverted samples 255, 0, 0, 255 mean no cyan, full magenta, full yellow and no black, which
    // is red: 0, 0, 255.
    const Case cases[] = {
        {"colour", 3, &colour, {50, 100, 200}},
        {"gray", 1, &gray, {90, 90, 90}},
        {"cmyk", 4, &cmyk, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        Decoded decoded;
        decodeJpeg(files_test::makeJpeg(16, 8, c.components, *c.pixels), &decoded);
        ASSERT_TRUE(decoded.ok) << c.label;
        EXPECT_EQ(decoded.width, 16) << c.label;
        EXPECT_EQ(decoded.height, 8) << c.label;
        ASSERT_NE(decoded.surface, nullptr);
        EXPECT_EQ(decoded.surface->format->BitsPerPixel, 24) << c.label;
        Bytes expected;
        for (int i = 0; i < 16 * 8; ++i)
            expected.insert(expected.end(), c.firstPixel.begin(), c.firstPixel.end());
        // Three steps a sample allow for the lossy coding and the colour conversion, yet would
        // still show red and blue swapped.
        expectNear(files_test::pixelBytes(decoded.surface), expected, 3, c.label);
    }
}

// A JPEG cut short counts as decoded at its full size, unlike a cut PNG, which is refused.
TEST(LoadJpeg, ATruncatedBlockStillGivesItsPicture) {
    const int size = 256;
    Bytes pixels;
    // A pattern that changes with both x and y makes the scan data long, so that cutting a quarter
    // or a half removes many rows of blocks.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            pixels.insert(pixels.end(),
                          {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                           static_cast<unsigned char>((x ^ y) & 0xFF)});
        }
    }
    std::string jpeg = files_test::makeJpeg(size, size, 3, pixels, 90);
    Decoded whole;
    decodeJpeg(jpeg, &whole);
    ASSERT_TRUE(whole.ok);
    Bytes firstRow = files_test::pixelBytes(whole.surface);
    // Keeps the first 256 * 3 = 768 bytes, one row, since pixelBytes gives rows without padding.
    firstRow.resize(size * 3);
    // The first cut takes only the two-byte end marker; the others take a quarter and half of the
    // file. The top row lies before each cut, so it must match exactly, with no tolerance.
    for (size_t keep : {jpeg.size() - 2, jpeg.size() * 3 / 4, jpeg.size() / 2}) {
        Decoded decoded;
        decodeJpeg(jpeg.substr(0, keep), &decoded);
        EXPECT_TRUE(decoded.ok) << keep;
        EXPECT_EQ(decoded.width, size) << keep;
        EXPECT_EQ(decoded.height, size) << keep;
        ASSERT_NE(decoded.surface, nullptr) << keep;
        // Rows before the cut are decoded exactly as from the whole block.
        Bytes row = files_test::pixelBytes(decoded.surface);
        row.resize(size * 3);
        EXPECT_EQ(row, firstRow) << keep;
    }
}

// Here loadJPEG returns false and still hands over a surface. A caller therefore has to free the
// surface whatever the result says.
TEST(LoadJpeg, AnErrorAfterTheFirstRowsKeepsThePartSurface) {
    Bytes pixels(64 * 64 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 13);
    std::string jpeg = files_test::makeJpeg(64, 64, 3, pixels, 90);
    // A second frame header in the middle of the scan data: libjpeg stops the
    // scan there and fails when it reads on.
    std::string broken = jpeg.substr(0, jpeg.size() * 3 / 4) + std::string("\xFF\xC0\x00\x11", 4) +
                         jpeg.substr(jpeg.size() * 3 / 4);
    Decoded decoded;
    decodeJpeg(broken, &decoded);
    EXPECT_FALSE(decoded.ok);
    ASSERT_NE(decoded.surface, nullptr);
    EXPECT_EQ(decoded.surface->w, 64);
    // decodeImage returns just a pointer, so the failure does not show: the caller gets the partly
    // decoded picture and owns it.
    SDL_Surface* viaDecode =
        decodeImage(reinterpret_cast<const unsigned char*>(broken.data()), broken.size());
    ASSERT_NE(viaDecode, nullptr);
    EXPECT_EQ(viaDecode->h, 64);
    SDL_FreeSurface(viaDecode);
}

// The counterpart of the part surface above: when nothing usable was decoded, the result is false
// and the surface stays null.
TEST(ImageDecoders, RefuseDamagedOrEmptyBlocksWithoutASurface) {
    std::string png = files_test::solidPng(40, 40, 9, 8, 7);
    std::string corrupt = png;
    corrupt[png.size() / 2] ^= 0x55;  // a CRC no longer matches
    std::string jpeg = files_test::solidJpeg(8, 8, 1, 2, 3);
    // The frame header of a 16 by 16 picture rewritten to say 60000 by 60000;
    // the data ends long before, so every row would be made up.
    std::string hugeJpeg = files_test::solidJpeg(16, 16, 1, 2, 3);
    size_t frame = hugeJpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // After the marker come two bytes of segment length and one of precision, so the size starts
    // at offset 5, height first. 0xEA60 is 60000.
    hugeJpeg.replace(frame + 5, 4, "\xEA\x60\xEA\x60");
    struct Case {
        const char* label;
        void (*decode)(const std::string&, Decoded*);
        std::string bytes;
    };
    // The cut of 12 bytes removes exactly the end chunk: four of length, four of type, no body and
    // four of checksum. The cut to 8 leaves the signature alone.
    const Case cases[] = {
        {"png cut in the image data", decodePng, png.substr(0, png.size() / 2)},
        {"png cut before the end chunk", decodePng, png.substr(0, png.size() - 12)},
        {"png signature only", decodePng, png.substr(0, 8)},
        {"png corrupted", decodePng, corrupt},
        {"png empty", decodePng, ""},
        {"jpeg empty", decodeJpeg, ""},
        {"jpeg start marker only", decodeJpeg, jpeg.substr(0, 2)},
        {"not a jpeg", decodeJpeg, std::string(100, 'q')},
        {"png wider than a surface row", decodePng, files_test::solidPng(20000, 1, 1, 2, 3)},
        {"jpeg wider than a surface row", decodeJpeg, files_test::solidJpeg(17000, 8, 1, 2, 3)},
        {"jpeg claiming a huge size", decodeJpeg, hugeJpeg},
    };
    for (const Case& c : cases) {
        Decoded decoded;
        c.decode(c.bytes, &decoded);
        EXPECT_FALSE(decoded.ok) << c.label;
        EXPECT_EQ(decoded.surface, nullptr) << c.label;
    }
}

// A PNG chunk: length, type, body and checksum.
std::string pngChunk(const std::string& type, const std::string& body,
                     uint32_t statedLength = UINT32_MAX) {
    std::string out;
    files_test::putWord(&out, 0);  // replaced below, big-endian
    // UINT32_MAX means "use the real size". Any other value is written as given while body and
    // checksum stay as they are, so a chunk can state more bytes than it has.
    const uint32_t length = statedLength == UINT32_MAX ? body.size() : statedLength;
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(length >> (24 - 8 * i));
    // A PNG checksum covers the type and the body but not the length.
    const std::string covered = type + body;
    out += covered;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(covered.data()), static_cast<uInt>(covered.size()));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(crc >> (24 - 8 * i)));
    return out;
}

// The PNG with its header chunk rewritten to claim another size.
std::string pngClaiming(const std::string& png, uint32_t width, uint32_t height) {
    // The header body starts at 16, after 8 bytes of signature, 4 of length and 4 of type, and is
    // 13 bytes long. Width takes its first four bytes and height the next four.
    std::string body = png.substr(16, 13);
    for (int i = 0; i < 4; ++i) {
        body[i] = static_cast<char>(width >> (24 - 8 * i));
        body[4 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // The header chunk ends at 8 + 4 + 4 + 13 + 4 = 33. Building it anew gives it a matching
    // checksum, so a refusal comes from the size and not from a damaged chunk.
    return png.substr(0, 8) + pngChunk("IHDR", body) + png.substr(33);
}

// The JPEG with its frame header rewritten to claim another size.
std::string jpegClaiming(std::string jpeg, int width, int height) {
    const size_t frame = jpeg.find("\xFF\xC0");
    // Without a baseline frame header there is nothing to rewrite. The empty string then fails to
    // decode, so a test that expects success notices.
    if (frame == std::string::npos)
        return "";
    // JPEG stores height before width, high byte first: 4097 is 0x1001 and becomes 0x10, 0x01.
    const char size[] = {static_cast<char>(height >> 8), static_cast<char>(height),
                         static_cast<char>(width >> 8), static_cast<char>(width)};
    // The count of 4 is needed because the bytes may include zeros: 2048 is 0x0800, and a plain C
    // string would end there.
    jpeg.replace(frame + 5, 4, size, 4);
    return jpeg;
}

// This is the highest use of the process so far and never falls, so the difference of two readings
// shows only growth beyond the earlier peak. Linux counts it in kilobytes.
long peakMemoryKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(LoadPng, TextChunksAreSkippedUnread) {
    const std::string png = files_test::solidPng(8, 8, 40, 50, 60);
    // The first 33 bytes are the signature and the header chunk. Text goes right behind them,
    // before the image data.
    const std::string afterHeader = png.substr(0, 33), rest = png.substr(33);
    Decoded plain;
    decodePng(png, &plain);
    ASSERT_TRUE(plain.ok);
    // Whole text chunks of each kind change nothing.
    const std::string texts[] = {
        pngChunk("tEXt", std::string("Title\0Quorvel", 13)),
        pngChunk("zTXt", std::string("Note\0\0\x78\x9c\x03\0\0\0\0\x01", 14)),
        pngChunk("iTXt", std::string("Author\0\0\0\0\0Dorrowby", 19))};
    // The bodies contain zero bytes, hence the explicit lengths where they are built.
    for (const std::string& text : texts) {
        Decoded decoded;
        decodePng(afterHeader + text + rest, &decoded);
        ASSERT_TRUE(decoded.ok) << text.substr(4, 4);
        EXPECT_EQ(files_test::pixelBytes(decoded.surface), files_test::pixelBytes(plain.surface));
    }
    // 44 bytes whose text chunk claims 2 GB: refused without making room
    // for the text.
    const long before = peakMemoryKilobytes();
    for (const char* type : {"tEXt", "zTXt", "iTXt"}) {
        // Keeps 4 bytes of length, 4 of type and the 3 of "abc"; with the 33 before them that
        // makes 44.
        const std::string bytes = afterHeader + pngChunk(type, "abc", 0x7fffffff).substr(0, 11);
        ASSERT_EQ(bytes.size(), 44u);
        Decoded decoded;
        decodePng(bytes, &decoded);
        EXPECT_FALSE(decoded.ok) << type;
        EXPECT_EQ(decoded.surface, nullptr) << type;
    }
    // The limit is 256 MiB, an eighth of the 2 GB stated, which leaves room for the ordinary needs
    // of decoding.
    EXPECT_LT(peakMemoryKilobytes() - before, 256 * 1024) << "kilobytes taken for a text chunk";
}

// A w by h RGBA PNG whose one deflate stream holds the rows and then
// `excess` zero bytes more, cut into image data chunks of chunkBytes.
std::string pngRunningOn(int w, int h, size_t excess, size_t chunkBytes) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');  // no filter
        for (int x = 0; x < w; ++x)
            raw += {static_cast<char>(x * 7), static_cast<char>(y * 11), static_cast<char>(x ^ y),
                    static_cast<char>(255)};
    }
    z_stream z{};
    // Level 9 and a 15-bit window in zlib format. Z_RLE looks for runs of one byte only, which is
    // quick and suits the long stretch of zeros.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_RLE), Z_OK);
    std::string stream;
    std::vector<unsigned char> out(1 << 16);
    // Appends the compressed form of bytes to the one stream. A full output buffer means deflate
    // may hold more, so it is called until some room is left over. By then the input is used up,
    // which matters because callers pass temporaries that are gone after the call.
    auto feed = [&](const std::string& bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = static_cast<uInt>(bytes.size());
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            stream.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    feed(raw, Z_NO_FLUSH);
    const std::string zeros(1 << 20, '\0');
    // Feeds the zeros in pieces of at most 1 MiB so that 256 MiB need not be held at once. An
    // excess of 100 makes one piece of 100 bytes, and 0 makes none.
    for (size_t left = excess; left > 0; left -= std::min(left, zeros.size()))
        feed(zeros.substr(0, std::min(left, zeros.size())), Z_NO_FLUSH);
    // Deflate may keep data back until told to finish; without this call the stream would lack its
    // end and its checksum.
    feed(std::string(), Z_FINISH);
    deflateEnd(&z);

    std::string header;
    for (uint32_t word : {static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        for (int i = 0; i < 4; ++i)
            header.push_back(static_cast<char>(word >> (24 - 8 * i)));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    std::string png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header);
    // The last piece may be shorter, and a chunkBytes above the stream's length gives a single
    // chunk.
    for (size_t at = 0; at < stream.size(); at += chunkBytes)
        png += pngChunk("IDAT", stream.substr(at, chunkBytes));
    return png + pngChunk("IEND", "");
}

// Puts size and pixels in one string, so that one comparison covers both and pictures of equal
// byte count but different shape still differ.
std::string pixelsOf(const DecodedImage& image) {
    return std::to_string(image.width) + "x" + std::to_string(image.height) + " " +
           std::string(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
}

TEST(LoadPng, ImageDataRunningOnPastTheRowsIsReadNoFurther) {
    const std::string intact = pngRunningOn(64, 48, 0, 1 << 20);
    DecodedImage plain;
    size_t plainRead = 0;
    ASSERT_TRUE(decodePNG(reinterpret_cast<const unsigned char*>(intact.data()), intact.size(),
                          &plain, &plainRead));
    // An intact file is read to its last byte, so the decoder does check the end chunk when
    // nothing surplus stands before it.
    EXPECT_EQ(plainRead, intact.size());
    // What may be read past the intact picture's bytes: libpng's read-ahead
    // of image data and what checking the end takes. Inflating never gives
    // more than 1032 bytes a byte read, so this bounds the work too.
    const size_t kBound = intact.size() + (32 << 10);
    struct Case {
        const char* label;
        size_t excess;      // zero bytes inflated past the rows
        size_t chunkBytes;  // of each image data chunk
    } cases[] = {
        {"a few bytes", 100, 1 << 20},
        {"256 MiB in one chunk", size_t{256} << 20, size_t{1} << 30},
        {"256 MiB in 8 KiB chunks", size_t{256} << 20, 8 << 10},
        {"256 MiB in 100-byte chunks", size_t{256} << 20, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string bomb = pngRunningOn(64, 48, c.excess, c.chunkBytes);
        DecodedImage image;
        size_t read = 0;
        // Surplus data is not an error: the picture is accepted and its pixels equal those of the
        // intact file.
        EXPECT_TRUE(decodePNG(reinterpret_cast<const unsigned char*>(bomb.data()), bomb.size(),
                              &image, &read));
        EXPECT_EQ(pixelsOf(image), pixelsOf(plain));
        EXPECT_LE(read, kBound);
        // Makes sure the bound can tell stopping from reading on. 256 MiB is 268435456 bytes,
        // which at 1032 to one still takes over 260000 bytes of file, while the bound is the small
        // intact file plus 32768. The case of 100 bytes is too short for this check.
        if (c.excess > (1 << 20)) {
            EXPECT_GT(bomb.size(), kBound + (128 << 10)) << "the excess must be worth reading";
        }
    }
}

TEST(ImageDecoders, ClaimedSizeIsBoundedByPixelCount) {
    // The largest picture the content has decodes; a header claiming more
    // than the limit is refused before anything is made for it.
    {
        Decoded png, jpeg;
        decodePng(files_test::solidPng(640, 5120, 1, 2, 3), &png);
        decodeJpeg(files_test::solidJpeg(640, 5120, 1, 2, 3), &jpeg);
        EXPECT_TRUE(png.ok);
        EXPECT_TRUE(jpeg.ok);
    }
    struct Case {
        int width, height;
    };
    // 4096 * 2048 is 8388608 pixels. 4097 by 2048 has 8390656 and is just over, either way round.
    // 3000 by 3000 has 9000000 with neither side above 4096, so it is the product that counts and
    // not a side.
    const Case tooLarge[] = {{4097, 2048}, {2048, 4097}, {16383, 16383}, {3000, 3000}};
    const std::string png = files_test::solidPng(16, 16, 1, 2, 3);
    const std::string jpeg = files_test::solidJpeg(16, 16, 1, 2, 3);
    for (const Case& c : tooLarge) {
        Decoded fromPng, fromJpeg;
        // Only the header differs from a small file that decodes, so the stated size alone has to
        // cause the refusal.
        decodePng(pngClaiming(png, c.width, c.height), &fromPng);
        decodeJpeg(jpegClaiming(jpeg, c.width, c.height), &fromJpeg);
        for (const Decoded* d : {&fromPng, &fromJpeg}) {
            EXPECT_FALSE(d->ok) << c.width << "x" << c.height;
            EXPECT_EQ(d->surface, nullptr) << c.width << "x" << c.height;
        }
    }
}

TEST(LoadJpeg, RowsAfterTheDataEndedAreNotMadeUp) {
    // A small file claiming the largest accepted size: the picture comes
    // back, the rows its data covers decoded, the rest left black rather
    // than decoded from nothing.
    const std::string claims =
        jpegClaiming(files_test::solidJpeg(16, 16, 200, 200, 200), 4096, 2048);
    Decoded decoded;
    decodeJpeg(claims, &decoded);
    ASSERT_TRUE(decoded.ok);
    ASSERT_NE(decoded.surface, nullptr);
    EXPECT_EQ(decoded.surface->w, 4096);
    EXPECT_EQ(decoded.surface->h, 2048);
    const Bytes pixels = files_test::pixelBytes(decoded.surface);
    const size_t row = 4096 * 3;
    // The source is gray 200, so a pixel that is not black shows that the data present was
    // decoded.
    EXPECT_NE(Bytes(pixels.begin(), pixels.begin() + 3), (Bytes{0, 0, 0})) << "first row";
    EXPECT_EQ(Bytes(pixels.end() - row, pixels.end()), Bytes(row, 0)) << "last row";
}

TEST(WritePng, RoundTripsAThirtyTwoBitSurface) {
    files_test::ScratchFolder folder;
    SDL_Surface* surface = SDL_CreateRGBSurface(0, 2, 2, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    ASSERT_NE(surface, nullptr);
    // Blue, green, red, alpha for each pixel. The second has alpha 0 and the colour 50, 60, 70,
    // which must survive: colours are neither multiplied by alpha nor cleared.
    const Bytes pixels = {1, 2, 3, 4, 50, 60, 70, 0, 200, 201, 202, 255, 9, 8, 7, 128};
    for (int y = 0; y < 2; ++y) {
        // Copies row by row because the pitch may be larger than the 8 bytes of two pixels.
        std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                    &pixels[y * 8], 8);
    }
    std::string path = folder.file("sig01.png");
    // The path already holds something that is not a PNG, so decoding it later proves the write
    // replaced it.
    files_test::writeFile(path, "old contents");
    ASSERT_TRUE(writePNG(path.c_str(), surface));
    Decoded decoded;
    decodePng(files_test::readFile(path), &decoded);
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.hasAlpha);
    EXPECT_EQ(files_test::pixelBytes(decoded.surface), pixels);
    SDL_FreeSurface(surface);
}

TEST(WritePng, ConvertsOtherLayoutsAndKeepsOldFilesOnFailure) {
    files_test::ScratchFolder folder;
    SDL_Surface* rgb = SDL_CreateRGBSurface(0, 2, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(rgb, nullptr);
    const Bytes pixels = {10, 20, 30, 40, 50, 60};
    std::memcpy(rgb->pixels, pixels.data(), pixels.size());
    std::string path = folder.file("rgb.png");
    ASSERT_TRUE(writePNG(path.c_str(), rgb));
    Decoded decoded;
    decodePng(files_test::readFile(path), &decoded);
    ASSERT_TRUE(decoded.ok);
    // The 24-bit surface has no alpha, so the file is written with 255 for each pixel.
    EXPECT_EQ(files_test::pixelBytes(decoded.surface), (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));

    // The hook runs just before the new file takes the old one's place, and returning false makes
    // the write fail at that point.
    platform::setBeforeReplaceHook([](const std::string&) { return false; });
    EXPECT_FALSE(writePNG(path.c_str(), rgb));
    // The hook is shared by the whole process; left in place it would make later writes fail too.
    platform::setBeforeReplaceHook(nullptr);
    Decoded again;
    decodePng(files_test::readFile(path), &again);
    EXPECT_TRUE(again.ok);

    // A missing folder is a failure and is not created: the entry count below would include it.
    EXPECT_FALSE(writePNG(folder.file("no/such/folder/x.png").c_str(), rgb));
    EXPECT_FALSE(writePNG(path.c_str(), nullptr));
    EXPECT_FALSE(writePNG(nullptr, rgb));
    SDL_FreeSurface(rgb);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
}
