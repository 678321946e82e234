#pragma once
// The names the code itself asks for (pictures, animations, spouts, sounds,
// atmospheres), each declared where the code asks for it: start-up checks
// after loading that every one is in its list, so that a list without one
// ends the start instead of leaving a piece unseen or unheard in play.

#include <cstddef>
#include <string>
#include <vector>

class AskedName {
public:
    // The list the name is looked up in.
    enum Kind { kPicture, kAlphaPicture, kAnimation, kSpout, kSound, kSoundScript, kAtmosphere };

    // One name, or a list of them (an array that lives as long as the
    // program); the declaration lives as long as the program too.
    AskedName(Kind kind, const char* name);
    template <size_t N>
    AskedName(Kind kind, const char* const (&names)[N]) : AskedName(kind, names, N) {}
    AskedName(const AskedName&) = delete;
    AskedName& operator=(const AskedName&) = delete;

    // The one name (the first of a list).
    const char* name() const { return names_[0]; }
    operator const char*() const { return names_[0]; }

    struct Name {
        Kind kind;
        std::string name;
    };
    // Every name declared by the code linked into the program, each once.
    static std::vector<Name> everyName();

private:
    AskedName(Kind kind, const char* const* names, size_t count);

    Kind kind_;
    const char* one_[1];
    const char* const* names_;
    size_t count_;
};
