// Numbers from the definition files: only a plain decimal number inside the
// range of what it stands for is used, and the first one refused is named
// with its file and attribute in one line.
#include "engine/files/file_numbers.h"

#include "engine/files/attributes.h"
#include "engine/files/xml_reader.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using files_test::ScratchFolder;

namespace {

struct Case {
    const char* text;
    Quantity quantity;
    bool whole;
    int most;
    int count;  // -1: refused
    std::vector<double> values;
};

TEST(FileNumbers, OnlyPlainNumbersInsideTheirRange) {
    const Quantity kSeconds = Quantity::kSeconds;
    const Quantity kPoint = Quantity::kFieldPoint;
    const Quantity kWhole = Quantity::kWhole;
    const Case cases[] = {
        // Not numbers.
        {"abc", kSeconds, false, 1, -1, {}},
        {"nan", kSeconds, false, 1, -1, {}},
        {"NAN", kSeconds, false, 1, -1, {}},
        {"inf", kSeconds, false, 1, -1, {}},
        {"-inf", kPoint, false, 1, -1, {}},
        {"infinity", kSeconds, false, 1, -1, {}},
        {"", kSeconds, false, 1, -1, {}},
        {" ", kSeconds, false, 1, -1, {}},
        {"12x", kSeconds, false, 1, -1, {}},
        {"x12", kSeconds, false, 1, -1, {}},
        {"0x10", kSeconds, false, 1, -1, {}},
        {"1e", kSeconds, false, 1, -1, {}},
        {"e5", kSeconds, false, 1, -1, {}},
        {".", kSeconds, false, 1, -1, {}},
        {"--1", kPoint, false, 1, -1, {}},
        {"1 2", kSeconds, false, 1, -1, {}},
        {"1,,2", kPoint, false, 2, -1, {}},
        {"1,", kPoint, false, 2, -1, {}},
        // Too large for any use, or for a double at all.
        {"1e300", kSeconds, false, 1, -1, {}},
        {"1e400", kWhole, false, 1, -1, {}},
        {"-1e9", kPoint, false, 1, -1, {}},
        // Plain numbers.
        {"0", kSeconds, false, 1, 1, {0}},
        {"2.5", kSeconds, false, 1, 1, {2.5}},
        {" +.5 ", kSeconds, false, 1, 1, {0.5}},
        {"5.", kSeconds, false, 1, 1, {5}},
        {"1e3", kSeconds, false, 1, 1, {1000}},
        {"25E-1", kSeconds, false, 1, 1, {2.5}},
        {"-25.6, 23.3", kPoint, false, 2, 2, {-25.6, 23.3}},
        // A fraction is a float, rounded once as C's "%f" rounds it.
        {"0.033", kSeconds, false, 1, 1, {std::strtof("0.033", nullptr)}},
        {"4", kPoint, false, 2, 1, {4}},
        {"1,2,3", kPoint, false, 2, -1, {}},
        // The ends of a range are inside it.
        {"3600", kSeconds, false, 1, 1, {3600}},
        {"3600.001", kSeconds, false, 1, -1, {}},
        {"-0.001", kSeconds, false, 1, -1, {}},
        {"-30,30", kPoint, false, 2, 2, {-30, 30}},
        {"0,-30.5", kPoint, false, 2, -1, {}},
        // What the screen shows of the field: a length within it, a place or
        // a picture no wider than the screen.
        {"30,30", Quantity::kFieldLength, false, 2, 2, {30, 30}},
        {"30.01,2", Quantity::kFieldLength, false, 2, -1, {}},
        {"100,100", Quantity::kFieldLength, false, 2, -1, {}},
        {"-640,640", Quantity::kPixels, true, 2, 2, {-640, 640}},
        {"641", Quantity::kPixels, true, 1, -1, {}},
        {"640,640", Quantity::kPictureSize, true, 2, 2, {640, 640}},
        {"4096,4096", Quantity::kPictureSize, true, 2, -1, {}},
        // Whole numbers: no fraction or exponent, and inside an int.
        {"-90", kWhole, true, 1, 1, {-90}},
        {"2147483647", kWhole, true, 1, 1, {2147483647.0}},
        {"-2147483648", kWhole, true, 1, 1, {-2147483648.0}},
        {"2147483648", kWhole, true, 1, -1, {}},
        {"3.9", kWhole, true, 1, -1, {}},
        {"1e2", kWhole, true, 1, -1, {}},
        {"255,0,255", Quantity::kColour, true, 3, 3, {255, 0, 255}},
        {"256,0,0", Quantity::kColour, true, 3, -1, {}},
        {"-1", Quantity::kParticleLimit, true, 1, 1, {-1}},
        {"-2", Quantity::kParticleLimit, true, 1, -1, {}},
        {"17", Quantity::kSplit, true, 1, -1, {}},
    };
    for (const Case& c : cases) {
        double out[4] = {};
        EXPECT_EQ(readFileNumbers(c.text, c.quantity, c.whole, out, c.most), c.count)
            << "\"" << c.text << "\"";
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(static_cast<float>(out[i]), static_cast<float>(c.values[i]))
                << "\"" << c.text << "\" #" << i;
    }
    double out = 0;
    EXPECT_EQ(readFileNumbers(nullptr, Quantity::kSeconds, false, &out, 1), -1);
}

TEST(FileNumbers, EveryRangeIsANonEmptyInterval) {
    for (int q = 0; q <= static_cast<int>(Quantity::kWhole); ++q) {
        const NumberRange& range = fileNumberRange(static_cast<Quantity>(q));
        EXPECT_LT(range.low, range.high) << q;
        ASSERT_NE(range.means, nullptr) << q;
        EXPECT_NE(std::string(range.means), "") << q;
    }
}

// Reads the "n" attribute of each element as a duration, as a definition
// reader would.
class DurationReader : public XMLHandler {
public:
    std::vector<float> read;
    void startElement(const String&, StringMap& attributes) override {
        if (hasAttribute(attributes, "n"))
            read.push_back(attributeFloat(attributes, "n", Quantity::kSeconds, -1.0f));
    }
};

TEST(FileNumbers, TheFirstRefusedValueIsNamedWithItsFileInOneLine) {
    ScratchFolder folder("file-numbers");
    const std::string path = folder.file("times.xml");
    const std::string longValue(300, '9');
    files_test::writeFile(path,
                          "<times><t n=\"2\"/><t n=\"abc\"/><t n=\"-1e9\"/>"
                          "<t n=\"3\"/></times>");
    forgetFileNumberFaults();
    DurationReader reader;
    parseXMLFile(&reader, String(path.c_str()));
    // The refused values give the fallback; reading goes on.
    EXPECT_EQ(reader.read, (std::vector<float>{2.0f, -1.0f, -1.0f, 3.0f}));
    FileNumberFault fault;
    ASSERT_TRUE(firstFileNumberFault(&fault));
    EXPECT_EQ(fault.file, path);
    EXPECT_EQ(fault.attribute, "n");
    EXPECT_EQ(fault.value, "abc");
    const std::string line = describeFileNumberFault(fault);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    for (const std::string& part : {"\"" + path + "\"", std::string("\"n\""),
                                    std::string("\"abc\""), std::string("0 to 3600")})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;

    // A second file does not replace the first fault; forgetting clears it.
    const std::string other = folder.file("other.xml");
    files_test::writeFile(other, "<t n=\"nan\"/>");
    parseXMLFile(&reader, String(other.c_str()));
    ASSERT_TRUE(firstFileNumberFault(&fault));
    EXPECT_EQ(fault.value, "abc");
    forgetFileNumberFaults();
    EXPECT_FALSE(firstFileNumberFault(&fault));

    // A long value or one across lines is shown by its start, on one line.
    files_test::writeFile(other, "<t n=\"1\n2\"/><t n=\"" + longValue + "\"/>");
    parseXMLFile(&reader, String(other.c_str()));
    ASSERT_TRUE(firstFileNumberFault(&fault));
    EXPECT_EQ(describeFileNumberFault(fault).find('\n'), std::string::npos);
    forgetFileNumberFaults();
    files_test::writeFile(other, "<t n=\"" + longValue + "\"/>");
    parseXMLFile(&reader, String(other.c_str()));
    ASSERT_TRUE(firstFileNumberFault(&fault));
    EXPECT_EQ(fault.value, longValue);
    EXPECT_LT(describeFileNumberFault(fault).size(), 250u);
    forgetFileNumberFaults();
}

// A reader that takes whole numbers only refuses a fraction or an exponent
// even inside the range: the line says a whole number is wanted, whatever
// the quantity.
TEST(FileNumbers, TheLineSaysWhenOnlyWholeNumbersAreRead) {
    struct Case {
        Quantity quantity;
        bool whole;
        const char* says;
    };
    const Case cases[] = {
        {Quantity::kScore, true, "it must be a score (whole numbers from -10000 to 10000)"},
        {Quantity::kCount, true, "it must be a count (whole numbers from 0 to 10000)"},
        {Quantity::kDegrees, true, "an angle in degrees (whole numbers from -3600 to 3600)"},
        {Quantity::kDegrees, false, "an angle in degrees (numbers from -3600 to 3600)"},
        {Quantity::kSeconds, false, "a duration in seconds (numbers from 0 to 3600)"},
    };
    for (const Case& c : cases) {
        forgetFileNumberFaults();
        noteFileNumberFault("n", "1e-45", c.quantity, c.whole);
        FileNumberFault fault;
        ASSERT_TRUE(firstFileNumberFault(&fault));
        const std::string line = describeFileNumberFault(fault);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
    }
    forgetFileNumberFaults();
}

}  // namespace
