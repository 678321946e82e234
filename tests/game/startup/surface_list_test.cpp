// The start-up's image list decoded on worker threads gives the very images
// of the one-at-a-time reader: a sample of the real content (fonts, menus,
// sprites, the tinted ones), a JPEG and a non-picture from the disk, a
// missing file and every preparation, compared byte for byte with the same
// failure boxes in the same order, for several numbers of workers.

#include "engine/app.h"
#include "engine/files/file_access.h"
#include "engine/files/resource_archive.h"
#include "engine/files/xml_reader.h"
#include "engine/gfx/surface_manager.h"
#include "engine/gfx/surface_ptr.h"
#include "platform/message_box.h"
#include "tests/game/game_fixture.h"
#include "tests/support/scratch_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every fifth element of the real list and every one with a preparation,
// then the cases the content does not have.
std::string sampleList() {
    std::ifstream in(gametest::dataFolder() + "/config/surfaces.xml", std::ios::binary);
    std::string list = "<surfaces>\n";
    std::string line;
    int index = 0;
    while (std::getline(in, line)) {
        if (line.find("<surface ") == std::string::npos &&
            line.find("<alphaSurface ") == std::string::npos)
            continue;
        const bool prepared = line.find("colorScale") != std::string::npos ||
                              line.find("stretch") != std::string::npos ||
                              line.find("colorKey") != std::string::npos ||
                              line.find("grayscale") != std::string::npos;
        if (index++ % 5 == 0 || prepared)
            list += line + "\n";
    }
    list += R"(<surface logicalName="diskJpeg" fileName="config\loading.jpg"/>
<alphaSurface logicalName="diskJpegAlpha" fileName="config/loading.jpg"/>
<surface logicalName="notAPicture" fileName="config/entities.xml"/>
<alphaSurface logicalName="missing" fileName="res\nothing\there.png"/>
<surface logicalName="prepared" fileName="res\menu\play.png" stretch="0.5,1.5" colorKey="true" grayscale="true" colorScale="0.5,0.8,1,1"/>
<surface logicalName="keyedRgb" fileName="res\menu\quit.png" colorKey="10,20,30"/>
<alphaSurface logicalName="stretchedAlpha" fileName="res\fonts\font.png" stretch="0.25,2"/>
</surfaces>
)";
    return list;
}

std::vector<std::string> namesIn(const std::string& list) {
    std::vector<std::string> names;
    static const std::regex kName("logicalName=\"([^\"]+)\"");
    for (std::sregex_iterator it(list.begin(), list.end(), kName), end; it != end; ++it)
        names.push_back((*it)[1]);
    return names;
}

// One stored image as it came out: its format, flags, clip and every byte.
std::string describe(const SDL_Surface* s) {
    if (!s)
        return "none";
    const SDL_PixelFormat* f = s->format;
    std::ostringstream out;
    out << s->w << "x" << s->h << " pitch " << s->pitch << " bits " << int(f->BitsPerPixel)
        << " masks " << f->Rmask << "/" << f->Gmask << "/" << f->Bmask << "/" << f->Amask
        << " flags " << s->flags << " clip " << s->clip_rect.x << "," << s->clip_rect.y << ","
        << s->clip_rect.w << "," << s->clip_rect.h << " key " << f->colorkey << " alpha "
        << int(f->alpha) << " ";
    out.write(static_cast<const char*>(s->pixels), static_cast<std::streamsize>(s->h) * s->pitch);
    return out.str();
}

struct Loaded {
    std::vector<std::string> images;  // per name: the opaque, then the alpha image
    std::vector<std::string> boxes;
};

Loaded collect(const std::vector<std::string>& names) {
    Loaded loaded;
    SurfaceManager* m = SurfaceManager::instance();
    for (const std::string& name : names) {
        loaded.images.push_back(describe(m->getSurface(name.c_str())));
        loaded.images.push_back(describe(m->getAlphaSurface(name.c_str())));
    }
    for (const platform::MessageBoxRecord& box : platform::shownMessageBoxes())
        loaded.boxes.push_back(box.text);
    m->clear();
    platform::clearShownMessageBoxes();
    return loaded;
}

