#pragma once
// The first fault met in the game's content while it loads: a file that was
// not read whole, a name that a file asks for and its list lacks, a level
// that cannot be won. The game does not start on damaged content; it ends
// with one line saying what was found first, and what came of it after is
// not told.

#include <string>

class XMLHandler;

// A file's name as the lines show it: folders parted by "/", however the
// game opened it.
std::string contentFileName(const char* fileName);

// Starts a load with no fault noted.
void clearContentFaults();
// The one line for the first fault noted since the last clear; empty when
// there was none.
std::string firstContentFault();
bool hasContentFault();

// Notes a fault found while loading, in the line that tells it.
void noteContentFault(const std::string& line);

// Reads the file, a list of what the game is made of; false, with the fault
// noted before any the partial read gave rise to, when it was not read whole.
bool readContentFile(XMLHandler* handler, const char* fileName);

// The line for a file that could not be read whole: what it is to the game
// ("list of pictures", "data file"), its name as opened, where it broke.
std::string unreadContentLine(const char* what, const char* fileName);

// Notes that the file being read asks, at its line, for a kind of thing
// ("obstacle", "sound") by a name that its list lacks. Outside a read the
// game itself asks.
void noteMissingName(const char* kind, const char* name);

// Notes that the file being read asks, at its line and in the attribute,
// for a file of the data ("sound file") that neither the archive nor the
// data folder holds (null: it names none).
void noteMissingFile(const char* kind, const char* attribute, const char* path);

// The words as a line lists them: "a", "b" or "c".
std::string listedWords(const char* const* words, int count);

// Notes that the file being read gives, at its line, a word for the
// attribute that the game does not know (null: it gives none); `allowed` is
// what listedWords makes of those it knows.
void noteUnknownWord(const char* attribute, const char* word, const std::string& allowed);

// Gives what was found by the name, noting it missing when nothing was.
template <typename T>
T* requireNamed(T* found, const char* kind, const char* name) {
    if (!found && name)
        noteMissingName(kind, name);
    return found;
}
