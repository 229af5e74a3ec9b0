#pragma once
// Scene utilities without state: removing a node's children, and loading a scene template whose
// top node is a container for the scene's root nodes.

#include <string_view>

namespace engine {
class Node;
}

class EngineExt {
  public:
    // Destroys every direct child of the node (at the end of the frame). The children are collected
    // first, so destruction never disturbs the walk.
    static void RemoveAllChildren(engine::Node* node);

    // Instantiates the scene template "scenes/<name>" and makes the children of its top node root
    // nodes of the current scene (the top node itself goes). Their components have had Awake when
    // this returns. False, with the error logged, when the template is missing or invalid.
    static bool InstantiateScene(std::string_view name);
    // The city world alone: every root of the game's scene (scenes/Main) but its start-up nodes (those
    // holding the Launch or the SDK component), instantiated as InstantiateScene does. For the tests and
    // tools that play the cities without the start-up; the game's scene is its one source. The
    // filtered template is built once per process. False, with the error logged, as above.
    static bool InstantiateCityWorld();
};
