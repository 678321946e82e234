/*
 * Builds the pages of the hint dialog from a table, one child menu for each page number. A row
 * gives the kind of page, its picture names and its text, and the kind alone decides which widgets
 * are made and where. The caller passes in the dialog and an array that receives a pointer to each
 * page under its table index. Showing one page and hiding the others is left to the caller, so
 * adding or changing a hint mostly means editing a row.
 */
#include "game/menus/tooltip_pages.h"

#include "engine/files/asked_name.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kInkwellGlassAnimation(AskedName::kAnimation, "inkwellGlass");

// The kind also settles which fields of a PageSpec are read: a picture for kInkwell, kPicture and
// kPlain, a symbol for kInkwell only, and a text for kInkwell, kPicture and kMonster. A field that
// is not read may be null.
enum PageKind {
    kEmpty,    // page 0: no topic
    kInkwell,  // the liquid, the glass over it and the power-up's symbol, then text
    kPicture,  // one picture above its text
    kPlain,    // one large plain picture
    kMonster,  // text only
};

struct PageSpec {
    PageKind kind;
    const char* picture;  // the liquid for inkwells
    const char* symbol;   // inkwells only
    const char* text;
};

// The position in the table is the page number, so rows must not be reordered or removed from the
// middle. If the count grew without a new row, the last page would be filled with zeros and turn
// out as kEmpty, with no error from the compiler. Texts are GBK bytes in which \n starts a new
// line.
const PageSpec kPages[kTooltipPageCount] = {
    // 0 -
    {kEmpty, nullptr, nullptr, nullptr},
    // 1 "bombSuper": 此魔法墨水池制造超级炸药。\n类似于炸药，但威力巨大。
    {kInkwell, "inkwellLiquidBlack", "symbolBomb",
     "\xB4\xCB\xC4\xA7\xB7\xA8\xC4\xAB\xCB\xAE\xB3\xD8\xD6\xC6\xD4\xEC\xB3\xAC\xBC\xB6\xD5\xA8\xD2"
     "\xA9\xA1\xA3\n\xC0\xE0\xCB\xC6\xD3\xDA\xD5\xA8\xD2\xA9\xA3\xAC\xB5\xAB\xCD\xFE\xC1\xA6\xBE"
     "\xDE\xB4\xF3\xA1\xA3"},
    // 2 "fastballSuper": 此魔法墨水池制造超级快速球。\n您会不相信自己的眼睛。
    {kInkwell, "inkwellLiquidPurple", "symbolFast",
     "\xB4\xCB\xC4\xA7\xB7\xA8\xC4\xAB\xCB\xAE\xB3\xD8\xD6\xC6\xD4\xEC\xB3\xAC\xBC\xB6\xBF\xEC\xCB"
     "\xD9\xC7\xF2\xA1\xA3\n\xC4\xFA\xBB\xE1\xB2\xBB\xCF\xE0\xD0\xC5\xD7\xD4\xBC\xBA\xB5\xC4\xD1"
     "\xDB\xBE\xA6\xA1\xA3"},
    // 3 "satelliteSuper": 此魔法墨水池增加\n更多的卫星帮助球。
    {kInkwell, "inkwellLiquidGold", "symbolSatellite",
     "\xB4\xCB\xC4\xA7\xB7\xA8\xC4\xAB\xCB\xAE\xB3\xD8\xD4\xF6\xBC\xD3\n\xB8\xFC\xB6\xE0\xB5\xC4"
     "\xCE\xC0\xD0\xC7\xB0\xEF\xD6\xFA\xC7\xF2\xA1\xA3"},
    // 4 "multiballSuper": 此魔法墨水池制造\n一群帮助球
    {kInkwell, "inkwellLiquidGreen", "symbolMultiball",
     "\xB4\xCB\xC4\xA7\xB7\xA8\xC4\xAB\xCB\xAE\xB3\xD8\xD6\xC6\xD4\xEC\n\xD2\xBB\xC8\xBA\xB0\xEF"
     "\xD6\xFA\xC7\xF2"},
    // 5 "gemDispenser": 您找到了一件小宝物。\n继续找到所有宝石。
    {kPicture, "gemDispenser", nullptr,
     "\xC4\xFA\xD5\xD2\xB5\xBD\xC1\xCB\xD2\xBB\xBC\xFE\xD0\xA1\xB1\xA6\xCE\xEF\xA1\xA3\n\xBC\xCC"
     "\xD0\xF8\xD5\xD2\xB5\xBD\xCB\xF9\xD3\xD0\xB1\xA6\xCA\xAF\xA1\xA3"},
    // 6 "alchemistBlock"
    {kPlain, "hintLead", nullptr, nullptr},
    // 7 "astrologerBlock"
    {kPlain, "hintStar", nullptr, nullptr},
    // 8 "druidBlock"
    {kPlain, "hintDruid", nullptr, nullptr},
    // 9 "necromancerBlock"
    {kPlain, "hintMask", nullptr, nullptr},
    // 10 "sorceressBlock"
    {kPlain, "hintTorch", nullptr, nullptr},
    // 11 "oneWayPipe": 这是一条单向管。\n只有在一端开启。
    {kPicture, "pipe", nullptr,
     "\xD5\xE2\xCA\xC7\xD2\xBB\xCC\xF5\xB5\xA5\xCF\xF2\xB9\xDC\xA1\xA3\n\xD6\xBB\xD3\xD0\xD4\xDA"
     "\xD2\xBB\xB6\xCB\xBF\xAA\xC6\xF4\xA1\xA3"},
    // 12 "firecracker": 这是一串鞭炮。\n只能用火球引爆。
    {kPicture, "firecracker", nullptr,
     "\xD5\xE2\xCA\xC7\xD2\xBB\xB4\xAE\xB1\xDE\xC5\xDA\xA1\xA3\n\xD6\xBB\xC4\xDC\xD3\xC3\xBB\xF0"
     "\xC7\xF2\xD2\xFD\xB1\xAC\xA1\xA3"},
    // 13 "powderKeg": 这是一个能量桶。\n如果炸药或鞭炮靠近它\n则爆发。
    {kPicture, "powderKeg", nullptr,
     "\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xC4\xDC\xC1\xBF\xCD\xB0\xA1\xA3\n\xC8\xE7\xB9\xFB\xD5\xA8"
     "\xD2\xA9\xBB\xF2\xB1\xDE\xC5\xDA\xBF\xBF\xBD\xFC\xCB\xFC\n\xD4\xF2\xB1\xAC\xB7\xA2\xA1\xA3"},
    // 14 "fountain": 这是喷泉。\n如果您太靠近了，\n火球会被熄灭。
    {kPicture, "fountain", nullptr,
     "\xD5\xE2\xCA\xC7\xC5\xE7\xC8\xAA\xA1\xA3\n\xC8\xE7\xB9\xFB\xC4\xFA\xCC\xAB\xBF\xBF\xBD\xFC"
     "\xC1\xCB\xA3\xAC\n\xBB\xF0\xC7\xF2\xBB\xE1\xB1\xBB\xCF\xA8\xC3\xF0\xA1\xA3"},
    // 15 "trigger": 这是一个开关。\n它将打开所有锁住的门。
    {kPicture, "triggerOff", nullptr,
     "\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xBF\xAA\xB9\xD8\xA1\xA3\n\xCB\xFC\xBD\xAB\xB4\xF2\xBF\xAA"
     "\xCB\xF9\xD3\xD0\xCB\xF8\xD7\xA1\xB5\xC4\xC3\xC5\xA1\xA3"},
    // 16 "triggeredDoor": 这是一扇锁住的门。\n附近有一把能打开它的钥匙。
    {kPicture, "bars", nullptr,
     "\xD5\xE2\xCA\xC7\xD2\xBB\xC9\xC8\xCB\xF8\xD7\xA1\xB5\xC4\xC3\xC5\xA1\xA3\n\xB8\xBD\xBD\xFC"
     "\xD3\xD0\xD2\xBB\xB0\xD1\xC4\xDC\xB4\xF2\xBF\xAA\xCB\xFC\xB5\xC4\xD4\xBF\xB3\xD7\xA1\xA3"},
    // 17 "rockMonster": 销毁岩石怪物继续游戏。\n炸药对他够成伤害。\n但请小心他变成滚球时的刺。
    {kMonster, nullptr, nullptr,
     "\xCF\xFA\xBB\xD9\xD1\xD2\xCA\xAF\xB9\xD6\xCE\xEF\xBC\xCC\xD0\xF8\xD3\xCE\xCF\xB7\xA1\xA3\n"
     "\xD5\xA8\xD2\xA9\xB6\xD4\xCB\xFB\xB9\xBB\xB3\xC9\xC9\xCB\xBA\xA6\xA1\xA3\n\xB5\xAB\xC7\xEB"
     "\xD0\xA1\xD0\xC4\xCB\xFB\xB1\xE4\xB3\xC9\xB9\xF6\xC7\xF2\xCA\xB1\xB5\xC4\xB4\xCC\xA1\xA3"},
    // 18 "swarm": 销毁障碍物继续游戏。
    {kMonster, nullptr, nullptr,
     "\xCF\xFA\xBB\xD9\xD5\xCF\xB0\xAD\xCE\xEF\xBC\xCC\xD0\xF8\xD3\xCE\xCF\xB7\xA1\xA3"},
    // 19 "dragon":
    // 您碰上了可怕的北极龙。\n战胜它才能继续游戏。\n炸药对它形成伤害，\n但请小心他的怒气。
    {kMonster, nullptr, nullptr,
     "\xC4\xFA\xC5\xF6\xC9\xCF\xC1\xCB\xBF\xC9\xC5\xC2\xB5\xC4\xB1\xB1\xBC\xAB\xC1\xFA\xA1\xA3\n"
     "\xD5\xBD\xCA\xA4\xCB\xFC\xB2\xC5\xC4\xDC\xBC\xCC\xD0\xF8\xD3\xCE\xCF\xB7\xA1\xA3\n\xD5\xA8"
     "\xD2\xA9\xB6\xD4\xCB\xFC\xD0\xCE\xB3\xC9\xC9\xCB\xBA\xA6\xA3\xAC\n\xB5\xAB\xC7\xEB\xD0\xA1"
     "\xD0\xC4\xCB\xFB\xB5\xC4\xC5\xAD\xC6\xF8\xA1\xA3"},
    // 20 "medusa": 这个可怕的生物居住\n在热带丛林深处。\n战胜它才能继续游戏。\n触角末稍是其弱点。
    {kMonster, nullptr, nullptr,
     "\xD5\xE2\xB8\xF6\xBF\xC9\xC5\xC2\xB5\xC4\xC9\xFA\xCE\xEF\xBE\xD3\xD7\xA1\n\xD4\xDA\xC8\xC8"
     "\xB4\xF8\xB4\xD4\xC1\xD6\xC9\xEE\xB4\xA6\xA1\xA3\n\xD5\xBD\xCA\xA4\xCB\xFC\xB2\xC5\xC4\xDC"
     "\xBC\xCC\xD0\xF8\xD3\xCE\xCF\xB7\xA1\xA3\n\xB4\xA5\xBD\xC7\xC4\xA9\xC9\xD4\xCA\xC7\xC6\xE4"
     "\xC8\xF5\xB5\xE3\xA1\xA3"},
    // 21 "sun": 用炸药销毁魔法太阳继续游戏。
    {kMonster, nullptr, nullptr,
     "\xD3\xC3\xD5\xA8\xD2\xA9\xCF\xFA\xBB\xD9\xC4\xA7\xB7\xA8\xCC\xAB\xD1\xF4\xBC\xCC\xD0\xF8\xD3"
     "\xCE\xCF\xB7\xA1\xA3"},
    // 22 "astrolabe": 魔法和道具的结合出现在\n您的旅程中。
    {kMonster, nullptr, nullptr,
     "\xC4\xA7\xB7\xA8\xBA\xCD\xB5\xC0\xBE\xDF\xB5\xC4\xBD\xE1\xBA\xCF\xB3\xF6\xCF\xD6\xD4\xDA\n"
     "\xC4\xFA\xB5\xC4\xC2\xC3\xB3\xCC\xD6\xD0\xA1\xA3"},
};

