/*
 * Exercises the COM-style layer: text forms of identifiers, counted strings, conversion to GBK
 * bytes, and creation of objects through a class registry. The registry is shared by the whole
 * process, so each registry test first puts it into a known state. Creation goes from a program
 * identifier to a class identifier and then to a factory, which hands back one reference that the
 * caller must release.
 */
#include "platform/com/ole.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform::com;

TEST(Guid, TextFormsReadOrAreRefused) {
    // Both letter cases are accepted, but the braces, the dashes and the exact number of hex
    // digits are required.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"{D27CDB6D-AE6D-11CF-96B8-444553540000}", true},
        {"{d27cdb6d-ae6d-11cf-96b8-444553540000}", true},
        {"D27CDB6D-AE6D-11CF-96B8-444553540000", false},
        {"{D27CDB6D-AE6D-11CF-96B8-44455354000}", false},
        {"{D27CDB6D-AE6D-11CF-96B8-44455354000G}", false},
        {"{D27CDB6D+AE6D-11CF-96B8-444553540000}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Guid guid;
        EXPECT_EQ(guidFromString(c.text, guid), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(guid, DIID__IShockwaveFlashEvents) << c.text;
        }
    }
    EXPECT_EQ(guidToString(IID_ITimerService), "{3050F35F-98B5-11CF-BB82-00AA00BDCE0B}");
}

TEST(Bstr, KeepsLengthAndRoundTripsUtf8) {
    Bstr text = bstrFromUtf8("movie\xE4\xB8\xAD.swf");  // movie中.swf
    ASSERT_NE(text, nullptr);
    // Length counts UTF-16 units, not bytes: 5 + 1 + 4 = 10, while the UTF-8 form takes 12 bytes.
    EXPECT_EQ(sysStringLen(text), 10u);
    EXPECT_EQ(text[5], u'\u4E2D');
    EXPECT_EQ(bstrToUtf8(text), "movie\xE4\xB8\xAD.swf");
    sysFreeString(text);
    // A null string reads as an empty one, both for its length and for its text.
    EXPECT_EQ(sysStringLen(nullptr), 0u);
    EXPECT_EQ(bstrToUtf8(nullptr), "");
}

TEST(Ansi, CutsAtWholeGbkCharacters) {
    struct Case {
        std::u16string text;
        size_t size;
        std::string expected;
    } cases[] = {
        {u"abc", 256, "abc"},
        {u"\u4E2D\u6587", 256, "\xD6\xD0\xCE\xC4"},  // 中文
        {u"a\u4E2D", 3, "a"},                        // the double byte does not fit in 2
        {u"\u263A", 8, "?"},                         // not in GBK
        {std::u16string(300, u'x'), 256, std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        // The '#' filling makes a missing terminator visible, because the comparison below reads
        // up to the first zero byte. The size includes that terminator while the returned count
        // does not.
        std::vector<char> out(c.size, '#');
        size_t written = utf16ToAnsi(c.text.data(), c.text.size(), out.data(), out.size());
        EXPECT_EQ(written, c.expected.size());
        EXPECT_EQ(std::string(out.data()), c.expected);
    }
}

// Of 256 bytes one is kept for the terminator; 255 is odd, so 127 characters take 254 and one byte
// stays over. The buffer starts uninitialised, so the converter has to zero both last bytes.
TEST(Ansi, ThreeHundredDoubleByteCharactersStopAt254Bytes) {
    std::u16string text(300, u'\u4E2D');
    char out[256];
    EXPECT_EQ(utf16ToAnsi(text.data(), text.size(), out, sizeof out), 254u);
    EXPECT_EQ(out[254], '\0');
    EXPECT_EQ(out[255], '\0');
}

namespace {

// Deletes itself when the last reference goes, so it must be created with new. The count starts at
// 1, which is the creator's reference.
class Counted final : public IUnknown {
public:
    HResult QueryInterface(const Guid& iid, void** out) override {
        if (iid != IID_IUnknown) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = this;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++count; }
    uint32_t Release() override {
        // Copied first, because the member no longer exists after the delete.
        uint32_t left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    uint32_t count = 1;
};

const Guid kTestClass = {0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};

}  // namespace

TEST(ClassRegistry, CreatesByProgramIdentifierOnly) {
    clearClassRegistry();
    Guid clsid;
    EXPECT_EQ(clsidFromProgId("Test.Thing", clsid), CO_E_CLASSSTRING);
    // The object starts at 1, a successful query makes it 2, and Release leaves 1 for the caller.
    // After a failed query the same Release drops it to 0 and frees it.
    registerClass("Test.Thing", kTestClass, [](const Guid& iid, void** out) {
        auto* object = new Counted;
        HResult result = object->QueryInterface(iid, out);
        object->Release();
        return result;
    });
    ASSERT_EQ(clsidFromProgId("Test.Thing", clsid), S_OK);
    EXPECT_EQ(clsid, kTestClass);
    IUnknown* object = nullptr;
    ASSERT_EQ(coCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
    // Zero proves that the caller held the only reference.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(coCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&object)),
              E_NOINTERFACE);
    unregisterClass("Test.Thing");
    EXPECT_EQ(coCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    // The pointer still held the freed object after the release above, so null shows that failed
    // creation overwrites it.
    EXPECT_EQ(object, nullptr);
}

TEST(ClassRegistry, TheMovieControlIsInstalledUnderItsPlainIdentifier) {
    // Brings the built-in classes back, which the test above removes with clearClassRegistry.
    resetClassRegistry();
    Guid clsid;
    ASSERT_EQ(clsidFromProgId("ShockwaveFlash.ShockwaveFlash", clsid), S_OK);
    EXPECT_EQ(clsidFromProgId("ShockwaveFlash.ShockwaveFlash.10", clsid), CO_E_CLASSSTRING);
    IShockwaveFlash* flash = nullptr;
    ASSERT_EQ(coCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShockwaveFlash,
                               reinterpret_cast<void**>(&flash)),
              S_OK);
    // Starts at -1 so that the 0 of a control without a movie must have been written by the call.
    int32_t frames = -1;
    flash->TotalFrames(&frames);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(flash->Release(), 0u);
}
