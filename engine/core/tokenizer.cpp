/*
 * Walks its own copy of the text, with position_ carrying the place from one call to the next.
 * With a comma as delimiter, ",,a,,b" gives "a" and then "b"; looking ahead for more tokens does
 * not move the position.
 */
#include "engine/core/tokenizer.h"

Tokenizer::Tokenizer(const char* text, char delimiter) : text_(text), delimiter_(delimiter) {}

Tokenizer::Tokenizer(const String& text, char delimiter) : text_(text), delimiter_(delimiter) {}

bool Tokenizer::hasMoreTokens() const {
    for (int i = position_; i < text_.length(); ++i)
        if (text_.charAt(i) != delimiter_)
            return true;
    return false;
}

char* Tokenizer::nextToken() {
    while (position_ < text_.length() && text_.charAt(position_) == delimiter_)
        ++position_;
    String token;
    token.assign("");
    while (position_ < text_.length()) {
        // Steps past the delimiter too, so the next call starts behind it.
        char c = text_.charAt(position_++);
        if (c == delimiter_)
            break;
        token.appendChar(c);
    }
    return token.duplicate();
}
