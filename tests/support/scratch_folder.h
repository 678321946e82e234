#pragma once
// A private folder for one test's files, fresh on every construction and
// removed with everything in it when the object goes; shared by all test programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

// Writes the bytes to the file (replacing it), making its folders first.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every path under root (folders and hidden files included), relative to it
// and sorted; a link is named as itself, not where it points. Empty when root
// is missing.
inline std::vector<std::string> listTree(const std::filesystem::path& root) {
    std::vector<std::string> out;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        out.push_back(it->path().lexically_relative(root).string());
    std::sort(out.begin(), out.end());
    return out;
}

class ScratchFolder {
public:
    // The folder is made inside parent (the system's temporary folder unless
    // given) as "quorvel-<tag>-<random>". CTest runs test programs side by
    // side and old runs may leave folders behind, so a name counts only once
    // create_directory has made it new; the folder is private to the user.
    explicit ScratchFolder(
        const std::string& tag = "scratch",
        const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
        std::random_device entropy;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate =
                parent /
                ("quorvel-" + tag + "-" + std::to_string(entropy()) + std::to_string(entropy()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, error);
                path_ = candidate.string();
                return;
            }
        }
        ADD_FAILURE() << "cannot make a scratch folder in " << parent;
    }
    ~ScratchFolder() {
        if (path_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of an entry of the folder (name may hold subfolders).
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes the entry (making its subfolders) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string target = file(name);
        writeFile(target, bytes);
        return target;
    }

private:
    std::string path_;
};

}  // namespace testsupport
