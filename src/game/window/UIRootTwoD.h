#pragma once
// The UI root: the node holding the four canvases windows are parented under, one per
// WindowType (normal, modal, tips, system, drawn and hit-tested in that order). The first root
// created wins and survives scene loads; a later one removes itself. When the scene has none,
// Instance() builds one ("UIRoot" with the canvases "NormalCanvas", "ModalCanvas", "TipCanvas",
// "SystemCanvas"), so windows always have a canvas.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/window/WindowType.h"

namespace engine {
class Node;
}

class UIRootTwoD : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "UIRootTwoD";

    // The canvases, by child path of the root in the template (designer references); a missing
    // one is made in Awake so that every layer has its canvas.
    engine::Node* normalCanvas = nullptr;
    engine::Node* modalCanvas = nullptr;
    engine::Node* tipCanvas = nullptr;
    engine::Node* systemCanvas = nullptr;

    // The root in the slot, else the first one in the scene, else a new one.
    static UIRootTwoD& Instance();
    static UIRootTwoD* InstanceOrNull() { return s_instance; }

    // Parents a window under the canvas of its type, keeping its local layout; an unknown type
    // leaves it where it is.
    void SortWindow(engine::Node& winTransform, WindowType winType);

    // Fields: normalCanvas, modalCanvas, tipCanvas, systemCanvas (child paths).
    static void Load(UIRootTwoD& root, const engine::Fields& fields);

  protected:
    void Awake() override;
    // A back press this frame goes to the window manager (the top window closes, or the main
    // screen asks to quit).
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Node* FindOrMakeCanvas(const std::string& path, WindowType type);

    std::string m_normalPath = "NormalCanvas";
    std::string m_modalPath = "ModalCanvas";
    std::string m_tipPath = "TipCanvas";
    std::string m_systemPath = "SystemCanvas";
    bool m_duplicate = false;
    inline static UIRootTwoD* s_instance = nullptr;
};
