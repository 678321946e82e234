/*
 * Keeps text in one heap buffer whose capacity counts the terminator while its length does not.
 * Text assignments empty the buffer and then go through append, which finds the room and handles a
 * source lying inside the same buffer. Growing replaces the buffer, so a pointer got from text or
 * pointerAt does not outlive it. A null buffer means no text, a state that copying preserves.
 */
#include "engine/core/string.h"

#include <cstring>

String::String(const char* text) {
    if (text)
        assign(text);
}

String::String(const String& other) {
    if (other.buffer_) {
        // The copy is sized to the text, not to the source's spare capacity.
        capacity_ = other.length_ + 1;
        buffer_ = new char[capacity_];
        std::memcpy(buffer_, other.buffer_, other.length_ + 1);
        length_ = other.length_;
    }
}

String& String::operator=(const String& other) {
    if (this != &other) {
        if (other.buffer_) {
            assignString(other);
        } else {
            // Going through assignString here would leave the empty text; dropping the buffer
            // carries over the state of having no text.
            delete[] buffer_;
            buffer_ = nullptr;
            length_ = capacity_ = 0;
        }
    }
    return *this;
}

String::~String() {
    delete[] buffer_;
}

char String::charAt(int index) const {
    if (index < 0 || index >= length_)
        return 0;
    return buffer_[index];
}

char* String::pointerAt(int index) const {
    if (index < 0 || index >= length_)
        return nullptr;
    return buffer_ + index;
}

void String::grow(int n) {
    char* fresh = new char[n];
    std::memset(fresh, 0, n);
    if (buffer_)
        std::memcpy(fresh, buffer_, length_ + 1 <= n ? length_ + 1 : n);
    delete[] buffer_;
    buffer_ = fresh;
    capacity_ = n;
}

void String::assign(const char* text) {
    // Assigning a String its own text must stop here, because the lines below cut the text to
    // nothing before it is read.
    if (text && text == buffer_)
        return;
    // Made before append is called, so assigning null still ends as the empty text.
    if (!buffer_)
        grow(1);
    length_ = 0;
    buffer_[0] = 0;
    append(text);
}

void String::assignString(const String& other) {
    if (other.buffer_ && other.buffer_ == buffer_)
        return;
    if (!buffer_)
        grow(1);
    length_ = 0;
    buffer_[0] = 0;
    appendString(other);
}

void String::assignBytes(const void* address, int count) {
    if (address == buffer_ && buffer_)
        return;
    if (count < 0)
        count = 0;
    // One byte more than the count, for the terminator.
    if (capacity_ < count + 1)
        grow(count + 1);
    // The bytes may be a later part of our own text: they can overlap.
    if (count)
        std::memmove(buffer_, address, count);
    length_ = count;
    buffer_[count] = 0;
}

void String::append(const char* text) {
    if (!text)
        return;
    // Even the empty text gives a String without a buffer one: from then on
    // it reads as the empty text, not as no text at all.
    int add = static_cast<int>(std::strlen(text));
    int need = length_ + add + 1;
    if (capacity_ < need) {
        // The text may live in our own buffer: copy it out before growing.
        if (buffer_ && text >= buffer_ && text < buffer_ + capacity_) {
            String copy(text);
            // The copy lies outside this buffer, so the repeated call goes straight to growing.
            append(copy.buffer_);
            return;
        }
        grow(need);
    }
    // When assign has just set the length to 0, the text may be a later part of this buffer, so
    // source and target can overlap. The terminator is not moved but written afterwards.
    std::memmove(buffer_ + length_, text, add);
    length_ += add;
    buffer_[length_] = 0;
}

void String::appendString(const String& other) {
    if (other.buffer_ == buffer_ && buffer_) {
        String copy(other);
        append(copy.buffer_);
        return;
    }
    append(other.buffer_);
}

int String::appendChar(char c) {
    // Needs room for the character and the terminator. Doubling keeps a run of single appends from
    // copying the text each time.
    if (capacity_ - length_ < 2)
        grow(capacity_ ? capacity_ * 2 : 2);
    buffer_[length_++] = c;
    buffer_[length_] = 0;
    return length_;
}

void String::insertChar(int position, char c) {
    if (position >= length_) {
        // Past the end appends: writing at the position would leave a gap of
        // undefined bytes or run off the buffer.
        appendChar(c);
        return;
    }
    if (position < 0)
        position = 0;
    // The append makes room and raises the length; the shift then overwrites its character.
    // Inserting x at 1 in "abc" goes "abcx", "abbc", "axbc".
    appendChar(c);
    std::memmove(buffer_ + position + 1, buffer_ + position, length_ - 1 - position);
    buffer_[position] = c;
}

void String::setLength(int n) {
    if (n < 0)
        n = 0;
    if (capacity_ < n + 1)
        grow(n + 1);
    // Only the length and the terminator are set; bytes gained within the present capacity keep
    // what they held.
    length_ = n;
    buffer_[n] = 0;
}

void String::reserve(int n) {
    // Here n counts bytes including the terminator, so 10 leaves room for 9 characters. In
    // setLength n is the text length alone.
    if (capacity_ >= n)
        return;
    char* fresh = new char[n];
    std::memset(fresh, 0, n);
    // The terminator is not copied: the zeroed block already supplies it.
    if (buffer_)
        std::memcpy(fresh, buffer_, length_);
    delete[] buffer_;
    buffer_ = fresh;
    capacity_ = n;
}

char* String::duplicate() const {
    // A String without a buffer still yields a fresh empty text, never null.
    char* copy = new char[length_ + 1];
    if (buffer_)
        std::memcpy(copy, buffer_, length_);
    copy[length_] = 0;
    return copy;
}

bool String::equals(const char* text) const {
    // A String without a buffer equals nothing, not even "". The comparison ends at the first zero
    // byte, whatever the length says.
    if (!text || !buffer_)
        return false;
    return std::strcmp(buffer_, text) == 0;
}

bool String::equalsString(const String& other) const {
    // Two Strings that both lack a buffer therefore count as different.
    return equals(other.buffer_);
}

bool String::startsWith(const char* text) const {
    if (!text)
        return false;
    int n = static_cast<int>(std::strlen(text));
    if (n > length_)
        return false;
    // The test for 0 comes first because the buffer may be null when the length is 0.
    return n == 0 || std::memcmp(buffer_, text, n) == 0;
}

bool String::endsWith(const char* text) const {
    if (!text)
        return false;
    int n = static_cast<int>(std::strlen(text));
    if (n > length_)
        return false;
    return n == 0 || std::memcmp(buffer_ + length_ - n, text, n) == 0;
}

int String::indexOf(char c) const {
    for (int i = 0; i < length_; ++i)
        if (buffer_[i] == c)
            return i;
    return -1;
}

bool textEquals(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

bool isSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
