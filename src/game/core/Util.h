#pragma once
// Scene-node conveniences used by every window and scene helper: controls bound by child path,
// components added on demand, and one-coordinate transform setters.

#include <string_view>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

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

    // One coordinate of the local position, the local z angle (degrees), the uniform local scale.
    static void SetPosX(engine::Node* node, float x);
    static void SetPosY(engine::Node* node, float y);
    static void SetRotZ(engine::Node* node, float z);
    static void SetScale(engine::Node* node, float scale);
};
