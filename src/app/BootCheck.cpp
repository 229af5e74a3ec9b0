/*
 * Turns the state of the disk into text for a launch: a list of lines for missing files, and a
 * single sentence, or nothing, for the save path. The lookups take an error_code, so a file system
 * error becomes part of the answer instead of an exception. The two public functions share no
 * state and can be called in either order.
 */
#include "app/BootCheck.h"

#include <unistd.h>

#include <filesystem>

namespace app {
namespace {

namespace fs = std::filesystem;

struct Required {
    const char* what;
    const char* path;
};

// The first screens (loading, main window and its common windows), the text fonts, the tables.
constexpr Required kRequired[] = {
    {"window template", "ui/Win_Loading.json"},    {"window template", "ui/Win_LoadingWindow.json"},
    {"window template", "ui/Win_MainWindow.json"}, {"window template", "ui/Win_Confirm.json"},
    {"window template", "ui/Win_FloatTip.json"},   {"font", "fonts/DejaVuSans.ttf"},
    {"font", "fonts/DejaVuSans-Bold.ttf"},         {"reference table", "refdata/units.txt"},
    {"reference table", "refdata/shop.txt"},       {"reference table", "refdata/sign.txt"},
    {"reference table", "refdata/task.txt"},
};

// False also when the lookup itself fails, so an unreadable path is reported as missing. Links are
// followed to their target.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::string> MissingBootAssets(const std::string& assetRoot, const std::string& scene) {
    std::vector<std::string> missing;
    const fs::path root(assetRoot);
    const std::string scenePath = "scenes/" + scene + ".json";
    if (!IsFile(root / scenePath)) missing.push_back("scene (" + (root / scenePath).string() + ")");
    for (const Required& required : kRequired) {
        if (!IsFile(root / required.path))
            missing.push_back(std::string(required.what) + " (" + (root / required.path).string() + ")");
    }
    return missing;
}

std::string SavePathProblem(const std::string& path) {
    if (path.empty()) return "the save path is empty";
    const fs::path save(path);
    // Catches a trailing slash: "saves/" has no file name and is refused even when no such folder
    // exists yet.
    if (!save.has_filename()) return path + " is a folder; --save must name a file";
    std::error_code ec;
    const fs::file_status status = fs::status(save, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return path + " is a folder; --save must name a file";
        if (!fs::is_regular_file(status)) return path + " is not a regular file";
        if (access(path.c_str(), R_OK | W_OK) != 0) return path + " cannot be read and written";
        // SQLite writes its journal beside the file.
        const fs::path folder = fs::absolute(save, ec).parent_path();
        // Adding a file to a folder takes both write and search permission on it.
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            return "the folder " + folder.string() + " cannot be written";
        return {};
    }
    // A new save: the nearest existing folder above it must be a folder we can write into.
    fs::path folder = fs::absolute(save, ec).parent_path();
    // Climbs until something exists: for "/data/new/deep/a.db" with only "/data" present, it
    // passes "deep" and "new" and judges "/data". The path was made absolute first, since a bare
    // "a.db" has an empty parent.
    while (!folder.empty()) {
        std::error_code missing;
        const fs::file_status above = fs::status(folder, missing);
        if (fs::exists(above)) {
            if (!fs::is_directory(above))
                return folder.string() + " is not a folder, so " + path + " cannot be created";
            if (access(folder.c_str(), W_OK | X_OK) != 0)
                return "the folder " + folder.string() + " cannot be written, so " + path +
                       " cannot be created";
            return {};
        }
        // The root is its own parent, so without this stop the climb would never end.
        if (folder == folder.root_path()) break;
        folder = folder.parent_path();
    }
    return path + " cannot be created";
}

}  // namespace app
