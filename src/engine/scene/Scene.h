#pragma once
// The one loaded scene: its root nodes, every component in creation order, and the frame steps the
// frame loop drives (StartPending, UpdateAll, FlushDestroyed). Component callbacks that throw are
// logged as errors and the frame goes on. Structural changes made from callbacks are safe: new
// components join the next Start/Update pass, and destruction waits for FlushDestroyed. An Unload
// asked for while Start or Update passes are walking the components queues the old roots for
// FlushDestroyed instead of tearing them down under the walk.
//
// A destroyed subtree is torn down children before parents, in tree order: OnDisable for every
// node of it, then OnDestroy, then the node-destroyed listeners, node by node.
//
// The scene keeps what a frame needs instead of searching for it: the components with an Update of
// their own (creation order), the cameras (attach order) and the main camera, chosen again only
// after the tree or a component's state changed (Version).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Camera;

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
            if (child->m_destroyPending) continue;  // on its way out
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& child : m_root->m_children) {
            if (!child->m_destroyPending) child->GetComponentsInChildren(out, includeInactive);
        }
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

    int ComponentCount() const { return m_componentCount; }
    // Components on the update list: active ones not known to have the default, empty Update.
    int UpdaterCount() const;

    // Counts the changes that can alter which components are live or the tree order: nodes created,
    // destroyed, moved, re-ordered, activated or deactivated, renamed or re-tagged, and components
    // added, removed, enabled or disabled. Transforms do not count.
    uint64_t Version() const { return m_version; }
    void Touch() { ++m_version; }

    // The cameras attached to nodes of this scene (Camera components), in attach order; a destroyed
    // one leaves at once.
    const std::vector<Component*>& Cameras() const { return m_cameras; }

    // Called for every node of every scene just before it is freed, however it goes (Destroy,
    // Unload, Clear), after its components' OnDestroy. A listener must not change the tree.
    // Returns an id for RemoveNodeDestroyedListener.
    using NodeDestroyedListener = std::function<void(const Node&)>;
    static int AddNodeDestroyedListener(NodeDestroyedListener listener);
    static void RemoveNodeDestroyedListener(int id);

  private:
    friend class Node;
    friend class Component;
    friend class Camera;
    void Register(Component* component);
    void RunAwake(Component* component);
    void SetComponentActive(Component* component, bool active);
    void QueueDestroy(Node* node);
    void DestroyNow(Node* node);
    void Forget(Component* component);
    void Call(Component* component, void (Component::*step)(), const char* stepName);
    void TearDown(const std::vector<Node*>& tops);

    std::unique_ptr<Node> m_root;
    // Components in creation order, by sequence; an entry's component is null once it is destroyed,
    // and the entry goes when no walk is under way.
    struct Entry {
        uint64_t sequence;
        Component* component;
    };
    static std::vector<Entry>::iterator Locate(std::vector<Entry>& list, uint64_t sequence);
    void Enlist(Component* component);
    void Delist(Component* component);

    std::vector<Entry> m_components;
    // Components to update: active (OnEnable ran, OnDisable not since), started or waiting to start,
    // and not known to have the empty Update; creation order.
    std::vector<Entry> m_updaters;
    size_t m_updateCursor = 0;  // the UpdateAll walk's position in m_updaters
    uint64_t m_nextSequence = 0;
    std::vector<Component*> m_cameras;
    mutable Camera* m_mainCamera = nullptr;        // Camera::Main's choice at m_mainCameraVersion
    mutable uint64_t m_mainCameraVersion = ~0ull;  // never a real version: chosen on first use
    uint64_t m_version = 0;
    std::vector<Component*> m_pendingAwake;
    std::vector<Component*> m_pendingStart;
    std::vector<Node*> m_pendingDestroy;
    std::vector<Component*> m_pendingComponentDestroy;
    int m_batchDepth = 0;
    int m_componentCount = 0;
    int m_walkDepth = 0;      // Start or Update passes under way; the component lists keep their entries
    bool m_hasHoles = false;  // null entries in the component lists, removed when no walk is under way
};

// The process's scene.
Scene& CurrentScene();

}  // namespace engine
