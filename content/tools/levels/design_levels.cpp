// The level designer: writes both modes' level files from the hand-written
// teaching pages and levels built from region themes, building blocks and a
// seed. The same sources give the same bytes on every run.
//
// Usage: quorvel_design_levels CONTENT_FOLDER OUT_FOLDER
//   reads  CONTENT/levels/teaching_normal.xml, teaching_breakout.xml and
//          variants.txt (lines "normal|breakout INDEX VARIANT": the seed
//          variant a level takes when its first one was not proven winnable
//          or not fair at its start)
//   writes OUT/config/levels_cn.xml, OUT/levelsBreak/breakNN.xml and
//          OUT/config/levelsBreakout_cn.xml (UTF-8; the build converts them)

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLevelsPerMode = 103;
constexpr int kBreakoutFiles = 10;       // levelsBreak/break01.xml ...
constexpr int kLevelsPerBreakFile = 10;  // the rest go to levelsBreakout_cn.xml
constexpr int kPreviewSlots = 20;        // the Game's preview list
// The door that shuts an exit's shaft, and how far from it the switch that
// opens it stands at most (centre to centre, in world units).
constexpr float kDoorY = 12.6f;
constexpr float kSwitchReach = 10.0f;

// The project's 15-bit generator, so that a seed gives the same level
// wherever the designer runs.
class Random {
public:
    explicit Random(unsigned seed) : state_(seed) {}
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fff);
    }
    int below(int n) { return n <= 0 ? 0 : next() % n; }
    bool chance(int percent) { return below(100) < percent; }

private:
    unsigned state_;
};

struct Region {
    const char* name;
    const char* chinese;
    const char* block;
    const char* atmosphere;
    const char* music;
    std::vector<const char*> places;  // page names
    std::vector<const char*> outros;
};

const Region kRegions[] = {
    {"forest",
     "森林",
     "blockForest",
     "forestMotes",
     "musicHappy",
     {"松林小径", "苔石", "林间空地", "老橡树", "猫头鹰巢", "蘑菇圈", "溪边"},
     {"林中鸟儿为你歌唱。", "树叶沙沙作响。", "森林安静下来了。"}},
    {"snow",
     "雪原",
     "blockSnow",
     "snowfall",
     "musicHappy",
     {"冰湖", "雪松", "霜窗", "北风口", "雪屋", "冰瀑", "雪狐洞"},
     {"雪花轻轻落下。", "冰面闪闪发光。", "寒风也停了。"}},
    {"desert",
     "沙漠",
     "blockDesert",
     "desertDust",
     "musicHappy",
     {"沙丘", "绿洲", "古井", "驼队", "烈日谷", "石柱林", "沙海"},
     {"沙暴过去了。", "驼铃声声。", "绿洲就在前方。"}},
    {"jungle",
     "丛林",
     "blockJungle",
     "jungleMist",
     "musicHappy",
     {"藤蔓桥", "雨林", "古庙", "瀑布", "鹦鹉林", "蕨谷", "河湾"},
     {"丛林里鸟语花香。", "藤蔓让开了路。", "古庙的钟响了。"}},
    {"sky",
     "天空",
     "blockSky",
     "starryNight",
     "musicMenu",
     {"云端", "星桥", "月台", "风车塔", "银河", "彩虹阶", "天宫"},
     {"繁星为你喝彩！", "云朵托起了你。", "月亮笑了。"}},
};

// ---- Where pieces stand ----

// Half sizes of every kind the designer places, as the obstacle file gives
// them (a sphere's radius both ways, a capsule's reach along its axis).
struct Kind {
    const char* name;
    float halfWidth, halfHeight;
};
const Kind kKinds[] = {
    {"blockStone", 2, 1},     {"blockGold", 2, 1},        {"sandBlock", 2, 1},
    {"blockIce", 2, 1},       {"blockForest", 2, 1},      {"blockSnow", 2, 1},
    {"blockDesert", 2, 1},    {"blockJungle", 2, 1},      {"blockSky", 2, 1},
    {"blockNight", 2, 1},     {"gemGreen", 1.25f, 1.25f}, {"gemBlue", 1.25f, 1.25f},
    {"gemRed", 1.25f, 1.25f}, {"gemDispenser", 2, 2},     {"keyStone", 1.5f, 1.5f},
    {"keyGold", 1.5f, 1.5f},  {"exit", 2.5f, 2.5f},       {"exitLocked", 2.5f, 2.5f},
    {"trigger", 1.5f, 1.5f},  {"triggeredDoor", 1, 3},    {"oneWayPipe", 1.5f, 4},
    {"firecracker", 1, 1.5f}, {"powderKeg", 2, 2},        {"fountain", 2, 2},
    {"sun", 2.5f, 2.5f},      {"postBrass", 1.5f, 1.5f},  {"wallWalnut", 4, 0.75f},
    {"logBirch", 5, 1},       {"cloudPlatform", 3, 1},    {"starOrbit", 1.25f, 1.25f},
    {"thorns", 3.8f, 0.8f},   {"inkPit", 2, 2},           {"spikes", 2, 0.6f},
    {"spikeFloor", 26, 0.6f}, {"sunSeal", 1, 1},
};
constexpr float kInkwellRadius = 3.0f;
constexpr float kCharacterHalfWidth = 2.0f, kCharacterHalfHeight = 1.0f;

struct Vec2f {
    float x, y;
};

struct Box {
    float left, bottom, right, top;
};

bool overlaps(const Box& a, const Box& b, float margin) {
    return a.left < b.right + margin && b.left < a.right + margin && a.bottom < b.top + margin &&
           b.bottom < a.top + margin;
}

struct Placed {
    std::string name;
    float x, y;
    int rotation;       // degrees
    std::string extra;  // further attributes (path, trigger, flip)
};

Box boxOf(const Placed& p) {
    float w = 2, h = 2;
    if (p.name.compare(0, 7, "inkwell") == 0) {
        w = h = kInkwellRadius;
    } else if (p.name.size() > 5 && p.name.compare(p.name.size() - 5, 5, "Block") == 0) {
        w = kCharacterHalfWidth;
        h = kCharacterHalfHeight;
    } else {
        for (const Kind& kind : kKinds)
            if (p.name == kind.name) {
                w = kind.halfWidth;
                h = kind.halfHeight;
            }
    }
    const int turn = ((p.rotation % 360) + 360) % 360;
    if (turn == 90 || turn == 270) {
        std::swap(w, h);
    } else if (turn % 90 != 0) {
        w = h = std::sqrt(w * w + h * h);
    }
    return {p.x - w, p.y - h, p.x + w, p.y + h};
}

