/*
 * Checks the movie layer from raw bytes up to the control: reading the SWF header, turning a frame
 * rate into a timer interval, loading files through the control, and decoding JPEG pictures.
 * Nearly all inputs are generated in the tests, and the broken ones are made by altering a valid
 * one, so the altered bytes explain the result. Failure has to leave a definite state: no frames
 * and not playing for the control, an empty picture for the decoder.
 */
#include "platform/movie/movie_control.h"
#include "platform/movie/still_picture.h"
#include "platform/movie/swf_header.h"

#include "content/tools/art/swf_writer.h"
#include "tests/support/files_support.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

using namespace platform::movie;
using art::makeSwf;
using art::SwfSpec;

TEST(SwfHeader, ReadsUncompressedAndCompressedMovies) {
    for (bool compressed : {false, true}) {
        SwfSpec spec;
        spec.compressed = compressed;
        spec.frames = 24;
        spec.rgb = 0x12AB34;
        SwfHeader header;
        ASSERT_EQ(readSwfHeader(makeSwf(spec), header), SwfResult::kOk) << compressed;
        EXPECT_EQ(header.compressed, compressed);
        // The spec above does not set the stage or the rate, so these are the defaults of SwfSpec.
        EXPECT_EQ(header.stageWidth, 370);
        EXPECT_EQ(header.stageHeight, 205);
        EXPECT_DOUBLE_EQ(header.frameRate, 12.0);
        EXPECT_EQ(header.frameCount, 24);
        EXPECT_TRUE(header.hasBackground);
        EXPECT_EQ(header.background, 0x12AB34u);
    }
}

TEST(SwfHeader, RefusesWhatItCannotReadSafely) {
    std::vector<uint8_t> good = makeSwf(SwfSpec{});
    // Works on a copy, so the damage of one row does not carry over into the next.
    auto with = [&good](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<uint8_t> compressed = makeSwf([] {
        SwfSpec s;
        s.compressed = true;
        return s;
    }());
    std::vector<uint8_t> garbledZlib = compressed;
    // The first 8 bytes of a compressed SWF are stored plainly. Leaving them intact lets the
    // reader get as far as unpacking the body, where it must fail.
    for (size_t i = 8; i < garbledZlib.size(); ++i)
        garbledZlib[i] = 0xFF;
    // Bytes 4 to 7 hold the length, lowest byte first. A 3 in byte 4 makes this small file claim 3
    // bytes, less than its own header; 0x7F in byte 7 makes it claim over two billion.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        SwfResult expected;
    } cases[] = {
        {"LZMA movie", with(0, 'Z'), SwfResult::kUnsupported},
        {"picture", {0x89, 'P', 'N', 'G', 0, 0, 0, 0}, SwfResult::kNotSwf},
        {"empty", {}, SwfResult::kNotSwf},
        {"header cut short", {'F', 'W', 'S', 10, 30}, SwfResult::kDamaged},
        {"stage cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10),
         SwfResult::kDamaged},
        {"length below the header", with(4, 3), SwfResult::kDamaged},
        {"length over the limit", with(7, 0x7F), SwfResult::kDamaged},
        {"compressed body not zlib", garbledZlib, SwfResult::kDamaged},
    };
    for (const Case& c : cases) {
        SwfHeader header;
        EXPECT_EQ(readSwfHeader(c.bytes, header), c.expected) << c.name;
    }
    // A tag whose length runs past the data.
    std::vector<uint8_t> longTag = good;
    // Counted from the end: 2 bytes for the end tag, 24 frame tags of 2 bytes, and 5 for this tag,
    // 2 of header and 3 of colour. That is 55 bytes in all.
    size_t tagAt = good.size() - 2 - 24 * 2 - 5;  // the background tag
    // The low six bits of this byte are the tag length: 0x7E gives 62, while only 53 bytes follow
    // the tag header. The upper two bits stay as they were, so the tag type does not change.
    longTag[tagAt] = 0x7E;                        // background tag, 62 bytes long
    SwfHeader header;
    EXPECT_EQ(readSwfHeader(longTag, header), SwfResult::kDamaged);
}

// The interval is in whole milliseconds, rounded down: 1000 / 12 gives 83. A rate of 0 falls back
// to that same 83, and 5000 would give 0 but is raised to 1.
TEST(SwfHeader, FrameIntervalFromTheRate) {
    EXPECT_EQ(frameInterval(12), 83u);
    EXPECT_EQ(frameInterval(25), 40u);
    EXPECT_EQ(frameInterval(0), 83u);
    EXPECT_EQ(frameInterval(5000), 1u);
}

