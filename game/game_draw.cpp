// Drawing: the cached backdrop and its dirty rectangles, the scene, the
// darkened scene behind a blocking dialog, the heads-up texts and the pointer.

#include "engine/core/int_text.h"
#include "engine/fx/atmosphere.h"
#include "engine/fx/effect_layer.h"
#include "engine/fx/particle_system.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/screen_fader.h"
#include "engine/gfx/sprite.h"
#include "engine/playfield_base.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_slot.h"
#include "engine/ui/menu.h"
#include "game/game.h"
#include "game/states/screen_state.h"

#include <SDL.h>

#include <cstdio>

// Each frame starts by copying the recorded dirty rectangles from the back buffer to the screen,
// so that only the moving parts need drawing over the cached backdrop. draw() then paints the live
// scene, or leaves it out while a blocking dialog stands over a darkened copy kept in that same
// back buffer. backdropValid says whether the back buffer may be used, and dirtyTracking says
// whether drawing has to be recorded for the next restore. The restore must come before any
// drawing, because it ends by emptying the list that the new frame fills again.
void Game::restoreDirtyRects() {
    if (backdropValid && backBuffer() && screen()) {
        for (unsigned i = 0; i < dirtyCount(); ++i) {
            const CornerRect& r = dirtyRects()[i];
            SDL_Rect area;
            area.x = static_cast<Sint16>(r.left);
            area.y = static_cast<Sint16>(r.top);
            area.w = static_cast<Uint16>(r.right - r.left);
            area.h = static_cast<Uint16>(r.bottom - r.top);
            SDL_Rect target = area;
            SDL_BlitSurface(backBuffer(), &area, screen(), &target);
        }
    }
    clearDirty();
}

void Game::draw() {
    // Until the first screen is entered there is nothing to show.
    if (currentStateIndex == kStartupState || !screen())
        return;
    Canvas canvas(screen());
    restoreDirtyRects();
    // The event runs freezeScene() at once. That sets backdropValid, so the scene is darkened once
    // per dialog and not once per frame.
    if (isBlockingMenuOpen()) {
        // The darkened scene lives in the back buffer; only the dialog moves.
        if (!backdropValid)
            handleEvent(String("modal menu enters"));
    } else {
        drawScene(canvas);
    }
    // drawScene() skips modal menus, so they are painted here, above either the live or the frozen
    // scene.
    for (auto& each : menus)
        if (each && each->modal)
            each->draw(canvas);
    // The trophy's fireworks and the tally lie over their dialogs.
    if (currentStateIndex == kBigFanfareState || currentStateIndex == kFanfareState)
        if (ScreenState* now = currentState())
            now->draw(canvas);
    drawPointer(canvas);
    if (currentStateIndex == kMainMenuState && mouseSparkle)
        mouseSparkle->draw(canvas);
    // The fader comes last so that it covers the pointer and the dialogs too.
    ScreenFader::instance()->draw(canvas);
    flip();
}

// Renders the whole scene into the back buffer and darkens it there. All is marked dirty at the
// end, so the next restoreDirtyRects() carries the dark picture to the screen.
void Game::freezeScene() {
    if (!backBuffer())
        return;
    Canvas canvas(backBuffer());
    // Without this, drawScene() would take the background and scroll menus as already cached and
    // leave them out.
    backdropValid = false;
    drawScene(canvas);
    ScreenFader* fader = ScreenFader::instance();
    fader->setAlpha(kFrozenSceneAlpha);
    fader->draw(canvas);
    // draw() uses the same fader over the finished frame, so the alpha must not stay at the frozen
    // value.
    fader->setAlpha(0);
    backdropValid = true;
    dirtyTracking = true;
    markAllDirty();
}

// Draws the two still menus and keeps them in the back buffer. While the map is scrolled or the
// wipe menu is showing they are not still, so nothing is cached and drawScene() paints them in its
// loop.
void Game::cacheBackdrop(Canvas& canvas) {
    Menu* wipe = menu(kScrollWipeMenu);
    if (backdropValid || scrollOffset() != 0 || (wipe && wipe->state != Menu::kHidden))
        return;
    dirtyTracking = false;
    if (Menu* background = menu(kGameMenu))
        background->draw(canvas);
    if (Menu* scroll = menu(kScrollMenu))
        scroll->draw(canvas);
    // When freezeScene() calls, the canvas already is the back buffer and there is nothing to
    // copy.
    if (backBuffer() && canvas.surface() != backBuffer()) {
        SurfaceSprite cache;
        cache.surface = backBuffer();
        canvas.copyInto(cache);
    }
    backdropValid = true;
}

