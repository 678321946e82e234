/*
 * Provides a small COM-like layer: GUID text conversion, length-prefixed UTF-16 strings with UTF-8
 * and GBK conversion, and a registry that creates objects through factories. Names lead to class
 * ids through clsidFromProgId, and class ids to factories through coCreateInstance. Both read one
 * mutex-guarded map, which is filled with the system classes on first use. Strings made here must
 * be released with sysFreeString, because the handle points past the start of its allocation.
 */
#include "platform/com/com.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace platform::com {

const Guid IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

bool operator==(const Guid& a, const Guid& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads count hex digits at text into value; false on any other character.
bool readHex(const char* text, int count, uint64_t& value) {
    // Digits are shifted in from the left, so "1F" gives 1, then 0x1F. On failure value holds the
    // digits read so far, so callers must check the result. More than 16 digits would push the
    // first ones out.
    value = 0;
    for (int i = 0; i < count; ++i) {
        int digit = hexDigit(text[i]);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return true;
}

}  // namespace

bool guidFromString(const char* text, Guid& out) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text == nullptr || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}' ||
        text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-')
        return false;
    // Nothing is written to out until all five groups have parsed, so a malformed string leaves
    // the caller's GUID as it was.
    uint64_t a, b, c, d, e;
    if (!readHex(text + 1, 8, a) || !readHex(text + 10, 4, b) || !readHex(text + 15, 4, c) ||
        !readHex(text + 20, 4, d) || !readHex(text + 25, 12, e))
        return false;
    Guid guid;
    guid.data1 = static_cast<uint32_t>(a);
    guid.data2 = static_cast<uint16_t>(b);
    guid.data3 = static_cast<uint16_t>(c);
    // The last two groups are plain byte sequences, stored most significant byte first whatever
    // the machine's byte order: "C000" gives data4[0] = 0xC0 and data4[1] = 0, and a last group
    // ending in 46 puts 0x46 in data4[7].
    guid.data4[0] = static_cast<uint8_t>(d >> 8);
    guid.data4[1] = static_cast<uint8_t>(d);
    for (int i = 0; i < 6; ++i)
        guid.data4[2 + i] = static_cast<uint8_t>(e >> (8 * (5 - i)));
    out = guid;
    return true;
}

std::string guidToString(const Guid& g) {
    // 38 characters and the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1,
                  g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                  g.data4[5], g.data4[6], g.data4[7]);
    return text;
}

// A string is laid out as its length in bytes (u32), the UTF-16 text and a
// terminating zero; the handle points at the text.
Bstr sysAllocStringLen(const char16_t* text, size_t length) {
    // Keeps the byte count within the 32-bit prefix: the longest accepted text takes 0x7FFFFFFE
    // bytes.
    if (length > 0x3FFFFFFFu)
        return nullptr;
    auto* block = static_cast<unsigned char*>(
        std::malloc(sizeof(uint32_t) + (length + 1) * sizeof(char16_t)));
    if (block == nullptr)
        return nullptr;
    uint32_t bytes = static_cast<uint32_t>(length * sizeof(char16_t));
    std::memcpy(block, &bytes, sizeof bytes);
    auto* chars = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
    // Null text gives a zero-filled string of the requested length, which the caller can fill in
    // place.
    if (text != nullptr)
        std::memcpy(chars, text, length * sizeof(char16_t));
    else
        std::memset(chars, 0, length * sizeof(char16_t));
    chars[length] = u'\0';
    return chars;
}

Bstr sysAllocString(const char16_t* text) {
    if (text == nullptr)
        return nullptr;
    size_t length = 0;
    while (text[length] != u'\0')
        ++length;
    return sysAllocStringLen(text, length);
}

// Each byte that starts no complete sequence becomes one U+FFFD and decoding resumes at the next
// byte, so damaged input never stops the conversion. Zero bytes are kept, as the length is passed
// explicitly.
Bstr bstrFromUtf8(const std::string& text) {
    std::u16string wide;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t extra = 99;  // a stray continuation byte or a bad lead
        if (lead < 0x80)
            extra = 0;
        else if ((lead >> 5) == 6)
            extra = 1;
        else if ((lead >> 4) == 14)
            extra = 2;
        else if ((lead >> 3) == 30)
            extra = 3;
        if (extra == 0) {
            code = lead;
        } else if (extra != 99 && i + extra < text.size()) {
            // Strips the length marker from the lead byte, leaving 5, 4 or 3 payload bits. For C3
            // A9, extra is 1, 0xC3 & 0x1F is 3, and the next byte makes it 3 << 6 | 0x29 = 0xE9.
            code = lead & (0x3F >> extra);
            bool ok = true;
            for (size_t k = 1; k <= extra; ++k) {
                unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
            // Only a complete sequence skips its continuation bytes; after a broken one just the
            // lead is passed, so the byte that broke it is decoded afresh.
            if (ok)
                i += extra;
            else
                code = 0xFFFD;
        }
        ++i;
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // Splits the code into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
            // 0xD83D and lower ten bits 0xDE00.
            code -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code > 0x10FFFF ? 0xFFFD : code));
        }
    }
    return sysAllocStringLen(wide.data(), wide.size());
}

// Steps back over the length prefix to the address malloc returned. Only strings from the sysAlloc
// functions may be passed; null is ignored.
void sysFreeString(Bstr text) {
    if (text != nullptr)
        std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

size_t sysStringLen(const Bstr text) {
    if (text == nullptr)
        return 0;
    uint32_t bytes;
    // Reads the stored byte count instead of searching for a zero, so embedded zeros count as
    // text.
    std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(text) - sizeof(uint32_t),
                sizeof bytes);
    return bytes / sizeof(char16_t);
}

