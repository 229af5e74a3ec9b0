#pragma once
// Base of every behaviour attached to a Node. The scene calls, in this order: Awake once when the
// component exists and its node is first active in the hierarchy; OnEnable/OnDisable as the
// component becomes active or inactive; Start once before its first Update; Update every frame while
// enabled and active in the hierarchy (in creation order across the scene); OnDestroy when its node is
// destroyed at the end of the frame. A component never outlives its node.
//
// The scene updates only the components that have an Update of their own: the first time the empty
// default runs, the component leaves the scene's update list for good.

#include <cstdint>
#include <string_view>

namespace engine {

class Node;
class Scene;
class UIBehaviour;

class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *m_node; }
    Node* NodePtr() const { return m_node; }
    Scene& GetScene() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return m_destroyed; }
    // Removes this component at the end of the frame (its node stays).
    void Destroy();
    // This component as a UI behaviour, or null: the UI's per-frame passes sort components by it
    // instead of by a dynamic_cast.
    virtual UIBehaviour* AsUIBehaviour() { return nullptr; }

  protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() { m_emptyUpdate = true; }
    virtual void OnDestroy() {}
    // Once, right after the component is attached to its node (before Awake), for components that
    // enlist with their scene (cameras).
    virtual void Attached() {}

  private:
    friend class Node;
    friend class Scene;
    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // OnEnable ran and OnDisable has not since
    bool m_destroyed = false;
    bool m_emptyUpdate = false;  // Update is the default: nothing to call each frame
    uint64_t m_sequence = 0;     // creation order in the scene
};

}  // namespace engine
