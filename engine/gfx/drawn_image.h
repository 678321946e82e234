#pragma once
// The images the code itself draws by name, each declared where the code
// asks for it: start-up checks after loading that every one is stored, so
// that an image list without one ends the start instead of leaving a piece
// unseen in play.

#include "engine/files/asked_name.h"

#include <cstddef>
#include <string>
#include <vector>

class DrawnImage : public AskedName {
public:
    // The table the code looks the name up in.
    enum Table { kPlain, kAlpha };

    // One name, or a list of them (an array that lives as long as the
    // program); the declaration lives as long as the program too.
    DrawnImage(Table table, const char* name) : AskedName(kindOf(table), name) {}
    template <size_t N>
    DrawnImage(Table table, const char* const (&names)[N]) : AskedName(kindOf(table), names) {}

    struct Name {
        Table table;
        std::string name;
    };
    // Every image name declared by the code linked into the program, each
    // once.
    static std::vector<Name> everyName();

private:
    static Kind kindOf(Table table) { return table == kAlpha ? kAlphaPicture : kPicture; }
};
