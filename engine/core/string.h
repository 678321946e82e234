#pragma once
// The engine's growable byte string. Texts are 8-bit (GBK); a String that has
// never held text has no buffer at all, which some comparisons tell apart
// from the empty text.
#include <cstddef>

class String {
public:
    String() = default;
    String(const char* text);  // NOLINT: converts like the texts it wraps
    String(const String& other);
    String& operator=(const String& other);
    ~String();

    const char* text() const { return buffer_; }
    // The text, or "" when there is no buffer: for callers that need a C string.
    const char* c_str() const { return buffer_ ? buffer_ : ""; }
    int length() const { return length_; }
    int capacity() const { return capacity_; }
    char charAt(int index) const;
    char* pointerAt(int index) const;

    void assign(const char* text);
    void assignString(const String& other);
    void assignBytes(const void* address, int count);
    void append(const char* text);
    void appendString(const String& other);
    int appendChar(char c);
    void insertChar(int position, char c);
    void setLength(int n);
    void reserve(int n);
    char* duplicate() const;  // caller frees with delete[]

    bool equals(const char* text) const;
    bool equalsString(const String& other) const;
    bool startsWith(const char* text) const;
    bool endsWith(const char* text) const;
    int indexOf(char c) const;

private:
    void grow(int n);  // capacity to exactly n bytes, keeping the text

    char* buffer_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
};

// Two terminated texts hold the same bytes; neither may be null.
bool textEquals(const char* a, const char* b);
// Tab, line feed, carriage return and space.
bool isSpace(char c);
