#pragma once
// Knows where each kind of packaged resource lives below assets/ and loads it synchronously.
// A missing resource is logged with the loader's own text and gives nothing; the caller goes on.
// Further loaders (window and node templates, sprites, music) join this class beside Load_RefData.

#include <functional>
#include <string>
#include <string_view>

#include "game/core/Singleton.h"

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
};
