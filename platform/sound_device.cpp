/*
 * Formats each ALSA error into one mutex-guarded string, where a later error overwrites an earlier
 * one, so that a query for the sound problem gets the latest of them or, while none is kept, SDL's
 * own error text.
 */
#include "platform/sound_device.h"

#include "platform/one_line.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::mutex lastErrorLock;
std::string lastError;

// ALSA calls this for each error instead of writing it to stderr.
void keepError(const char* file, int line, const char* function, int error, const char* format,
               ...) {
    (void)file;
    (void)line;
    (void)function;
    char text[256] = "";
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string kept(text);
    // The error's standard text is added only when the message lacks it, so it doesn't appear
    // twice.
    if (error != 0 && kept.find(snd_strerror(error)) == std::string::npos)
        kept += std::string(": ") + snd_strerror(error);
    std::lock_guard<std::mutex> guard(lastErrorLock);
    lastError = oneLine("ALSA: " + kept);
}

}  // namespace

void keepSoundLibraryQuiet() {
    snd_lib_error_set_handler(keepError);
}

std::string soundDeviceProblem() {
    {
        std::lock_guard<std::mutex> guard(lastErrorLock);
        if (!lastError.empty())
            return lastError;
    }
    return oneLine(SDL_GetError());
}

}  // namespace platform