// A building block: obstacles that stand together, the paths they ride on,
// and the room their movement sweeps.
struct Piece {
    std::vector<Placed> parts;
    std::vector<std::string> paths;  // XML of "path" and "node" elements
    std::vector<Box> sweeps;
    void add(const std::string& name, float x, float y, int rotation = 0,
             const std::string& extra = "") {
        parts.push_back({name, x, y, rotation, extra});
    }
    Piece movedBy(float dx, float dy) const;
};

std::string point(float x, float y) {
    char text[48];
    std::snprintf(text, sizeof text, "%g,%g", x, y);
    return text;
}

Piece Piece::movedBy(float dx, float dy) const {
    Piece moved = *this;
    for (Placed& p : moved.parts) {
        p.x += dx;
        p.y += dy;
    }
    for (Box& b : moved.sweeps)
        b = {b.left + dx, b.bottom + dy, b.right + dx, b.top + dy};
    // Paths are written at their final place by the piece's maker; a moved
    // piece carries its node text along by rewriting the origins.
    for (std::string& path : moved.paths) {
        std::string out;
        size_t at = 0;
        const std::string key = "origin=\"";
        for (size_t found = path.find(key); found != std::string::npos;
             found = path.find(key, at)) {
            out += path.substr(at, found + key.size() - at);
            const size_t end = path.find('"', found + key.size());
            float x = 0, y = 0;
            std::sscanf(path.c_str() + found + key.size(), "%f,%f", &x, &y);
            out += point(x + dx, y + dy);
            at = end;
        }
        out += path.substr(at);
        path = out;
    }
    return moved;
}

// The square of play, and what is already placed in it: a piece goes in
// only where it touches nothing placed before (moving pieces count with the
// room they sweep), so no two fixed pieces ever overlap.
class Field {
public:
    static constexpr float kMargin = 0.6f;
    static constexpr float kHalf = 25.5f;

    bool fits(const Piece& piece, float margin = kMargin) const {
        std::vector<Box> boxes = piece.sweeps;
        for (const Placed& p : piece.parts)
            boxes.push_back(boxOf(p));
        for (const Box& b : boxes) {
            if (onStartingWay(b))
                return false;
            if (b.left < -kHalf - 0.7f || b.right > kHalf + 0.7f || b.bottom < -kHalf - 0.7f)
                return false;
            for (const Box& t : taken_)
                if (overlaps(b, t, margin))
                    return false;
        }
        return true;
    }
    // Room no piece may take (the ball's start, a monster's body).
    void reserve(const Box& box) { taken_.push_back(box); }
    // Keeps pieces placed from now on off the ways a ball clicked near its
    // centre takes in its first two seconds: a click hardly pushes it,
    // straight or aslant whichever way the click missed the centre; one sent
    // down or aslant down bounces off the ledge under the start and goes up.
    // A hazard there would take the ball at once, and anything else could
    // turn it down onto the spiked floor.
    //
    // A click on the waiting ball itself sends it up one of the two
    // diagonals: no hazard is laid within reach of those for the ball's
    // first three seconds (off the side walls and the ceiling). Such a
    // hazard keeps its room, so that the rest of the layout stays as it
    // was; it is only left out.
    void keepOffStartingWays(const Vec2f& start) {
        clickStart_ = start;
        keepClickWays_ = true;
        constexpr float kDiagonal = 0.7071f, kBounce = 1.45f;
        const Vec2f up[] = {
            {0, 1}, {-1, 0}, {1, 0}, {-kDiagonal, kDiagonal}, {kDiagonal, kDiagonal}};
        for (const Vec2f& d : up)
            ways_.push_back({start, d});
        for (float side : {-1.0f, 1.0f})
            ways_.push_back(
                {{start.x + side * kBounce, start.y - kBounce}, {side * kDiagonal, kDiagonal}});
    }
    void add(const Piece& piece, std::ostringstream& out) {
        for (const Box& b : piece.sweeps)
            taken_.push_back(b);
        for (const std::string& path : piece.paths)
            out << path;
        for (const Placed& p : piece.parts) {
            taken_.push_back(boxOf(p));
            if (isHazard(p.name) && onClickWay(boxOf(p)))
                continue;
            out << "    <obstacle name=\"" << p.name << "\" origin=\"" << point(p.x, p.y) << "\"";
            if (p.rotation != 0)
                out << " rotation=\"" << p.rotation << "\"";
            out << p.extra << "/>\n";
        }
    }
    bool tryAdd(const Piece& piece, std::ostringstream& out, float margin = kMargin) {
        if (!fits(piece, margin))
            return false;
        add(piece, out);
        return true;
    }

private:
    // Whether the box lies within reach of a ball on one of the starting
    // ways: two seconds of travel, the ball's radius and a little room.
    bool onStartingWay(const Box& b) const {
        constexpr float kTravel = 27.0f, kReach = 1.5f, kSample = 0.5f;
        for (const auto& way : ways_)
            for (float t = 0; t <= kTravel; t += kSample) {
                const float x = way.first.x + way.second.x * t;
                const float y = way.first.y + way.second.y * t;
                const float dx = std::fmax(std::fmax(b.left - x, x - b.right), 0.0f);
                const float dy = std::fmax(std::fmax(b.bottom - y, y - b.top), 0.0f);
                if (dx * dx + dy * dy <= kReach * kReach)
                    return true;
            }
        return false;
    }
    static bool isHazard(const std::string& name) {
        return name == "thorns" || name == "inkPit" || name == "spikes";
    }
    // Whether the box lies within reach of a ball clicked on from the
    // start: three seconds of travel up either diagonal, turned by the
    // side walls and the ceiling.
    bool onClickWay(const Box& b) const {
        constexpr float kTravel = 42.0f, kReach = 1.2f, kSample = 0.25f, kDiagonal = 0.7071f;
        constexpr float kLimit = 25.0f;  // the ball's centre within the walls
        if (!keepClickWays_)
            return false;
        for (float side : {-1.0f, 1.0f}) {
            float x = clickStart_.x, y = clickStart_.y;
            float dx = side * kDiagonal, dy = kDiagonal;
            for (float t = 0; t <= kTravel; t += kSample) {
                const float ox = std::fmax(std::fmax(b.left - x, x - b.right), 0.0f);
                const float oy = std::fmax(std::fmax(b.bottom - y, y - b.top), 0.0f);
                if (ox * ox + oy * oy <= kReach * kReach)
                    return true;
                x += dx * kSample;
                y += dy * kSample;
                if (std::fabs(x) > kLimit)
                    dx = -dx;
                if (y > kLimit)
                    dy = -dy;
            }
        }
        return false;
    }
    std::vector<Box> taken_;
    std::vector<std::pair<Vec2f, Vec2f>> ways_;  // from, direction
    Vec2f clickStart_{0, 0};
    bool keepClickWays_ = false;
};

