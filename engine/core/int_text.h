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

// The "%d" value at the start of the text; 0 when there is none.
int parseInt(const char* text);
