#pragma once
// The portal's web pages the game opens in the browser.

#include <string>

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX, so
// that a player's name can never change the address it is put into.
std::string percentEncode(const char* text);

// The portal's score list; with a player's name (null: started without the
// shell) the list opens on that player.
std::string scoreListAddress(const char* playerName);

// The portal's home page ("more games").
std::string portalHomeAddress();