// Cells over the whole square: six columns of 8 units and eight rows of
// 5.4 from the floor to the top. A piece goes to a free cell's middle,
// shifted a little so that no two levels line up alike.
constexpr int kColumns = 6, kRows = 8;
float cellX(int column) {
    return -20.0f + column * 8.0f;
}
float cellY(int row) {
    return -19.0f + row * 5.4f;
}

// Puts the piece (made around the origin) into a random free cell of the
// rows given; false when none takes it.
bool placeInCell(Field& field, Random& random, const Piece& piece, std::ostringstream& out,
                 int lowRow = 0, int highRow = kRows - 1, Vec2f* at = nullptr) {
    for (int tries = 0; tries < 48; ++tries) {
        const int c = random.below(kColumns);
        const int r = lowRow + random.below(highRow - lowRow + 1);
        const float x = cellX(c) + (random.below(21) - 10) / 10.0f;
        const float y = cellY(r) + (random.below(11) - 5) / 10.0f;
        Piece moved = piece.movedBy(x, y);
        if (field.tryAdd(moved, out)) {
            if (at)
                *at = {x, y};
            return true;
        }
    }
    return false;
}

// Whether the piece holds an obstacle of the type.
bool holds(const Piece& piece, const char* name) {
    for (const Placed& p : piece.parts)
        if (p.name == name)
            return true;
    return false;
}

// Puts the piece (made around the origin) below or beside the point, its
// centre at most reach away and far enough not to touch what stands there;
// false when no place takes it.
bool placeNear(Field& field, Random& random, const Piece& piece, std::ostringstream& out,
               const Vec2f& centre, float reach, Vec2f* at) {
    constexpr float kPi = 3.14159265f, kNearest = 4.5f;
    for (int tries = 0; tries < 96; ++tries) {
        const float angle = -kPi * (0.02f + 0.96f * random.below(101) / 100.0f);
        const float gap = kNearest + (reach - kNearest) * random.below(101) / 100.0f;
        const Vec2f p{centre.x + gap * std::cos(angle), centre.y + gap * std::sin(angle)};
        if (field.tryAdd(piece.movedBy(p.x, p.y), out)) {
            if (at)
                *at = p;
            return true;
        }
    }
    return false;
}

// Puts the piece (made around the origin) anywhere in the square up to the
// height given, that far from what stands there, for a piece that no cell's
// middle takes; false when no place does.
bool placeAnywhere(Field& field, Random& random, const Piece& piece, std::ostringstream& out,
                   float top, float margin) {
    for (int tries = 0; tries < 400; ++tries) {
        const float x = -22.0f + random.below(441) / 10.0f;
        const float y = -19.0f + random.below(static_cast<int>((top + 19.0f) * 10) + 1) / 10.0f;
        if (field.tryAdd(piece.movedBy(x, y), out, margin))
            return true;
    }
    return false;
}

// ---- The building blocks ----

enum Block {
    BlockRow,        // a pair of the region's blocks
    BlockStone,      // two-stroke stones
    BlockGems,       // a few gems
    BlockDispenser,  // the gem dispenser
    BlockInkwell,    // a power-up
    BlockBombs,      // a firecracker beside a powder keg
    BlockPosts,      // brass posts
    BlockWall,       // a walnut wall or a birch log
    BlockCharacter,  // a character block
    BlockFountain,   // a fountain
    BlockSun,        // the sun and the bomb that destroys it
    BlockPipe,       // a one-way pipe
    BlockCloud,      // a cloud drifting on a path
    BlockOrbit,      // stars orbiting a loop
    BlockCount
};

const char* const kInkwells[] = {
    "inkwellMultiball",     "inkwellFast",      "inkwellBomb",      "inkwellSatellite",
    "inkwellShield",        "inkwellLightning", "inkwellLife",      "inkwellSlow",
    "inkwellFire",          "inkwellBombSuper", "inkwellFastSuper", "inkwellSatelliteSuper",
    "inkwellMultiballSuper"};
const char* const kCharacters[] = {"alchemistBlock", "astrologerBlock", "druidBlock",
                                   "necromancerBlock", "sorceressBlock"};
const char* const kGems[] = {"gemGreen", "gemBlue", "gemRed"};

struct LevelPlan {
    bool breakout;
    int index;      // within the mode
    int generated;  // index among the generated levels of the mode
    int count;      // generated levels of the mode
    int variant;
    int demoSlot;  // -1: not a preview
};

