// The message datagrams from other processes: anything but a well-formed
// 32-byte datagram is dropped, and a taken one is exactly what was sent.
// Covers: platform/message_transport.cpp
// Covers functions: platform::wire::(encode|decode)
// Coverage floor: 97.7%
#include <cstring>

#include "platform/window.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::wire;
    Datagram datagram;
    datagram.message = 0xABCD;
    if (!decode(data, size, datagram)) {
        if (datagram.message != 0xABCD)
            fuzzsupport::finding("a dropped datagram changed its output");
        return 0;
    }
    if (size != kDatagramSize)
        fuzzsupport::finding("a datagram of another size was taken");
    if (datagram.kind != kPost && datagram.kind != kSend && datagram.kind != kReply)
        fuzzsupport::finding("a datagram of an unknown kind was taken");
    unsigned char again[kDatagramSize];
    encode(datagram, again);
    if (std::memcmp(again, data, kDatagramSize) != 0)
        fuzzsupport::finding("a taken datagram does not encode back to its bytes");
    return 0;
}
