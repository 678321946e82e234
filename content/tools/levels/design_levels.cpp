// The level designer: writes both modes' level files from the hand-written
// teaching pages and levels built from region themes, building blocks and a
// seed. The same sources give the same bytes on every run.
//
// Usage: quorvel_design_levels CONTENT_FOLDER OUT_FOLDER
//   reads  CONTENT/levels/teaching_normal.xml, teaching_breakout.xml and
//          variants.txt (lines "normal|breakout INDEX VARIANT": the seed
//          variant a level takes when its first one was not proven winnable)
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

const char* const kChineseDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

std::string chineseNumber(int n) {
    if (n < 10)
        return kChineseDigits[n];
    if (n < 20)
        return std::string("十") + (n % 10 ? kChineseDigits[n % 10] : "");
    if (n < 100)
        return std::string(kChineseDigits[n / 10]) + "十" + (n % 10 ? kChineseDigits[n % 10] : "");
    return std::string(kChineseDigits[n / 100]) + "百" +
           (n % 100 == 0 ? "" : (n % 100 < 10 ? std::string("零") : std::string())) +
           (n % 100 == 0 ? "" : (n % 100 < 10 ? kChineseDigits[n % 10] : chineseNumber(n % 100)));
}

// The field is split into cells so that building blocks never overlap:
// six columns of 8 units and six rows of 6 units above the ball's start,
// which keeps the bottom band clear for the first strokes.
constexpr int kColumns = 6, kRows = 6;
float cellX(int column) {
    return -20.0f + column * 8.0f;
}
float cellY(int row) {
    return -6.0f + row * 5.5f;
}

class Layout {
public:
    explicit Layout(Random& random) : random_(random) {}
    // A free cell, taken; false when none is left.
    bool take(int* column, int* row, int minRow = 0) {
        for (int tries = 0; tries < 60; ++tries) {
            int c = random_.below(kColumns), r = minRow + random_.below(kRows - minRow);
            if (!used_[c][r]) {
                used_[c][r] = true;
                *column = c;
                *row = r;
                return true;
            }
        }
        return false;
    }
    void mark(int column, int row) { used_[column][row] = true; }

private:
    Random& random_;
    bool used_[kColumns][kRows] = {};
};

std::string point(float x, float y) {
    char text[48];
    std::snprintf(text, sizeof text, "%g,%g", x, y);
    return text;
}

void obstacle(std::ostringstream& out, const std::string& name, float x, float y,
              const std::string& extra = "") {
    out << "    <obstacle name=\"" << name << "\" origin=\"" << point(x, y) << "\"" << extra
        << "/>\n";
}

// The kinds a level of this difficulty may add, by building block.
enum Block {
    BlockRow,        // a row of the region's blocks
    BlockStone,      // two-stroke stones
    BlockGems,       // a few gems
    BlockDispenser,  // the gem dispenser
    BlockInkwell,    // a power-up
    BlockBombs,      // a firecracker beside a powder keg
    BlockPosts,      // brass posts
    BlockWall,       // a walnut wall or a birch log
    BlockCharacter,  // a character block
    BlockFountain,   // a fountain
    BlockSun,        // the sun with ice to melt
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
    int variant;
    int demoSlot;  // -1: not a preview
};

