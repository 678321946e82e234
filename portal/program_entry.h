#pragma once
// The program's entry on behalf of the portal: the launcher's command line,
// the single-instance lock, the shell's window handle and the player's name,
// and the hand-over to the engine. Also holds the portal's globals.

#include "platform/window.h"

#include <string>

// The portal shell's window; every message to the shell goes there (0: none).
extern platform::WindowHandle shellWindow;
// 1 while the game runs without the shell.
extern int standaloneMode;
// The key the shell hands over with its key message; only its low byte is used.
extern int scoreKey;
// The player's name from the command line (GBK, at most 127 bytes).
extern char shellUserName[128];
// The advertisement shown at the moment (-1: none); set by the code that shows
// advertisement movies.
extern int currentAdId;

constexpr int kMaxShellTokens = 25;

// Splits a private copy of text into the token table (see splitShellTokens).
void parseShellCommandLine(const char* text);
// Cuts the copy in place: blanks separate tokens, a quoted stretch keeps its
// blanks, a quote inside a token ends it, at most 25 tokens are kept.
void splitShellTokens();
int shellTokenCount();
// Token i, or null past the count.
const char* shellToken(int index);

// The command line as the launcher wrote it: argv[1..] joined with blanks, an
// argument that is empty or holds a blank put in double quotes.
std::string joinCommandLine(int argc, char** argv);

// Cuts a GBK text to at most maxBytes bytes without splitting a double-byte
// character.
std::string cutGbk(const char* text, size_t maxBytes);

// The start-up that runs before the engine, in the role of the process entry:
// returns 0 when another instance runs (after its notice), and 1 after one
// line on stderr when the lock cannot be taken or SDL cannot start; otherwise
// it starts SDL and calls handover (the engine's main routine, which never
// returns in the game), and returns 0 should handover return.
using MainRoutine = void (*)(int argc, char** argv);
int programEntry(int argc, char** argv, MainRoutine handover);

// The name of the single-instance lock.
extern const char* const kInstanceLockName;