TEST(MovieControl, ReportsFramesOfAMovieAndOneStillFrameOfAPicture) {
    testsupport::ScratchFolder folder("movie");
    SwfSpec spec;
    spec.frames = 7;
    testsupport::writeFile(folder.path() + "/a.swf", art::swfBytes(spec));
    // Only the 8-byte PNG signature, so the single frame is reported without a picture that could
    // be decoded.
    testsupport::writeFile(folder.path() + "/b.png", "\x89PNG\r\n\x1a\n");
    std::vector<uint8_t> zws = makeSwf(spec);
    zws[0] = 'Z';
    testsupport::writeFile(folder.path() + "/c.swf", std::string(zws.begin(), zws.end()));
    struct Case {
        std::string file;
        int32_t frames;
        bool playing;
    } cases[] = {
        {"a.swf", 7, true},
        {"b.png", 1, true},
        {"c.swf", 0, false},
        {"missing.swf", 0, false},
    };
    for (const Case& c : cases) {
        platform::com::IShockwaveFlash* flash = nullptr;
        ASSERT_EQ(createMovieControl(platform::com::IID_IShockwaveFlash,
                                     reinterpret_cast<void**>(&flash)),
                  platform::com::S_OK);
        platform::com::Bstr path = platform::com::bstrFromUtf8(folder.path() + "/" + c.file);
        flash->put_Movie(path);
        // The caller keeps ownership of the string and may free it as soon as put_Movie returns.
        platform::com::sysFreeString(path);
        int32_t frames = -1;
        // Starts as the opposite of the expected value, so a call that writes nothing fails the
        // check.
        bool playing = !c.playing;
        flash->TotalFrames(&frames);
        flash->IsPlaying(&playing);
        EXPECT_EQ(frames, c.frames) << c.file;
        EXPECT_EQ(playing, c.playing) << c.file;
        // Also called for the files that did not load, where it must do no harm.
        flash->Stop();
        flash->IsPlaying(&playing);
        EXPECT_FALSE(playing);
        flash->Release();
    }
}

TEST(StillPicture, DecodesAJpegAndRefusesWhatIsNotOne) {
    // Left half red, right half blue, 16 by 8.
    std::vector<unsigned char> rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            rgb.insert(rgb.end(), {static_cast<unsigned char>(left ? 255 : 0), 0,
                                   static_cast<unsigned char>(left ? 0 : 255)});
        }
    const std::string jpeg = files_test::makeJpeg(16, 8, 3, rgb);
    StillPicture picture;
    ASSERT_TRUE(decodeJpeg(std::vector<uint8_t>(jpeg.begin(), jpeg.end()), picture));
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 8);
    ASSERT_EQ(picture.pixels.size(), 16u * 8u);
    // JPEG is lossy, so each colour channel may be off by up to 24.
    auto near = [](uint32_t pixel, uint32_t want) {
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((pixel >> shift) & 255);
            const int b = static_cast<int>((want >> shift) & 255);
            if (a - b > 24 || b - a > 24)
                return false;
        }
        return true;
    };
    // Pixels are stored row by row: 2 * 16 + 1 = 33 is row 2, column 1. Both samples lie well away
    // from the colour edge at column 8, where compression blurs most.
    EXPECT_TRUE(near(picture.pixels[2 * 16 + 1], 0xFF0000)) << std::hex << picture.pixels[33];
    EXPECT_TRUE(near(picture.pixels[5 * 16 + 14], 0x0000FF)) << std::hex << picture.pixels[94];

    // A cut file, a damaged one and a picture of another kind are refused
    // and leave nothing behind.
    const std::string png = files_test::solidPng(4, 4, 1, 2, 3);
    std::string damaged = jpeg;
    // Starts at byte 20, so the file still opens like a JPEG and the damage is met only during
    // decoding.
    for (size_t i = 20; i < damaged.size(); i += 7)
        damaged[i] = static_cast<char>(0xFF);
    for (const std::string& bad :
         {jpeg.substr(0, jpeg.size() / 3), damaged, png, std::string("\xFF\xD8\xFF", 3)}) {
        // A leftover value that the failed decode must reset to 0.
        picture.width = 1;
        EXPECT_FALSE(decodeJpeg(std::vector<uint8_t>(bad.begin(), bad.end()), picture));
        EXPECT_EQ(picture.width, 0);
        EXPECT_TRUE(picture.pixels.empty());
    }
}
