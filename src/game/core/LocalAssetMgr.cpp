#include "game/core/LocalAssetMgr.h"

#include "engine/log/Log.h"
#include "engine/res/Resources.h"

LocalAssetMgr::LocalAssetMgr() : EditorFilePath(engine::res::AssetRoot() + "/Editor") {}

void LocalAssetMgr::Load_RefData(std::string_view name,
                                 const std::function<void(const TextAsset*)>& callback) {
    std::string path = std::string(basic_refdata) + std::string(name);
    std::optional<std::string> text = engine::res::LoadText(path + std::string(TEXT_EXTENSION));
    if (!text) {
        engine::log::Error("Failed Load_RefData from " + path);
        if (callback) callback(nullptr);
        return;
    }
    // The asset's name is the last path element, as the table parser names tables by it.
    std::string_view base =
        name.substr(name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1);
    TextAsset asset{std::string(base), std::move(*text)};
    if (callback) callback(&asset);
}
