#pragma once
// Our movie control: a windowless control that plays what a movie file's
// header describes. It knows the stage, the frame rate, the frame count and
// the background colour of an SWF movie ("FWS" or "CWS"; "ZWS" is refused),
// runs its frame clock through the timer service of its site, loops over the
// frames while it plays, and paints its background colour. Any other file
// (a picture) is one still frame: a JPEG picture stretched over the stage,
// anything else black. No movie code is ever run.

#include "platform/com/ole.h"
#include "platform/movie/swf_header.h"

#include <string>

namespace platform::movie {

// Makes a new control and asks it for iid.
com::HResult createMovieControl(const com::Guid& iid, void** out);

// The program identifier the control is installed under.
constexpr const char* kMovieControlProgId = "ShockwaveFlash.ShockwaveFlash";

// Frame period in ms for a frame rate: whole ms, at least 1; 12 frames a
// second where the movie gives none.
uint32_t frameInterval(double frameRate);

}  // namespace platform::movie
