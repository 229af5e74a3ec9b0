/*
 * Turns short resource names into asset paths, loads them through the engine and logs failures.
 * The node template loaders differ only in folder and error text and share LoadTemplateAt.
 * Reference data reaches the caller through a callback, the other kinds as a return value.
 * Load_Scene also changes the running scene: it checks that the template loads, unloads the
 * current scene and lets EngineExt build the new one.
 */
#include "game/core/LocalAssetMgr.h"

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/res/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/core/EngineExt.h"

LocalAssetMgr::LocalAssetMgr() : EditorFilePath(engine::res::AssetRoot() + "/Editor") {}

void LocalAssetMgr::Load_RefData(std::string_view name,
                                 const std::function<void(const TextAsset*)>& callback) {
    // The path is kept without its extension because the error text names the resource, not the
    // file: "units" is reported as refdata/units but read from refdata/units.txt.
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
    // The asset lives on this function's stack, so the callback must copy whatever it wants to
    // keep. For the name "sub/units" the asset is called "units"; a name without a slash is used
    // whole.
    TextAsset asset{std::string(base), std::move(*text)};
    if (callback) callback(&asset);
}

std::shared_ptr<const engine::NodeTemplate> LocalAssetMgr::LoadTemplateAt(const std::string& path,
                                                                          std::string_view errorText) {
    std::shared_ptr<const engine::NodeTemplate> loaded = engine::LoadTemplate(path);
    if (!loaded) engine::log::Error(std::string(errorText) + path);
    return loaded;
}

std::shared_ptr<const engine::NodeTemplate> LocalAssetMgr::Load_UI(std::string_view name) {
    // The window prefix is added here, so callers pass the bare name: "Main" loads ui/Win_Main.
    return LoadTemplateAt(std::string(basic_ui) + "Win_" + std::string(name), "Failed UIPrb_Local from ");
}

std::shared_ptr<const engine::NodeTemplate> LocalAssetMgr::Load_UITemplate(std::string_view name) {
    return LoadTemplateAt(std::string(basic_ui_template) + std::string(name), "Failed Load_Template from ");
}

std::shared_ptr<const engine::NodeTemplate> LocalAssetMgr::Load_Template(std::string_view name) {
    return LoadTemplateAt(std::string(basic_template) + std::string(name), "Failed Load_Template from ");
}

std::shared_ptr<const engine::NodeTemplate> LocalAssetMgr::Load_Avatar(std::string_view name) {
    return LoadTemplateAt("Atlas/Avatar/" + std::string(name), "Failed Load_Template from ");
}

std::shared_ptr<const engine::NodeTemplate> LocalAssetMgr::Load_Anim(std::string_view name) {
    return LoadTemplateAt("Atlas/Anim/" + std::string(name), "Failed Load_Anim from ");
}

const engine::Sprite* LocalAssetMgr::Load_UISprite(std::string_view pack, std::string_view name) {
    const std::string path = "Atlas/" + std::string(pack) + "/" + std::string(name);
    const engine::Sprite* sprite = engine::LoadSprite(path);
    if (!sprite) engine::log::Error("Load_UISprite: sprite = " + path + ", failed!");
    return sprite;
}

std::shared_ptr<const engine::AudioClip> LocalAssetMgr::Load_Music(std::string_view name) {
    const std::string path = std::string(basic_music) + std::string(name);
    std::shared_ptr<const engine::AudioClip> clip = engine::GetAudio().LoadClip(path);
    if (!clip) engine::log::Error("Failed Load_Music from " + path);
    return clip;
}

engine::Scene* LocalAssetMgr::Load_Scene(std::string_view name) {
    // Logged before the check below, so the warning also appears for a scene that turns out to be
    // missing.
    engine::log::Warning("Load_Scene : " + std::string(name));
    // A missing scene leaves the loaded one in place.
    if (!engine::LoadTemplate("scenes/" + std::string(name))) {
        engine::log::Error("scene", "no scene scenes/" + std::string(name));
        return nullptr;
    }
    // From here on there is no old scene to fall back on, which is why the template was loaded
    // once above just to test it. InstantiateScene asks for it again and gets it from the engine's
    // cache.
    engine::CurrentScene().Unload();
    // Must follow the unload, or the new root nodes would be removed together with the old ones.
    if (!EngineExt::InstantiateScene(name)) return nullptr;
    return &engine::CurrentScene();
}