Piece makeBlock(Block block, Random& random, const Region& region, int* pathCount) {
    Piece piece;
    switch (block) {
        case BlockRow:
            piece.add(region.block, -2.1f, 0);
            piece.add(region.block, 2.1f, 0);
            break;
        case BlockStone:
            piece.add("blockStone", -2.1f, 0);
            piece.add(random.chance(50) ? "blockStone" : region.block, 2.1f, 0);
            break;
        case BlockGems:
            piece.add(kGems[random.below(3)], -2, 0);
            piece.add(kGems[random.below(3)], 2, random.below(3) - 1.0f);
            break;
        case BlockDispenser:
            piece.add("gemDispenser", 0, 0);
            break;
        case BlockInkwell:
            piece.add(kInkwells[random.below(13)], 0, 0);
            break;
        case BlockBombs:
            piece.add("firecracker", -2.5f, 0);
            piece.add("powderKeg", 1, 0);
            break;
        case BlockPosts:
            piece.add("postBrass", -2, 0);
            piece.add("postBrass", 2, 1);
            break;
        case BlockWall:
            if (random.chance(50))
                piece.add("wallWalnut", 0, 0, random.chance(30) ? 30 : 0);
            else
                piece.add("logBirch", 0, 0, random.chance(50) ? -20 : 0);
            break;
        case BlockCharacter:
            piece.add(kCharacters[random.below(5)], 0, 0);
            break;
        case BlockFountain:
            piece.add("fountain", 0, 0);
            break;
        case BlockSun:
            // The sun holds the exit (through the seal on it) until a bomb
            // destroys it; the bomb waits beside it.
            piece.add("sun", -3, 0);
            piece.add("sunSeal", -3, 0);
            piece.add("inkwellBomb", 3.5f, 0);
            break;
        case BlockPipe:
            piece.add("oneWayPipe", 0, 0, random.chance(50) ? 0 : 90);
            break;
        case BlockCloud: {
            // A short back-and-forth loop across the cell.
            const std::string name = "drift" + std::to_string((*pathCount)++);
            piece.paths.push_back("    <path name=\"" + name + "\"/>\n    <node origin=\"" +
                                  point(-2, 0) + "\"/>\n    <node origin=\"" + point(2, 0) +
                                  "\"/>\n");
            piece.add("cloudPlatform", -2, 0, 0, " path=\"" + name + "\"");
            piece.sweeps.push_back({-5, -1, 5, 1});
            break;
        }
        case BlockOrbit: {
            const std::string name = "orbit" + std::to_string((*pathCount)++);
            std::string path = "    <path name=\"" + name + "\"/>\n";
            for (int k = 0; k < 6; ++k) {
                const float a = k * 1.0471976f;
                path += "    <node origin=\"" + point(2.5f * std::cos(a), 2.5f * std::sin(a)) +
                        "\"/>\n";
            }
            piece.paths.push_back(path);
            piece.add("starOrbit", 2.5f, 0, 0, " path=\"" + name + "\"");
            piece.add("starOrbit", -2.5f, 0, 0, " path=\"" + name + "\" pathStart=\"0.5\"");
            piece.sweeps.push_back({-3.75f, -3.75f, 3.75f, 3.75f});
            break;
        }
        case BlockCount:
            break;
    }
    return piece;
}

// Which building blocks a region offers, so that each region has its own
// look: forest posts and logs, snow ice and fountains, desert bombs and
// sand, jungle pipes and characters, sky clouds and orbits.
std::vector<Block> regionBlocks(int region) {
    std::vector<Block> common = {BlockRow,  BlockRow,     BlockStone,
                                 BlockGems, BlockInkwell, BlockWall};
    const std::vector<Block> own[] = {
        {BlockPosts, BlockWall, BlockCharacter, BlockBombs, BlockDispenser},
        {BlockFountain, BlockSun, BlockPosts, BlockDispenser, BlockPipe},
        {BlockBombs, BlockBombs, BlockSun, BlockCharacter, BlockWall},
        {BlockPipe, BlockCharacter, BlockFountain, BlockOrbit, BlockBombs},
        {BlockCloud, BlockOrbit, BlockOrbit, BlockCharacter, BlockDispenser},
    };
    common.insert(common.end(), own[region].begin(), own[region].end());
    return common;
}

// ---- Hazards ----

// The hazards a region grows: thorns in the forest and the jungle, ink
// pits in the snow and the sky, spikes in the desert.
const char* hazardKind(int region, Random& random) {
    static const char* const own[] = {"thorns", "inkPit", "spikes", "thorns", "inkPit"};
    static const char* const any[] = {"thorns", "inkPit", "spikes"};
    return random.chance(60) ? own[region] : any[random.below(3)];
}

Piece hazardPiece(const char* kind, Random& random) {
    Piece piece;
    if (std::string(kind) == "spikes") {
        piece.add("spikes", -2.05f, 0);
        if (random.chance(50))
            piece.add("spikes", 2.05f, 0);
    } else if (std::string(kind) == "thorns") {
        piece.add("thorns", 0, 0, random.chance(30) ? 90 : 0);
    } else {
        piece.add(kind, 0, 0);
    }
    return piece;
}

// The sides a hazard guards something from: below it (where a ball from the
// start comes in), beside it, aslant below it.
const float kGuardSides[][2] = {{0, -1}, {-1, 0}, {1, 0}, {-0.7f, -0.7f}, {0.7f, -0.7f}};

// The hazard on one side of `at` (a direction of kGuardSides), as close as it fits.
bool guardSide(Field& field, const Piece& hazard, const Vec2f& at, const float* side, float reach,
               std::ostringstream& out) {
    for (float gap : {reach + 2.6f, reach + 3.4f, reach + 4.4f})
        if (field.tryAdd(hazard.movedBy(at.x + side[0] * gap, at.y + side[1] * gap), out))
            return true;
    return false;
}

// A hazard right beside something the ball must reach, on the first side
// (from one drawn) where it fits.
bool guard(Field& field, Random& random, const char* kind, const Vec2f& at, float reach,
           std::ostringstream& out) {
    const Piece hazard = hazardPiece(kind, random);
    const int first = random.below(5);
    for (int k = 0; k < 5; ++k)
        if (guardSide(field, hazard, at, kGuardSides[(first + k) % 5], reach, out))
            return true;
    return false;
}

// A hazard of the region's kinds on each side of `at` where one fits.
void guardAround(Field& field, Random& random, int region, const Vec2f& at, float reach,
                 std::ostringstream& out) {
    for (int side = 0; side < 5; ++side)
        guardSide(field, hazardPiece(hazardKind(region, random), random), at, kGuardSides[side],
                  reach, out);
}

// ---- Monsters ----

enum Monster { Dragon, RockMonster, Swarm, Medusa, Astrolabe, MonsterCount };
const char* const kMonsterNames[] = {"dragon", "rockMonster", "swarm", "medusa", "astrolabe"};
// Bombs each monster takes: hit points (the medusa's three heads and her
// core; the swarm's bees fall a few at a blast), and one more at least;
// every monster but the astrolabe holds the exit (or, in breakout, the
// level), so a lost bomb must never strand the player.
const int kMonsterBombs[] = {5, 6, 6, 6, 5};
const char* const kMonsterTips[] = {"炸倒巨龙，躲开火柱", "炸倒石巨人，出口才开", "炸落每只蜜蜂",
                                    "先炸蛇头，再炸核心", "连炸星盘的核心"};

