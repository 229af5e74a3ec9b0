/*
 * Finds the assets folder and reads text files below it. Candidate places come from the
 * environment, the executable's path and the build, and are tested in order until one is a folder.
 * The outcome sits in one static that the path functions share, so the search runs once, on first
 * use.
 */
#include "engine/res/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::res {
namespace {

namespace fs = std::filesystem;

// A place is taken when it is a folder; the reason it was not is kept for the report.
bool Consider(const fs::path& place, const std::string& label, AssetLookup& lookup) {
    // With an error code a place that can't be examined counts as no folder instead of throwing.
    std::error_code ec;
    const bool folder = fs::is_directory(place, ec);
    lookup.tried.push_back(label + " " + place.string() + (folder ? "" : " (no such folder)"));
    // Made absolute so that a later change of working directory does not move the root.
    if (folder) lookup.root = fs::absolute(place, ec).lexically_normal().string();
    return folder;
}

struct Found {
    std::string root;
    bool found = false;
    std::vector<std::string> tried;
};

Found Find() {
    AssetLookup lookup = LocateAssets(ProcessAssetPlaces());
    Found result;
    result.found = lookup.root.has_value();
    result.root = lookup.root.value_or("assets");
    result.tried = std::move(lookup.tried);
    return result;
}

Found& State() {
    static Found state = Find();
    return state;
}

}  // namespace

AssetLookup LocateAssets(const AssetPlaces& places) {
    AssetLookup lookup;
    if (places.env) {
        // A variable that names no folder is recorded and the search goes on.
        if (Consider(*places.env, "$CELLBLOCK_ASSETS", lookup)) return lookup;
    } else {
        lookup.tried.push_back("$CELLBLOCK_ASSETS (not set)");
    }
    if (!places.executable.empty()) {
        // Drops the file name and then its folder: /opt/game/bin/app leads to
        // /opt/game/share/cellblock.
        const fs::path installed =
            fs::path(places.executable).parent_path().parent_path() / "share" / "cellblock";
        if (Consider(installed, "installed data", lookup)) return lookup;
    }
    if (!places.sourceAssets.empty()) {
        if (Consider(places.sourceAssets, "source tree", lookup)) return lookup;
    }
    return lookup;
}

AssetPlaces ProcessAssetPlaces() {
    AssetPlaces places;
    if (const char* env = std::getenv("CELLBLOCK_ASSETS"); env && *env) places.env = env;
    std::error_code ec;
    // If the link can't be read, the path stays empty and LocateAssets skips the installed place.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) places.executable = exe.string();
#ifdef CELLBLOCK_SOURCE_ASSETS
    places.sourceAssets = CELLBLOCK_SOURCE_ASSETS;
#endif
    return places;
}

const std::string& AssetRoot() {
    return State().root;
}

bool AssetRootFound() {
    return State().found;
}

std::string AssetSearchReport() {
    std::string report;
    for (const std::string& place : State().tried) report += "  " + place + "\n";
    return report;
}

void SetAssetRoot(std::string path) {
    // State() runs the search first if nothing has yet, so AssetSearchReport still lists the
    // places tried, not this path.
    Found& state = State();
    state.root = std::move(path);
    state.found = true;
}

std::string FullPath(std::string_view path) {
    return State().root + "/" + std::string(path);
}

std::optional<std::string> LoadText(std::string_view path) {
    const std::string full = FullPath(path);
    std::error_code ec;
    // A folder opens as a stream on Linux but has no text.
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it gives an empty string rather
    // than nothing.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

}  // namespace engine::res
