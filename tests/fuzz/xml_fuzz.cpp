// The XML reader under every configuration file, fed any bytes: it reports
// errors in boxes and reads on, but never reads outside what it holds.
// Covers: engine/files/xml_reader.cpp
// Coverage floor: 85.1%
#include <cstring>

#include "engine/files/xml_reader.h"
#include "platform/message_box.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Touches every name, attribute and text the reader hands over, so that the
// address checker sees each byte read.
class TouchingHandler : public XMLHandler {
public:
    void startElement(const String& name, StringMap& attributes) override {
        ++depth;
        touched += std::strlen(name.c_str());
        attributes.forEach([this](const char* key, void* value) {
            touched += std::strlen(key);
            if (value)
                touched += std::strlen(static_cast<const String*>(value)->c_str());
        });
    }
    void endElement(const String& name) override {
        --depth;
        touched += std::strlen(name.c_str());
    }
    void characters(const String& text) override {
        if (static_cast<int>(std::strlen(text.c_str())) > text.length())
            fuzzsupport::finding("a text run is longer than its stated length");
        touched += text.length();
    }
    int depth = 0;
    size_t touched = 0;
};

fuzzsupport::ScratchCleanup cleanup;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzsupport::writeFile("input.xml", data, size);
    TouchingHandler handler;
    parseXMLFile(&handler, String(path.c_str()));
    platform::clearShownMessageBoxes();
    return 0;
}
