// Fuzzes the note an unpack leaves in its folder when it is killed: any bytes
// may lie in ".tovimar-unpack" beside what a killed unpack of the package left
// (its files so far, old files kept aside, a folder it made), with a link to
// a folder outside and the user's own file. The next unpack of the package
// settles the note first. Whatever the note says, nothing outside the folder
// may change and no link may be made or followed; an unpack that succeeds
// leaves the package whole with no note and no old file aside; and once the
// note is gone, an unpack whose write fails leaves the folder as it found it.
// Covers: portal/tovimar/package.cpp
// Covers functions: parseJournal|readRecord|readNumber|undoStep|settle|findAside|sweepAside
// Covers functions: asidePath|Writer::undo|unpackPackageFile
// Coverage floor: 94.6%

#include "portal/tovimar/package.h"

#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kNote = ".tovimar-unpack";
const std::string kAside = ".tovimar-old.";

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Everything under the folder by relative path, links not followed: "file "
// and a file's bytes, "folder", or "link " and a link's target. The kind
// comes first, so that no file's bytes read as a link.
using Tree = std::map<std::string, std::string>;

const std::string kFile = "file ", kFolder = "folder", kLink = "link ";

Tree treeOf(const fs::path& folder) {
    Tree tree;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return tree;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().lexically_relative(folder).string();
        if (it->is_symlink())
            tree[name] = kLink + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            tree[name] = kFolder;
        else
            tree[name] = kFile + read(it->path());
    }
    return tree;
}

bool isAside(const std::string& name) {
    return fs::path(name).filename().string().compare(0, kAside.size(), kAside) == 0;
}

// The package's files by name, as the seeds' sources hold them.
const Tree& packageFiles() {
    static const Tree files = [] {
        Tree all = treeOf(QUORVEL_NOTE_PACKAGE_FILES);
        for (auto it = all.begin(); it != all.end();)
            it = it->second == kFolder ? all.erase(it) : std::next(it);
        return all;
    }();
    return files;
}

struct Places {
    fs::path outside;  // a folder beside the destination's parent
    fs::path parent;   // above the destination: never removed
    fs::path dest;
};

// What a killed unpack of the package left, with the note given.
Places lay(const uint8_t* data, size_t size) {
    const fs::path base = fuzzsupport::scratchFolder();
    Places at{base / "outside", base / "parent", base / "parent" / "dest"};
    fs::remove_all(at.outside);
    fs::remove_all(at.parent);
    fs::create_directories(at.outside / "empty");
    write(at.outside / "keep.txt", "not the package's");
    // Bait for a sweep that follows the link below.
    write(at.outside / (kAside + "keep.txt"), "not the package's either");
    fs::create_directories(at.dest / "more");
    write(at.dest / kNote, std::string(reinterpret_cast<const char*>(data), size));
    const Tree& package = packageFiles();
    write(at.dest / "click.txt", package.at("click.txt").substr(kFile.size()));
    write(at.dest / (kAside + "click.txt"), "the click before");
    write(at.dest / "more" / "inner.txt", package.at("more/inner.txt").substr(kFile.size()));
    // A file kept aside where the package makes a folder: put back, it
    // fails the package's write.
    write(at.dest / (kAside + "more"), "a file called more");
    write(at.dest / "mine.txt", "the user's own");
    fs::create_directory_symlink(at.outside, at.dest / "away");
    return at;
}

void checkOutsideKept(const Places& at, const Tree& outside, const char* when) {
    if (treeOf(at.outside) != outside) {
        std::fprintf(stderr, "%s: the folder outside changed\n", when);
        fuzzsupport::finding("a note reached outside its folder");
    }
    if (!fs::is_directory(fs::symlink_status(at.parent)))
        fuzzsupport::finding("the folder above the destination was removed");
    for (const auto& [name, what] : treeOf(at.dest)) {
        if (what.compare(0, kLink.size(), kLink) == 0 && name != "away") {
            std::fprintf(stderr, "%s: %s %s\n", when, name.c_str(), what.c_str());
            fuzzsupport::finding("a link was made in the folder");
        }
    }
}

void checkUnpacked(const Places& at, const char* when) {
    const Tree tree = treeOf(at.dest);
    for (const auto& [name, bytes] : packageFiles()) {
        auto found = tree.find(name);
        if (found == tree.end() || found->second != bytes) {
            std::fprintf(stderr, "%s: %s is not the package's\n", when, name.c_str());
            fuzzsupport::finding("an unpack said done without the package whole");
        }
    }
    for (const auto& [name, what] : tree) {
        if (name == kNote || isAside(name)) {
            std::fprintf(stderr, "%s: %s left\n", when, name.c_str());
            fuzzsupport::finding("an unpack said done and left its own files");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::ScratchCleanup cleanup;
    const Places at = lay(data, size);
    const Tree outside = treeOf(at.outside);
    const std::string package = QUORVEL_NOTE_PACKAGE;
    const bool first = tovimar::unpackPackageFile(package, at.dest.string());
    checkOutsideKept(at, outside, "first unpack");
    if (first)
        checkUnpacked(at, "first unpack");
    // With the note gone, an unpack whose write fails (a file where the
    // package makes a folder) takes back all it did: the folder is as it
    // was, but for the old files aside, which go first whatever happens.
    std::error_code ignored;
    fs::remove(at.dest / kNote, ignored);
    if (!fs::is_regular_file(fs::symlink_status(at.dest / "more"))) {
        fs::remove_all(at.dest / "more");
        fs::create_directories(at.dest);
        write(at.dest / "more", "a file called more");
    }
    // A file it replaces, unlike the package's, must come back.
    write(at.dest / "click.txt", "the click before");
    Tree before = treeOf(at.dest);
    for (auto it = before.begin(); it != before.end();)
        it = isAside(it->first) ? before.erase(it) : std::next(it);
    if (tovimar::unpackPackageFile(package, at.dest.string()))
        fuzzsupport::finding("an unpack wrote a folder where a file is");
    checkOutsideKept(at, outside, "second unpack");
    if (treeOf(at.dest) != before)
        fuzzsupport::finding("a failed unpack changed its folder");
    return 0;
}
