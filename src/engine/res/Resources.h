#pragma once
// Packaged resources, loaded by path below the assets folder. A missing resource gives nothing;
// the caller logs its own error text.

#include <optional>
#include <string>
#include <string_view>

namespace engine::res {

// The assets folder: $CELLBLOCK_ASSETS when set, else the first of ./assets and the folders above
// the executable that holds an assets/ folder.
const std::string& AssetRoot();
void SetAssetRoot(std::string path);
// Full path of a resource (AssetRoot() + "/" + path).
std::string FullPath(std::string_view path);
// Whole text of a file below assets/, or nothing when missing or unreadable.
std::optional<std::string> LoadText(std::string_view path);

}  // namespace engine::res
