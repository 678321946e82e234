#pragma once
// An int shown as text, plain or grouped by thousands.
#include "engine/core/string.h"

class IntText {
public:
    explicit IntText(int value) : value_(value) {}
    void toText(String& out) const;
    void toGroupedText(String& out) const;

private:
    int value_;
};

// The "%d" value at the start of the text (blanks, a sign, decimal digits);
// the fallback when the text holds no number. A value past the int range
// stops at the nearer end of it instead of wrapping.
int parseInt(const char* text, int fallback = 0);
