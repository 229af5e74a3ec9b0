#pragma once
// Knows where each kind of packaged resource lives below assets/ and loads it synchronously.
// A missing resource is logged with the loader's own text and gives nothing; the caller goes on.
// Node templates and audio clips are cached by the engine, so loading one twice is cheap.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/core/Singleton.h"

namespace engine {
class NodeTemplate;
class Scene;
struct AudioClip;
struct Sprite;
}  // namespace engine

// A loaded text resource: its name (the file name without folder and extension) and its content.
struct TextAsset {
    std::string name;
    std::string text;
};

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
  public:
    static constexpr std::string_view basic_ui = "ui/";
    static constexpr std::string_view basic_refdata = "refdata/";
    static constexpr std::string_view basic_music = "Sound/";
    // Extension of the text files behind text resources ("refdata/units" is refdata/units.txt).
    static constexpr std::string_view TEXT_EXTENSION = ".txt";

    // Folder of the editor-only file utilities (assets/Editor); nothing in the game reads it.
    std::string EditorFilePath;

    LocalAssetMgr();

    // Loads the text resource "refdata/" + name and always calls callback: with the asset, or with
    // null after the error "Failed Load_RefData from " + the resource path.
    void Load_RefData(std::string_view name, const std::function<void(const TextAsset*)>& callback);

    // Folders of the node templates: the top-level one (pooled objects) and the one below "ui/"
    // (window parts such as "WindowClose", "WindowMask").
    static constexpr std::string_view basic_template = "templates/";
    static constexpr std::string_view basic_ui_template = "ui/templates/";

    // Window template "ui/Win_" + name; error "Failed UIPrb_Local from " + path.
    std::shared_ptr<const engine::NodeTemplate> Load_UI(std::string_view name);
    // "ui/templates/" + name; error "Failed Load_Template from " + path.
    std::shared_ptr<const engine::NodeTemplate> Load_UITemplate(std::string_view name);
    // "templates/" + name (the name may carry a sub-folder); the same error.
    std::shared_ptr<const engine::NodeTemplate> Load_Template(std::string_view name);
    // "Atlas/Avatar/" + name; the same error.
    std::shared_ptr<const engine::NodeTemplate> Load_Avatar(std::string_view name);
    // "Atlas/Anim/" + name; error "Failed Load_Anim from " + path.
    std::shared_ptr<const engine::NodeTemplate> Load_Anim(std::string_view name);
    // Sprite "Atlas/<pack>/<name>" (a PNG); error "Load_UISprite: sprite = " + path + ", failed!".
    // Nothing before the renderer is up.
    const engine::Sprite* Load_UISprite(std::string_view pack, std::string_view name);
    // Audio clip "Sound/" + name (.ogg or .wav); error "Failed Load_Music from " + path.
    std::shared_ptr<const engine::AudioClip> Load_Music(std::string_view name);
    // Warning "Load_Scene : " + name, then replaces the loaded scene (all but the nodes kept on
    // load) with "scenes/" + name. Null when that scene does not exist.
    engine::Scene* Load_Scene(std::string_view name);

  private:
    std::shared_ptr<const engine::NodeTemplate> LoadTemplateAt(const std::string& path,
                                                               std::string_view errorText);
};
