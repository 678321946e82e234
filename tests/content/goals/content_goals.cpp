// Goals the shipped levels of both modes must meet, read from the built data
// folder as the game reads it: fixed pieces do not overlap, no two levels of
// a mode share a layout, and each teaching page is won only with what it
// teaches. A teaching page names the obstacle types it teaches in its level
// element, e.g. <level teaches="inkwellMultiball" ...> (several types
// separated by spaces); the level reader passes over the attribute.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/content/goals/page_play.h"
#include "tests/support/play/auto_player.h"
#include "tests/support/play/data_folder.h"
#include "world/levels/level.h"
#include "world/obstacles/obstacle.h"
#include "world/obstacles/obstacle_def.h"
#include "world/obstacles/shapes.h"

namespace {

// Pieces that merely touch do not overlap: both must hold a point this far
// inside their edges.
constexpr float kInside = 0.05f;
// Sample spacing over the common bounds of two pieces.
constexpr float kSampleStep = 0.1f;
// Two layouts this alike (by shared pieces) are one layout.
constexpr double kSameLayout = 0.7;

// A piece that stays where the level places it: no path, no monster's part.
bool fixedPiece(const Obstacle& o) {
    const ObstacleState* st = o.currentState();
    return !o.owner && !o.motionPath && !o.nodePath && st && st->tangible;
}

// Half the side of a square around the piece's position that holds it.
float reach(Obstacle& o) {
    const ObstacleDef& def = *o.def;
    switch (def.shape) {
        case kShapeSphere:
            return def.radius;
        case kShapeCapsule: {
            Vec2 a = def.start, b = def.end;
            o.orientVector(a);
            o.orientVector(b);
            return def.radius + std::fmax(std::fmax(std::fabs(a.x), std::fabs(a.y)),
                                          std::fmax(std::fabs(b.x), std::fabs(b.y)));
        }
        default: {
            const Vec2 e = def.shape == kShapeBox ? o.rotatedExtents() : def.extents;
            return std::fmax(e.x, e.y);
        }
    }
}

// Whether the point lies inside the piece, kInside from its edges.
bool inside(Obstacle& o, const Vec2& point) {
    if (o.def->shape != kShapeCorner)
        return o.touchesCircle(point, -kInside);
    // The wedge is the half of its box on the side of the right angle.
    const float ex = o.def->extents.x, ey = o.def->extents.y;
    const float x = point.x - o.position.x, y = point.y - o.position.y;
    if (std::fabs(x) > ex - kInside || std::fabs(y) > ey - kInside)
        return false;
    const auto corner = static_cast<CornerObstacle&>(o).rightAngle();
    const float sx = corner == CornerObstacle::kTopRight || corner == CornerObstacle::kBottomRight
                         ? 1.0f
                         : -1.0f;
    const float sy =
        corner == CornerObstacle::kTopRight || corner == CornerObstacle::kTopLeft ? 1.0f : -1.0f;
    return sx * x / ex + sy * y / ey > kInside / std::fmin(ex, ey);
}

bool overlap(Obstacle& a, Obstacle& b) {
    const float ra = reach(a), rb = reach(b);
    const float left = std::fmax(a.position.x - ra, b.position.x - rb);
    const float right = std::fmin(a.position.x + ra, b.position.x + rb);
    const float bottom = std::fmax(a.position.y - ra, b.position.y - rb);
    const float top = std::fmin(a.position.y + ra, b.position.y + rb);
    for (float x = left; x <= right; x += kSampleStep)
        for (float y = bottom; y <= top; y += kSampleStep)
            if (inside(a, Vec2(x, y)) && inside(b, Vec2(x, y)))
                return true;
    return false;
}

std::string describe(const Obstacle& o) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at (%.1f,%.1f)", o.def->name.c_str(), o.position.x,
                  o.position.y);
    return text;
}

