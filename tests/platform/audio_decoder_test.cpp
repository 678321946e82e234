// Samples decoded from WAV and Ogg Vorbis bytes, and bytes that are not one.
#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_decoder.h"
#include "platform/random.h"
#include "tests/support/sound_test_support.h"

namespace {

using platform::PcmSample;
using soundtest::makeWav;

// Builds sounds in memory from a known sine, decodes them with platform::decodeSample and compares
// the samples with that sine, then damages the bytes and expects a refusal. The value for a frame
// and channel comes from wave, which feeds both encoders and the expected results, so no sound
// files are needed. WAV damage is a plain overwrite through patched. Ogg pages carry a checksum,
// so edits there go through editedPage, which seals the page again. The tone stays within 9000
// either way, and each channel has its own phase, so swapped channels would show.
int wave(int frame, int channel) {
    return static_cast<int>(9000 * std::sin(frame * 0.05 + channel));
}

// Encodes a sine tone as Ogg Vorbis with libvorbisenc.
std::string makeOgg(int frames, int channels, int rate) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    // An encoder that refuses the settings leaves the string empty, which the callers that need a
    // stream check for before decoding.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0)
        return out;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    ogg_page page;
    // Captures page by reference, so it copies out whichever page libogg filled last and must run
    // before the next flush or pageout call.
    auto appendPage = [&] {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing here forces the three header packets out, so that audio begins on a page of its
    // own, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page))
        appendPage();

    // The encoder takes planar floats, one array per channel, in the range -1 to 1, hence the
    // division by 32768.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            buffer[c][f] = wave(f, c) / 32768.0f;
    vorbis_analysis_wrote(&dsp, frames);
    // A count of zero marks the end of the stream. Without it the encoder would hold back the last
    // blocks, and the last page would not state the exact length.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    // Each block is analysed, handed to the bitrate manager and fetched back as packets. Pageout
    // gives a page only once enough packets have gathered, so the inner loop may well run zero
    // times.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page))
                appendPage();
        }
    }
    // Writes out whatever pageout was still holding.
    while (ogg_stream_flush(&stream, &page))
        appendPage();
    // Teardown runs in reverse order of setup. The info goes last because the encoder state refers
    // to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

TEST(SampleDecoding, WavFramesArriveAsSixteenBit) {
    struct Case {
        int channels, rate, bits;
    };
    // Covers both sample widths in mono and in stereo, each with a different rate.
    const Case cases[] = {{1, 22050, 16}, {2, 44100, 16}, {1, 11025, 8}, {2, 8000, 8}};
    for (const Case& c : cases) {
        const int frames = 300;
        const std::string bytes = makeWav(frames, c.channels, c.rate, c.bits, wave);
        PcmSample pcm;
        ASSERT_TRUE(platform::decodeSample(bytes.data(), bytes.size(), &pcm))
            << c.channels << "ch " << c.bits;
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.frequency, c.rate);
        ASSERT_EQ(pcm.frames(), static_cast<size_t>(frames));
        // Samples are interleaved, so frame f of channel ch sits at f * channels + ch. For 8 bits,
        // wave(10, 0) is 4314, and 4314 >> 8 is 16, so 4096 is expected.
        for (int f = 0; f < frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch) {
                // 8-bit samples keep their top byte only.
                const int expected = c.bits == 8 ? (wave(f, ch) >> 8) * 256 : wave(f, ch);
                ASSERT_EQ(pcm.data[f * c.channels + ch], expected) << "frame " << f;
            }
    }
}

TEST(SampleDecoding, MixerTakesTheFileRateAsDefaultFrequency) {
    platform::Mixer mixer;
    const std::string bytes = makeWav(100, 1, 16000, 16, wave);
    const platform::SampleHandle sample = mixer.loadSample(bytes.data(), bytes.size());
    // Handle 0 stands for a failed load.
    ASSERT_NE(sample, 0);
    EXPECT_EQ(mixer.sampleDefaultFrequency(sample), 16000);
}

