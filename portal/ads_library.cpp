/*
 * Calls the ads library through function pointers looked up at run time, and puts a silent
 * substitute in its place when it cannot be loaded. adsLibrary() prefers the object given to
 * setAdsLibrary; otherwise it takes the program's own, which programsOwn() loads once and keeps in
 * a static. Callers therefore get a usable object either way and judge a query by its result, not
 * by a null pointer.
 */
#include "portal/ads_library.h"

#include "platform/shared_library.h"
#include "platform/user_folders.h"

#include <cstring>
#include <utility>

const char* const kAdsLibraryFileName = "libtovimar.so";

namespace {

using InitCall = int (*)(int, int, int, int, int, int, int);
using QueryCall = int (*)(int, int*, char*, int, int);
using FocusCall = int (*)(int, int, int);
using UnzipCall = int (*)(const char*, const char*);

class LoadedAdsLibrary final : public AdsLibrary {
public:
    // The symbols are looked up through library_, as the parameter has been moved from by then;
    // this needs library_ to stay declared before the pointers.
    explicit LoadedAdsLibrary(std::unique_ptr<platform::SharedLibrary> library)
        : library_(std::move(library)),
          init_(reinterpret_cast<InitCall>(library_->symbol("Tovimar_Init"))),
          query_(reinterpret_cast<QueryCall>(library_->symbol("Tovimar_QueryAdEx"))),
          focus_(reinterpret_cast<FocusCall>(library_->symbol("Tovimar_SetFocus"))),
          unzip_(reinterpret_cast<UnzipCall>(library_->symbol("Tovimar_Unzip"))) {}

    // Must hold before the object is handed out, as the forwarding methods call their pointers
    // unchecked.
    bool complete() const { return init_ && query_ && focus_ && unzip_; }

    int init(int game, int a, int b, int c, int d, int e, int f) override {
        return init_(game, a, b, c, d, e, f);
    }
    int queryAdEx(int slot, int* id, char* path, int pathSize) override {
        int result = query_(slot, id, path, pathSize, 0);
        // Whatever the library did, the text ends inside the buffer.
        if (path && pathSize > 0)
            path[pathSize - 1] = '\0';
        return result;
    }
    int setFocus(int id, int shown, int mode) override { return focus_(id, shown, mode); }
    int unzip(const char* package, const char* folder) override { return unzip_(package, folder); }

private:
    std::unique_ptr<platform::SharedLibrary> library_;
    InitCall init_;
    QueryCall query_;
    FocusCall focus_;
    UnzipCall unzip_;
};

class SilentAdsLibrary final : public AdsLibrary {
public:
    int init(int, int, int, int, int, int, int) override { return 0; }
    // Clears both outputs, so that a caller finds no id and an empty path instead of leftovers
    // from an earlier query.
    int queryAdEx(int, int* id, char* path, int pathSize) override {
        if (id)
            *id = -1;
        if (path && pathSize > 0)
            path[0] = '\0';
        return 0;
    }
    int setFocus(int, int, int) override { return 0; }
    int unzip(const char*, const char*) override { return 0; }
};

AdsLibrary* chosen = nullptr;

AdsLibrary* programsOwn() {
    // Runs once, and a failed load is remembered as well: a library put there later is not found
    // before the next start.
    static std::unique_ptr<AdsLibrary> own = [] {
        const std::string folder = platform::programFolder();
        return folder.empty() ? std::unique_ptr<AdsLibrary>()
                              : loadAdsLibrary(folder + kAdsLibraryFileName);
    }();
    return own ? own.get() : silentAdsLibrary();
}

}  // namespace

AdsLibrary* silentAdsLibrary() {
    static SilentAdsLibrary silent;
    return &silent;
}

std::unique_ptr<AdsLibrary> loadAdsLibrary(const std::string& absolutePath) {
    std::unique_ptr<platform::SharedLibrary> library = platform::SharedLibrary::open(absolutePath);
    if (!library)
        return nullptr;
    std::unique_ptr<LoadedAdsLibrary> ads(new LoadedAdsLibrary(std::move(library)));
    if (!ads->complete())
        return nullptr;
    return ads;
}

AdsLibrary* adsLibrary() {
    return chosen ? chosen : programsOwn();
}

AdsLibrary* setAdsLibrary(AdsLibrary* library) {
    // Passing the returned pointer back in restores the earlier choice, null included.
    return std::exchange(chosen, library);
}
