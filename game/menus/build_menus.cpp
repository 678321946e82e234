// The screen builder: every menu of the game, with its pictures, buttons,
// texts and the game's own widgets, built once while loading.

#include <cstdio>

#include "engine/app.h"
#include "engine/files/asked_name.h"
#include "engine/files/resource_archive.h"
#include "engine/gfx/animated_sprite.h"
#include "engine/gfx/sprite.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/font_slot.h"
#include "engine/ui/button.h"
#include "engine/ui/menu.h"
#include "engine/ui/signature_pad.h"
#include "engine/ui/text_widget.h"
#include "game/game.h"
#include "game/menus/map_nodes.h"
#include "game/menus/tooltip_pages.h"
#include "game/widgets/high_score_list.h"
#include "game/widgets/scroll_panel.h"
#include "game/widgets/signature_view.h"
#include "game/widgets/slider.h"

namespace {

// The names this file asks for in the game's lists.
const AskedName kChosenLevelAnimation(AskedName::kAnimation, "chosenLevel");

// ---- texts (GBK) ----

// 点击绿点选择关卡
const char* const kMapHint = "\xB5\xE3\xBB\xF7\xC2\xCC\xB5\xE3\xD1\xA1\xD4\xF1\xB9\xD8\xBF\xA8";
// 恭喜您！您获得了最高分。
const char* const kHighScoreCongrats =
    "\xB9\xA7\xCF\xB2\xC4\xFA\xA3\xA1\xC4\xFA\xBB\xF1\xB5\xC3\xC1\xCB\xD7\xEE\xB8\xDF\xB7\xD6\xA1"
    "\xA3";
// 在下框中确认。
const char* const kHighScoreConfirm = "\xD4\xDA\xCF\xC2\xBF\xF2\xD6\xD0\xC8\xB7\xC8\xCF\xA1\xA3";
// 重置所有全中记录吗？
const char* const kResetBreakout =
    "\xD6\xD8\xD6\xC3\xCB\xF9\xD3\xD0\xC8\xAB\xD6\xD0\xBC\xC7\xC2\xBC\xC2\xF0\xA3\xBF";
// 重置所有过关记录吗？
const char* const kResetNormal =
    "\xD6\xD8\xD6\xC3\xCB\xF9\xD3\xD0\xB9\xFD\xB9\xD8\xBC\xC7\xC2\xBC\xC2\xF0\xA3\xBF";
// 暂停中
const char* const kPaused = "\xD4\xDD\xCD\xA3\xD6\xD0";
// 游戏结束
const char* const kGameOver = "\xD3\xCE\xCF\xB7\xBD\xE1\xCA\xF8";
// 结束当前游戏？\n（将保存游戏进度）
const char* const kEndGameQuestion =
    "\xBD\xE1\xCA\xF8\xB5\xB1\xC7\xB0\xD3\xCE\xCF\xB7\xA3\xBF\n"
    "\xA3\xA8\xBD\xAB\xB1\xA3\xB4\xE6\xD3\xCE\xCF\xB7\xBD\xF8\xB6\xC8\xA3\xA9";
// 退出Quorvel吗？\n（将保存游戏进度）
const char* const kQuitQuestion =
    "\xCD\xCB\xB3\xF6"
    "Quorvel\xC2\xF0\xA3\xBF\n"
    "\xA3\xA8\xBD\xAB\xB1\xA3\xB4\xE6\xD3\xCE\xCF\xB7\xBD\xF8\xB6\xC8\xA3\xA9";
// 是否要上传积分？
const char* const kUploadQuestion =
    "\xCA\xC7\xB7\xF1\xD2\xAA\xC9\xCF\xB4\xAB\xBB\xFD\xB7\xD6\xA3\xBF";
// 若想上传积分\n请先登录
const char* const kLoginNotice =
    "\xC8\xF4\xCF\xEB\xC9\xCF\xB4\xAB\xBB\xFD\xB7\xD6\n\xC7\xEB\xCF\xC8\xB5\xC7\xC2\xBC";
// 上传分数成功
const char* const kUploadOk = "\xC9\xCF\xB4\xAB\xB7\xD6\xCA\xFD\xB3\xC9\xB9\xA6";
// 上传分数失败
const char* const kUploadFailed = "\xC9\xCF\xB4\xAB\xB7\xD6\xCA\xFD\xCA\xA7\xB0\xDC";
// 请进行上传分数操作
const char* const kWaitUpload =
    "\xC7\xEB\xBD\xF8\xD0\xD0\xC9\xCF\xB4\xAB\xB7\xD6\xCA\xFD\xB2\xD9\xD7\xF7";

// Used as the action of pictures that would otherwise have none. A picture without an action is
// not hit, so this is what makes it take the mouse.
const char* const kClickOnly = "placeholder text";
const char* const kVersion = "1.01";

// The distance between the lines of texts that contain a line break. The log-in notice is set more
// tightly than the two questions about ending and quitting.
const int kDialogTextStep = 45;
const int kLoginTextStep = 30;

// The slide-out position of the dialogs.
const int kOffRight = 850;

// Each value is one bit, so they can be joined: kModal | kBlocking is 3, and makeMenu tests each
// bit by itself.
enum Flags { kNone = 0, kModal = 1, kBlocking = 2, kSingleHover = 4 };

// A menu at (x, y) with its slide and flags; hiddenX/hiddenY equal to the
// position mean "no hidden position" (the menu stays in place while its
// slide time runs).
struct MenuSpec {
    const char* name;
    int x, y;
    float slideIn, slideOut;
    // Both must be filled in even for a menu that never moves, because makeMenu always copies
    // them. Left at zero, they would name the point (0, 0) as the hidden position.
    int hiddenX, hiddenY;
    int flags;
    int background;  // -1: none
};

// Turns a MenuSpec into a top-level menu, one with no parent. The result is a bare pointer that
// the caller must take over; addMenu does so by putting it in its slot.
Menu* makeMenu(const MenuSpec& spec) {
    Menu* menu = new Menu(spec.name, nullptr, spec.x, spec.y);
    menu->slideInTime = spec.slideIn;
    menu->slideOutTime = spec.slideOut;
    menu->hiddenPosition = IntPoint(spec.hiddenX, spec.hiddenY);
    menu->modal = (spec.flags & kModal) != 0;
    menu->blocking = (spec.flags & kBlocking) != 0;
    menu->singleHover = (spec.flags & kSingleHover) != 0;
    // Background 0 is a real choice, used by the small dialogs, so only a negative number means
    // none.
    if (spec.background >= 0) {
        menu->addBackground(spec.background);
    }
    return menu;
}

// A standard dialog at (410, 240) that slides in from the right.
MenuSpec dialog(const char* name, float slideIn, float slideOut, int background) {
    // The hidden position keeps y at 240, so the dialog moves only sideways, 440 pixels from 850
    // to 410. The slide times are left to the caller, and a slide-out time of 0 is used where a
    // dialog should go at once.
    return MenuSpec{name,      410, 240, slideIn, slideOut, kOffRight, 240, kModal | kBlocking,
                    background};
}

// A button of alpha images whose hovered image is its name with "Over".
Button* addOverButton(Menu* menu, int x, int y, const char* off, const char* action) {
    // The buffer leaves room for 59 characters of name plus "Over" and the closing zero. A longer
    // name would be cut short and would ask for the wrong hovered picture.
    char over[64];
    std::snprintf(over, sizeof over, "%sOver", off);
    return menu->addButton(x, y, off, over, nullptr, nullptr, action);
}

// A picture: a button of one image, hit only when it has an action.
Button* addPicture(Menu* menu, int x, int y, const char* name, const char* action = nullptr) {
    // The three missing pictures are the hovered, pressed and dimmed ones, in the order the map
    // nodes pass them.
    return menu->addButton(x, y, name, nullptr, nullptr, nullptr, action);
}

Button* addPlainPicture(Menu* menu, int x, int y, const char* name, const char* action = nullptr) {
    return menu->addPlainButton(x, y, name, nullptr, nullptr, nullptr, action);
}

Button* addAnimationPicture(Menu* menu, int x, int y, const char* name) {
    // Built with the Button constructor because addButton takes picture names, while this image is
    // an animation made by the handler. The menu is passed in as the parent, and the caller gets
    // the button only to refer to it later.
    return new Button(menu, AnimatedSpriteXMLHandler::instance()->create(name), nullptr, nullptr,
                      nullptr, x, y, nullptr);
}

TextWidget* addText(Menu* menu, int x, int y, const char* text) {
    return new TextWidget(menu, text, x, y, nullptr);
}

// A yes/no question: the text, then yes at (-75, dy) and no at (75, dy).
void addQuestion(Menu* menu, int textY, const char* text, int buttonsY, const char* yes,
                 const char* no) {
    // Positions are offsets from the menu's own position, so yes and no stand at equal distances
    // left and right of the text. The two actions are free strings, which lets several questions
    // share this layout.
    addText(menu, 0, textY, text);
    addOverButton(menu, -75, buttonsY, "yes", yes);
    addOverButton(menu, 75, buttonsY, "no", no);
}

// The archive's text entry, or empty when it is missing.
void readArchiveText(const char* entry, String& out) {
    ArchiveChain* archive = App::instance()->archive;
    // A missing archive and a missing entry both end as an empty string, so callers need no check
    // of their own. Only the pointer is passed on, without a length, so the data has to end with a
    // zero byte.
    const unsigned char* data = archive ? archive->readFile(entry) : nullptr;
    out.assign(data ? reinterpret_cast<const char*>(data) : "");
}

// Runs in step with kThemeEdges: theme t takes body t and edge t, so a theme has to be added to
// both at the same index. The two map themes have bodies of their own but share one edge picture.
const char* const kThemeBodies[Game::kScrollThemes] = {
    "scrollBodyForest", "scrollBodySnow",      "scrollBodyDesert",  "scrollBodyJungle",
    "scrollBodySky",    "scrollBodyMapNormal", "scrollBodyMapTimed"};
const char* const kThemeEdges[Game::kScrollThemes] = {
    "scrollEdgeForest", "scrollEdgeSnow", "scrollEdgeDesert", "scrollEdgeJungle",
    "scrollEdgeSky",    "scrollEdgeMap",  "scrollEdgeMap"};

}  // namespace

