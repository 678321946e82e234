#pragma once
// Numbers written in the definition files: each is read as what it stands
// for (a duration, a point of the play field, a count...), which fixes the
// values it may take. A value that is not a plain decimal number, or that
// lies outside its quantity's range, is not used: the reader gets its
// fallback, and the first such value is kept (file, attribute, text) for the
// start-up to name.

#include <string>

// What a number stands for. The ranges are in fileNumberRange.
enum class Quantity {
    kSeconds,        // a duration, a delay, a time limit
    kTimeShift,      // seconds before or after another time
    kFieldPoint,     // a coordinate of the play field or an offset in it (world units)
    kFieldLength,    // a radius or a half extent in the play field
    kFieldSpeed,     // world units per second (a negative one runs backwards)
    kBallVelocity,   // a demonstration ball's speed, world units per step
    kLoopFraction,   // a place on a closed loop, from its first node once round
    kDegrees,        // an angle or a turn rate
    kPixels,         // a place or an offset on the screen, or a force on it
    kPictureSize,    // the side of a picture made at start-up
    kStretch,        // a factor a picture is stretched by at start-up
    kRatio,          // a pitch, a growth per second
    kTimeMultiple,   // a multiple of a particle's lifespan or a spout's delay
    kScore,          // points won
    kCount,          // particles at once or at start
    kParticleLimit,  // particles at most (-1: no limit)
    kRepeats,        // repeats of a sound (-1: for ever)
    kSplit,          // what a ball contact makes of the ball (0 kills it, n splits it)
    kVolume,         // a sound's volume, 0 to 255
    kOpacity,        // 0 (clear) to 255 (solid)
    kColour,         // a colour channel, 0 to 255
    kColourScale,    // a factor on a colour channel
    kWhole,          // any int (a choice that its reader checks itself)
};

struct NumberRange {
    double low;
    double high;
    const char* means;  // what the quantity is, in the line about a bad value
};

const NumberRange& fileNumberRange(Quantity quantity);

// Reads up to `most` numbers separated by commas from text, each checked
// against the quantity and, when whole, written without a fraction or an
// exponent; gives how many were read into out, or -1 when the text is not
// such a list (nothing, a word, a part that is not a number, a value out of
// range, more than `most` numbers). Blanks around a number are allowed.
int readFileNumbers(const char* text, Quantity quantity, bool whole, double* out, int most);

// The first value that a reader refused since forgetFileNumberFaults.
struct FileNumberFault {
    std::string file;
    std::string attribute;
    std::string value;
    Quantity quantity = Quantity::kWhole;
    bool whole = false;  // the reader takes whole numbers only
};

// Keeps the first fault (later ones add nothing); the file is the one the
// XML reader is reading. The definition files are read on one thread at a
// time (the loader), and the start-up reads the fault after it has ended.
void noteFileNumberFault(const char* attribute, const char* value, Quantity quantity, bool whole);
bool firstFileNumberFault(FileNumberFault* out);
void forgetFileNumberFaults();

// The one line that says what is wrong with the fault's value.
std::string describeFileNumberFault(const FileNumberFault& fault);
