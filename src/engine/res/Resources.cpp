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
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = exe.parent_path(); !ec && !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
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
    std::ifstream in(FullPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

}  // namespace engine::res
