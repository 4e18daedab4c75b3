#pragma once
// Where the game keeps its files: the data folder (store, key file, log, analytics) and the
// read-only assets shipped beside the code.
#include <string>

namespace eng::paths {

// The data folder: the one set by SetDataDir (the --data-dir option), else $XDG_DATA_HOME/harbour,
// else ~/.local/share/harbour. Created on first use.
const std::string& DataDir();
void SetDataDir(const std::string& dir);

// The assets folder: $HARBOUR_ASSETS when set, else the build's source assets folder.
const std::string& AssetsDir();
void SetAssetsDir(const std::string& dir);

// Creates a folder and its parents; true when it exists afterwards.
bool MakeDirs(const std::string& dir);

}  // namespace eng::paths
