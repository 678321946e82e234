#pragma once
// The game's view of the portal's ads library: the four calls, behind an
// interface so that the game runs on when the library is missing (every
// query then goes unanswered and the slots take their defaults) and tests can
// answer in its place.

#include <memory>
#include <string>

class AdsLibrary {
public:
    virtual ~AdsLibrary() = default;
    virtual int init(int game, int a, int b, int c, int d, int e, int f) = 0;
    // Writes the slot's id and path (at most pathSize bytes with the
    // terminator); above 0 when both are valid.
    virtual int queryAdEx(int slot, int* id, char* path, int pathSize) = 0;
    virtual int setFocus(int id, int shown, int mode) = 0;
    // 1 when the package was unpacked into the folder.
    virtual int unzip(const char* package, const char* folder) = 0;
};

// The file name of the library, looked for only beside the program.
extern const char* const kAdsLibraryFileName;

// Loads the library from the absolute path; null when it is missing or lacks
// one of the four calls.
std::unique_ptr<AdsLibrary> loadAdsLibrary(const std::string& absolutePath);

// The library in use: the one set, else the one beside the program (loaded
// on first use), else one that never answers.
AdsLibrary* adsLibrary();
// The one that never answers: every slot then takes its default.
AdsLibrary* silentAdsLibrary();
// Puts library in place (not owned; null goes back to the program's own).
// Returns the library set before (null: the program's own).
AdsLibrary* setAdsLibrary(AdsLibrary* library);
