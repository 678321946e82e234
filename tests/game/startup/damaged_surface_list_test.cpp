// The list of pictures damaged in the data folder: the real program says what
// is wrong in one line naming it and ends with status 1, saving nothing,
// instead of sitting on its loading screen or playing with pieces unseen.
// A picture too large for memory fails the same way rather than ending the
// program from a decoding thread.

#include "archive_packer.h"
#include "engine/files/image_codec.h"
#include "tests/game/startup/run_program.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using startuptest::Outcome;

// A sanitizer's shadow memory does not fit under an address limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A file of the build's data folder.
std::string builtFile(const std::string& name) {
    std::ifstream in(fs::path(QUORVEL_BINARY_DIR) / "data" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The list without the line that names the picture.
std::string without(const std::string& list, const std::string& name) {
    const size_t at = list.find("logicalName=\"" + name + "\"");
    if (at == std::string::npos)
        return list;
    const size_t start = list.rfind('\n', at) + 1;
    return list.substr(0, start) + list.substr(list.find('\n', at) + 1);
}

// The list with the picture read from another file.
std::string readingFrom(const std::string& list, const std::string& name, const std::string& file) {
    std::string changed = list;
    const size_t at = changed.find("logicalName=\"" + name + "\"");
    const size_t path = changed.find("fileName=\"", at) + 10;
    changed.replace(path, changed.find('"', path) - path, file);
    return changed;
}

// The build's archive with the entry's bytes replaced.
std::string archiveWith(const testsupport::ScratchFolder& scratch, const std::string& name,
                        const std::string& bytes) {
    const std::string built = startuptest::builtArchive();
    std::vector<packer::ArchiveItem> items;
    for (const startuptest::ArchiveEntry& entry : startuptest::archiveEntries(built))
        items.push_back({entry.name, "", built.substr(entry.offset, entry.size)});
    bool found = false;
    for (packer::ArchiveItem& item : items) {
        if (item.name == name) {
            item.bytes = bytes;
            found = true;
        }
    }
    EXPECT_TRUE(found) << name;
    std::string error;
    const std::string path = scratch.file("changed.bin");
    EXPECT_TRUE(packer::writeArchive(path, items, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A valid PNG of one opaque pixel.
std::string onePixelPicture(const testsupport::ScratchFolder& scratch) {
    SDL_Surface* pixel = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0x000000FF, 0x0000FF00,
                                              0x00FF0000, 0xFF000000);
    EXPECT_NE(pixel, nullptr);
    if (!pixel)
        return std::string();
    *static_cast<uint32_t*>(pixel->pixels) = 0xFF2A180C;
    const std::string path = scratch.file("pixel.png");
    EXPECT_TRUE(writePNG(path.c_str(), pixel));
    SDL_FreeSurface(pixel);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Damage {
    const char* label;
    std::string list;        // the damaged file's bytes
    const char* says;        // part of the one line
    uintmax_t hugeFile = 0;  // bytes of a sparse "huge.png" beside it, when not 0
    unsigned long long addressLimit = 0;
    const char* file = "config/surfaces.xml";  // the damaged file
};

TEST(DamagedSurfaceList, OneLineNamingItStatusOneAndNothingSaved) {
    const std::string intact = builtFile("config/surfaces.xml");
    ASSERT_NE(intact.find("logicalName=\"ball\""), std::string::npos);
    const char* const kUnread = "\"config/surfaces.xml\" in";
    std::string unquoted = intact;
    unquoted.replace(unquoted.find("logicalName=\"") + 12, 1, "");
    const std::vector<Damage> damages = {
        {"empty", "", kUnread},
        {"cut at half", intact.substr(0, intact.size() / 2), kUnread},
        {"a value without its quote", unquoted, kUnread},
        // Valid lists, each without a picture the game draws: in play (the
        // ball, the fast ball), on a screen (a dialog's backdrop, a cursor)
        // or as a monster's part.
        {"without the ball", without(intact, "ball"), "lacks the picture \"ball\""},
        {"without the fast ball", without(intact, "ballPurple"),
         "lacks the picture \"ballPurple\""},
        {"without a dialog", without(intact, "dialogSmall"), "lacks the picture \"dialogSmall\""},
        {"without a cursor", without(intact, "quill0"), "lacks the picture \"quill0\""},
        {"without a monster's part", without(intact, "astrolabeCore"),
         "lacks the picture \"astrolabeCore\""},
    };
    std::vector<Damage> cases = damages;
    // Each names the file at fault, not the intact list of pictures.
    testsupport::ScratchFolder pictures("damaged-font");
    const char* const kComposites = "config/compositeSurfaces.xml";
    cases.push_back(
        {"composite pictures empty", "", "\"config/compositeSurfaces.xml\" in", 0, 0, kComposites});
    const std::string compositeList = builtFile(kComposites);
    cases.push_back({"composite pictures cut at half",
                     compositeList.substr(0, compositeList.size() / 2),
                     "\"config/compositeSurfaces.xml\" in", 0, 0, kComposites});
    const size_t green = compositeList.find("<compositeSurface name=\"inkwellGreen\"");
    ASSERT_NE(green, std::string::npos);
    const size_t greenEnd = compositeList.find("</compositeSurface>", green) + 20;
    cases.push_back({"composite pictures without one",
                     compositeList.substr(0, green) + compositeList.substr(greenEnd),
                     "\"config/compositeSurfaces.xml\" lacks the picture \"inkwellGreen\"", 0, 0,
                     kComposites});
    // A font picture that decodes, too small for its glyphs.
    cases.push_back({"a font of one pixel",
                     archiveWith(pictures, "fonts\\font.png", onePixelPicture(pictures)),
                     "font picture \"res\\fonts\\font.png\"", 0, 0, "Quorvel.bin"});
    // 6 GB that the program may not take whole: refused for its size before
    // a decoding thread tries to make room for it.
    if (!kSanitized)
        cases.push_back({"a picture larger than memory", readingFrom(intact, "ball", "huge.png"),
                         "cannot load its picture \"huge.png\"", uintmax_t{6} << 30, 3ull << 30});
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.label);
        testsupport::ScratchFolder scratch("damaged-surface-list");
        fs::create_directories(scratch.file("runtime"));
        fs::permissions(scratch.file("runtime"), fs::perms::owner_all);
        const std::string data = startuptest::dataCopy(scratch, d.file, &d.list);
        if (d.hugeFile) {
            const std::string huge = scratch.write("data-copy/huge.png", "\x89PNG\r\n\x1a\n");
            fs::resize_file(huge, d.hugeFile);
        }
        const Outcome outcome =
            startuptest::runProgram(QUORVEL_PROGRAM, data,
                                    {"QUORVEL_RUNTIME_DIR=" + scratch.file("runtime"),
                                     "QUORVEL_SETTINGS_DIR=" + scratch.file("settings"),
                                     "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                                    d.addressLimit);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        EXPECT_NE(outcome.err.find(d.says), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(scratch.file("settings/Software/Dorrowby/Quorvel/musicVolume")));
    }
}

}  // namespace