TEST(SurfaceList, DecodedOnWorkersGivesTheImagesOfTheOneAtATimeReader) {
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    if (!SDL_GetVideoSurface()) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        ASSERT_NE(SDL_SetVideoMode(640, 480, 32, SDL_SWSURFACE), nullptr);
    }
    ArchiveChain archive("Quorvel.bin");
    ArchiveChain* before = App::instance()->archive;
    App::instance()->archive = &archive;
    testsupport::ScratchFolder scratch("surface-list");
    const std::string list = sampleList();
    const std::string file = scratch.write("surfaces.xml", list);
    const std::vector<std::string> names = namesIn(list);
    SurfaceManager::instance()->clear();
    platform::clearShownMessageBoxes();

    SurfaceXMLHandler oneAtATime;
    parseXMLFile(&oneAtATime, String(file.c_str()));
    const Loaded expected = collect(names);
    ASSERT_GT(names.size(), 60u);
    // The sample holds images of both kinds and the two failures.
    EXPECT_EQ(expected.boxes.size(), 2u);

    for (int workers : {0, 1, 3, 7}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        SurfaceListLoader loader(workers);
        ASSERT_TRUE(loader.load(file.c_str()));
        const std::vector<std::string> failed = {"config/entities.xml", "res\\nothing\\there.png"};
        EXPECT_EQ(loader.failedFiles(), failed);
        const Loaded got = collect(names);
        EXPECT_EQ(got.boxes, expected.boxes);
        ASSERT_EQ(got.images.size(), expected.images.size());
        for (size_t i = 0; i < got.images.size(); ++i)
            EXPECT_TRUE(got.images[i] == expected.images[i])
                << names[i / 2] << (i % 2 ? " (alpha)" : "") << ": " << got.images[i].substr(0, 80)
                << " against " << expected.images[i].substr(0, 80);
    }
    EXPECT_FALSE(SurfaceListLoader().load(scratch.file("no-such-list.xml").c_str()));
    platform::clearShownMessageBoxes();
    App::instance()->archive = before;
}

}  // namespace

// A stored picture is the one SDL's own conversion of the decoded picture
// gives, whether the store takes the decoded pixels over (their layout is the
// display format's) or converts them, loaded alone or in a list decoded on
// workers, on displays of several depths.
TEST(SurfaceList, StoredPicturesAreSDLsOwnConversions) {
    std::string reason;
    ASSERT_TRUE(gametest::prepareEnvironment(&reason)) << reason;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    }
    ArchiveChain archive("Quorvel.bin");
    ArchiveChain* before = App::instance()->archive;
    App::instance()->archive = &archive;
    testsupport::ScratchFolder scratch("surface-conversions");
    // Large and small, with and without alpha, gray, a JPEG from the disk.
    const std::vector<std::string> paths = {"res\\fonts\\fontHZ.png",    "res\\fonts\\font.png",
                                            "res\\menu\\background.png", "res\\menu\\dialog.png",
                                            "res\\menu\\play.png",       "config\\loading.jpg"};
    std::string list = "<surfaces>\n";
    for (size_t i = 0; i < paths.size(); ++i)
        list += "<surface logicalName=\"p" + std::to_string(i) + "\" fileName=\"" + paths[i] +
                "\"/>\n<alphaSurface logicalName=\"p" + std::to_string(i) + "\" fileName=\"" +
                paths[i] + "\"/>\n";
    const std::string file = scratch.write("surfaces.xml", list + "</surfaces>\n");
    SurfaceManager* m = SurfaceManager::instance();
    for (int depth : {32, 24, 16}) {
        ASSERT_NE(SDL_SetVideoMode(64, 48, depth, SDL_SWSURFACE), nullptr) << depth;
        SurfaceListLoader loader(3);
        ASSERT_TRUE(loader.load(file.c_str()));
        EXPECT_TRUE(loader.failedFiles().empty());
        std::vector<std::string> listed;
        for (size_t i = 0; i < paths.size(); ++i) {
            const std::string name = "p" + std::to_string(i);
            listed.push_back(describe(m->getSurface(name.c_str())));
            listed.push_back(describe(m->getAlphaSurface(name.c_str())));
        }
        m->clear();
        for (size_t i = 0; i < paths.size(); ++i) {
            for (bool withAlpha : {false, true}) {
                const char* path = paths[i].c_str();
                SCOPED_TRACE(paths[i] + (withAlpha ? " alpha, " : " opaque, ") +
                             std::to_string(depth) + " bits");
                SurfacePtr decoded{loadImageFrom(&archive, path)};
                ASSERT_NE(decoded, nullptr);
                SurfacePtr converted{withAlpha ? SDL_DisplayFormatAlpha(decoded.get())
                                               : SDL_DisplayFormat(decoded.get())};
                const std::string expected = describe(converted.get());
                SDL_Surface* stored = withAlpha ? m->loadAlphaSurface("picture", path)
                                                : m->loadSurface("picture", path);
                EXPECT_TRUE(describe(stored) == expected)
                    << "alone: " << describe(stored).substr(0, 80) << " against "
                    << expected.substr(0, 80);
                EXPECT_TRUE(listed[i * 2 + withAlpha] == expected)
                    << "listed: " << listed[i * 2 + withAlpha].substr(0, 80) << " against "
                    << expected.substr(0, 80);
                m->clear();
            }
        }
    }
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
    App::instance()->archive = before;
}
