#pragma once
// Packaged resources, loaded by path below the assets folder. A missing resource gives nothing;
// the caller logs its own error text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::res {

// Where the assets folder may be, tried in this order: $CELLBLOCK_ASSETS; the data folder of an
// installed game (../share/cellblock beside the executable's bin/); the assets/ of the source
// tree the executable was built from (so a build folder anywhere runs).
struct AssetPlaces {
    std::optional<std::string> env;  // $CELLBLOCK_ASSETS, when set and not empty
    std::string executable;          // the running executable's path ("" when unknown)
    std::string sourceAssets;        // the build's source tree assets/ ("" when unknown)
};

struct AssetLookup {
    std::optional<std::string> root;  // the first place that is a folder
    std::vector<std::string> tried;   // every place looked at, in order, with why it was passed over
};

// Pure: looks only at the file system for the places given.
AssetLookup LocateAssets(const AssetPlaces& places);
// The places of this process (environment, /proc/self/exe, the build's source tree).
AssetPlaces ProcessAssetPlaces();

// The assets folder found for this process on first use (or set by SetAssetRoot). When none was
// found it is "assets" (loads then fail and say so) and AssetRootFound() is false.
const std::string& AssetRoot();
bool AssetRootFound();
// The places tried, one a line, for an error that says where the assets were looked for.
std::string AssetSearchReport();
void SetAssetRoot(std::string path);
// Full path of a resource (AssetRoot() + "/" + path).
std::string FullPath(std::string_view path);
// Whole text of a file below assets/, or nothing when missing or unreadable.
std::optional<std::string> LoadText(std::string_view path);

}  // namespace engine::res
