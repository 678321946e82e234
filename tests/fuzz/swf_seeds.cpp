// Writes small movies for the header reader's seed corpus into the folder
// given: plain and compressed, with and without a background colour, no
// frames, a stage of the largest size, and one whose first tag has the long
// length form.
#include <cstdio>
#include <string>
#include <vector>

#include "content/tools/art/swf_writer.h"

namespace {

bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// A movie without background and frames, given a long-form tag (a frame
// label of five bytes) and then the background tag before its end.
std::vector<uint8_t> withLongTag() {
    art::SwfSpec spec;
    spec.background = false;
    spec.frames = 0;
    std::vector<uint8_t> bytes = art::makeSwf(spec);
    bytes.resize(bytes.size() - 2);  // the end tag
    const uint8_t tail[] = {(43 << 6 | 0x3F) & 0xFF,
                            (43 << 6 | 0x3F) >> 8,
                            5,
                            0,
                            0,
                            0,
                            'i',
                            'n',
                            't',
                            'r',
                            'o',
                            (9 << 6 | 3) & 0xFF,
                            (9 << 6 | 3) >> 8,
                            0x12,
                            0x34,
                            0x56,
                            0,
                            0};
    bytes.insert(bytes.end(), tail, tail + sizeof tail);
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    art::SwfSpec plain;
    plain.frames = 3;
    art::SwfSpec compressed = plain;
    compressed.compressed = true;
    art::SwfSpec bare;
    bare.background = false;
    bare.frames = 0;
    art::SwfSpec wide;
    wide.width = 1638;  // the largest stage sixteen-bit fields hold
    wide.height = 1638;
    wide.frames = 1;
    wide.compressed = true;
    const bool ok = save(folder + "/plain.swf", art::makeSwf(plain)) &&
                    save(folder + "/compressed.swf", art::makeSwf(compressed)) &&
                    save(folder + "/bare.swf", art::makeSwf(bare)) &&
                    save(folder + "/wide.swf", art::makeSwf(wide)) &&
                    save(folder + "/long_tag.swf", withLongTag());
    return ok ? 0 : 1;
}
