#pragma once
// The sound library under SDL's audio (ALSA) writes its own errors to
// stderr: eight lines of configuration detail on a machine without a sound
// card, before the game has said anything. The game keeps them and says in
// one line of its own that it plays without sound.

#include <string>

namespace platform {

// From this call on the sound library's errors are kept instead of written
// (call it before SDL's audio starts; calling it again does no harm).
void keepSoundLibraryQuiet();

// Why no sound device could be opened, as one line: the last error the sound
// library reported since keepSoundLibraryQuiet, else SDL's error text.
std::string soundDeviceProblem();

}  // namespace platform
