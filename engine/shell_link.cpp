#include "engine/shell_link.h"

namespace {
ShellLink* currentLink = nullptr;
}

ShellLink* shellLink() {
    return currentLink;
}

void setShellLink(ShellLink* link) {
    currentLink = link;
}

bool runsStandalone() {
    return !currentLink || currentLink->standalone();
}
