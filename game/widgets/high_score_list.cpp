/*
 * Draws one page of the high-score table: a title, then a row per entry with its rank, grouped
 * score and signature. The page number and the table are fetched again on each draw, so a page
 * change shows at the next one.
 */
#include "game/widgets/high_score_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gfx/blit.h"
#include "engine/gfx/sprite.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_slot.h"
#include "game/saves/high_score_table.h"
#include "game/widgets/game_in_place.h"

namespace {

const int kTitleDy = -195;
const int kFirstRowDy = -160;
const int kRowStep = 50;
const int kTextDx = -100;
const int kSignatureDx = 60;

const char* const kTitles[2] = {
    "\xB9\xFD\xB9\xD8",  // 过关
    "\xC8\xAB\xD6\xD0",  // 全中
};

}  // namespace

void groupScoreText(const char* text, String& out) {
    std::string grouped(text ? text : "");
    // Working from the right keeps the remaining positions valid after an insert: 1234567 has 7
    // characters, so commas go in at 4 and then at 1. Stopping before 0 spares 123456 a leading
    // comma.
    for (int at = static_cast<int>(grouped.size()) - 3; at > 0; at -= 3) {
        grouped.insert(static_cast<size_t>(at), 1, ',');
    }
    out.assign(grouped.c_str());
}

HighScoreList::HighScoreList(Menu* parent, int px, int py) : Widget(parent, px, py) {}

void HighScoreList::draw(Canvas& canvas) {
    if (!isVisible()) {
        return;
    }
    // Text is drawn without the draw offset, so the menu's position is added
    // here; the signature sprites add it themselves.
    const int ox = drawOffset.x;
    const int oy = drawOffset.y;
    const int page = gameInPlace().highScorePage;
    FontTable* fonts = FontTable::instance();
    // Titles exist for pages 0 and 1 alone; the test keeps the index inside kTitles.
    if (page == 0 || page == 1) {
        fonts->font(kFontChineseDark)
            ->drawCentred(kTitles[page], canvas, x + ox, y + oy + kTitleDy);
    }
    HighScoreTable* table = HighScoreTable::instance(page);
    if (!table) {
        return;
    }
    BitmapFont* rowFont = fonts->font(kFontLatin);
    for (int r = 0; r < HighScoreTable::kEntries; ++r) {
        const int rowY = y + kFirstRowDy + kRowStep * r;
        String score;
        groupScoreText(table->scoreText(r), score);
        char line[64];
        // Ranks are shown from 1, and snprintf cuts a line that would outgrow the buffer.
        std::snprintf(line, sizeof line, "%2d) %s", r + 1, score.c_str());
        rowFont->draw(line, canvas, x + ox + kTextDx, rowY + oy);
        if (SDL_Surface* picture = table->signature(r)) {
            AlphaSurfaceSprite signature;
            signature.setSurface(picture);
            signature.x = x + kSignatureDx;
            signature.y = rowY + (picture->h - rowFont->height()) / 2;
            signature.draw(canvas);
        }
    }
}
