#pragma once
// Scene-node conveniences used by every window and scene helper: controls bound by child path,
// components added on demand, touch-trigger listeners, text, colour and one-coordinate transform
// setters. Every helper does nothing for a missing (null) control.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/EventTrigger.h"

namespace engine {
class Graphic;
class Text;
}  // namespace engine

class Util {
  public:
    // The T of the descendant at the slash-separated path below node (the node itself for T =
    // engine::Node); null when the path or the component does not exist.
    template <class T>
    static T* GetChildControl(const engine::Node* node, std::string_view path) {
        if (!node) return nullptr;
        engine::Node* child = node->Find(path);
        if (!child) return nullptr;
        if constexpr (std::is_same_v<T, engine::Node>) {
            return child;
        } else {
            return child->GetComponent<T>();
        }
    }

    // The node's T, added first when it has none.
    template <class T>
    static T* AddMissingComponent(engine::Node* node) {
        if (!node) return nullptr;
        if (T* existing = node->GetComponent<T>()) return existing;
        return node->AddComponent<T>();
    }
    // The same on the component's node.
    template <class T>
    static T* AddMissingComponent(engine::Component* component) {
        return component ? AddMissingComponent<T>(component->NodePtr()) : nullptr;
    }

    // Adds `action` to the trigger's entry for `type`; the id removes it again (0: no trigger).
    static engine::ListenerId AddListener(engine::EventTrigger* trigger, engine::EventTriggerType type,
                                          std::function<void(const engine::PointerEventData&)> action,
                                          const void* owner = nullptr);
    // Removes the listener `id` that AddListener gave for `type` (ids count per type).
    static void RemoveListener(engine::EventTrigger* trigger, engine::EventTriggerType type,
                               engine::ListenerId id);

    // The number's shortest text that reads back as the same float ("1.5", "3", "0.1", "-2E-05"
    // for tiny and huge values as the default float text writes them).
    static void SetText(engine::Text* text, float value);
    // "{year}-{month}-{day}" without leading zeros ("2026-3-9").
    static void SetText(engine::Text* text, std::chrono::year_month_day date);
    static std::string FloatText(float value);
    static std::string DateText(std::chrono::year_month_day date);

    // The alpha of an image or text; its colour without its alpha.
    static void SetAlpha(engine::Graphic* graphic, float alpha);
    static void SetRGB(engine::Graphic* graphic, engine::Color rgb);

    // One coordinate of the local position, the local z angle (degrees), the uniform local scale.
    static void SetPosX(engine::Node* node, float x);
    static void SetPosY(engine::Node* node, float y);
    static void SetRotZ(engine::Node* node, float z);
    static void SetScale(engine::Node* node, float scale);
};
