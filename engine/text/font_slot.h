#pragma once
// The game's ten fonts: the slot of each in the font table and the name of
// the image it is built from. Every text names its font by its slot.
//
// The first five are strips of proportional single-byte glyphs (digits and
// Latin text); the last five are grids of double-byte GBK cells (the Chinese
// captions, which also draw single-byte characters as their full-width
// forms). Each kind has a plain, a highlighted, a dark, a red and a popup
// look, but the two kinds list them in different orders.

enum FontSlot : int {
    kFontLatin = 0,             // "font": digits, scores, high-score rows
    kFontLatinHighlight = 1,    // "fontHighlight": hovered and pressed captions
    kFontLatinPop = 2,          // "fontPop": score popups, a won level's closing lines
    kFontLatinDark = 3,         // "fontDark": captions of the small buttons
    kFontLatinRed = 4,          // "fontRed"
    kFontChinese = 5,           // "fontHZ": text widgets, the level clock
    kFontChineseHighlight = 6,  // "fontHighlightHZ": the level caption in play
    kFontChineseDark = 7,       // "fontDarkHZ": the map caption, dialog texts
    kFontChineseRed = 8,        // "fontRedHZ"
    kFontChinesePop = 9,        // "fontPopHZ": power-up captions, the start hint
    kFontSlotCount = 10,
};

// The image each slot's font is built from, by slot.
inline constexpr const char* kFontNames[kFontSlotCount] = {
    "font",   "fontHighlight",   "fontPop",    "fontDark",  "fontRed",
    "fontHZ", "fontHighlightHZ", "fontDarkHZ", "fontRedHZ", "fontPopHZ",
};

// Whether the slot holds a grid of double-byte cells.
constexpr bool isDoubleByteFont(int slot) {
    return slot >= kFontChinese;
}
