#include "engine/files/file_numbers.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/files/file_access.h"
#include "engine/files/xml_reader.h"

namespace {

// In the order of Quantity. The screen is 640 by 480 pixels and shows the
// world 30 units either side of its centre (8 pixels a unit; the balls keep
// within 26): a point or a length of the play field lies in what the screen
// shows of it, a place on the screen or a picture made for it within the
// screen's width. A time, count or size that no level could use is refused.
const NumberRange kRanges[] = {
    {0, 3600, "a duration in seconds"},
    {-3600, 3600, "a time in seconds"},
    {-30, 30, "a point of the play field"},
    {0, 30, "a length in the play field"},
    {-100, 100, "a speed in the play field"},
    {-10, 10, "a ball's speed"},
    {0, 1, "a place on a loop"},
    {-3600, 3600, "an angle in degrees"},
    {-640, 640, "a number of pixels on the screen"},
    {0, 640, "a picture's side in pixels"},
    {0, 8, "a stretch factor"},
    {0, 16, "a ratio"},
    {0, 100, "a multiple of a time"},
    {-10000, 10000, "a score"},
    {0, 10000, "a count"},
    {-1, 10000, "a count (-1: no limit)"},
    {-1, 1000, "a number of repeats (-1: for ever)"},
    {0, 16, "a number of balls"},
    {0, 255, "a volume"},
    {0, 255, "an opacity"},
    {0, 255, "a colour channel"},
    {0, 16, "a colour factor"},
    {INT_MIN, INT_MAX, "a whole number"},
};
static_assert(sizeof kRanges / sizeof kRanges[0] == static_cast<size_t>(Quantity::kWhole) + 1,
              "one range per quantity");

// Plain decimal: a sign, digits with at most one point among or after them,
// then (unless whole) an exponent; gives the end of the number or null.
const char* decimalEnd(const char* p, bool whole) {
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        ++digits;
    }
    if (!whole && *p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return nullptr;
    if (!whole && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (!std::isdigit(static_cast<unsigned char>(*q)))
            return nullptr;
        while (std::isdigit(static_cast<unsigned char>(*q)))
            ++q;
        p = q;
    }
    return p;
}

const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

struct FaultRecord {
    bool held = false;
    FileNumberFault fault;
};

FaultRecord& record() {
    static FaultRecord kept;
    return kept;
}

}  // namespace

const NumberRange& fileNumberRange(Quantity quantity) {
    return kRanges[static_cast<int>(quantity)];
}

int readFileNumbers(const char* text, Quantity quantity, bool whole, double* out, int most) {
    if (!text)
        return -1;
    const NumberRange& range = fileNumberRange(quantity);
    const char* p = text;
    int count = 0;
    while (true) {
        p = skipBlanks(p);
        const char* end = decimalEnd(p, whole);
        if (!end || count == most)
            return -1;
        // strtod and strtof read what decimalEnd accepted, nothing more: no
        // hexadecimal, "nan" or "inf" gets this far. A fraction is read as
        // a float at once (rounding once, as the readers always did); a value
        // too large for its type becomes infinite and fails the range.
        const double value = whole ? std::strtod(p, nullptr) : std::strtof(p, nullptr);
        if (!(value >= range.low && value <= range.high))
            return -1;
        out[count++] = value;
        p = skipBlanks(end);
        if (*p == '\0')
            return count;
        if (*p != ',')
            return -1;
        ++p;
    }
}

void noteFileNumberFault(const char* attribute, const char* value, Quantity quantity, bool whole) {
    FaultRecord& kept = record();
    if (kept.held)
        return;
    kept.held = true;
    kept.fault.file = xmlFileBeingRead();
    kept.fault.attribute = attribute ? attribute : "";
    kept.fault.value = value ? value : "";
    kept.fault.quantity = quantity;
    kept.fault.whole = whole;
}

bool firstFileNumberFault(FileNumberFault* out) {
    const FaultRecord& kept = record();
    if (kept.held && out)
        *out = kept.fault;
    return kept.held;
}

void forgetFileNumberFaults() {
    record() = FaultRecord();
}

std::string describeFileNumberFault(const FileNumberFault& fault) {
    // A value of any length is shown by its start: the line stays one line.
    constexpr size_t kShown = 40;
    std::string value = fault.value.substr(0, kShown);
    if (fault.value.size() > kShown)
        value += "...";
    for (char& c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    const NumberRange& range = fileNumberRange(fault.quantity);
    char bounds[96];
    std::snprintf(bounds, sizeof bounds, "%.10g to %.10g", range.low, range.high);
    // The file as the data folder holds it, whatever separator the game's
    // own list of files used. A fraction or an exponent where the reader
    // takes whole numbers only is told so.
    return "Quorvel cannot use the value \"" + value + "\" of \"" + fault.attribute + "\" in \"" +
           nativePath(fault.file.c_str()) + "\": it must be " + range.means + " (" +
           (fault.whole ? "whole numbers" : "numbers") + " from " + bounds + ")";
}
