#pragma once
// Opens web pages in the user's browser ($BROWSER, else xdg-open), started
// directly with the address as its one argument: never through a shell.

namespace platform {

// True for an address that may be handed to a browser: http or https, with
// no control bytes or blanks in it.
bool isOpenableAddress(const char* address);

// Starts the browser on the address and returns at once (the child is
// reaped in the background). When $BROWSER cannot be started, xdg-open is
// tried. False when the address is refused or no browser could be started.
// When none could be started, or the one started fails within seconds,
// one line on stderr names the address (a refused address gives none).
bool openPage(const char* address);

// The same, but waits for the browser program to end and gives its exit
// status (-1 when the address was refused or nothing could be started; only
// the latter gives the line on stderr).
int openPageAndWait(const char* address);

}  // namespace platform
