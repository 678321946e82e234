#include "platform/movie/still_picture.h"

#include "platform/jpeg_decoder.h"

namespace platform::movie {

bool decodeJpeg(const std::vector<uint8_t>& bytes, StillPicture& out) {
    // Rows go into the picture's pixels, made when decoding starts.
    class IntoPicture final : public JpegRows {
    public:
        explicit IntoPicture(StillPicture& picture) : picture_(picture) {}
        bool begin(int width, int height) override {
            picture_.width = width;
            picture_.height = height;
            picture_.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
            return true;
        }
        void row(int y, const unsigned char* rgb) override {
            uint32_t* line = picture_.pixels.data() + static_cast<size_t>(y) * picture_.width;
            for (int x = 0; x < picture_.width; ++x)
                line[x] = static_cast<uint32_t>(rgb[x * 3]) << 16 |
                          static_cast<uint32_t>(rgb[x * 3 + 1]) << 8 | rgb[x * 3 + 2];
        }

    private:
        StillPicture& picture_;
    };
    out = StillPicture();
    IntoPicture rows(out);
    const long largestPixelCount = static_cast<long>(kMaxPictureSide) * kMaxPictureSide;
    // Only what starts like a JPEG is tried: any other file stays black
    // without a word from the decoder.
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (!jpeg || !platform::decodeJpeg(bytes.data(), bytes.size(), kMaxPictureSide,
                                       largestPixelCount, rows)) {
        // Only a whole picture is shown.
        out = StillPicture();
        return false;
    }
    return true;
}

}  // namespace platform::movie
