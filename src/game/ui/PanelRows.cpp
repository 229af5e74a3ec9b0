/*
 * Prepares a list panel's row template and makes rows from it. Init must run before Make, which
 * returns null until the parent and the row file are both known.
 */
#include "game/ui/PanelRows.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "game/core/LocalAssetMgr.h"

void PanelRows::Init(engine::Node& panel, std::string_view templateName) {
    m_owner = panel.Name();
    transListParent = panel.Find("Content");
    m_rowFile = LocalAssetMgr::Instance().Load_UITemplate(templateName);
    if (transListParent == nullptr) {
        engine::log::Warning("ui", m_owner + ": no list parent Content");
        return;
    }
    itemTemplate = transListParent->Find("Item");
    if (itemTemplate == nullptr && m_rowFile) {
        itemTemplate = engine::Instantiate(*m_rowFile, transListParent);
        itemTemplate->SetName("Item");
    }
    if (itemTemplate != nullptr) itemTemplate->SetActive(false);
}

engine::Node* PanelRows::Make(int index) const {
    if (transListParent == nullptr || !m_rowFile) return nullptr;
    // Copies the loaded file, not itemTemplate, so changes made to the design row do not reach new
    // rows.
    engine::Node* row = engine::Instantiate(*m_rowFile, transListParent);
    row->SetName("Item" + std::to_string(index));
    row->SetActive(false);
    return row;
}
