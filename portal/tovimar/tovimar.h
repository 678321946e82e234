#pragma once
// The portal's ads library: it names the advertisement file of each of the
// game's six slots, unpacks the loading package and hears when an
// advertisement is shown, hidden or clicked. Plain C calls with int results.
//
// The advertisements come from a small text configuration whose path is the
// text value "Config" of the per-machine settings key
// "SOFTWARE\Vantrel\Tovimar". Its lines:
//   slot <0-5> <id> <path>   the slot's advertisement (a relative path is
//                            taken from the configuration's own folder)
//   report <path>            where shown, hidden and clicked ids are noted
//   # ...                    a comment

#define TOVIMAR_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Reads the configuration (the arguments name the calling game and are not
// otherwise used). 1 when it was read, 0 when the library has no
// advertisements; either way the other calls may follow.
TOVIMAR_EXPORT int Tovimar_Init(int game, int a, int b, int c, int d, int e, int f);

// Writes the slot's advertisement id to *id and its path, zero-ended, to path
// (a buffer of pathSize bytes; 0 or less means 256). 1 when both are valid;
// otherwise 0, with *id -1 and path empty. A path that does not fit whole is
// not written: a cut path would name another file.
TOVIMAR_EXPORT int Tovimar_QueryAdEx(int slot, int* id, char* path, int pathSize, int reserved);

// Notes that the advertisement id was shown (shown 1, mode 3), hidden (1, 0)
// or clicked (0, 0). 1 for an id the library handed out, else 0.
TOVIMAR_EXPORT int Tovimar_SetFocus(int id, int shown, int mode);

// Unpacks the ZIP package into the folder (made when missing); both paths may
// use '\' or '/'. Entries with absolute names, "..", links, encryption or
// more bytes than the library accepts refuse the whole package before any
// file is written; a package whose writing fails, or whose unpacking was
// killed, is taken back (portal/tovimar/package.h). 1 on success, 0
// otherwise.
TOVIMAR_EXPORT int Tovimar_Unzip(const char* package, const char* folder);

#ifdef __cplusplus
}
#endif
