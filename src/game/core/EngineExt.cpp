#include "game/core/EngineExt.h"

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

void EngineExt::RemoveAllChildren(engine::Node* node) {
    if (!node) return;
    std::vector<engine::Node*> children;
    children.reserve(node->ChildCount());
    for (int i = 0; i < node->ChildCount(); ++i) children.push_back(node->Child(i));
    for (engine::Node* child : children) child->Destroy();
}

bool EngineExt::InstantiateScene(std::string_view name) {
    const std::string path = "scenes/" + std::string(name);
    std::shared_ptr<const engine::NodeTemplate> scene = engine::LoadTemplate(path);
    if (!scene) {
        engine::log::Error("scene", "no scene " + path);
        return false;
    }
    engine::Node* top = engine::Instantiate(*scene);
    // Re-parenting keeps world transforms; the container is left empty and removed.
    while (top->ChildCount() > 0) top->Child(0)->SetParent(nullptr);
    top->Destroy();
    return true;
}
