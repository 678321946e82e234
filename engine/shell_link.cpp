/*
 * Keeps one plain global pointer; setShellLink hands back the old value so a caller can restore
 * it.
 */
#include "engine/shell_link.h"

#include <utility>

namespace {
ShellLink* currentLink = nullptr;
}

ShellLink* shellLink() {
    return currentLink;
}

ShellLink* setShellLink(ShellLink* link) {
    return std::exchange(currentLink, link);
}

bool runsStandalone() {
    return !currentLink || currentLink->standalone();
}
