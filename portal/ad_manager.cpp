/*
 * Fills adFilePaths, one path per ad slot, asking the ads library first, then the settings cache,
 * then, for slots 1 and 3, a fixed name in the ad folder. Slot 0 differs: the library's answer is
 * a package, which unpackLoadingAd unpacks to get a picture and a click address. prepareLoadingAd
 * refreshes slot 0 alone, and adFallbackPath swaps an unreadable path for a stock file. The paths,
 * the single AdManager and its cache buffer are shared with no lock here, so callers must not use
 * them from two threads at once.
 */
#include "portal/ad_manager.h"

#include "platform/file_system.h"
#include "platform/page_opener.h"
#include "platform/settings_store.h"
#include "portal/ads_library.h"

#include <cstring>
#include <memory>
#include <string>

// An empty string means the slot has no file. setSlot stores a whole path or that, never a cut
// one.
char adFilePaths[kAdSlotCount][kAdPathSize];

namespace {

constexpr const char* kCacheKey = "SOFTWARE\\Vantrel\\qzvm";
// Indexed by slot, so the order matters: slot 0 is kept under Index1, slot 4 under LoginAD.
constexpr const char* kCacheValues[kAdSlotCount] = {"Index1", "Index2",  "Index3",
                                                    "Index4", "LoginAD", "UploadAD"};
// Slot 3's default and fallback are one file: the two names the portal once
// used differ only in case, which names two files here.
constexpr const char* kInPlayMovie = "AdCommon.swf";
// Indexed by slot as well; the null for slot 2 makes adFallbackPath leave that slot's path as it
// is.
constexpr const char* kFallbackNames[kAdSlotCount] = {"logo.jpg",   "ADBuy.jpg",   nullptr,
                                                      kInPlayMovie, "ADLogin.swf", "ADUpload.swf"};
constexpr const char* kConfigFile = "AD\\ADConfig.xml";
constexpr size_t kConfigLineLength = 511;
constexpr size_t kConfigFileLimit = 64 * 1024;
constexpr size_t kClickLineLength = 255;
constexpr int kQueryBufferSize = 260;
constexpr int kLoadingQueryBufferSize = 256;

AdManager* theInstance = nullptr;

// Copies text into the buffer only when it fits whole; false (buffer left
// alone) otherwise.
bool copyWhole(char* buffer, size_t size, const std::string& text) {
    // The terminating zero needs a byte too: 259 characters fit a 260-byte buffer, 260 do not.
    if (!buffer || text.size() >= size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// A path that is too long empties the slot, so the previous path does not linger there.
void setSlot(int slot, const std::string& path) {
    if (!copyWhole(adFilePaths[slot], kAdPathSize, path))
        adFilePaths[slot][0] = '\0';
}

std::unique_ptr<platform::SettingsStore> openCache() {
    return platform::SettingsStore::open(platform::SettingsRoot::kMachine, kCacheKey, false);
}

// Only the name's letters are lowered, so suffix must be given in lower case. "LOGO.JPG" matches
// ".jpg"; a file named just ".jpg" does not, as something must stand before the suffix.
bool endsWithNoCase(const std::string& name, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (name.size() <= n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// The first file of the folder (in listing order) with the extension, or "".
std::string firstWithExtension(const std::vector<std::string>& names, const char* extension) {
    for (const std::string& name : names) {
        if (endsWithNoCase(name, extension))
            return name;
    }
    return std::string();
}

// Accepts a null or zero-sized buffer, which lets callers of unpackLoadingAd leave out an output.
void clear(char* buffer, size_t size) {
    if (buffer && size > 0)
        buffer[0] = '\0';
}

// Cuts where copyWhole would refuse. With a 12-byte field and length 20, 11 characters are copied
// and the zero goes to index 11; from itself needs no terminator.
template <size_t N>
void copyCut(char (&field)[N], const char* from, size_t length) {
    const size_t n = length < N - 1 ? length : N - 1;
    std::memcpy(field, from, n);
    field[n] = '\0';
}

}  // namespace

// The pointer is good until destroyInstance; a call after that makes a new object with none of the
// old one's state.
AdManager* AdManager::instance() {
    if (!theInstance)
        theInstance = new AdManager();
    return theInstance;
}

void AdManager::destroyInstance() {
    delete theInstance;
    theInstance = nullptr;
}

// A slot for which neither library, cache nor default gives a path stays empty; slots 0, 2, 4 and
// 5 have no default here.
void AdManager::init() {
    AdsLibrary* library = adsLibrary();
    library->init(1202, 0, 0, 120, 0, 0, 0);
    for (char* path : adFilePaths)
        path[0] = '\0';
    const std::string folder = adFolder();
    for (int slot = 0; slot < kAdSlotCount; ++slot) {
        char answer[kQueryBufferSize] = {};
        int id = -1;
        // A non-zero result with an empty answer counts as no answer, and the cache is tried.
        if (library->queryAdEx(slot, &id, answer, kQueryBufferSize) != 0 && answer[0]) {
            if (slot == 0) {
                char picture[kAdPathSize] = {};
                char click[kClickLineLength + 1] = {};
                // The picture buffer, not the result, tells whether there is a picture: a package
                // without a .txt file returns false but still fills it. The cache gets the
                // picture's path, not the package's.
                unpackLoadingAd(answer, picture, sizeof picture, click, sizeof click);
                if (picture[0])
                    writeAdCache(slot, picture);
                setSlot(slot, picture);
            } else {
                writeAdCache(slot, answer);
                setSlot(slot, answer);
            }
            continue;
        }
        if (const char* cached = readAdCache(slot))
            setSlot(slot, cached);
        else if (slot == 3)
            setSlot(slot, folder + kInPlayMovie);
        else if (slot == 1)
            setSlot(slot, folder + "AdUpload.jpg");
    }
}

bool AdManager::writeAdCache(int slot, const char* path) {
    if (slot < 0 || slot >= kAdSlotCount || !path)
        return false;
    std::unique_ptr<platform::SettingsStore> key = openCache();
    return key && key->setText(kCacheValues[slot], path, std::strlen(path));
}

// The result points into cacheBuffer_, which the next call overwrites, so copy it first. A bad
// slot, a missing key, a missing value and an empty value all give null.
const char* AdManager::readAdCache(int slot) {
    if (slot < 0 || slot >= kAdSlotCount)
        return nullptr;
    std::unique_ptr<platform::SettingsStore> key = openCache();
    if (!key)
        return nullptr;
    // The whole buffer: the store puts the terminating zero in it and
    // refuses a value that leaves no room for one, so a path of 259
    // characters fits.
    size_t count = sizeof cacheBuffer_;
    if (!key->queryValue(kCacheValues[slot], cacheBuffer_, &count))
        return nullptr;
    return cacheBuffer_[0] ? cacheBuffer_ : nullptr;
}

// Returns the library's id when its package file is readable, otherwise -1 with the stock picture
// in slot 0. Unlike init, it neither reads nor writes the cache.
int AdManager::prepareLoadingAd() {
    const std::string folder = adFolder();
    char answer[kLoadingQueryBufferSize] = {};
    int id = -1;
    if (adsLibrary()->queryAdEx(0, &id, answer, kLoadingQueryBufferSize) > 0 &&
        platform::isReadableFile(platform::withForwardSlashes(answer))) {
        char picture[kAdPathSize] = {};
        char click[kClickLineLength + 1] = {};
        unpackLoadingAd(answer, picture, sizeof picture, click, sizeof click);
        setSlot(0, picture);
        return id;
    }
    const std::string picture = folder + "logo.jpg";
    platform::copyFile(platform::withForwardSlashes((folder + "kk\\logo.jpg").c_str()),
                       platform::withForwardSlashes(picture.c_str()));
    setSlot(0, picture);
    return -1;
}

// An unreadable file gives false and leaves the earlier entries alone. True means only that the
// file was read; check present to learn whether an entry was found.
bool AdManager::readAdConfig() {
    std::string text;
    if (!platform::readFilePrefix(platform::withForwardSlashes(kConfigFile), kConfigFileLimit,
                                  &text))
        return false;
    // Reset both, or an entry that the file no longer has would survive from an earlier read.
    back_ = AdConfigEntry();
    score_ = AdConfigEntry();
    size_t start = 0;
    while (start < text.size()) {
        // A line is read as by a 512-byte line buffer: a longer one goes on
        // as the next line.
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        // A line of 600 characters plus its newline is parsed as 511 and then 90 characters, each
        // piece on its own, so fields on both sides of the cut are not joined.
        if (end - start > kConfigLineLength)
            end = start + kConfigLineLength;
        const std::string line = text.substr(start, end - start);
        start = end;
        char name[12];
        char second[32];
        char third[128];
        if (!splitQuotedFields(line.c_str(), name, second, third))
            continue;
        AdConfigEntry* entry = std::strcmp(name, "Back") == 0    ? &back_
                               : std::strcmp(name, "Score") == 0 ? &score_
                                                                 : nullptr;
        if (!entry)
            continue;
        // When a name occurs twice, the later line replaces the earlier one.
        entry->present = true;
        std::memcpy(entry->second, second, sizeof second);
        std::memcpy(entry->third, third, sizeof third);
    }
    return true;
}

// True needs both a picture and a readable .txt file. False can still leave picture filled, since
// it is set before the text is looked for.
bool unpackLoadingAd(const char* package, char* picture, size_t pictureSize, char* clickAddress,
                     size_t clickSize) {
    clear(picture, pictureSize);
    clear(clickAddress, clickSize);
    const std::string folder = AdManager::instance()->adFolder();
    const std::string unpacked = folder + "logo\\";
    const std::string unpackedNative = platform::withForwardSlashes(unpacked.c_str());
    // Empty the folder first: firstWithExtension below could otherwise pick a file left by an
    // earlier package.
    for (const std::string& name : platform::listFiles(unpackedNative))
        platform::removeFile(unpackedNative + name);
    if (!package || adsLibrary()->unzip(package, unpacked.c_str()) != 1)
        return false;

    const std::vector<std::string> names = platform::listFiles(unpackedNative);
    const std::string jpg = firstWithExtension(names, ".jpg");
    const std::string target = folder + "logo.jpg";
    if (jpg.empty() ||
        !platform::copyFile(unpackedNative + jpg, platform::withForwardSlashes(target.c_str())))
        return false;
    platform::removeFile(unpackedNative + jpg);
    copyWhole(picture, pictureSize, target);

    const std::string txt = firstWithExtension(names, ".txt");
    std::string line;
    // At most 255 characters are read, then cut at the first line break, so only the first line
    // counts.
    if (txt.empty() || !platform::readFilePrefix(unpackedNative + txt, kClickLineLength, &line))
        return false;
    const size_t lineEnd = line.find_first_of("\r\n");
    if (lineEnd != std::string::npos)
        line.resize(lineEnd);
    // The address comes from a downloaded package: only a web address may
    // ever reach the browser.
    if (platform::isOpenableAddress(line.c_str()))
        copyWhole(clickAddress, clickSize, line);
    // Also reached when the address was refused or too long; clickAddress is then empty.
    return true;
}

// Rewrites path in place, so it must point to a buffer of kAdPathSize bytes. A readable path, or a
// slot without a fallback name, comes back unchanged.
char* adFallbackPath(char* path, int slot) {
    if (!path || platform::isReadableFile(platform::withForwardSlashes(path)))
        return path;
    if (slot < 0 || slot >= kAdSlotCount || !kFallbackNames[slot])
        return path;
    const std::string text = path;
    std::string rebuilt;
    // The first folder named exactly "qzvm": a part between two separators.
    for (size_t at = text.find("qzvm"); at != std::string::npos; at = text.find("qzvm", at + 1)) {
        // For "C:\qzvm2\qzvm\x.swf" and slot 4, the match at 3 fails because '2' follows it; the
        // one at 9 has separators on both sides and gives "C:\qzvm2\qzvm\AD\ADLogin.swf".
        const size_t after = at + 4;
        const bool startsPart = at > 0 && (text[at - 1] == '\\' || text[at - 1] == '/');
        const bool endsFolder = after < text.size() && (text[after] == '\\' || text[after] == '/');
        if (startsPart && endsFolder) {
            rebuilt = text.substr(0, at) + "qzvm\\AD\\" + kFallbackNames[slot];
            break;
        }
    }
    // Without such a folder, or when the new path would not fit, the ad folder is used instead.
    if (rebuilt.empty() || rebuilt.size() >= kAdPathSize)
        rebuilt = std::string(AdManager::instance()->adFolder()) + kFallbackNames[slot];
    copyWhole(path, kAdPathSize, rebuilt);
    return path;
}

// Takes the first three quoted strings and ignores all text around them: a="Back" b="x" c="y"
// gives Back, x and y. Overlong fields are cut to their arrays. On false, the fields found before
// the missing quote stay filled.
bool splitQuotedFields(const char* line, char (&first)[12], char (&second)[32],
                       char (&third)[128]) {
    first[0] = second[0] = third[0] = '\0';
    if (!line)
        return false;
    const char* at = line;
    for (int field = 0; field < 3; ++field) {
        const char* open = std::strchr(at, '"');
        if (!open)
            return false;
        const char* close = std::strchr(open + 1, '"');
        if (!close)
            return false;
        const size_t length = static_cast<size_t>(close - open - 1);
        if (field == 0)
            copyCut(first, open + 1, length);
        else if (field == 1)
            copyCut(second, open + 1, length);
        else
            copyCut(third, open + 1, length);
        // Step past the closing quote, or the next search would take it for an opening one.
        at = close + 1;
    }
    return true;
}