// The monsters each region holds, in the order its monster levels take
// them: the dragon lives in the snow and the medusa deep in the jungle, as
// their hint pages tell; the others roam.
const Monster kRegionMonsters[][3] = {
    {Swarm, RockMonster, Astrolabe},  // forest
    {Dragon, RockMonster, Dragon},    // snow
    {Astrolabe, Swarm, RockMonster},  // desert
    {Medusa, Swarm, Medusa},          // jungle
    {RockMonster, Astrolabe, Swarm},  // sky
};

// Places the monster; the ball's start moves up out of the rock monster's
// way. Its bombs come once the exit and the start are placed.
void addMonster(std::ostringstream& out, Field& field, Random& random, Monster monster,
                Vec2f* ballStart) {
    // Where each stands: its origin's height above the middle (a span to
    // draw from), how far off the middle line it may stand, and the room
    // kept clear around its body.
    struct Stand {
        int spanY, spanX;
        float room;
    };
    const Stand stands[] = {{6, 0, 3}, {0, 0, 0}, {8, 0, 3}, {6, 4, 5}, {6, 0, 4}};
    Vec2f origin{0, -20};
    if (monster == RockMonster) {
        *ballStart = {0, 2};
        out << "    <path name=\"rockMonster\">\n"
            << "      <node origin=\"-16,-21\"/>\n      <node origin=\"16,-21\"/>\n"
            << "      <node origin=\"16,-19\"/>\n      <node origin=\"-16,-19\"/>\n"
            << "    </path>\n";
        // It stands, smashes and rolls along the floor.
        field.reserve({-26, -26, 26, -6});
        field.reserve({-4, -2, 4, 5});
    } else {
        const Stand& stand = stands[monster];
        const float x = stand.spanX ? random.below(2 * stand.spanX + 1) - stand.spanX : 0.0f;
        origin = {x, 2.0f + random.below(stand.spanY)};
        const float wide = std::fmax(stand.room, 4.0f);
        field.reserve(
            {origin.x - wide, origin.y - stand.room, origin.x + wide, origin.y + stand.room});
    }
    out << "    <entity name=\"" << kMonsterNames[monster] << "\" origin=\""
        << point(origin.x, origin.y) << "\"/>\n";
}

void addMonsterBombs(std::ostringstream& out, Field& field, Random& random, Monster monster,
                     std::vector<Vec2f>* placed) {
    // The medusa's heads and the swarm's bees spread wide: half their bombs
    // are the great ones, whose blast reaches further.
    Piece bomb, great;
    bomb.add("inkwellBomb", 0, 0);
    great.add("inkwellBombSuper", 0, 0);
    // The rock monster's bombs wait just above it, within a fuse's run.
    const int lowRow = monster == RockMonster ? 3 : 0;
    const int highRow = monster == RockMonster ? 4 : kRows - 1;
    for (int k = 0; k < kMonsterBombs[monster]; ++k) {
        Vec2f at;
        if (placeInCell(field, random,
                        (monster == Medusa || monster == Swarm) && k % 2 ? great : bomb, out,
                        lowRow, highRow, &at))
            placed->push_back(at);
    }
}

// ---- Levels ----

// The region of a generated level: the generated levels of a mode are
// spread over the five regions in order.
int regionOf(int generated, int count) {
    return generated * 5 / count;
}

// A monster level's monster: the next its region holds, counting the
// region's monster levels before it.
Monster monsterOf(const LevelPlan& plan, int region) {
    int before = 0;
    for (int g = 0; g < plan.generated; ++g)
        before += g % 6 == 3 && regionOf(g, plan.count) == region;
    return kRegionMonsters[region][before % 3];
}

// How hard a generated level is, 0 for the first of its mode to 1 for the last.
float difficultyOf(const LevelPlan& plan) {
    return plan.count > 1 ? plan.generated / float(plan.count - 1) : 0.0f;
}

// Rows of blocks across the top of a breakout level, in one of a few
// shapes so that levels of one region do not look alike.
void breakoutRows(std::ostringstream& out, Field& field, Random& random, const Region& theme,
                  int region, int rows) {
    const int shape = random.below(4);
    const float top = 22.5f - random.below(3) * 1.2f;
    for (int row = 0; row < rows; ++row) {
        const float y = top - row * 2.6f;
        for (int k = 0; k < 12; ++k) {
            // Blocks of a row stand a hair apart.
            float x = -22.55f + k * 4.1f;
            bool skip = false;
            switch (shape) {
                case 0:  // ragged rows
                    skip = random.chance(25);
                    break;
                case 1:  // staggered
                    x += row % 2 ? 2.05f : 0.0f;
                    skip = k == 11 && row % 2;
                    break;
                case 2:  // narrowing toward the bottom
                    skip = k < row || k > 11 - row;
                    break;
                default:  // columns with gaps
                    skip = k % 3 == 2 || random.chance(10);
                    break;
            }
            if (skip)
                continue;
            // The sky's odd rows are the night's.
            const char* own = region == 4 && row % 2 ? "blockNight" : theme.block;
            const char* name =
                random.chance(10 + region * 4)
                    ? "blockStone"
                    : (random.chance(6) ? "blockGold" : (random.chance(12) ? "sandBlock" : own));
            Piece block;
            block.add(name, x, y);
            field.tryAdd(block, out, 0.05f);
        }
    }
}

// Keeps what is placed from now on off the starting ways: before the
// monster's bombs where the start stays put, after the monster where it
// moves the start (the rock monster lifts it off the floor).
void keepOffStart(bool beforeMonster, bool withMonster, Monster monster, const Vec2f& ballStart,
                  Field& field) {
    const bool startMoves = withMonster && monster == RockMonster;
    if (beforeMonster != startMoves)
        field.keepOffStartingWays(ballStart);
}

