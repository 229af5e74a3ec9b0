#pragma once
// The row template of a list panel. A panel's rows are copies of a row template file below
// "ui/templates/", made under the panel's list parent ("Content"). The panel also keeps a hidden
// design row "Content/Item": when the window's template does not carry one, a copy of the file
// takes that place, so the path always exists and never shows.

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Node;
class NodeTemplate;
}  // namespace engine

class PanelRows {
  public:
    // Finds "Content" and "Content/Item" below `panel` (making the latter when missing) and hides
    // the design row. Logs on channel "ui" when the list parent or the row file is missing.
    void Init(engine::Node& panel, std::string_view templateName);

    // A new row under the list parent, named "Item" + index, hidden; null without a row file.
    engine::Node* Make(int index) const;

    engine::Node* transListParent = nullptr;  // "Content"
    engine::Node* itemTemplate = nullptr;     // "Content/Item", hidden

  private:
    std::shared_ptr<const engine::NodeTemplate> m_rowFile;
    std::string m_owner;
};