namespace {

// Makes a menu and puts it in its numbered slot.
Menu* addMenu(Game& g, int number, const MenuSpec& spec) {
    Menu* m = makeMenu(spec);
    // The slot takes ownership here, and the pointer returned is only borrowed for adding widgets.
    // Putting a second menu under the same number would destroy the first, along with whatever
    // still points into it.
    g.menus[number].reset(m);
    return m;
}

// 0 "Game": the backdrop in three column bands that cover the window.
void buildGameMenu(Game& g) {
    Menu* m = addMenu(g, Game::kGameMenu, MenuSpec{"Game", 320, 240, 0, 0, 320, 240, kNone, -1});
    // Each row is the first column, the column after the last, and the offset in the menu. The
    // menu stands at x 320, so the offset is the first column minus 320: 200 gives -120, which
    // lands on window column 200 again. The bands have to meet without gaps to cover all 640
    // columns.
    const int bands[3][3] = {{0, 200, -320}, {200, 635, -120}, {635, 640, 315}};
    for (int i = 0; i < 3; ++i) {
        SurfaceSprite* band = new SurfaceSprite("background");
        band->setSourceRect(bands[i][0], bands[i][1], 0, 480);
        // Without centring, the offsets name the band's top left corner, so -240 in a menu at y
        // 240 is the top of the window.
        band->centred = false;
        Button* b = new Button(m, band, nullptr, nullptr, nullptr, bands[i][2], -240, nullptr);
        // Only the middle band, columns 200 to 634, is remembered, so it can be reached apart from
        // the two side bands.
        if (i == 1) {
            g.widgets.backdropMiddle = b;
        }
    }
}

// 1 "Mode".
void buildModeMenu(Game& g) {
    Menu* m = addMenu(g, Game::kModeMenu,
                      MenuSpec{"Mode", 400, 220, 0.5f, 0.7f, 400, 220, kSingleHover, -1});
    // Both start buttons use the same two pictures, so the action string is all that tells the
    // normal mode from breakout.
    m->addButton(-81, 57, "start", "startSelected", nullptr, nullptr, "begin normal")
        ->stableBounds = true;
    m->addButton(121, 56, "start", "startSelected", nullptr, nullptr, "begin breakout")
        ->stableBounds = true;
    m->addButton(16, 176, "buttonPreview", "buttonPreviewSelected", nullptr, nullptr, "preview")
        ->stableBounds = true;
}

// 2 "Scroll": the seven parchment themes, all hidden.
void buildScrollMenu(Game& g) {
    Menu* m =
        addMenu(g, Game::kScrollMenu, MenuSpec{"Scroll", 320, 240, 0, 0, 320, 240, kNone, -1});
    // Indexed by part first and theme second: part 0 is the body, 1 the left edge, 2 the right
    // edge.
    auto& themes = g.widgets.scrollThemes;
    for (int t = 0; t < Game::kScrollThemes; ++t) {
        themes[0][t] = addPlainPicture(m, 90, 0, kThemeBodies[t]);
        themes[1][t] = addPicture(m, -133, 0, kThemeEdges[t]);
        Button* right = addPicture(m, 312, 0, kThemeEdges[t]);
        // The right edge has no picture of its own; it is the left one mirrored.
        right->images[0]->flip = 1;
        themes[2][t] = right;
        for (int part = 0; part < Game::kScrollParts; ++part) {
            // The Scroll menu itself is shown at the end of buildMenus, so hiding every part here
            // is what keeps the seven themes from appearing on top of each other. To show a theme,
            // all its parts have to be made visible.
            themes[part][t]->setVisible(false);
        }
    }
}

// 3 "Editor", 4 "Select Image": empty; 5 to 7: the name dialogs.
void buildEditorMenus(Game& g) {
    addMenu(g, Game::kEditorMenu, MenuSpec{"Editor", 80, 240, 0, 0, 80, 240, kNone, -1});
    addMenu(g, Game::kSelectImageMenu,
            MenuSpec{"Select Image", 410, 240, 0, 0, 410, 240, kModal, -1});
    struct NameDialog {
        int number;
        const char* name;
        const char* prompt;
        const char* cancel;
        const char* confirm;
    };
    const NameDialog dialogs[3] = {
        {Game::kNewPathMenu, "New Path", "New Path Name:", "hide new path dialog",
         "create new path"},
        {Game::kNewTriggerMenu, "New Trigger", "New Trigger Name:", "hide trigger dialog",
         "set trigger name"},
        {Game::kNewAtmosphereMenu, "New Atmosphere",
         "New Atmosphere Name:", "hide atmosphere dialog", "set atmosphere name"}};
    // The three dialogs differ only in their strings and share one layout: prompt above, entry
    // field in the middle, two buttons below.
    for (const NameDialog& d : dialogs) {
        Menu* m = addMenu(g, d.number, MenuSpec{d.name, 410, 240, 0, 0, 410, 240, kModal, 0});
        addText(m, 0, -50, d.prompt);
        // Starts empty and is made editable, so this text widget is the field the name is typed
        // into.
        addText(m, 0, 0, "")->setEditable(true);
        m->addSmallButton(-75, 50, "CANCEL", d.cancel);
        // The label comes from the archive, so buildMenus has to read okLabel before this builder
        // runs; the cancel label is fixed.
        m->addSmallButton(75, 50, g.okLabel.c_str(), d.confirm);
    }
}

// 8 "Map Normal": the two pages' pictures and buttons, the hint and the
// caption, the marker on the level to play, then one node per level.
void buildMapMenu(Game& g) {
    Game::MenuWidgets& w = g.widgets;
    Menu* m = addMenu(g, Game::kMapMenu,
                      MenuSpec{"Map Normal", 410, 240, 0, 0, 410, 240, kSingleHover, -1});
    // Even indexes belong to the first page and odd ones to the second: picture, page button, then
    // close button. A page change can therefore show one parity and hide the other.
    w.mapPageWidgets[0] = addPlainPicture(m, 1, 34, "map1");
    w.mapPageWidgets[1] = addPlainPicture(m, -4, 42, "map2");
    w.mapPageWidgets[2] = addOverButton(m, 172, -70, "mapNext", "map next");
    w.mapPageWidgets[3] = addOverButton(m, -172, -3, "mapPrevious", "map previous");
    // The two close buttons are alike in place, picture and action. Having one for each page keeps
    // the even and odd rule free of exceptions.
    w.mapPageWidgets[4] = addOverButton(m, -150, 212, "backToMain", "close map");
    w.mapPageWidgets[5] = addOverButton(m, -150, 212, "backToMain", "close map");
    // The map opens on its first page, so the second page's widgets start hidden.
    for (int i : {1, 3, 5}) {
        w.mapPageWidgets[i]->setVisible(false);
    }
    w.mapHint = addText(m, 0, -219, kMapHint);
    w.mapCaptionLabel = addText(m, 0, -187, "");
    w.mapPlayMarker = addAnimationPicture(m, 0, 0, kChosenLevelAnimation);
    // Stops at the end mark, whose x is negative, or at the end of the table. Node i stands for
    // level i, so the order of the points must not change without the levels. Point 0 at (26, 24)
    // gives a button at (-174, -116).
    for (int i = 0; i < kMapNodePointCount && kMapNodePoints[i].x >= 0; ++i) {
        const int nx = kMapNodePoints[i].x + kMapNodeOffsetX;
        const int ny = kMapNodePoints[i].y + kMapNodeOffsetY;
        char action[32];
        // The level number travels inside the action string, after the shared prefix. Whatever
        // handles the action must strip the same prefix to get the index back.
        std::snprintf(action, sizeof action, "%s%d", kLevelActionPrefix, i);
        Button* node = m->addButton(nx, ny, "nodeOff", "nodeOn", "nodeDown", "nodeDim", action);
        node->stableBounds = true;
        node->hoverEvent = true;
        node->leaveEvent = true;
        w.mapNodes[i] = node;
        // The three markers lie exactly on their node and start hidden. The nodes of both map
        // pages are made in this one loop, with nothing here to tell the pages apart.
        w.mapProgressMarkers[i] = addPicture(m, nx, ny, "checkedDot");
        w.mapGemMarkers[i] = addPicture(m, nx, ny, "levelGemsOn");
        w.mapAceMarkers[i] = addPicture(m, nx, ny, "levelDoneOn");
        for (Widget* marker : {w.mapProgressMarkers[i], w.mapGemMarkers[i], w.mapAceMarkers[i]}) {
            marker->setVisible(false);
        }
    }
    // The map starts in the normal mode at its first level. These fields are set before
    // refreshMapNodes so that the refresh sees the starting state, and it comes after the loop
    // because the nodes and markers have to exist by then.
    g.mode = g.highScorePage = 0;
    g.currentLevelIndex = 0;
    PlayLevel* first = g.level(0, 0);
    // With no level loaded, the region falls back to 0 instead of reading through a null pointer.
    g.region = first ? first->region : 0;
    g.refreshMapNodes();
}

// 9 "Enter High Score", 10 "Display High Scores", and the reset questions
// 14 and 15.
void buildHighScoreMenus(Game& g) {
    Menu* m = addMenu(g, Game::kEnterHighScoreMenu,
                      MenuSpec{"Enter High Score", 400, 240, 0, 1.3f, 400, 240, kBlocking, -1});
    addPicture(m, 10, -1, "signatureBorder");
    // addText has no font argument, so the same text is set a second time just to choose the dark
    // font.
    addText(m, 0, -175, kHighScoreCongrats)->setText(kHighScoreCongrats, kFontChineseDark);
    addText(m, 0, -135, kHighScoreConfirm)->setText(kHighScoreConfirm, kFontChineseDark);
    g.widgets.signaturePad = new SignaturePad(m, 11, 0, 392, 192);
    addOverButton(m, 0, 125, "ok", "enter signature");
    addOverButton(m, 0, 175, "clear", "clear signature");

    m = addMenu(g, Game::kHighScoresMenu,
                MenuSpec{"Display High Scores", 410, 240, 0, 1.3f, 410, 240, kBlocking, -1});
    g.widgets.highScoreList = new HighScoreList(m, 0, 10);
    addPicture(m, 0, -205, "highScoreLabel", kClickOnly);
    // This clear button only sends the request for a reset. The questions below ask for
    // confirmation, one for each mode.
    addOverButton(m, -130, 200, "clear", "reset signatures");
    addOverButton(m, 0, 200, "ok", "exit high scores");
    addOverButton(m, 150, 200, "next", "next signature page");

    // Each mode has a question with its own confirm and hide actions, so the action alone tells
    // which table is meant.
    m = addMenu(g, Game::kResetBreakoutScoresMenu,
                dialog("Reset Breakout High Scores", 0.3f, 0.2f, 0));
    addQuestion(m, -50, kResetBreakout, 50, "confirm reset breakout signatures",
                "hide reset breakout signatures");
    m = addMenu(g, Game::kResetNormalScoresMenu, dialog("Reset Normal High Scores", 0.3f, 0.2f, 0));
    addQuestion(m, -50, kResetNormal, 50, "confirm reset normal signatures",
                "hide reset normal signatures");
}

// 11 "Scroll Wipe": the upper panel keeps the wipe clip.
void buildScrollWipeMenu(Game& g) {
    Menu* m = addMenu(g, Game::kScrollWipeMenu,
                      MenuSpec{"Scroll Wipe", 410, 240, 0, 0, 410, 240, kModal, -1});
    g.widgets.wipeUpper = new ScrollPanel(m, 0, 0, true);
    g.widgets.wipeLower = new ScrollPanel(m, 0, 0, false);
}

// 12 "Sidebar": the play button sends "menu", the menu button "main menu".
void buildSidebarMenu(Game& g) {
    Menu* m =
        addMenu(g, Game::kSidebarMenu, MenuSpec{"Sidebar", 95, 240, 0, 0, 95, 240, kNone, -1});
    // The pointer called menuButton is the button drawn as "play", not the one drawn as "menu"
    // below it. It is also the only sidebar button given a dimmed picture.
    g.widgets.menuButton =
        m->addPlainButton(-6, 41, "play", "playOver", "playSelected", "playDim", "menu");
    m->addPlainButton(-6, 106, "menu", "menuOver", "menuSelected", nullptr, "main menu");
    m->addPlainButton(-6, 167, "quit", "quitOver", "quitSelected", nullptr, "quit");
    const String* showLink = g.settings.getString("SHOWLINK");
    // The link counts as wanted when the setting is missing. Any value other than "1", such as
    // "0", leaves the button out, and moreGamesButton is then not assigned here, so code that uses
    // it must allow for that.
    if (!showLink || showLink->equals("1")) {
        g.widgets.moreGamesButton = m->addPlainButton(-4, 218, "moreGames", "moreGamesOver",
                                                      nullptr, nullptr, "more games");
    }
}

// 13 "Level Results".
void buildLevelResultsMenu(Game& g) {
    Game::MenuWidgets& w = g.widgets;
    Menu* m = addMenu(g, Game::kLevelResultsMenu,
                      MenuSpec{"Level Results", 400, 240, 0, 0, 400, 240, kModal | kBlocking, 2});
    addPicture(m, 0, 15, "congratsBG", kClickOnly);
    // The six markers form three pairs, at y -61, -5 and 50, and the two of a pair share one spot.
    // All of them are left visible here, so one of each pair has to be hidden before the results
    // are shown.
    w.brokeAllMarker = addPicture(m, 0, -61, "brokeAll", "broke all");
    w.exitedMarker = addPicture(m, 0, -61, "reachedExit", "exited");
    w.notAceMarker = addPicture(m, 0, -5, "aceTimeNot", "not ace time");
    w.aceMarker = addPicture(m, 0, -5, "aceTime", "ace time");
    w.notAllGemsMarker = addPicture(m, 0, 50, "allGemsNot", "not all gems");
    w.allGemsMarker = addPicture(m, 0, 50, "allGems", "got all gems");
    addOverButton(m, -93, 145, "replay", "replay level")->stableBounds = true;
    addOverButton(m, 100, 145, "nextLevel", "next level")->stableBounds = true;
}

// 16 "Pause", 17 "Game Over", 18 "Trophy".
void buildPlayDialogs(Game& g) {
    Menu* m = addMenu(g, Game::kPauseMenu,
                      MenuSpec{"Pause", 400, 240, 0, 0, 400, 240, kModal | kBlocking, 0});
    addText(m, 0, -50, kPaused);
    addOverButton(m, 0, 50, "resume", "pause");
    m = addMenu(g, Game::kGameOverMenu,
                MenuSpec{"Game Over", 410, 240, 0, 0, 410, 240, kModal | kBlocking, 0});
    addText(m, 0, -50, kGameOver);
    // Sends the same action as the yes button of the "End Game" question, so both ways of
    // finishing a game end in the same handler.
    addOverButton(m, 0, 50, "ok", "end game");

    // Unlike the standard dialogs this one moves vertically: its hidden position is 260 pixels
    // lower at the same x.
    m = addMenu(g, Game::kTrophyMenu,
                MenuSpec{"Trophy", 410, 240, 0.3f, 0.3f, 410, 500, kModal | kBlocking, 2});
    g.widgets.trophyButton = addPlainPicture(m, 0, 0, "trophy", "clicked trophy");
    g.widgets.signatureView = new SignatureView(m, -3, -93);
}

// 19 "Options" (the two volume sliders start at the saved volumes), 20
// help (named by the archive's text), 21 "Credits".
void buildInfoMenus(Game& g) {
    Game::MenuWidgets& w = g.widgets;
    Menu* m = addMenu(g, Game::kOptionsMenu, dialog("Options", 0.3f, 0.3f, 2));
    addPlainPicture(m, -5, -39, "optionsBGMac", kClickOnly);
    addText(m, -130, 150, kVersion);
    w.musicSlider = new Slider(m, new AlphaSurfaceSprite("soundSlider"), nullptr, -125, -45,
                               "music slider", 256, 256);
    w.soundSlider = new Slider(m, new AlphaSurfaceSprite("soundSlider"), nullptr, -125, 44,
                               "sound slider", 256, 256);
    // The volumes are read once, at this point, so the saved values have to be loaded before the
    // menus are built or the sliders will start in the wrong place.
    w.musicSlider->setValue(musicVolume(), false);
    w.soundSlider->setValue(soundVolume(), false);
    addOverButton(m, 114, 139, "ok", "options exit");

    // The menu's name is whatever the archive holds, and empty if the entry is missing. Looking
    // this menu up by name has to go through helpMenuName, not a fixed word.
    m = addMenu(g, Game::kHelpMenu, dialog(g.helpMenuName.c_str(), 0.3f, 0.3f, 2));
    const char* const pages[Game::kHelpPages] = {"help1", "help2", "help3"};
    for (int i = 0; i < Game::kHelpPages; ++i) {
        w.helpPages[i] = addPlainPicture(m, -2, -15, pages[i]);
        // All help pages lie on the same spot, so only one may be visible at a time. The first is
        // shown, and helpPageIndex is set to 0 below to agree with it.
        w.helpPages[i]->setVisible(i == 0);
    }
    g.helpPageIndex = 0;
    addOverButton(m, 0, 172, "close", "help exit");
    addOverButton(m, 135, 172, "next", "help next");

    m = addMenu(g, Game::kCreditsMenu, dialog("Credits", 0.3f, 0.3f, 2));
    addPlainPicture(m, 0, -15, "creditsText");
    addOverButton(m, 0, 175, "ok", "credits exit");
}

// 22 "Tooltip" with its hint pages.
void buildTooltipMenu(Game& g) {
    Menu* m = addMenu(g, Game::kTooltipMenu, dialog("Tooltip", 0.3f, 0.3f, 2));
    addPlainPicture(m, 0, -158, "hintText");
    // The hint pages become child menus of this dialog, and their pointers are kept by number in
    // tooltipPages. The heading and the ok button belong to the dialog itself and so serve every
    // page.
    buildTooltipPages(m, g.widgets.tooltipPages);
    addOverButton(m, 0, 155, "ok", "tooltip exit");
}

// 23 "End Game".
void buildEndGameMenu(Game& g) {
    Menu* m = addMenu(g, Game::kEndGameMenu, dialog("End Game", 0.3f, 0, 0));
    // Laid out by hand instead of with addQuestion, because the text has two lines and addQuestion
    // places a single text widget.
    m->addTextLines(0, -50, kDialogTextStep, kEndGameQuestion);
    addOverButton(m, -75, 50, "yes", "end game");
    addOverButton(m, 75, 50, "no", "continue game");
}

// The upload questions 26 (kept above the end movie's window) and 28, the
// results 32 and 33, the log-in notice 30 without the shell, and the wait 36.
void buildUploadMenus(Game& g) {
    Menu* m = addMenu(g, Game::kUploadScoreMenu, dialog("Upload Score", 0, 0, 2));
    // The same question with the same two actions as the next menu, only 100 pixels higher: the
    // text at -150 instead of -50 and the buttons at -50 instead of 50.
    addQuestion(m, -150, kUploadQuestion, -50, "upload yes", "upload no");
    m = addMenu(g, Game::kUploadScoreAltMenu, dialog("Upload Score", 0.3f, 0, 0));
    addQuestion(m, -50, kUploadQuestion, 50, "upload yes", "upload no");

    m = addMenu(g, Game::kUploadOkMenu, dialog("Upload Ok", 0.3f, 0, 0));
    addText(m, 0, -40, kUploadOk);
    addOverButton(m, 0, 50, "ok", "upload ok");
    m = addMenu(g, Game::kUploadFailedMenu, dialog("Upload Failed", 0.3f, 0, 0));
    addText(m, 0, -40, kUploadFailed);
    addOverButton(m, 0, 50, "ok", "upload failed");

    // Three menus here are named "Upload Score", so the name does not identify one of them; use
    // the slot number.
    m = addMenu(g, Game::kLoginNoticeMenu, dialog("Upload Score", 0.3f, 0, 0));
    m->addTextLines(0, -50, kLoginTextStep, kLoginNotice);
    // Closing the notice counts as declining the upload, since it sends the same action as the no
    // button of the upload questions.
    addOverButton(m, 0, 50, "ok", "upload no");

    m = addMenu(g, Game::kWaitUploadMenu, dialog("Wait upload", 0, 0, 0));
    addText(m, 0, -50, kWaitUpload);
    addOverButton(m, 0, 50, "resume", "shell active");
}

// 38 "AdCommon".
void buildAdMenu(Game& g) {
    Menu* m = addMenu(g, Game::kAdCommonMenu,
                      MenuSpec{"AdCommon", 410, 240, 0, 0, kOffRight, 240, kModal | kBlocking, -1});
    // The spec asks for no background so that it can be added here, where the pointer can be kept.
    // makeMenu adds one too, but drops the result.
    g.widgets.adBackground = m->addBackground(3);
    g.widgets.adCloseButton = addOverButton(m, 130, -133, "AdClose", "AdCommonClose");
}

// 24 "End Application", 25 "Main Menu".
void buildQuitAndMainMenus(Game& g) {
    Menu* m = addMenu(g, Game::kEndApplicationMenu, dialog("End Application", 0.3f, 0.2f, 0));
    m->addTextLines(0, -50, kDialogTextStep, kQuitQuestion);
    addOverButton(m, -75, 50, "yes", "confirm quit");
    addOverButton(m, 75, 50, "no", "decline quit");
    m = addMenu(g, Game::kMainMenuMenu, dialog("Main Menu", 0.3f, 0.2f, 1));
    addOverButton(m, -3, -77, "options", "options enter");
    addOverButton(m, 8, -20, "help", "help enter");
    // The hovered picture's name ends in "Selected", not "Over", so addOverButton would ask for
    // the wrong name.
    m->addButton(7, 38, "buttonHighScores", "buttonHighScoresSelected", nullptr, nullptr,
                 "high scores");
    addOverButton(m, 7, 96, "credits", "credits enter");
    addOverButton(m, 146, 158, "close", "main menu exit");
}

}  // namespace

void Game::buildMenus() {
    // Both labels are read before any builder runs, because the editor dialogs use okLabel and the
    // help menu takes its name from helpMenuName.
    readArchiveText("STR_help", helpMenuName);
    readArchiveText("STR_ok", okLabel);

    // The order of building is kept: each picture is looked up, and a
    // missing one reported, in this order.
    buildGameMenu(*this);
    buildModeMenu(*this);
    buildScrollMenu(*this);
    buildEditorMenus(*this);
    buildMapMenu(*this);
    buildHighScoreMenus(*this);
    buildScrollWipeMenu(*this);
    buildSidebarMenu(*this);
    buildLevelResultsMenu(*this);
    buildPlayDialogs(*this);
    buildInfoMenus(*this);
    buildTooltipMenu(*this);
    buildEndGameMenu(*this);
    buildUploadMenus(*this);
    buildAdMenu(*this);
    buildQuitAndMainMenus(*this);

    // These four are shown from the start; the other menus keep the state they were constructed
    // with until something opens them. This comes last because every slot used here must be
    // filled.
    for (int i : {kGameMenu, kModeMenu, kScrollMenu, kSidebarMenu}) {
        menus[i]->setState(Menu::kShown);
    }
}
