#pragma once
// Unpacking of advertisement packages (ZIP files) into a folder: every entry
// is checked before anything is written, and a package that would write
// outside its folder, through a link, or more than a few megabytes is refused.
//
// While a package is written, every file it replaces is kept whole beside its
// place (renamed to ".tovimar-old.NAME" in its own folder: a link stays a
// link, a file keeps its bytes and mode however big or unreadable it is), and
// each step is noted first in the folder's ".tovimar-unpack". When a write
// fails, the steps are taken back: the package's files go, the kept ones come
// back, and the folders it made inside the destination, and the destination
// itself when it made it, go when empty. A folder above the destination is
// never removed: those it made on the way stay, empty. Once all is written,
// the kept files are deleted. Files the package writes are new files of mode
// 0600.
//
// A kill in the middle leaves the folder half written: the package's files
// so far, the old ones aside and the note. The next unpack into the folder,
// whatever its package (even one it refuses), first puts the folder back as
// it was before the killed unpack (a package that was not done never
// happened), or deletes the old files aside when the kill came after all was
// written. A folder made in the instant before its note is left, empty.
// One unpack into a folder at a time: a second one beside a live one would
// take its steps back under it.
//
// Nothing is forced to disk (the game unpacks its package again at every
// start). A power cut may cost files written just before it, and may cut the
// note short of steps that were taken. The next unpack then settles it as a
// killed one's, and every old file aside under the folder comes back to its
// place (or goes, when the note says all was written), so none is left
// behind; but a new file or folder whose line the note lost cannot be told
// from the folder's own and stays, as may folders made above the destination.
//
// A file aside that no note tells of (its note deleted, or lost whole in a
// power cut) is deleted when the next package is written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovimar {

// Limits of one package: bytes of one entry, bytes of all entries, entries.
constexpr uint64_t kMaxEntryBytes = 16u << 20;
constexpr uint64_t kMaxPackageBytes = 64u << 20;
constexpr int64_t kMaxEntries = 4096;

// Names the unpacking keeps for its own files: a package holding an entry
// with a part that begins so is refused.
constexpr std::string_view kReservedPrefix = ".tovimar-";

// True for an entry name that stays inside the folder: not empty, relative
// (no leading separator, no drive), with no ".." part; '\' counts as a
// separator as well as '/'.
bool isSafeEntryName(const std::string& name);

// Unpacks the package file / the package bytes into the folder (a path with
// '/' separators, made when missing), after settling what an earlier unpack
// there left. False, with nothing of the package left behind, when the
// package is unreadable, refused or cannot be written. Also false when taking
// a failed write back failed in turn (or what an earlier unpack left cannot
// be settled yet): the note then stays, and the next unpack into the folder
// tries again before anything else, refusing its own package until it can.
bool unpackPackageFile(const std::string& package, const std::string& folder);
bool unpackPackageBytes(const void* data, size_t size, const std::string& folder);

}  // namespace tovimar
