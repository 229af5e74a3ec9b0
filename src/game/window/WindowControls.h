#pragma once
// Control binding for windows: the component T on the child at `path` of a window's node, or null
// with a warning naming the window and the path, so a template that lacks a control is visible in
// the log and the window goes on without it.

#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"

template <class T>
T* FindControl(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    T* control = node ? node->GetComponent<T>() : nullptr;
    if (control == nullptr) engine::log::Warning("ui", root.Name() + ": no control at " + std::string(path));
    return control;
}

inline engine::Node* FindChildNode(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    if (node == nullptr) engine::log::Warning("ui", root.Name() + ": no node at " + std::string(path));
    return node;
}
