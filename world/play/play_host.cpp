/*
 * Holds the one host pointer; setting it neither takes ownership nor deletes the old host.
 */
#include "world/play/play_host.h"

namespace {
PlayHost* currentHost = nullptr;
}

PlayHost* PlayHost::instance() {
    return currentHost;
}

void PlayHost::setInstance(PlayHost* host) {
    currentHost = host;
}
