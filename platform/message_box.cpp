#include "platform/message_box.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

// Intentionally never destroyed: a box may be shown from an exit handler
// while other threads still run.
std::mutex& sinkMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::vector<MessageBoxRecord>& sink() {
    static std::vector<MessageBoxRecord>* records = new std::vector<MessageBoxRecord>;
    return *records;
}

}  // namespace

std::string gbkToUtf8(const std::string& gbk) {
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return gbk;
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    while (inLeft > 0) {
        char* dest = buffer;
        size_t destLeft = sizeof buffer;
        size_t result = iconv(converter, &in, &inLeft, &dest, &destLeft);
        out.append(buffer, dest - buffer);
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a lead byte cut off at the end): one byte
            // becomes '?' and the walk goes on after it.
            out.push_back('?');
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return out;
}

void showMessageBox(const char* gbkText, const char* gbkCaption) {
    MessageBoxRecord record{gbkCaption ? gbkCaption : "", gbkText ? gbkText : ""};
    std::string line = gbkToUtf8(record.caption) + ": " + gbkToUtf8(record.text) + "\n";
    std::lock_guard<std::mutex> lock(sinkMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    sink().push_back(std::move(record));
}

std::vector<MessageBoxRecord> shownMessageBoxes() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    return sink();
}

void clearShownMessageBoxes() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink().clear();
}

}  // namespace platform
