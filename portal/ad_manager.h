#pragma once
// The advertisement bookkeeping of the portal: the file of each of the six
// advertisement slots (named by the ads library, else cached per machine,
// else a default), the advertisement folder, the loading package of slot 0,
// the advertisement configuration and the replacement of a missing file.

#include <cstddef>
#include <cstdint>

constexpr int kAdSlotCount = 6;
constexpr size_t kAdPathSize = 260;

// One path per slot (at most 259 characters), empty until AdManager::init.
extern char adFilePaths[kAdSlotCount][kAdPathSize];

// An entry of the advertisement configuration ("Back", "Score").
struct AdConfigEntry {
    bool present = false;
    char second[32] = {};
    char third[128] = {};
};

class AdManager {
public:
    static AdManager* instance();
    static void destroyInstance();

    // Starts the ads library and gives every slot its file: the library's
    // answer (cached per machine), else the cached one, else the default.
    void init();

    // The folder of the advertisement files. Always the current folder: it is
    // where the loading package is unpacked after emptying "logo\", so it is
    // never taken from outside.
    const char* adFolder() const { return adFolderPath; }

    // Writes the path as the slot's cached value; false without the
    // per-machine key (which is never created) or when it cannot be written.
    bool writeAdCache(int slot, const char* path);
    // The slot's cached value, or null when the key or a non-empty value is
    // missing. Stays valid until the next call.
    const char* readAdCache(int slot);

    // The loading screen's step for slot 0: asks the library again; when its
    // file is there the package is unpacked once more, else the kept picture
    // "kk\logo.jpg" is put in place. Gives the library's id for slot 0 (-1
    // without a valid answer).
    int prepareLoadingAd();

    // Reads "AD\ADConfig.xml" and keeps its "Back" and "Score" entries;
    // false when the file cannot be read.
    bool readAdConfig();
    const AdConfigEntry& backEntry() const { return back_; }
    const AdConfigEntry& scoreEntry() const { return score_; }

    // The tick count when the in-play advertisement movie last closed.
    uint32_t lastAdTime = 0;
    char adFolderPath[kAdPathSize] = ".\\";

private:
    AdManager() = default;
    char cacheBuffer_[kAdPathSize] = {};
    AdConfigEntry back_;
    AdConfigEntry score_;
};

// Empties the ads folder's "logo\", has the library unpack the package there,
// moves its first picture to the ads folder's "logo.jpg" (written to picture)
// and reads the first line of its first text file as the click address
// (kept only when it is an http or https address; else empty). True only
// when both a picture and a text file were found.
bool unpackLoadingAd(const char* package, char* picture, size_t pictureSize, char* clickAddress,
                     size_t clickSize);

// Leaves the path (a buffer of kAdPathSize bytes) alone when its file can be
// read; otherwise rewrites it to the slot's fallback file in the "AD" folder
// beside the first folder named exactly "qzvm" (or in the ads folder when the
// path has none). Gives the same buffer.
char* adFallbackPath(char* path, int slot);

// Copies the first three double-quoted texts of the line into the fields (at
// most 11, 31 and 127 characters; longer texts are cut). True when the third
// was found; a quote left open ends the search.
bool splitQuotedFields(const char* line, char (&first)[12], char (&second)[32], char (&third)[128]);
