#pragma once
// The web page opener: the game's links to its portal and score lists.

// Opens an http or https address in the user's web browser.
void openWebPage(const char* address);
