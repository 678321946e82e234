#include "portal/shell_transaction.h"

#include "platform/clock.h"
#include "portal/ads_library.h"
#include "portal/program_entry.h"

namespace {

// The ids of the advertisements whose movie gets a close button on a click.
constexpr int kFirstClosableAd = 60;
constexpr int kLastClosableAd = 79;

}  // namespace

bool ShellTransaction::requestUpload() {
    if (state_ != 0)
        return false;
    kind_ = kScoreUpload;
    state_ = 1;
    return true;
}

void ShellTransaction::step() {
    takeMovieMessages();
    if (standaloneMode) {
        // Without the shell no upload starts; but one that already waits
        // for the shell would wait for good: it fails at once.
        if (state_ >= 2 && state_ <= 5) {
            state_ = 7;
            return;
        }
        if (state_ < 6)
            return;
    }
    switch (state_) {
        case 1:
            if (kind_ == kScoreUpload) {
                host_.handleEvent("exit upload");
                host_.handleEvent("enter wait");
            }
            state_ = 2;
            break;
        case 2:
            platform::postMessage(shellWindow, kMsgUploadBegin, 0, 0);
            requestTime_ = platform::ticks();
            // Only an answer to this request counts.
            inbox_.clear();
            state_ = 3;
            break;
        case 3:
            awaitAcceptance();
            break;
        case 4:
            if (kind_ == kScoreUpload) {
                // Only the low byte of the key takes part, so only the low
                // byte of the score changes.
                const int keyed = host_.score() ^ (scoreKey & 0xFF);
                platform::postMessage(shellWindow, kMsgUploadScore, 0, keyed);
            }
            requestTime_ = platform::ticks();
            inbox_.clear();
            state_ = 5;
            break;
        case 5:
            awaitResult();
            break;
        case 6:
            finish(true);
            break;
        case 7:
            finish(false);
            break;
        default:
            break;
    }
}

void ShellTransaction::takeMovieMessages() {
    ShellMessage message;
    if (inbox_.take(kMsgMovieClicked, message, true)) {
        if (currentAdId >= kFirstClosableAd && currentAdId <= kLastClosableAd)
            host_.showAdCloseButton();
        if (currentAdId >= 0)
            adsLibrary()->setFocus(currentAdId, 0, 0);
    }
    // Taken for good: a movie end left in the inbox would close the
    // advertisement again every frame.
    if (inbox_.take(kMsgMovieEnded, message, true))
        host_.handleEvent("AdCommonClose");
}

void ShellTransaction::awaitAcceptance() {
    ShellMessage message;
    if (inbox_.take(kMsgUploadAccepted, message, true))
        state_ = 4;
    else if (waitedLongerThan(kAcceptLimitMs))
        state_ = 7;
}

void ShellTransaction::awaitResult() {
    ShellMessage message;
    if (inbox_.take(kMsgUploadResult, message, true) ||
        inbox_.take(kMsgUploadResultAgain, message, true)) {
        if (message.wParam == 1)
            state_ = 6;
        else if (message.wParam == 0 && (message.lParam == 0 || message.lParam == 1))
            state_ = 7;
        return;
    }
    if (inbox_.take(kMsgShowGame, message, true) && message.wParam != 0 && kind_ == kScoreUpload) {
        state_ = 7;
        return;
    }
    if (waitedLongerThan(kResultLimitMs))
        state_ = 7;
}

void ShellTransaction::finish(bool succeeded) {
    host_.handleEvent("exit wait");
    host_.showUploadResult(succeeded);
    state_ = 0;
    kind_ = kNoTransaction;
}

bool ShellTransaction::waitedLongerThan(uint32_t limitMs) const {
    // Unsigned difference: right across the wrap of the 32-bit tick count.
    return static_cast<uint32_t>(platform::ticks() - requestTime_) > limitMs;
}
