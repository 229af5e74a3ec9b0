#pragma once
// A scene node: name, tag, active flag, parent and ordered children, a transform (local position,
// rotation, scale; world values derived on demand) and its components. Nodes are owned by their
// parent (root nodes by the Scene); Destroy() is deferred to the end of the frame so that walking the
// tree or the component list is never disturbed by a removal.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

class Node {
  public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name);
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Scene& GetScene() const { return *m_scene; }
    // Null for a root node.
    Node* Parent() const;
    // Moves this node under `parent` (null: a root node) as its last child. With
    // worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Node* Child(int index) const { return m_children[index].get(); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Descendant at a slash-separated path of child names ("Paths/Map0/Paths/Path1"), or null.
    // Inactive nodes are found too.
    Node* Find(std::string_view path) const;
    // First direct child with this name, or null. Children on their way out (IsDestroyed while this
    // node is not) are not found, so a scene loaded in their place is.
    Node* FindChild(std::string_view name) const;
    bool IsChildOf(const Node* ancestor) const;
    // This node comes before `other` in tree order (depth first, parents before their children).
    bool Precedes(const Node& other) const;

    // Transform. Rotations are quaternions; Euler angles are degrees.
    Vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p) { m_localPosition = p; }
    Quat LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quat q) { m_localRotation = q; }
    Vec3 LocalEulerAngles() const { return m_localRotation.ToEuler(); }
    void SetLocalEulerAngles(Vec3 degrees) { m_localRotation = Quat::Euler(degrees); }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s) { m_localScale = s; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().ToEuler(); }
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation().Rotate(local); }
    Vec3 Forward() const { return Rotation().Rotate({0, 0, 1}); }
    Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
    Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }
    void LookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});
    void Rotate(Vec3 eulerDegrees);  // about the node's own axes

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Adds a component by its registered type name (templates); null when unknown.
    Component* AddComponentByName(std::string_view typeName);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyed) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : m_children) {
            if (child->m_destroyPending && !m_destroyPending) continue;  // on its way out
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyed) out.push_back(t);
        }
        for (const auto& child : m_children) {
            if (child->m_destroyPending && !m_destroyPending) continue;  // on its way out
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->Parent()) {
            if (T* t = n->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    Component* ComponentAt(int index) const { return m_components[index].get(); }

    // Destroys this node and its subtree at the end of the frame. A descendant moved out of the
    // subtree before then lives on (unless it was destroyed itself); a node moved into it goes too.
    void Destroy();
    // Destroy() was called on this node or an ancestor it is still under.
    bool IsDestroyed() const { return m_destroyPending; }
    // Kept when the scene is reloaded (only meaningful on root nodes).
    void DontDestroyOnLoad() { m_keepOnLoad = true; }
    bool KeptOnLoad() const { return m_keepOnLoad; }

  private:
    friend class Scene;
    friend class Component;
    Node(Scene& scene, std::string name);
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    Pose WorldPose() const;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void MarkDestroyed();
    void UnmarkDestroyed();

    Scene* m_scene;
    Node* m_parent = nullptr;  // the scene's hidden root for root nodes
    std::string m_name;
    std::string m_tag;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // set when the node joins an active parent
    bool m_destroyPending = false;     // this node or an ancestor it hangs under is queued
    bool m_destroyQueued = false;      // Destroy() was called on this node itself
    bool m_keepOnLoad = false;
    Vec3 m_localPosition;
    Quat m_localRotation;
    Vec3 m_localScale = Vec3::One();
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
