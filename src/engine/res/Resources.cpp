#include "engine/res/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::res {
namespace {

std::string FindAssetRoot() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("CELLBLOCK_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (fs::is_directory("assets", ec)) return fs::absolute("assets", ec).string();
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    // Each folder gets its own error code: a missing assets/ must not end the walk up.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        std::error_code missing;
        if (fs::is_directory(dir / "assets", missing)) return (dir / "assets").string();
    }
    return "assets";
}

std::string& Root() {
    static std::string root = FindAssetRoot();
    return root;
}

}  // namespace

const std::string& AssetRoot() {
    return Root();
}

void SetAssetRoot(std::string path) {
    Root() = std::move(path);
}

std::string FullPath(std::string_view path) {
    return Root() + "/" + std::string(path);
}

std::optional<std::string> LoadText(std::string_view path) {
    const std::string full = FullPath(path);
    std::error_code ec;
    // A folder opens as a stream on Linux but has no text.
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

}  // namespace engine::res
