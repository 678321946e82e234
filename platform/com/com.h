#pragma once
// The small part of COM that hosting a movie control needs, on our own
// terms: interface ids, result codes, the reference-counted base interface,
// UTF-16 strings, the VARIANT subset, and creating an object by its program
// identifier through a registry of class factories.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform::com {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};
bool operator==(const Guid& a, const Guid& b);
inline bool operator!=(const Guid& a, const Guid& b) {
    return !(a == b);
}
// Reads the text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces
// required, hex digits in either case); false and out untouched otherwise.
bool guidFromString(const char* text, Guid& out);
std::string guidToString(const Guid& guid);

using HResult = int32_t;
constexpr HResult S_OK = 0;
constexpr HResult S_FALSE = 1;
constexpr HResult E_NOTIMPL = static_cast<HResult>(0x80004001u);
constexpr HResult E_NOINTERFACE = static_cast<HResult>(0x80004002u);
constexpr HResult E_POINTER = static_cast<HResult>(0x80004003u);
constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
constexpr HResult E_OUTOFMEMORY = static_cast<HResult>(0x8007000Eu);
constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
constexpr HResult DISP_E_MEMBERNOTFOUND = static_cast<HResult>(0x80020003u);
constexpr HResult DISP_E_UNKNOWNNAME = static_cast<HResult>(0x80020006u);
constexpr HResult CO_E_CLASSSTRING = static_cast<HResult>(0x800401F3u);
constexpr HResult REGDB_E_CLASSNOTREG = static_cast<HResult>(0x80040154u);
inline bool succeeded(HResult result) {
    return result >= 0;
}

// The base of every interface: the three slots every object answers first.
class IUnknown {
public:
    virtual HResult QueryInterface(const Guid& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

extern const Guid IID_IUnknown;

// UTF-16 strings with their length kept in front of the text, as the
// control's string properties take them. Null is the empty string.
using Bstr = char16_t*;
Bstr sysAllocString(const char16_t* text);
Bstr sysAllocStringLen(const char16_t* text, size_t length);
// From UTF-8 (invalid bytes become U+FFFD).
Bstr bstrFromUtf8(const std::string& text);
void sysFreeString(Bstr text);
size_t sysStringLen(const Bstr text);
std::string bstrToUtf8(const Bstr text);

// Text in the system's ANSI code page (GBK) from UTF-16: at most size - 1
// bytes and always whole characters, zero-terminated; characters GBK lacks
// become '?'. Returns the bytes written. Nothing for size 0.
size_t utf16ToAnsi(const char16_t* text, size_t length, char* out, size_t size);

enum VarType : uint16_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI4 = 19,
};

struct Variant {
    uint16_t vt = VT_EMPTY;
    union {
        int16_t iVal;
        int32_t lVal;
        uint32_t ulVal;
        int16_t boolVal;  // -1 true, 0 false
        Bstr bstrVal;
        uint64_t raw = 0;
    };
};
// Frees what the variant owns and makes it empty.
void variantClear(Variant& variant);

using DispId = int32_t;
constexpr DispId DISPID_UNKNOWN = -1;

struct DispParams {
    Variant* args = nullptr;  // in reverse order: the last argument first
    DispId* namedArgs = nullptr;
    uint32_t argCount = 0;
    uint32_t namedArgCount = 0;
};
struct ExcepInfo;

// Initialises COM for the calling thread; always succeeds here.
HResult coInitialize();

// Creation contexts; every registered class is in-process here.
constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;

// Makes a new object of the class and asks it for iid into out.
using ClassFactory = std::function<HResult(const Guid& iid, void** out)>;

// The registry of classes, filled by what the system installs: the movie
// control is installed under its plain program identifier on first use.
// Registering a program identifier again replaces it.
void registerClass(const std::string& progId, const Guid& clsid, ClassFactory factory);
void unregisterClass(const std::string& progId);
// Forgets every class, the installed ones included (for tests).
void clearClassRegistry();
// Forgets every class and installs the system's own again.
void resetClassRegistry();

HResult clsidFromProgId(const char* progId, Guid& out);
HResult coCreateInstance(const Guid& clsid, IUnknown* outer, uint32_t context, const Guid& iid,
                         void** out);
// Puts a loaded object into its running state; our objects always run.
HResult oleRun(IUnknown* object);

// Installs the classes this system provides (the movie control).
void installSystemClasses();

}  // namespace platform::com