namespace {

// One UTF-16 character (a surrogate pair counts as one) at text[i], as a
// code point; advances i past it. Lone surrogates give U+FFFD.
uint32_t nextCodePoint(const char16_t* text, size_t length, size_t& i) {
    uint32_t unit = text[i++];
    // The length is checked before the second unit is read, so a high surrogate at the very end
    // counts as lone. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i < length && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return 0xFFFD;
    return unit;
}

// The UTF-8 bytes of one code point.
std::string utf8Of(uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

}  // namespace

std::string bstrToUtf8(const Bstr text) {
    std::string out;
    size_t length = sysStringLen(text);
    for (size_t i = 0; i < length;)
        out += utf8Of(nextCodePoint(text, length, i));
    return out;
}

// Converts to GBK one character at a time, so that one without a GBK form costs a single '?' and
// not the whole text. Stops at length or at the first zero unit, and returns the bytes written
// without the terminator.
size_t utf16ToAnsi(const char16_t* text, size_t length, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return 0;
    // Zeroing the whole buffer also supplies the terminator, since the loop never writes the last
    // byte.
    std::memset(out, 0, size);
    if (text == nullptr)
        return 0;
    iconv_t converter = iconv_open("GBK", "UTF-8");
    size_t written = 0;
    for (size_t i = 0; i < length && text[i] != u'\0';) {
        std::string utf8 = utf8Of(nextCodePoint(text, length, i));
        char bytes[4];
        size_t got = 0;
        if (converter != reinterpret_cast<iconv_t>(-1)) {
            char* in = utf8.data();
            size_t inLeft = utf8.size();
            char* at = bytes;
            size_t outLeft = sizeof bytes;
            // Resets the converter so that a character that failed leaves no state behind for the
            // next.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &in, &inLeft, &at, &outLeft) != static_cast<size_t>(-1))
                got = sizeof bytes - outLeft;
        } else if (utf8.size() == 1) {
            // Without a GBK converter, ASCII still passes through and everything else becomes '?'.
            bytes[0] = utf8[0];
            got = 1;
        }
        if (got == 0) {
            bytes[0] = '?';
            got = 1;
        }
        // Whole characters only: a double-byte character that does not fit
        // is left out rather than cut in half.
        if (written + got > size - 1)
            break;
        std::memcpy(out + written, bytes, got);
        written += got;
    }
    if (converter != reinterpret_cast<iconv_t>(-1))
        iconv_close(converter);
    return written;
}

// Frees the value only when it is a string. The variant is left empty, so clearing it twice does
// not free the string twice.
void variantClear(Variant& variant) {
    if (variant.vt == VT_BSTR)
        sysFreeString(variant.bstrVal);
    variant.vt = VT_EMPTY;
    variant.raw = 0;
}

HResult coInitialize() {
    return S_OK;
}

namespace {

struct ClassEntry {
    Guid clsid;
    ClassFactory factory;
};

struct ClassRegistry {
    std::mutex mutex;
    bool installed = false;
    std::map<std::string, ClassEntry> byProgId;
};

ClassRegistry& classes() {
    // Allocated once and never destroyed, so the registry stays usable while static objects are
    // being torn down at exit.
    static ClassRegistry* instance = new ClassRegistry;
    return *instance;
}

// Installs the system's classes the first time the registry is read.
void ensureInstalled() {
    ClassRegistry& reg = classes();
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        if (reg.installed)
            return;
        // The flag is set before installing and the lock released first: registerClass takes the
        // same non-recursive mutex, so registering under the lock would deadlock.
        reg.installed = true;
    }
    installSystemClasses();
}

}  // namespace

void registerClass(const std::string& progId, const Guid& clsid, ClassFactory factory) {
    ClassRegistry& reg = classes();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // A progId that is already registered gets the new class id and factory.
    reg.byProgId[progId] = ClassEntry{clsid, std::move(factory)};
}

void unregisterClass(const std::string& progId) {
    // Installs first, as otherwise a later first read could bring the erased class back.
    ensureInstalled();
    ClassRegistry& reg = classes();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.byProgId.erase(progId);
}

void clearClassRegistry() {
    ClassRegistry& reg = classes();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.byProgId.clear();
    // Marks the registry as installed so that the next lookup finds it empty instead of filling it
    // again.
    reg.installed = true;
}

void resetClassRegistry() {
    clearClassRegistry();
    installSystemClasses();
}

HResult clsidFromProgId(const char* progId, Guid& out) {
    if (progId == nullptr)
        return E_INVALIDARG;
    ensureInstalled();
    ClassRegistry& reg = classes();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto found = reg.byProgId.find(progId);
    if (found == reg.byProgId.end())
        return CO_E_CLASSSTRING;
    out = found->second.clsid;
    return S_OK;
}

HResult coCreateInstance(const Guid& clsid, IUnknown* outer, uint32_t context, const Guid& iid,
                         void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Aggregation is not supported, and either of the two server flags is enough.
    if (outer != nullptr || (context & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)) == 0)
        return REGDB_E_CLASSNOTREG;
    ensureInstalled();
    ClassFactory factory;
    {
        ClassRegistry& reg = classes();
        std::lock_guard<std::mutex> lock(reg.mutex);
        // Searches by class id in progId order, so if several names share one id, the
        // alphabetically first supplies the factory.
        for (const auto& entry : reg.byProgId)
            if (entry.second.clsid == clsid) {
                factory = entry.second.factory;
                break;
            }
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    // The factory runs on a copy after the lock is released, so it may itself create objects or
    // change the registry.
    return factory(iid, out);
}

HResult oleRun(IUnknown* object) {
    return object != nullptr ? S_OK : E_INVALIDARG;
}

}  // namespace platform::com
