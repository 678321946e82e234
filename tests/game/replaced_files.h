#pragma once
// The names of the files replaced while an action runs, in order: the store's
// hook sees each complete temporary file (".<name>.tmp<random>" beside the
// file it replaces) just before its rename.

#include "platform/settings_store.h"

#include <functional>
#include <string>
#include <vector>

namespace gametest {

namespace replaced_files_detail {

inline std::vector<std::string>*& log() {
    static std::vector<std::string>* current = nullptr;
    return current;
}

inline bool record(const std::string& temporaryPath) {
    std::string name = temporaryPath.substr(temporaryPath.rfind('/') + 1);
    name = name.substr(1, name.rfind(".tmp") - 1);
    if (log())
        log()->push_back(name);
    return true;
}

}  // namespace replaced_files_detail

inline std::vector<std::string> filesReplacedBy(const std::function<void()>& action) {
    std::vector<std::string> names;
    replaced_files_detail::log() = &names;
    platform::setBeforeReplaceHook(replaced_files_detail::record);
    action();
    platform::setBeforeReplaceHook(nullptr);
    replaced_files_detail::log() = nullptr;
    return names;
}

}  // namespace gametest