void Game::drawScene(Canvas& canvas) {
    SDL_Surface* target = canvas.surface();
    const bool clipped = wipeKind == kWipeOpen || wipeKind == kWipeClose;
    SDL_Rect clip;
    clip.x = static_cast<Sint16>(wipeClip.x);
    clip.y = static_cast<Sint16>(wipeClip.y);
    // A negative size would wrap in the unsigned field, -1 becoming 65535, and open the clip
    // instead of closing it.
    clip.w = static_cast<Uint16>(wipeClip.w < 0 ? 0 : wipeClip.w);
    clip.h = static_cast<Uint16>(wipeClip.h < 0 ? 0 : wipeClip.h);
    SDL_SetClipRect(target, nullptr);

    cacheBackdrop(canvas);
    // Rectangles are worth recording only when there is a cached backdrop to restore them from.
    dirtyTracking = backdropValid;

    const bool backdropRuns = menuBackdropRuns();
    for (int i = 0; i < kMenuCount; ++i) {
        // The wipe rectangle limits the scroll menu, but the wipe menu itself is drawn unclipped.
        if (clipped && i == kScrollMenu)
            SDL_SetClipRect(target, &clip);
        if (clipped && i == kScrollWipeMenu)
            SDL_SetClipRect(target, nullptr);
        Menu* each = menus[i].get();
        // These two are already on the target, either from the restore or from cacheBackdrop()
        // just above.
        const bool cached = backdropValid && (i == kGameMenu || i == kScrollMenu);
        if (each && !each->modal && !cached)
            each->draw(canvas);
        // The night sky animates between the background and the menus.
        if (i == kGameMenu && backdropRuns && menuBackdrop->atmosphere)
            menuBackdrop->atmosphere->draw(canvas);
    }
    if (clipped)
        SDL_SetClipRect(target, &clip);

    ScreenState* now = currentState();
    const int id = currentStateIndex;
    const bool play = now && now->showsPlayfield();
    PlayLevel* current = currentLevel();
    // The texts go down first, so the level, the particles and the field can pass over them.
    if (play)
        drawPlayTexts(canvas, id);
    if (play && current)
        current->drawBackground(canvas);
    for (int i = 0; i < particleSystems.size(); ++i) {
        ParticleSystem* system = particleSystems.at(i);
        if (system->visible)
            system->draw(canvas);
    }
    effects->drawBackground(canvas);
    if (play && playfield())
        playfield()->drawBackground(canvas);
    if (play && current)
        current->drawForeground(canvas);
    if (now)
        now->draw(canvas);
    if (play) {
        if (playfield())
            playfield()->drawForeground(canvas);
        char text[64];
        std::snprintf(text, sizeof text, "\xca\xb1\xbc\xe4:%d",  // 时间:%d
                      static_cast<int>(levelClock));
        if (BitmapFont* font = FontTable::instance()->font(kFontChinese))
            font->draw(text, canvas, 200, 1);
    }
    effects->drawForeground(canvas);
    if (clipped)
        SDL_SetClipRect(target, nullptr);
    drawScore(canvas);
}

// The index counts from 0 and the shown number from 1, so index 4 reads as level 5. A level
// without intro texts gives the number with nothing after it.
void Game::levelLine(int index, const PlayLevel* shown, String& out) {
    const char* firstLine =
        shown && !shown->introTexts.empty() ? shown->introTexts[0]->c_str() : "";
    char text[512];
    std::snprintf(text, sizeof text, "\xb5\xda%d\xb9\xd8:%s",  // 第%d关:%s
                  index + 1, firstLine);
    out = String(text);
}

int Game::levelLineLeft(const BitmapFont& font, const char* text) {
    return kLevelLineCentreX - font.penAdvance(text) / 2;
}

void Game::drawPlayTexts(Canvas& canvas, int id) {
    PlayLevel* current = currentLevel();
    FontTable* fonts = FontTable::instance();
    char text[512];
    // The snapshot transition leaves out the level line but keeps the ace time; the demo leaves
    // out both.
    if (id != kSnapshotTransitionState && id != kDemoState) {
        String line;
        levelLine(currentLevelIndex, current, line);
        if (BitmapFont* font = fonts->font(kFontChineseHighlight))
            font->draw(line.c_str(), canvas, levelLineLeft(*font, line.c_str()), kLevelLineTop);
    }
    if (id != kDemoState) {
        std::snprintf(text, sizeof text,
                      "\xb1\xf9\xb5\xe3\xca\xb1\xbc\xe4\xa3\xba%d",  // 冰点时间：%d
                      current ? current->aceTime : 0);
        if (BitmapFont* font = fonts->font(kFontChineseDark))
            font->draw(text, canvas, 470, 1);
    }
}

void Game::drawScore(Canvas& canvas) {
    String grouped;
    IntText(currentScore).toGroupedText(grouped);
    if (BitmapFont* font = FontTable::instance()->font(kFontLatin))
        font->drawCentred(grouped.c_str(), canvas, 90, 150);
    if (!lifeIcon)
        return;
    const int shown = livesLeft < kLifeIconsShown ? livesLeft : kLifeIconsShown;
    const int w = lifeIcon->width();
    // Half the width of the row, without the gap after the last icon. Three icons 20 wide give (3
    // * 22 - 2) / 2 = 32, so the row runs from 68 to 132, centred on 100.
    const int half = (shown * (w + 2) - 2) / 2;
    for (int i = 0; i < shown; ++i) {
        lifeIcon->x = 100 + i * (w + 2) - half;
        lifeIcon->y = 218;
        lifeIcon->draw(canvas);
        // The plus appears beside the last icon only when there are more lives than icons.
        if (i == kLifeIconsShown - 1 && livesLeft > kLifeIconsShown && lifePlusIcon) {
            lifePlusIcon->x = 112 + (kLifeIconsShown - 1) * lifePlusIcon->width() - half;
            lifePlusIcon->y = 218;
            lifePlusIcon->draw(canvas);
        }
    }
}

void Game::drawPointer(Canvas& canvas) {
    // An index outside the list means no pointer is drawn.
    if (cursorIndex < 0 || cursorIndex >= kCursorCount)
        return;
    AlphaSurfaceSprite* pointer = cursors[cursorIndex].get();
    if (!pointer)
        return;
    pointer->x = mouseX;
    // The quills stand on the pointer with their bottom-left corner.
    pointer->y = cursorIndex == kArrowCursor ? mouseY : mouseY - pointer->height();
    pointer->draw(canvas);
}
