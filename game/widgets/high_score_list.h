#pragma once
// HighScoreList: the six entries of the high-score table of the page the
// Game shows, with their signature pictures, under the mode's title.

#include "engine/core/string.h"
#include "engine/ui/widget.h"

class HighScoreList : public Widget {
public:
    HighScoreList(Menu* menu, int x, int y);
    void draw(Canvas& canvas) override;
};

// The score text with a comma before every third digit from the right
// ("123456" -> "123,456", "1000" -> "1,000", "999" unchanged).
void groupScoreText(const char* text, String& out);