void addBlock(std::ostringstream& out, Block block, Layout& layout, Random& random,
              const Region& region, int* pathCount) {
    int c = 0, r = 0;
    if (!layout.take(&c, &r))
        return;
    const float x = cellX(c), y = cellY(r);
    switch (block) {
        case BlockRow:
            obstacle(out, region.block, x - 2, y);
            obstacle(out, region.block, x + 2, y);
            break;
        case BlockStone:
            obstacle(out, "blockStone", x - 2, y);
            obstacle(out, random.chance(50) ? "blockStone" : region.block, x + 2, y);
            break;
        case BlockGems:
            obstacle(out, kGems[random.below(3)], x - 2, y);
            obstacle(out, kGems[random.below(3)], x + 2, y);
            break;
        case BlockDispenser:
            obstacle(out, "gemDispenser", x, y);
            break;
        case BlockInkwell:
            obstacle(out, kInkwells[random.below(13)], x, y + 1);
            break;
        case BlockBombs:
            obstacle(out, "firecracker", x - 2.5f, y);
            obstacle(out, "powderKeg", x + 1, y);
            break;
        case BlockPosts:
            obstacle(out, "postBrass", x - 2, y);
            obstacle(out, "postBrass", x + 2, y + 1);
            break;
        case BlockWall:
            if (random.chance(50))
                obstacle(out, "wallWalnut", x, y, random.chance(30) ? " rotation=\"30\"" : "");
            else
                obstacle(out, "logBirch", x, y, random.chance(50) ? " rotation=\"-20\"" : "");
            break;
        case BlockCharacter:
            obstacle(out, kCharacters[random.below(5)], x, y);
            break;
        case BlockFountain:
            obstacle(out, "fountain", x, y);
            break;
        case BlockSun:
            obstacle(out, "sun", x, y);
            obstacle(out, "blockIce", x + (c < kColumns / 2 ? 5 : -5), y + 2);
            break;
        case BlockPipe:
            obstacle(out, "oneWayPipe", x, y + 1, random.chance(50) ? "" : " rotation=\"90\"");
            break;
        case BlockCloud: {
            // A short back-and-forth loop across the cell.
            std::string name = "drift" + std::to_string((*pathCount)++);
            out << "    <path name=\"" << name << "\"/>\n";
            out << "    <node origin=\"" << point(x - 3, y) << "\"/>\n";
            out << "    <node origin=\"" << point(x + 3, y) << "\"/>\n";
            obstacle(out, "cloudPlatform", x - 3, y, " path=\"" + name + "\"");
            break;
        }
        case BlockOrbit: {
            std::string name = "orbit" + std::to_string((*pathCount)++);
            out << "    <path name=\"" << name << "\"/>\n";
            for (int k = 0; k < 6; ++k) {
                const float a = k * 1.0471976f;
                out << "    <node origin=\""
                    << point(x + 2.5f * std::cos(a), y + 2.5f * std::sin(a)) << "\"/>\n";
            }
            obstacle(out, "starOrbit", x + 2.5f, y, " path=\"" + name + "\"");
            obstacle(out, "starOrbit", x - 2.5f, y, " path=\"" + name + "\" pathStart=\"0.5\"");
            break;
        }
        case BlockCount:
            break;
    }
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

std::string designLevel(const LevelPlan& plan) {
    // Difficulty rises through the regions: the generated levels are spread
    // over the five regions in order.
    const int region = plan.index * 5 / kLevelsPerMode;
    const Region& theme = kRegions[region];
    const int depth = plan.index - (region * kLevelsPerMode + 4) / 5;  // within the region
    Random random(0x51u * (plan.index + 1) + (plan.breakout ? 7919u : 0u) + 104729u * plan.variant);
    std::ostringstream out;
    const int aceTime = 45 + region * 10 + depth;
    out << "  <level ballStart=\"0,-20\" aceTime=\"" << aceTime << "\" region=\"" << theme.name
        << "\" music=\"" << theme.music << "\" atmosphere=\"" << theme.atmosphere << "\">\n";
    const char* place = theme.places[random.below(static_cast<int>(theme.places.size()))];
    out << "    <intro text=\"" << (plan.breakout ? "打砖块" : "第")
        << chineseNumber(plan.index + 1) << (plan.breakout ? "：" : "页：") << theme.chinese << "·"
        << place << "\"/>\n";
    out << "    <intro text=\""
        << (plan.breakout ? "打碎所有砖块，沙块不算。" : "点亮钥石，把球送进出口。") << "\"/>\n";
    out << "    <outro text=\"" << theme.outros[random.below(3)] << "\"/>\n";

    Layout layout(random);
    int paths = 0;
    if (!plan.breakout) {
        // The exit at the top, then one key stone more every few levels.
        const int exitColumn = random.below(kColumns);
        layout.mark(exitColumn, kRows - 1);
        const bool locked = random.chance(30);
        obstacle(out, locked ? "exitLocked" : "exit", cellX(exitColumn), 21);
        const int keys = 1 + depth / 7 + region / 2;
        for (int k = 0; k < keys; ++k) {
            int c, r;
            if (layout.take(&c, &r))
                obstacle(out, locked ? "keyGold" : "keyStone", cellX(c), cellY(r));
        }
        // Every third level guards its exit with a door and a switch.
        if (random.chance(35)) {
            const std::string trigger = " trigger=\"gate\"";
            obstacle(out, "triggeredDoor", cellX(exitColumn), 15.5f, " rotation=\"90\"" + trigger);
            int c, r;
            if (layout.take(&c, &r))
                obstacle(out, "trigger", cellX(c), cellY(r), trigger);
        }
    } else {
        // Breakout: two to four rows of the region's blocks across the top.
        const int rows = 2 + (depth + region) / 8;
        for (int row = 0; row < rows && row < 4; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                if (random.chance(25))
                    continue;
                const float y = 22.0f - row * 2.5f;
                // The sky's odd rows are the night's.
                const char* own = region == 4 && row % 2 ? "blockNight" : theme.block;
                const char* name = random.chance(10 + region * 4)
                                       ? "blockStone"
                                       : (random.chance(8) ? "blockGold" : own);
                obstacle(out, name, cellX(column) - 2, y);
                obstacle(out, random.chance(15) ? "sandBlock" : theme.block, cellX(column) + 2, y);
            }
        }
        for (int column = 0; column < kColumns; ++column) {
            layout.mark(column, kRows - 1);
            if (rows > 2)
                layout.mark(column, kRows - 2);
        }
    }
    const std::vector<Block> blocks = regionBlocks(region);
    const int count = 2 + depth / 4 + region;
    for (int k = 0; k < count; ++k)
        addBlock(out, blocks[random.below(static_cast<int>(blocks.size()))], layout, random, theme,
                 &paths);
    // A demo for every level; the chosen ones fill preview slots.
    const float vx = (random.below(60) - 30) / 100.0f;
    out << "    <demo";
    if (plan.demoSlot >= 0)
        out << " index=\"" << plan.demoSlot << "\"";
    out << " ballStart=\"0,-20\" ballVelocity=\"" << point(vx, 0.6f) << "\"/>\n";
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
        LevelPlan plan{breakout, static_cast<int>(levels.size()), g, 0, -1};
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