// Writes a 32-bit little-endian value into the bytes at the offset.
std::string patched(std::string bytes, size_t at, uint32_t value, int width = 4) {
    // Low byte first: 100000 is 0x186a0 and is stored as a0 86 01 00. A width of 2 keeps the
    // neighbouring field intact. All the bytes written must already exist in the string, which is
    // a copy, so the caller's original stays as it was.
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

TEST(SampleDecoding, DamagedWavIsAFailedLoad) {
    const std::string good = makeWav(200, 1, 22050, 16, wave);
    // Offsets of the canonical header: 20 format tag, 22 channels, 24 rate,
    // 32 block align, 34 bits, 40 data size.
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each entry spoils one aspect of a file that would otherwise load. The size near 4 GB is
    // there for overflow: 0xfffffff0 plus the data offset 44 wraps to 28 in 32 bits, so a bounds
    // check done that way would accept it.
    const Case cases[] = {
        {"float format", patched(good, 20, 3, 2)},
        {"no channels", patched(good, 22, 0, 2)},
        {"six channels", patched(good, 22, 6, 2)},
        {"rate 0", patched(good, 24, 0)},
        {"twelve bits", patched(good, 34, 12, 2)},
        {"block align wrong", patched(good, 32, 7, 2)},
        {"data longer than the file", patched(good, 40, 100000)},
        {"data size near 4 GB", patched(good, 40, 0xfffffff0u)},
        {"format chunk huge", patched(good, 16, 0x7ffffff0)},
        {"empty data", patched(good.substr(0, 44), 40, 0)},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"header only", good.substr(0, 12)},
        {"cut in the format chunk", good.substr(0, 30)},
        {"nothing", ""},
        {"text", "hello, this is not a sound file at all"},
    };
    for (const Case& c : cases) {
        PcmSample pcm;
        EXPECT_FALSE(platform::decodeSample(c.bytes.data(), c.bytes.size(), &pcm)) << c.what;
        // The same bytes also go through the mixer, which must report the failure as handle 0.
        platform::Mixer mixer;
        EXPECT_EQ(mixer.loadSample(c.bytes.data(), c.bytes.size()), 0) << c.what;
    }
}

TEST(SampleDecoding, EveryCutOrFlippedByteIsSafe) {
    // Whatever the bytes, a load gives a sample or none; it never reads
    // outside them (the sanitizer build checks that).
    const std::string sources[] = {makeWav(64, 2, 22050, 16, wave), makeOgg(2000, 1, 22050)};
    // A fixed seed makes the damaged bytes the same on each run, so a failure can be repeated.
    platform::seedRandom(99);
    for (const std::string& good : sources) {
        ASSERT_FALSE(good.empty());
        // Starts with empty input and stops short of the whole file. Sources over 400 bytes are
        // cut at every 37th byte to keep the run short, smaller ones at every byte.
        for (size_t cut = 0; cut<good.size(); cut += good.size()> 400 ? 37 : 1) {
            const std::string bytes = good.substr(0, cut);
            PcmSample pcm;
            if (platform::decodeSample(bytes.data(), bytes.size(), &pcm)) {
                EXPECT_GT(pcm.frames(), 0u);
                // Data must hold whole frames only, with no partial frame left from a cut.
                EXPECT_EQ(pcm.data.size(), pcm.frames() * pcm.channels);
            }
        }
        for (int round = 0; round < 200; ++round) {
            std::string bytes = good;
            // The XOR mask is 1 to 255 and not 0, so the chosen byte does change. In an Ogg page
            // this mostly exercises the checksum, since libogg drops a page whose checksum fails.
            bytes[platform::nextRandom() % bytes.size()] ^=
                static_cast<char>(1 + platform::nextRandom() % 255);
            PcmSample pcm;
            if (platform::decodeSample(bytes.data(), bytes.size(), &pcm)) {
                EXPECT_GT(pcm.frames(), 0u);
            }
        }
    }
}

TEST(SampleDecoding, OggVorbisDecodesToTheEncodedTone) {
    struct Case {
        int frames, channels, rate;
    };
    const Case cases[] = {{22050, 1, 22050}, {8000, 2, 44100}};
    for (const Case& c : cases) {
        const std::string bytes = makeOgg(c.frames, c.channels, c.rate);
        ASSERT_FALSE(bytes.empty());
        PcmSample pcm;
        ASSERT_TRUE(platform::decodeSample(bytes.data(), bytes.size(), &pcm));
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.frequency, c.rate);
        // The count is exact although Vorbis works in blocks, because the last page's end position
        // tells the decoder how much of the final block to trim.
        EXPECT_EQ(pcm.frames(), static_cast<size_t>(c.frames));
        // Lossy, but the tone is still there: compare against the source.
        double error = 0, signal = 0;
        for (int f = 0; f < c.frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch) {
                const double d = pcm.data[f * c.channels + ch] - wave(f, ch);
                error += d * d;
                signal += static_cast<double>(wave(f, ch)) * wave(f, ch);
            }
        // Both sums are of squares, so 1 percent of the energy means an RMS error below a tenth of
        // the tone's RMS level.
        EXPECT_LT(error, signal * 0.01);
    }
}

