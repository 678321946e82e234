#pragma once
// Sees every name the loaders ask for: image and sound files as they are
// opened, and images looked up by logical name. Nothing fills it in the game
// (unset, requests go unseen); the content check does, to hold the data
// folder against the code's own requests rather than against lists kept by
// hand.

#include "engine/core/host_slot.h"

class LoadRequests : public HostSlot<LoadRequests> {
public:
    enum Kind {
        kImageFile,   // an image path, as the loader was given it
        kSoundFile,   // a sound path, likewise
        kImage,       // a logical name looked up among the plain images
        kAlphaImage,  // a logical name looked up among the alpha images
    };

    virtual ~LoadRequests() = default;

    virtual void requested(Kind kind, const char* name) = 0;
};

template <>
LoadRequests* HostSlot<LoadRequests>::unsetFiller();

// Tells the observer in place, if any, of the request.
void noteLoadRequest(LoadRequests::Kind kind, const char* name);