// A brass post just over the ball's start, in the room kept for the start,
// where a monster hovers above it: a ball clicked near its centre and sent
// straight up bounces between the post and the ledge instead of flying
// into the monster's reach.
void addShelter(bool wanted, const Vec2f& ballStart, Field& field, std::ostringstream& out) {
    if (!wanted)
        return;
    Piece post;
    post.add("postBrass", ballStart.x, ballStart.y + 3.5f);
    field.add(post, out);
}

// The monster (when the level has one), the ball's start with room to
// launch from it, then the monster's bombs and the post sheltering the
// start; what comes after stays off the start's first ways.
void placeMonsterAndStart(std::ostringstream& out, Field& field, Random& random, bool withMonster,
                          Monster monster, Vec2f* ballStart, std::vector<Vec2f>* bombs) {
    keepOffStart(true, withMonster, monster, *ballStart, field);
    if (withMonster)
        addMonster(out, field, random, monster, ballStart);
    field.reserve(
        {ballStart->x - 4.5f, ballStart->y - 4, ballStart->x + 4.5f, ballStart->y + 4.5f});
    if (withMonster)
        addMonsterBombs(out, field, random, monster, bombs);
    addShelter(withMonster && monster != RockMonster, *ballStart, field, out);
    keepOffStart(false, withMonster, monster, *ballStart, field);
}

bool inLastQuarter(const LevelPlan& plan) {
    return plan.index >= (3 * kLevelsPerMode + 3) / 4;
}

// The last quarter offers no power-up that spares the ball: a shield (which
// saves it from every hazard, and comes back after it is spent) or a slow
// ball there would make a late level a rest among its neighbours, so the
// inkwell drawn becomes the fast one, which asks for quicker strokes.
void withoutRest(Piece* piece) {
    for (Placed& p : piece->parts)
        if (p.name == "inkwellShield" || p.name == "inkwellSlow")
            p.name = "inkwellFast";
}

// Pressure laid over a finished layout, drawn from a sequence of its own so
// that every piece placed before stays where it was proven. Spikes on the
// side walls, where a ball launched and left alone turns toward a plain
// exit, on normal monster levels and the whole last quarter of the normal
// mode; more hazards late in each mode (in the last quarter of the normal
// mode right beside what a winning ball reaches, where a ball on its way is
// lost unless a stroke steers it clear). In the last quarter a monster level
// also takes back the hazards its monster spared (given as spared), so that
// it is no rest among its neighbours.
void addPressure(const LevelPlan& plan, bool withMonster, int region, int spared,
                 const std::vector<Vec2f>& guarded, Field& field, std::ostringstream& out) {
    const bool lastQuarter = inLastQuarter(plan);
    if (!plan.breakout && (withMonster || lastQuarter)) {
        Piece wall;
        wall.add("spikes", 0, 0, 90);
        for (float x : {-25.2f, 25.2f})
            for (float y : {-14.0f, -6.0f, 6.0f, 14.0f})
                if (lastQuarter || (y > -10 && y < 10))
                    field.tryAdd(wall.movedBy(x, y), out, 0.3f);
    }
    // Hazards in the open: three more in the last quarter of breakout, where
    // the ledge under the start would otherwise spare balls, and one more
    // in the second half of the normal mode (three in its last quarter),
    // where doors now shut every exit from the first generated level on.
    const bool secondHalf = plan.index >= kLevelsPerMode / 2;
    int more = plan.breakout ? (lastQuarter ? 3 : 0) : (lastQuarter ? 3 : secondHalf ? 1 : 0);
    if (lastQuarter)
        more += spared;
    Random random(0x2545u * (plan.index + 1) + 7717u * plan.variant);
    for (int k = 0; k < more; ++k) {
        const char* kind = hazardKind(region, random);
        if (!plan.breakout && lastQuarter && !guarded.empty() &&
            guard(field, random, kind, guarded[k % guarded.size()], 1.5f, out))
            continue;
        // Where no cell's middle is free (a monster's room and its bombs
        // fill them), the hazard goes anywhere there is room, so that the
        // last quarter's pressure is laid in full on every level.
        const Piece hazard = hazardPiece(kind, random);
        if (!placeInCell(field, random, hazard, out, 1, kRows - 2) && lastQuarter)
            placeAnywhere(field, random, hazard, out, cellY(kRows - 2), Field::kMargin);
    }
}

// A walnut ledge right under the ball's start, in the room kept for the
// start: a click on the ball's centre hardly pushes it, and a ball sent
// down or aslant that way bounces back up instead of dropping onto the
// spiked floor before the player could draw.
void addLedge(const Vec2f& ballStart, Field& field, std::ostringstream& out) {
    Piece ledge;
    ledge.add("wallWalnut", ballStart.x, ballStart.y - 3.2f);
    field.add(ledge, out);
}

