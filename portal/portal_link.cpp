/*
 * Turns window messages from the shell and the movie window into changes of the portal's globals
 * and records in shellInbox. The globals change first, so they stay right even when a full inbox
 * drops the record. Closing messages are passed on to the shell as kMsgGameEnded and are not
 * queued; unknown numbers are ignored.
 */
#include "portal/portal_link.h"

#include "portal/program_entry.h"
#include "portal/shell_message_queue.h"

namespace {

void addToInbox(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
    ShellMessage record;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    shellInbox.push(record);
}

}  // namespace

void PortalLink::gameStarted() {
    platform::sendMessage(shellWindow, kMsgGameStarted, 0, 0);
}

void PortalLink::windowMessage(platform::WindowHandle window, uint32_t message,
                               platform::WParam wParam, platform::LParam lParam) {
    switch (message) {
        case platform::kMessageDestroy:
        case platform::kMessageClose:
        case platform::kMessageQuit:
            platform::postMessage(shellWindow, kMsgGameEnded, 0, 0);
            break;
        case kMsgShellKey:
            scoreKey = static_cast<int>(wParam);
            addToInbox(message, wParam, lParam);
            break;
        case kMsgShellWindow:
            shellWindow = static_cast<platform::WindowHandle>(wParam);
            addToInbox(message, wParam, lParam);
            break;
        case kMsgShowGame:
            // 0 minimises and 1 to 3 restore; a larger value such as 4 leaves the window as it is,
            // yet is still queued like the others.
            if (wParam == 0)
                platform::showWindow(window, platform::ShowCommand::kMinimize);
            else if (wParam <= 3)
                platform::showWindow(window, platform::ShowCommand::kNormal);
            addToInbox(message, wParam, lParam);
            break;
        case kMsgShellGone:
            standaloneMode = 1;
            addToInbox(message, wParam, lParam);
            break;
        case kMsgUploadAccepted:
        case kMsgUploadResult:
        case kMsgUploadResultAgain:
        case kMsgMovieClicked:
        case kMsgMovieEnded:
            addToInbox(message, wParam, lParam);
            break;
        default:
            break;
    }
}

bool PortalLink::standalone() const {
    return standaloneMode != 0;
}

void connectPortal() {
    // Static because setShellLink gets its address, which must outlive this call; calling again
    // hands over the same object.
    static PortalLink link;
    setShellLink(&link);
}
