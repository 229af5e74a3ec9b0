#pragma once
// Rows of the redemption windows' lists: copies of a row template file below "ui/templates/".
// The window also keeps a hidden design row at its fixed path; when the window's template does
// not carry one, a copy of the file takes that place, so the path always exists and never shows.

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Node;
class NodeTemplate;
}  // namespace engine

class RedeemRows {
  public:
    // The design row `name` under `parent` (made from the file when missing), hidden; null (and
    // logged) without a parent or a file.
    static engine::Node* DesignRow(engine::Node* parent, std::string_view name,
                                   const std::shared_ptr<const engine::NodeTemplate>& file);
    // A new, shown row under `content`; null without a content or a file.
    static engine::Node* Add(engine::Node* content, const std::shared_ptr<const engine::NodeTemplate>& file);
    // Hides the rows at once (so this frame's layout and drawing skip them) and destroys them at
    // the end of the frame.
    static void Clear(engine::Node* content);
    // The rows not yet on their way out, in order.
    static std::vector<engine::Node*> Live(engine::Node* content);
};