TEST_F(DataFolder, NoTwoFixedPiecesOfALevelOverlap) {
    for (bool breakout : {false, true}) {
        int levels = 0, overlapping = 0;
        inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
            ++levels;
            std::vector<Obstacle*> pieces;
            for (int i = 0; i < level.obstacleCount(); ++i)
                if (fixedPiece(*level.obstacle(i)))
                    pieces.push_back(level.obstacle(i));
            for (size_t i = 0; i < pieces.size(); ++i)
                for (size_t j = i + 1; j < pieces.size(); ++j)
                    if (overlap(*pieces[i], *pieces[j])) {
                        ++overlapping;
                        ADD_FAILURE() << modeName(breakout) << " level " << number << " ("
                                      << sourceName(source) << "): " << describe(*pieces[i])
                                      << " overlaps " << describe(*pieces[j]);
                    }
        });
        EXPECT_LT(0, levels);
        std::printf("%s: %d overlapping pairs in %d levels\n", modeName(breakout), overlapping,
                    levels);
    }
}

// A level's pieces by type and rounded position, counted.
using Layout = std::map<std::tuple<std::string, int, int>, int>;

Layout layoutOf(PlayLevel& level, bool mirrored) {
    Layout layout;
    for (int i = 0; i < level.obstacleCount(); ++i) {
        const Obstacle& o = *level.obstacle(i);
        if (o.owner)
            continue;
        const int x = static_cast<int>(std::lround(mirrored ? -o.position.x : o.position.x));
        ++layout[{o.def->name.c_str(), x, static_cast<int>(std::lround(o.position.y))}];
    }
    return layout;
}

int pieceCount(const Layout& layout) {
    int n = 0;
    for (const auto& entry : layout)
        n += entry.second;
    return n;
}

// Shared pieces over the pieces of the larger layout.
double likeness(const Layout& a, const Layout& b) {
    int shared = 0;
    for (const auto& entry : a) {
        auto found = b.find(entry.first);
        if (found != b.end())
            shared += std::min(entry.second, found->second);
    }
    const int larger = std::max(pieceCount(a), pieceCount(b));
    return larger ? static_cast<double>(shared) / larger : 1.0;
}

TEST_F(DataFolder, NoTwoLevelsOfAModeShareALayout) {
    for (bool breakout : {false, true}) {
        std::vector<Layout> plain, mirrored;
        std::vector<std::string> names;
        inspectMode(breakout, [&](int, const AutoPlaySource& source, PlayLevel& level) {
            plain.push_back(layoutOf(level, false));
            mirrored.push_back(layoutOf(level, true));
            names.push_back(sourceName(source));
        });
        ASSERT_LT(1u, plain.size());
        int alike = 0;
        for (size_t i = 0; i < plain.size(); ++i)
            for (size_t j = i + 1; j < plain.size(); ++j) {
                const double same =
                    std::max(likeness(plain[i], plain[j]), likeness(plain[i], mirrored[j]));
                if (same >= kSameLayout) {
                    ++alike;
                    ADD_FAILURE() << modeName(breakout) << " levels " << i << " (" << names[i]
                                  << ") and " << j << " (" << names[j] << ") share "
                                  << static_cast<int>(same * 100 + 0.5) << "% of their layout";
                }
            }
        std::printf("%s: %d pairs of levels share a layout\n", modeName(breakout), alike);
    }
}

std::vector<std::string> words(const std::string& text) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

TEST_F(DataFolder, EachTeachingPageIsWonOnlyWithWhatItTeaches) {
    for (bool breakout : {false, true}) {
        // The pages are found first and played afterwards: a play reads the
        // types afresh and drops them when done, under the levels being
        // looked through.
        struct Page {
            AutoPlaySource source;
            std::string name;
            std::vector<std::string> taught;
        };
        std::vector<Page> pages;
        inspectMode(breakout, [&](int number, const AutoPlaySource& source, PlayLevel& level) {
            const std::vector<std::string> taught = words(levelAttribute(source, "teaches"));
            if (taught.empty())
                return;
            const std::string page = std::string(modeName(breakout)) + " level " +
                                     std::to_string(number) + " (" + sourceName(source) +
                                     ") teaching " + levelAttribute(source, "teaches");
            int present = 0;
            for (int i = 0; i < level.obstacleCount(); ++i)
                present += std::find(taught.begin(), taught.end(),
                                     level.obstacle(i)->def->name.c_str()) != taught.end();
            EXPECT_LT(0, present) << page << ": the level holds none of what it teaches";
            pages.push_back({source, page, taught});
        });
        for (const Page& page : pages) {
            expectWonOnlyWith(page.source, page.name, page.taught, "what it teaches");
        }
        EXPECT_LT(0u, pages.size())
            << modeName(breakout) << ": no level says what it teaches (teaches=\"...\")";
    }
}

}  // namespace
