/*
 * Collects one-line fault texts while content loads and hands out the first one. The functions
 * that note a fault build a sentence, naming the file and line when the XML reader is in the
 * middle of a read, and pass it through noteBefore, which adds it to one list shared under a lock.
 * The order of that list is what counts, since only its front is given out. The list outlives a
 * load, so clearContentFaults has to run before the next one.
 */
#include "engine/files/content_faults.h"

#include "engine/core/string.h"
#include "engine/files/xml_reader.h"
#include "platform/one_line.h"
#include "platform/user_folders.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace {

// The loader thread notes, the application thread reads once it has ended.
struct Faults {
    std::mutex lock;
    std::vector<std::string> lines;
};

// Built on first use, so a fault noted during another file's static initialisation still finds the
// list ready.
Faults& faults() {
    static Faults kept;
    return kept;
}

// The lock is let go on return, so the count may be out of date when it is used; noteBefore caps
// it at the list's size.
size_t faultCount() {
    Faults& f = faults();
    std::lock_guard<std::mutex> hold(f.lock);
    return f.lines.size();
}

// Puts the line before those noted from the given count on.
void noteBefore(size_t count, const std::string& line) {
    Faults& f = faults();
    std::lock_guard<std::mutex> hold(f.lock);
    f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, f.lines.size())),
                   platform::oneLine(line));
}

}  // namespace

std::string contentFileName(const char* fileName) {
    std::string shown = fileName ? fileName : "";
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

void clearContentFaults() {
    Faults& f = faults();
    std::lock_guard<std::mutex> hold(f.lock);
    f.lines.clear();
}

// Gives a copy made under the lock, so the caller's text survives a later clear.
std::string firstContentFault() {
    Faults& f = faults();
    std::lock_guard<std::mutex> hold(f.lock);
    return f.lines.empty() ? std::string() : f.lines.front();
}

bool hasContentFault() {
    return faultCount() > 0;
}

// The largest size_t is past any list's end, so noteBefore caps it to the size and the line goes
// last.
void noteContentFault(const std::string& line) {
    noteBefore(static_cast<size_t>(-1), line);
}

bool readContentFile(XMLHandler* handler, const char* fileName) {
    // Taken before the parse, because handlers may note faults of their own during it. With A
    // already noted and B and C noted by the failing read, the count is 1 and the list becomes A,
    // the unread file, B, C.
    const size_t before = faultCount();
    if (parseXMLFile(handler, String(fileName)))
        return true;
    // What the part read asked for and lacked follows from the damage.
    noteBefore(before, unreadContentLine("data file", fileName));
    return false;
}

std::string unreadContentLine(const char* what, const char* fileName) {
    const std::string folder = platform::currentFolder();
    std::string line = "Quorvel cannot read its " + std::string(what) + " \"" +
                       contentFileName(fileName) + "\" in \"" + (folder.empty() ? "." : folder) +
                       "\": it is missing or damaged";
    const std::string where = lastXMLFault();
    if (!where.empty())
        line += " (" + where + ")";
    return line;
}

namespace {

// How a line names the file being read and its line; empty outside a read.
std::string readingAt(const char* verb) {
    // An empty result tells the callers that no file is being read, and they then word the
    // sentence with the game itself as the one asking.
    std::string file;
    int line = 0;
    if (!xmlReadingAt(&file, &line))
        return std::string();
    return "Quorvel's data file \"" + contentFileName(file.c_str()) + "\" " + verb + " at line " +
           std::to_string(line);
}

}  // namespace

// Both texts are joined without a null check, so neither may be null; requireNamed skips a null
// name before calling.
void noteMissingName(const char* kind, const char* name) {
    const std::string asked = std::string("the ") + kind + " \"" + name + "\"";
    const std::string where = readingAt("asks");
    if (!where.empty())
        noteContentFault(where + " for " + asked + ", which its list lacks");
    else
        noteContentFault("Quorvel asks for " + asked + ", which its list lacks");
}

void noteMissingFile(const char* kind, const char* attribute, const char* path) {
    std::string where = readingAt("asks");
    if (where.empty())
        where = "Quorvel asks";
    where += std::string(" in \"") + attribute + "\"";
    if (!path)
        noteContentFault(where + " for a " + kind + " without naming it");
    else
        noteContentFault(where + " for the " + kind + " \"" + path +
                         "\", which neither its resource archive nor its data folder holds");
}

// One word stands alone, two give "a" or "b", three give "a", "b" or "c"; a count of 0 gives an
// empty text.
std::string listedWords(const char* const* words, int count) {
    std::string listed;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            listed += i == count - 1 ? " or " : ", ";
        listed += std::string("\"") + words[i] + "\"";
    }
    return listed;
}

void noteUnknownWord(const char* attribute, const char* word, const std::string& allowed) {
    std::string where = readingAt("gives");
    if (where.empty())
        where = "Quorvel is given";
    // A word of any length is shown by its start: the line stays one line.
    constexpr size_t kShown = 40;
    // A word of 40 characters is shown whole; one of 41 shows its first 40 and then the dots.
    std::string given;
    if (word) {
        const std::string text(word);
        given = " the word \"" + text.substr(0, kShown) + (text.size() > kShown ? "..." : "") +
                "\" for";
    } else {
        given = " no word for";
    }
    noteContentFault(where + given + " \"" + attribute +
                     "\", which the game does not know: it must be " + allowed);
}
