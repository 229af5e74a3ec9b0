/*
 * Builds and tears down the rows of a list from a shared template. Add appends copies under the
 * content node, Live picks the children not yet marked destroyed, and Clear relies on Live to hide
 * them before it removes the children. DesignRow stands apart and deals with one named row.
 */
#include "game/ui/RedeemRows.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "game/core/EngineExt.h"

engine::Node* RedeemRows::DesignRow(engine::Node* parent, std::string_view name,
                                    const std::shared_ptr<const engine::NodeTemplate>& file) {
    if (parent == nullptr) return nullptr;
    engine::Node* row = parent->FindChild(name);
    if (row == nullptr && file) {
        row = engine::Instantiate(*file, parent);
        // The copy takes the name searched for above, so a later call finds it instead of making a
        // second one.
        row->SetName(std::string(name));
    }
    if (row == nullptr) {
        engine::log::Warning("ui", parent->Name() + ": no row template " + std::string(name));
        return nullptr;
    }
    row->SetActive(false);
    return row;
}

engine::Node* RedeemRows::Add(engine::Node* content,
                              const std::shared_ptr<const engine::NodeTemplate>& file) {
    if (content == nullptr || !file) return nullptr;
    engine::Node* row = engine::Instantiate(*file, content);
    row->SetActive(true);
    return row;
}

void RedeemRows::Clear(engine::Node* content) {
    if (content == nullptr) return;
    for (engine::Node* row : Live(content)) row->SetActive(false);
    EngineExt::RemoveAllChildren(content);
}

std::vector<engine::Node*> RedeemRows::Live(engine::Node* content) {
    std::vector<engine::Node*> rows;
    if (content == nullptr) return rows;
    // A destroyed row can still count as a child: with three children and the middle one
    // destroyed, the first and third are returned.
    for (int i = 0; i < content->ChildCount(); ++i)
        if (!content->Child(i)->IsDestroyed()) rows.push_back(content->Child(i));
    return rows;
}
