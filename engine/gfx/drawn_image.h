#pragma once
// The images the code itself draws by name, each declared where the code
// asks for it: start-up checks after loading that every one is stored, so
// that an image list without one ends the start instead of leaving a piece
// unseen in play.

#include <cstddef>
#include <string>
#include <vector>

class DrawnImage {
public:
    // The table the code looks the name up in.
    enum Table { kPlain, kAlpha };

    // One name, or a list of them (an array that lives as long as the
    // program); the declaration lives as long as the program too.
    DrawnImage(Table table, const char* name);
    template <size_t N>
    DrawnImage(Table table, const char* const (&names)[N]) : DrawnImage(table, names, N) {}
    DrawnImage(const DrawnImage&) = delete;
    DrawnImage& operator=(const DrawnImage&) = delete;

    // The one name (the first of a list).
    const char* name() const { return names_[0]; }
    operator const char*() const { return names_[0]; }

    struct Name {
        Table table;
        std::string name;
    };
    // Every name declared by the code linked into the program, each once.
    static std::vector<Name> everyName();

private:
    DrawnImage(Table table, const char* const* names, size_t count);

    Table table_;
    const char* one_[1];
    const char* const* names_;
    size_t count_;
};
