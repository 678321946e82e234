#pragma once
// Where the program's files are: its own folder, the search path used to
// find the resource archive, and the per-user data folder.

#include <string>

namespace platform {

// The folder holding the running program, ending in '/'; empty when unknown.
std::string programFolder();

// Finds a file the way programs find their data: the program's folder, the
// current folder, then each folder of PATH. Gives the path of the first
// readable regular file, or empty when none is found. A name holding a '/'
// is not searched: it is taken as it is when the file exists.
std::string searchPath(const char* fileName);

// The per-user data folder "$XDG_DATA_HOME/Quorvel/" (or
// "~/.local/share/Quorvel/"), created when missing, ending in '/'; empty
// when it cannot be made (files then go to the current folder).
std::string userDataFolder();

// The user's home folder ($HOME, else the password database); empty when
// unknown.
std::string homeFolder();

// Makes the folder and any missing parents (private to the user); true when
// it exists afterwards.
bool makeFolders(const std::string& folder);

// The value of an environment variable, or empty when it is unset.
std::string environmentValue(const char* name);

// The folder the game's data is read from (it names its files as
// "config/..." relative to the current folder, as when it ran in its install
// folder): current when it holds a "config" folder, else the program's own
// folder when it does, else the "data" folder beside the program (where the
// build puts it) when it does. Empty when none holds one. Folders are given
// and returned without a closing '/' (empty programFolder: not known).
std::string findDataFolder(const std::string& current, const std::string& programFolder);

// The current folder; empty when unknown.
std::string currentFolder();

// Makes the data folder that findDataFolder picks from the current and the
// program's folder the current one. Empty on success, else one line saying
// where no data folder was found (or why it could not be entered).
std::string enterDataFolder();

}  // namespace platform
