#pragma once
// Checks made before a launch touches anything: that the assets the game cannot start without are
// there, and that the save path names a file that can be created or written. Each gives the
// problems as lines for the player; nothing on disk is created, moved or changed.

#include <string>
#include <vector>

namespace app {

// The files below the assets folder without which the game shows nothing: the boot scene, the
// templates of the windows opened at start, the fonts and the reference tables. Missing ones are
// returned as "what (path)".
std::vector<std::string> MissingBootAssets(const std::string& assetRoot, const std::string& scene);

// Empty when `path` can hold the save: an existing regular file that can be written, or a new
// name in a folder that exists and can be written (or that can be created below one that can).
// Else why not.
std::string SavePathProblem(const std::string& path);

}  // namespace app