std::string designLevel(const LevelPlan& plan) {
    // Difficulty rises through the regions.
    const int region = regionOf(plan.generated, plan.count);
    const Region& theme = kRegions[region];
    const float d = difficultyOf(plan);
    Random random(0x51u * (plan.index + 1) + (plan.breakout ? 7919u : 0u) + 104729u * plan.variant);
    std::ostringstream body;
    Field field;
    int paths = 0;
    Vec2f ballStart{0, -20};

    // A monster in every sixth level, of the kinds its region holds.
    const bool withMonster = plan.generated % 6 == 3;
    const Monster monster = monsterOf(plan, region);

    const char* tip = nullptr;
    std::vector<Vec2f> guarded;  // what the ball must reach away from the exit
    std::vector<Vec2f> wayEnd;   // the switch, or the exit where no door shuts it
    std::vector<Vec2f> bombs;    // the monster's bombs
    // A monster level's danger is its monster: half the hazards in the
    // normal mode, none but the floor in breakout.
    const int fullHazards = 1 + static_cast<int>(d * 4.0f);
    int hazards = fullHazards;
    if (withMonster)
        hazards = plan.breakout ? 0 : hazards / 2;
    if (!plan.breakout) {
        // The exit at the top; with a door, shut in a shaft whose only way
        // in is the door a switch opens.
        const float exitX = -14.0f + 7.0f * random.below(5);
        const bool locked = random.chance(30);
        // A monster that holds the exit keeps it plain: the monster is the
        // task. Every other level, the astrolabe's too (it holds nothing),
        // shuts its exit behind a door, so that a ball launched and left
        // alone must find the switch and then the shaft's mouth in one
        // flight over the spiked floor. (The draw that once chose which
        // levels have one is kept, so that the rest of each layout comes
        // from the same sequence.)
        random.chance(25 + static_cast<int>(d * 55));
        const bool door = !withMonster || monster == Astrolabe;
        Piece exit;
        if (door) {
            exit.add(locked ? "exitLocked" : "exit", 0, 21.5f);
            const float side = 3.05f + 0.75f;
            for (float s : {-side, side}) {
                exit.add("wallWalnut", s, 16, 90);
                exit.add("wallWalnut", s, 24.1f, 90);
            }
            exit.add("triggeredDoor", 0, kDoorY, 90, " trigger=\"gate\"");
        } else {
            exit.add(locked ? "exitLocked" : "exit", 0, 21);
            wayEnd.push_back({exitX, 21});
        }
        field.add(exit.movedBy(exitX, 0), body);
        // The swarm falls to any few blasts, and early in the mode its
        // level keeps no hazard of its own: its plain exit, open on every
        // side where a door's shaft walls the other levels' in, is guarded
        // below and beside it before the bombs fill the room around it, so
        // that the last flight asks for aim. (Drawn from a sequence of its
        // own, so that the rest of the layout keeps its draws.)
        if (!door && monster == Swarm && hazards == 0) {
            Random nearExit(0x3d1fu * (plan.index + 1) + 421u * plan.variant);
            guardAround(field, nearExit, region, {exitX, 21}, 1.5f, body);
        }
        placeMonsterAndStart(body, field, random, withMonster, monster, &ballStart, &bombs);
        if (door) {
            // The switch stands near the door it opens, as the door's page
            // tells. (The draw that once put it in any cell is kept, on a
            // field of its own, so that the rest of each layout comes from the
            // same sequence.)
            Piece sw;
            sw.add("trigger", 0, 0, 0, " trigger=\"gate\"");
            Field once = field;
            std::ostringstream unused;
            placeInCell(once, random, sw, unused, 0, kRows - 3);
            // The way up into the shaft stays open: nothing stands right
            // under the door, the switch and the hazards guarding it
            // included.
            field.reserve({exitX - 6.0f, kDoorY - 9.0f, exitX + 6.0f, kDoorY});
            Random nearDoor(0x2f3bu * (plan.index + 1) + 613u * plan.variant);
            // The level's own hazards leave it be; the last quarter's
            // pressure guards it, and the room kept under the door keeps
            // the shaft's mouth open.
            Vec2f switchAt;
            if (placeNear(field, nearDoor, sw, body, {exitX, kDoorY}, kSwitchReach, &switchAt))
                wayEnd.push_back(switchAt);
            tip = locked ? "碰机关，拿齐金钥匙" : "碰机关开门，点亮钥石";
        }
        const int keys = withMonster ? 1 : 1 + static_cast<int>(d * 2.5f) + random.below(2);
        for (int k = 0; k < keys; ++k) {
            Piece key;
            key.add(locked ? "keyGold" : "keyStone", 0, 0);
            Vec2f at;
            if (placeInCell(field, random, key, body, 0, kRows - 1, &at))
                guarded.push_back(at);
        }
        if (!tip)
            tip = locked ? "拿齐金钥匙，门锁才开" : "点亮钥石，再进出口";
        // The whole floor is spiked, as in breakout: a ball that no stroke
        // saves is lost, so a ball left alone has one flight to win in.
        Piece floor;
        floor.add("spikeFloor", 0, -25.6f);
        field.tryAdd(floor, body, 0.0f);
    } else {
        // Breakout: rows of the region's blocks across the top, and the
        // spiked floor that takes a ball no stroke saves.
        Piece floor;
        floor.add("spikeFloor", 0, -25.6f);
        field.add(floor, body);
        const int rows = 2 + static_cast<int>(d * 2.99f) - (withMonster ? 1 : 0);
        breakoutRows(body, field, random, theme, region, rows);
        placeMonsterAndStart(body, field, random, withMonster, monster, &ballStart, &bombs);
        tip = "打碎砖块，别让球落下";
    }
    // The astrolabe holds nothing: behind a door, the door's tip says the task.
    if (withMonster && (plan.breakout || monster != Astrolabe))
        tip = plan.breakout && monster == RockMonster ? "炸弹能炸倒石巨人" : kMonsterTips[monster];

    // Hazards: a few in the open early on; later, more of them, and right
    // beside the switch and the keys.
    for (int k = 0; k < hazards; ++k) {
        const char* kind = hazardKind(region, random);
        const bool nearNeed = !guarded.empty() && random.below(100) < static_cast<int>(d * 70);
        if (nearNeed && guard(field, random, kind,
                              guarded[random.below(static_cast<int>(guarded.size()))], 1.5f, body))
            continue;
        placeInCell(field, random, hazardPiece(kind, random), body, 1, kRows - 2);
    }

    const std::vector<Block> blocks = regionBlocks(region);
    const int count = 3 + static_cast<int>(d * 5.0f);
    bool firecracker = false, fire = false;
    for (int k = 0; k < count; ++k) {
        const Block block = blocks[random.below(static_cast<int>(blocks.size()))];
        Piece piece = makeBlock(block, random, theme, &paths);
        if (inLastQuarter(plan))
            withoutRest(&piece);
        if (placeInCell(field, random, piece, body, plan.breakout ? 0 : 0,
                        plan.breakout ? kRows - 3 : kRows - 1)) {
            firecracker = firecracker || holds(piece, "firecracker");
            fire = fire || holds(piece, "inkwellFire") || holds(piece, "alchemistBlock");
        }
    }
    // Only a burning ball sets a firecracker off: a level with one offers
    // the fire, in the open where the ball comes.
    if (firecracker && !fire) {
        Random fireRandom(0x6b43u * (plan.index + 1) + 389u * plan.variant);
        Piece inkwell;
        inkwell.add("inkwellFire", 0, 0);
        if (!placeInCell(field, fireRandom, inkwell, body, 0, kRows - 3))
            for (float margin : {Field::kMargin, 0.2f})
                if (placeAnywhere(field, fireRandom, inkwell, body, cellY(kRows - 2), margin))
                    break;
    }
    // What a winning ball reaches, for the late pressure to guard: first
    // what every winning ball must come to, the switch or a plain exit
    // (the room kept under the door keeps the shaft's mouth open), then
    // the monster's bombs and the keys.
    std::vector<Vec2f> reached = wayEnd;
    reached.insert(reached.end(), bombs.begin(), bombs.end());
    reached.insert(reached.end(), guarded.begin(), guarded.end());
    addPressure(plan, withMonster, region, fullHazards - hazards, reached, field, body);
    addLedge(ballStart, field, body);

    std::ostringstream out;
    const int aceTime = 45 + region * 10 + static_cast<int>(d * 20);
    // The level stands still while its ball waits: a launch meets it as it
    // was when the wait began, however long the player waits.
    out << "  <level ballStart=\"" << point(ballStart.x, ballStart.y) << "\" aceTime=\"" << aceTime
        << "\" region=\"" << theme.name << "\" music=\"" << theme.music << "\" atmosphere=\""
        << theme.atmosphere << "\" startActive=\"0\">\n";
    const char* place = theme.places[random.below(static_cast<int>(theme.places.size()))];
    // One line: the map and the play field show the first line only, after
    // the level's number.
    out << "    <intro text=\"" << place << "：" << tip << "\"/>\n";
    out << "    <outro text=\"" << theme.outros[random.below(3)] << "\"/>\n";
    out << body.str();
    // A demo for every level; the chosen ones fill preview slots.
    const float vx = (random.below(60) - 30) / 100.0f;
    out << "    <demo";
    if (plan.demoSlot >= 0)
        out << " index=\"" << plan.demoSlot << "\"";
    out << " ballStart=\"" << point(ballStart.x, ballStart.y) << "\" ballVelocity=\""
        << point(vx, 0.6f) << "\"/>\n";
    out << "  </level>\n";
    return out.str();
}