// The offsets of the pages of an Ogg stream.
std::vector<size_t> oggPages(const std::string& ogg) {
    std::vector<size_t> pages;
    size_t at = 0;
    // A page is 27 fixed bytes, a table of segment lengths whose count is byte 26, and the body
    // those lengths add up to. With one segment of 30 bytes the next page starts 27 + 1 + 30 = 58
    // bytes on. The table is read as it stands, so this expects an intact stream such as makeOgg
    // returns.
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        // Goes through uint8_t because char may be signed, and 200 would then read as -56.
        const size_t segments = static_cast<uint8_t>(ogg[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += static_cast<uint8_t>(ogg[at + 27 + i]);
        pages.push_back(at);
        at += 27 + segments + body;
    }
    return pages;
}

// Lets edit change one page (its header and body bytes), then seals the
// page with a fresh checksum so that libogg takes it.
std::string editedPage(std::string ogg, size_t at,
                       const std::function<void(uint8_t* header, uint8_t* body)>& edit) {
    auto* header = reinterpret_cast<uint8_t*>(&ogg[at]);
    const size_t headerLength = 27 + header[26];
    size_t bodyLength = 0;
    for (size_t i = 0; i < header[26]; ++i)
        bodyLength += header[27 + i];
    // The lengths are measured before the edit, so edit may change values but not the segment
    // count or table. The offset given must be the start of a page.
    edit(header, header + headerLength);
    ogg_page page{header, static_cast<long>(headerLength), header + headerLength,
                  static_cast<long>(bodyLength)};
    // Must come after the edit, as the checksum covers header and body. The page only points into
    // the string, so the new checksum lands in the bytes returned.
    ogg_page_checksum_set(&page);
    return ogg;
}

void putLe64(uint8_t* at, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(SampleDecoding, OggStatedLengthIsOnlyAHint) {
    // The stated length comes from the last page's granule position; a
    // damaged one must not size the sample (it once aborted the game).
    const int frames = 4000;
    const std::string good = makeOgg(frames, 2, 22050);
    const std::vector<size_t> pages = oggPages(good);
    // With two or more pages, the last one is not the page with the identification header, so only
    // the stated length is damaged.
    ASSERT_GE(pages.size(), 2u);
    // Two lengths are near the limit of a signed 64-bit number. The third, 4 million frames, could
    // be allocated without trouble, so only the frame count below shows that it was not believed.
    const uint64_t granules[] = {5000000000000000000ull, 0x7fffffffffffffffull,
                                 static_cast<uint64_t>(frames) * 1000};
    for (uint64_t granule : granules) {
        // The granule position is the 8-byte field at offset 6 of the page header.
        const std::string bytes = editedPage(
            good, pages.back(), [&](uint8_t* header, uint8_t*) { putLe64(header + 6, granule); });
        PcmSample pcm;
        // Stays false if decoding throws, so the frame counts are then not looked at.
        bool decoded = false;
        EXPECT_NO_THROW(decoded = platform::decodeSample(bytes.data(), bytes.size(), &pcm))
            << granule;
        // The frames the packets really hold, or none. (Without a true end
        // position the last block's tail is no longer trimmed: at most one
        // long block more.)
        if (decoded) {
            EXPECT_GE(pcm.frames(), static_cast<size_t>(frames)) << granule;
            EXPECT_LE(pcm.frames(), static_cast<size_t>(frames) + 2048) << granule;
        }
    }
}

TEST(SampleDecoding, OggSampleRateIsBoundedLikeWav) {
    // The identification header (first page) holds the rate at byte 12 of
    // its packet.
    struct Case {
        uint32_t rate;
        bool loads;
    };
    // The limit itself loads and one more is refused. The last value would be -1 if it were read
    // as a signed int.
    const Case cases[] = {{8000, true},
                          {platform::kMaxSampleRate, true},
                          {platform::kMaxSampleRate + 1, false},
                          {0x7fffffffu, false},
                          {0xffffffffu, false}};
    const std::string good = makeOgg(2000, 1, 22050);
    for (const Case& c : cases) {
        const std::string bytes = editedPage(good, 0, [&](uint8_t*, uint8_t* body) {
            // Byte 12 follows the packet type (1), "vorbis" (6), the version (4) and the channel
            // count (1). The packet opens the first page, so body offsets are packet offsets.
            for (int i = 0; i < 4; ++i)
                body[12 + i] = static_cast<uint8_t>(c.rate >> (8 * i));
        });
        PcmSample pcm;
        EXPECT_EQ(c.loads, platform::decodeSample(bytes.data(), bytes.size(), &pcm)) << c.rate;
        if (c.loads) {
            EXPECT_EQ(pcm.frequency, static_cast<int>(c.rate));
        }
        // Only the rate field changes. The byte rate keeps its value for 22050 Hz, so the cases
        // that load also show that the two need not agree.
        const std::string wav = patched(makeWav(100, 1, 22050, 16, wave), 24, c.rate);
        EXPECT_EQ(c.loads, platform::decodeSample(wav.data(), wav.size(), &pcm)) << c.rate;
    }
}

// A chunk of a RIFF file: the id, its size and the body.
std::string chunk(const char* id, const std::string& body) {
    // The size counts the body alone, not the 8 bytes of id and size. No pad byte is added after
    // an odd body; a case that wants one appends it itself.
    std::string out(id, 4);
    soundtest::putLe(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

// A format chunk's body: tag, channels, rate, byte rate, block align, bits.
std::string formatBody(int tag, int channels, int rate, int bits) {
    std::string body;
    soundtest::putLe(body, tag, 2);
    soundtest::putLe(body, channels, 2);
    soundtest::putLe(body, rate, 4);
    // For 16-bit mono at 22050 Hz this is 44100 bytes a second, and the block align below is 2.
    soundtest::putLe(body, rate * channels * bits / 8, 4);
    soundtest::putLe(body, channels * bits / 8, 2);
    soundtest::putLe(body, bits, 2);
    return body;
}

TEST(SampleDecoding, WavFormatIsTheOneChunkSdlReads) {
    // SDL skips "fact" and "LIST" chunks, takes the next as the format and
    // decodes with it; the check must look at that same chunk.
    const std::string frames = makeWav(100, 1, 22050, 16, wave).substr(44);
    const std::string plain = chunk("fmt ", formatBody(1, 1, 22050, 16));
    const std::string data = chunk("data", frames);
    struct Case {
        const char* what;
        std::string chunks;
        bool loads;
    };
    const Case cases[] = {
        {"plain", plain + data, true},
        {"fact and LIST first", chunk("fact", "abcd") + chunk("LIST", "INFOxx") + plain + data,
         true},
        {"other chunk between format and data", plain + chunk("junk", "1234") + data, true},
        {"ADPCM format, then a plain one", chunk("fmt ", formatBody(2, 1, 22050, 4)) + plain + data,
         false},
        {"plain format, then ADPCM", plain + chunk("fmt ", formatBody(2, 1, 22050, 4)) + data,
         false},
        {"two plain formats", plain + plain + data, false},
        {"16 channels after a plain format",
         plain + chunk("fmt ", formatBody(1, 16, 22050, 16)) + data, false},
        {"other chunk before the format", chunk("junk", "1234") + plain + data, false},
        // SDL reads no pad byte after an odd chunk, so it cannot find the
        // format behind one.
        {"odd LIST with its pad byte", chunk("LIST", "INFOx") + std::string(1, '\0') + plain + data,
         false},
        {"data before the format", data + plain, false},
    };
    for (const Case& c : cases) {
        std::string bytes = "RIFF";
        // The RIFF size counts "WAVE" and the chunks but not the 8 bytes before them. The plain
        // case has 24 + 208 bytes of chunks, so it states 236.
        soundtest::putLe(bytes, static_cast<uint32_t>(4 + c.chunks.size()), 4);
        bytes += "WAVE" + c.chunks;
        PcmSample pcm;
        EXPECT_EQ(c.loads, platform::decodeSample(bytes.data(), bytes.size(), &pcm)) << c.what;
        if (c.loads) {
            EXPECT_EQ(pcm.channels, 1) << c.what;
            EXPECT_EQ(pcm.frames(), 100u) << c.what;
        }
    }
}

TEST(SampleDecoding, OggSignatureWithoutAStreamIsAFailedLoad) {
    const std::string garbage = "OggS" + std::string(500, '\x5a');
    PcmSample pcm;
    EXPECT_FALSE(platform::decodeSample(garbage.data(), garbage.size(), &pcm));
    // The first 200 bytes hold the identification header, but the codebook header is far longer
    // than that, so the decoder never gets the three headers it needs.
    const std::string headersOnly = makeOgg(2000, 1, 22050).substr(0, 200);
    EXPECT_FALSE(platform::decodeSample(headersOnly.data(), headersOnly.size(), &pcm));
}

}  // namespace
