#pragma once
// The one loaded scene: its root nodes, every component in creation order, and the frame steps the
// frame loop drives (StartPending, UpdateAll, FlushDestroyed). Component callbacks that throw are
// logged as errors and the frame goes on. Structural changes made from callbacks are safe: new
// components join the next Start/Update pass, and destruction waits for FlushDestroyed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new active node under `parent`, or a root node when parent is null.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Root node by name, or a node at a slash path from the roots ("Scene/Map0"); null when absent.
    Node* Find(std::string_view path) const;
    int RootCount() const { return m_root->ChildCount(); }
    Node* Root(int index) const { return m_root->Child(index); }
    Node* FindWithTag(std::string_view tag) const;

    // First live component of type T among active nodes (or all nodes), in tree order.
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& child : m_root->m_children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& child : m_root->m_children) child->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    // Frame steps, called by the frame loop in this order.
    void StartPending();
    void UpdateAll();
    void FlushDestroyed();

    // Destroys every root node not kept with DontDestroyOnLoad (at once, outside a frame).
    void Unload();
    // Destroys everything now (tests, exit).
    void Clear();

    // While an instantiation is building a tree, Awake waits until the whole tree exists.
    void BeginBatch() { ++m_batchDepth; }
    void EndBatch();

    int ComponentCount() const { return static_cast<int>(m_components.size()); }

  private:
    friend class Node;
    friend class Component;
    void Register(Component* component);
    void RunAwake(Component* component);
    void SetComponentActive(Component* component, bool active);
    void QueueDestroy(Node* node);
    void DestroyNow(Node* node);
    void Forget(Component* component);
    void Call(Component* component, void (Component::*step)(), const char* stepName);

    std::unique_ptr<Node> m_root;
    std::vector<Component*> m_components;  // creation order; null where destroyed (compacted later)
    std::vector<Component*> m_pendingAwake;
    std::vector<Component*> m_pendingStart;
    std::vector<Node*> m_pendingDestroy;
    std::vector<Component*> m_pendingComponentDestroy;
    int m_batchDepth = 0;
    bool m_hasHoles = false;
};

// The process's scene.
Scene& CurrentScene();

}  // namespace engine
