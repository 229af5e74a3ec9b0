/*
 * Registers a canvas with the UI system while it is enabled and loads or creates canvases. The
 * sequence number is taken once in Awake, not in OnEnable, so switching a canvas off and on keeps
 * its place among ties.
 */
#include "engine/ui/Canvas.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Awake() {
    m_sequence = UI().NextCanvasSequence();
}

void Canvas::OnEnable() {
    UI().AddCanvas(this);
}

void Canvas::OnDisable() {
    UI().RemoveCanvas(this);
}

void Canvas::Load(Canvas& canvas, const Fields& fields) {
    std::string name;
    fields.Read("layer", name);
    if (!name.empty()) {
        // The names must stay in the order of CanvasLayer, since the index is cast to the enum:
        // "Tips" is at 2, which is CanvasLayer::Tips.
        static constexpr const char* kLayers[] = {"Normal", "Modal", "Tips", "System"};
        bool found = false;
        for (int i = 0; i < 4; ++i) {
            if (name == kLayers[i]) canvas.m_layer = static_cast<CanvasLayer>(i), found = true;
        }
        if (!found) log::Warning("ui", "unknown canvas layer \"" + name + "\", using Normal");
    }
    fields.Read("sortingOrder", canvas.m_sortingOrder);
}

Canvas* CreateCanvas(Scene& scene, CanvasLayer layer, const char* name, Node* parent) {
    Node* node = scene.CreateNode(name, parent);
    node->AddComponent<RectTransform>();
    Canvas* canvas = node->AddComponent<Canvas>();
    canvas->SetLayer(layer);
    return canvas;
}

}  // namespace engine