// Pictures stand 100 above the middle of the page, which leaves the space from 0 downwards to the
// text.
const int kPictureY = -100;
// The distance between text lines. The longest texts have four lines, as on page 19, and so span
// three steps, 90 pixels.
const int kTextLineStep = 30;

void addPicture(Menu* page, const char* name, int x, int y) {
    // No action is given, so these pictures are only decoration and do not react to the mouse.
    page->addButton(x, y, name, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// Fills every element of pages, whatever the kind, so a page number below kTooltipPageCount can be
// used without a null check. The array is passed by reference with its size, so one of another
// length does not compile.
void buildTooltipPages(Menu* tooltip, Menu* (&pages)[kTooltipPageCount]) {
    for (int i = 0; i < kTooltipPageCount; ++i) {
        const PageSpec& spec = kPages[i];
        // The page hangs under the dialog at offset (0, 0), so positions on a page are the same as
        // positions in the dialog. All pages share one name, which leaves the array index as the
        // way to tell them apart.
        Menu* page = new Menu("Tooltip page", tooltip, 0, 0);
        pages[i] = page;
        switch (spec.kind) {
            case kInkwell:
                // The three parts share one spot and are made from back to front: the liquid, the
                // glass over it, then the symbol. Keep this order when changing the page.
                addPicture(page, spec.picture, 0, kPictureY);
                // The glass is an animation, not a named picture, so it is made by the handler and
                // given straight to a Button. The page is passed as its parent, which is why the
                // pointer is not kept.
                new Button(page,
                           AnimatedSpriteXMLHandler::instance()->create(kInkwellGlassAnimation),
                           nullptr, nullptr, nullptr, 0, kPictureY, nullptr);
                addPicture(page, spec.symbol, 0, kPictureY);
                page->addTextLines(0, 0, kTextLineStep, spec.text);
                break;
            case kPicture:
                addPicture(page, spec.picture, 0, kPictureY);
                page->addTextLines(0, 0, kTextLineStep, spec.text);
                break;
            case kPlain:
                // The picture fills the page by itself, so it is placed near the middle instead of
                // at kPictureY, and the row's text is not used.
                page->addPlainButton(-3, 7, spec.picture, nullptr, nullptr, nullptr, nullptr);
                break;
            case kMonster:
                // With no picture above it, the text starts at the height where other pages have
                // theirs. This also gives the four-line texts enough room above the ok button.
                page->addTextLines(0, kPictureY, kTextLineStep, spec.text);
                break;
            // Page 0 still gets its menu, only without widgets, so page numbers and array indexes
            // stay equal.
            case kEmpty:
                break;
        }
    }
}
