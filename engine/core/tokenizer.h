#pragma once
// Splits a text at one delimiter byte, skipping empty fields.
#include "engine/core/string.h"

class Tokenizer {
public:
    Tokenizer(const char* text, char delimiter);
    Tokenizer(const String& text, char delimiter);

    bool hasMoreTokens() const;
    // A new heap text (free with delete[]); the empty text at the end.
    char* nextToken();

private:
    String text_;
    char delimiter_;
    int position_ = 0;
};