bool readFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The "level" elements of a hand-written file, each with what follows it up
// to the next.
std::vector<std::string> levelsOf(const std::string& text) {
    std::vector<std::string> levels;
    size_t at = text.find("  <level ");
    while (at != std::string::npos) {
        size_t end = text.find("</level>", at);
        if (end == std::string::npos)
            break;
        end += 9;
        levels.push_back(text.substr(at, end - at) + "\n");
        at = text.find("  <level ", end);
    }
    return levels;
}

bool writeFile(const std::string& path, const std::string& body) {
    std::ofstream out(path, std::ios::binary);
    out << "<levels>\n" << body << "</levels>\n";
    return static_cast<bool>(out);
}

// The previews the teaching pages do not fill go to generated levels,
// spread over the mode.
std::vector<std::string> buildMode(bool breakout, const std::vector<std::string>& teaching,
                                   const std::map<std::pair<bool, int>, int>& variants,
                                   const std::vector<int>& slots) {
    std::vector<std::string> levels = teaching;
    const int generated = kLevelsPerMode - static_cast<int>(teaching.size());
    for (int g = 0; g < generated; ++g) {
        LevelPlan plan{breakout, static_cast<int>(levels.size()), g, generated, 0, -1};
        auto found = variants.find({breakout, plan.index});
        if (found != variants.end())
            plan.variant = found->second;
        const int slotCount = static_cast<int>(slots.size());
        const int spacing = slotCount > 0 ? generated / slotCount : 0;
        if (spacing > 0 && g % spacing == spacing / 2 && g / spacing < slotCount)
            plan.demoSlot = slots[g / spacing];
        levels.push_back(designLevel(plan));
    }
    return levels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CONTENT_FOLDER OUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string content = argv[1], outFolder = argv[2];
    std::string normalText, breakoutText, variantText;
    if (!readFile(content + "/levels/teaching_normal.xml", &normalText) ||
        !readFile(content + "/levels/teaching_breakout.xml", &breakoutText)) {
        std::fprintf(stderr, "cannot read the teaching levels under %s/levels\n", content.c_str());
        return 1;
    }
    std::map<std::pair<bool, int>, int> variants;
    if (readFile(content + "/levels/variants.txt", &variantText)) {
        std::istringstream lines(variantText);
        std::string mode;
        int index, variant;
        while (lines >> mode) {
            if (mode[0] == '#') {
                std::getline(lines, mode);
                continue;
            }
            if (lines >> index >> variant)
                variants[{mode == "breakout", index}] = variant;
        }
    }
    const std::vector<std::string> normalTeaching = levelsOf(normalText);
    const std::vector<std::string> breakoutTeaching = levelsOf(breakoutText);
    // The preview slots the teaching pages leave free go to designed
    // levels, the first half of them to the normal mode.
    std::vector<int> freeSlots;
    for (int slot = 0; slot < kPreviewSlots; ++slot) {
        const std::string named = "<demo index=\"" + std::to_string(slot) + "\"";
        if (normalText.find(named) == std::string::npos &&
            breakoutText.find(named) == std::string::npos)
            freeSlots.push_back(slot);
    }
    const int normalSlots = static_cast<int>(freeSlots.size() + 1) / 2;
    const std::vector<int> normalFree(freeSlots.begin(), freeSlots.begin() + normalSlots);
    const std::vector<int> breakoutFree(freeSlots.begin() + normalSlots, freeSlots.end());
    const std::vector<std::string> normal = buildMode(false, normalTeaching, variants, normalFree);
    const std::vector<std::string> breakout =
        buildMode(true, breakoutTeaching, variants, breakoutFree);

    mkdir((outFolder + "/config").c_str(), 0755);
    mkdir((outFolder + "/levelsBreak").c_str(), 0755);
    std::string body;
    for (const std::string& level : normal)
        body += level;
    bool ok = writeFile(outFolder + "/config/levels_cn.xml", body);
    size_t next = 0;
    for (int file = 1; file <= kBreakoutFiles; ++file) {
        body.clear();
        for (int k = 0; k < kLevelsPerBreakFile && next < breakout.size(); ++k)
            body += breakout[next++];
        char name[32];
        std::snprintf(name, sizeof name, "/levelsBreak/break%02d.xml", file);
        ok = writeFile(outFolder + name, body) && ok;
    }
    body.clear();
    while (next < breakout.size())
        body += breakout[next++];
    ok = writeFile(outFolder + "/config/levelsBreakout_cn.xml", body) && ok;
    return ok ? 0 : 1;
}
