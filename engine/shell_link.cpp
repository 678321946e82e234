#include "engine/shell_link.h"

namespace {
ShellLink* currentLink = nullptr;
}

ShellLink* shellLink() {
    return currentLink;
}

ShellLink* setShellLink(ShellLink* link) {
    ShellLink* previous = currentLink;
    currentLink = link;
    return previous;
}

bool runsStandalone() {
    return !currentLink || currentLink->standalone();
}
