#pragma once
// Node templates: a node tree with components and their field values, stored as JSON under assets/
// (the scene itself is one). Format of a node:
//   {"name": "Thief", "tag": "", "active": true, "position": [x,y,z], "rotation": [ex,ey,ez],
//    "scale": [x,y,z], "components": [{"type": "ThiefView", "fields": {...}}], "children": [...]}
// Instantiating builds the whole tree, then runs Awake of its components in tree order.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Node;
class NodeTemplate;

// Parsed template, shared by every instance; null (and an error logged) when the text is not valid.
std::shared_ptr<const NodeTemplate> ParseTemplate(std::string_view text, std::string_view sourceName);
// Loads "<path>.json" (or path as given when it ends in .json) below assets/, cached by path.
// Null when missing or invalid; the caller logs its own error text.
std::shared_ptr<const NodeTemplate> LoadTemplate(std::string_view path);
// Builds a copy of the template under `parent` (a root node when null) and returns its top node.
Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent = nullptr);
// The template's top-level node name.
std::string TemplateName(const NodeTemplate& nodeTemplate);

}  // namespace engine
