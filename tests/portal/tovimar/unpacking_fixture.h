#pragma once
// The scratch folder and packages of the unpacking tests, and a picture of a
// folder that tells whether it is exactly as it was.

#include "tests/support/scratch_folder.h"
#include "tests/support/zip_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace tovimar_test {

class Unpacking : public ::testing::Test {
protected:
    // The package and the destination sit side by side in the scratch
    // folder, so that an escape would land beside the destination.
    std::string package(const std::vector<testsupport::ZipEntry>& entries,
                        const std::string& name = "package.zip") {
        const std::string path = scratch.file(name);
        EXPECT_TRUE(testsupport::writeZip(path, entries));
        return path;
    }
    std::string destination() const { return scratch.file("dest"); }

    testsupport::ScratchFolder scratch{"unzip"};
};

// What lies at the path itself (a link is not followed): its kind and mode,
// its size, a link's target, a small file's bytes and, with inode, which file
// it is (a file put back by a rename is the very same file).
inline std::string describe(const std::filesystem::path& path, bool inode) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return "missing";
    // A folder's own size grows with what it ever held.
    std::string text = "mode " + std::to_string(info.st_mode);
    if (!S_ISDIR(info.st_mode))
        text += " size " + std::to_string(info.st_size);
    if (inode)
        text += " inode " + std::to_string(info.st_ino);
    if (S_ISLNK(info.st_mode)) {
        text += " to " + std::filesystem::read_symlink(path).string();
    } else if (S_ISREG(info.st_mode) && info.st_size <= (1 << 20)) {
        std::ifstream in(path, std::ios::binary);
        text += " bytes " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

// Every path under root with what lies there.
inline std::map<std::string, std::string> folderPicture(const std::filesystem::path& root,
                                                        bool inodes) {
    std::map<std::string, std::string> out;
    for (const std::string& name : testsupport::listTree(root))
        out[name] = describe(root / name, inodes);
    return out;
}

// The first path whose picture differs, with both pictures; empty when the
// two are alike (a whole picture is too long to read in a failure).
inline std::string firstDifference(const std::map<std::string, std::string>& got,
                                   const std::map<std::string, std::string>& want) {
    auto g = got.begin();
    auto w = want.begin();
    while (g != got.end() && w != want.end() && *g == *w) {
        ++g;
        ++w;
    }
    if (g == got.end() && w == want.end())
        return std::string();
    const std::string name = g == got.end()    ? w->first
                             : w == want.end() ? g->first
                                               : std::min(g->first, w->first);
    auto say = [&name](const std::map<std::string, std::string>& picture) {
        auto found = picture.find(name);
        return found == picture.end() ? std::string("missing") : found->second.substr(0, 80);
    };
    return name + ": " + say(got) + " where " + say(want) + " was wanted";
}

}  // namespace tovimar_test
