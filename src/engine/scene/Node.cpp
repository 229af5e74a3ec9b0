/*
 * Keeps one node's place in the tree, its active state and its transform, and passes component
 * events on to the Scene. Only local transform values are stored; world values are worked out
 * through the parents on each request, so moving a parent needs no update of its children.
 * Activity and destroy marks are instead cached per node and pushed down the subtree by
 * RefreshActive(), MarkDestroyed() and UnmarkDestroyed(), so code that relinks a node must refresh
 * them, as SetParent() does.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)) {}

Node::~Node() = default;

void Node::SetName(std::string name) {
    m_name = std::move(name);
    m_scene->Touch();
}

void Node::SetTag(std::string tag) {
    m_tag = std::move(tag);
    m_scene->Touch();
}

Node* Node::Parent() const {
    // Only the hidden root has no parent, so a parent without a parent is the hidden root and is
    // reported as null.
    return (m_parent && m_parent->m_parent) ? m_parent : nullptr;
}

void Node::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // Under an inactive parent this changes nothing yet; the new flag counts once the parent
    // becomes active.
    if (m_parent) RefreshActive(m_parent->m_activeInHierarchy);
}

void Node::RefreshActive(bool parentActive) {
    const bool now = parentActive && m_activeSelf;
    // Children depend on this node only through m_activeInHierarchy, so an unchanged value means
    // the whole subtree can be skipped.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    m_scene->Touch();
    // Callbacks may add components; index by position and re-read the size.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroyed) continue;
        if (now && !c->m_awoken) {
            // The first activation runs Awake, and RunAwake() enables the component itself. Later
            // changes only switch between enabled and disabled.
            m_scene->RunAwake(c);
        } else if (c->m_awoken && c->m_enabled) {
            m_scene->SetComponentActive(c, now);
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->RefreshActive(now);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    Node* target = parent ? parent : m_scene->m_root.get();
    if (target == m_parent) {
        SetAsLastSibling();
        return;
    }
    // Such a link would cut the subtree off in a cycle that owns itself. The hidden root is
    // refused here too, as the scene's nodes all hang below it.
    if (target == this || target->IsChildOf(this)) {
        log::Error("scene", "SetParent: a node cannot become a child of itself or its descendant: " + m_name);
        return;
    }
    m_scene->Touch();
    // The world pose has to be read before relinking, because it is derived from the current
    // parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == this; });
    // Ownership is taken out of the slot first, so erasing the slot does not delete the node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    m_parent = target;
    target->m_children.push_back(std::move(self));
    if (worldPositionStays) {
        // These setters convert through m_parent, which must already be the new parent. Without
        // worldPositionStays the local values stay and the node moves in the world.
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = target->LossyScale();
        // World scale 2 under a parent of scale 4 gives local scale 0.5. On an axis where the
        // parent's scale is almost zero, the world value is used as it is to avoid the division.
        auto safe = [](float a, float b) { return std::abs(b) > 1e-9f ? a / b : a; };
        m_localScale = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)};
    }
    // Destroy marks follow the new place: a node moved into a doomed subtree goes with it, and one
    // moved out is spared unless Destroy() was called on it.
    if (target->m_destroyPending) {
        MarkDestroyed();
    } else if (m_destroyPending) {
        UnmarkDestroyed();
    }
    // Done last because it may run component callbacks, which then see the finished move.
    RefreshActive(target->m_activeInHierarchy);
}

int Node::SiblingIndex() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    const int from = SiblingIndex();
    // The index is the final position, since the node is taken out before it is put back: in A B C
    // D, moving A to 2 gives B C A D.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == index) return;
    m_scene->Touch();
    std::unique_ptr<Node> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()) - 1);
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->m_name == name && !(child->m_destroyPending && !m_destroyPending)) return child.get();
    }
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "a//b" finds the same node as "a/b". A path with no names at
        // all ends at this node and gives null.
        if (!part.empty()) {
            node = node->FindChild(part);
            if (!node) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return node == this ? nullptr : const_cast<Node*>(node);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = m_parent; n; n = n->m_parent) {
        if (n == ancestor) return true;
    }
    return false;
}

bool Node::Precedes(const Node& other) const {
    auto depth = [](const Node* n) {
        int d = 0;
        for (; n->m_parent; n = n->m_parent) ++d;
        return d;
    };
    const Node* a = this;
    const Node* b = &other;
    int da = depth(a), db = depth(b);
    // Lift the deeper node until both are at the same depth, then climb together until they share
    // a parent; their sibling order there decides. A node does not precede itself.
    for (; da > db; --da) a = a->m_parent;
    for (; db > da; --db) b = b->m_parent;
    if (a == b) return depth(this) < depth(&other);  // one is the other's ancestor
    while (a->m_parent != b->m_parent) a = a->m_parent, b = b->m_parent;
    return a->SiblingIndex() < b->SiblingIndex();
}

// The world transform in one walk up the parents: each level applies its parent's pose with the
// same operations, in the same order, as asking the parent for its position, rotation and scale
// one by one, so the values are the same to the bit at a cost linear in the depth.
Node::Pose Node::WorldPose() const {
    if (!m_parent) return {m_localPosition, m_localRotation, m_localScale};
    const Pose p = m_parent->WorldPose();
    // Scale first, then rotate, then move: with a parent at x = 10, scale 2 and no rotation, a
    // local x of 1 ends at 10 + 1 * 2 = 12.
    return {p.position + p.rotation.Rotate(m_localPosition.Scaled(p.scale)), p.rotation * m_localRotation,
            p.scale.Scaled(m_localScale)};
}

Vec3 Node::Position() const {
    return WorldPose().position;
}

void Node::SetPosition(Vec3 world) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(world) : world;
}

Quat Node::Rotation() const {
    return m_parent ? m_parent->WorldPose().rotation * m_localRotation : m_localRotation;
}

void Node::SetRotation(Quat world) {
    m_localRotation = m_parent ? m_parent->WorldPose().rotation.Inverse() * world : world;
}

// Multiplies scales axis by axis and ignores rotation, so the skew from a rotated child under an
// unevenly scaled parent is not shown.
Vec3 Node::LossyScale() const {
    return m_parent ? m_parent->WorldPose().scale.Scaled(m_localScale) : m_localScale;
}

Vec3 Node::TransformPoint(Vec3 local) const {
    const Pose pose = WorldPose();
    return pose.position + pose.rotation.Rotate(local.Scaled(pose.scale));
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    const Pose pose = WorldPose();
    // Undoes TransformPoint() in reverse order: move, rotation, then scale. An axis with almost no
    // scale cannot be undone and gives 0.
    const Vec3 unrotated = pose.rotation.Inverse().Rotate(world - pose.position);
    const Vec3 s = pose.scale;
    auto safe = [](float a, float b) { return std::abs(b) > 1e-9f ? a / b : 0.0f; };
    return {safe(unrotated.x, s.x), safe(unrotated.y, s.y), safe(unrotated.z, s.z)};
}

void Node::LookAt(Vec3 worldTarget, Vec3 up) {
    const Vec3 dir = worldTarget - Position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is kept.
    if (dir.SquaredLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

void Node::Rotate(Vec3 eulerDegrees) {
    // Multiplying on the right turns about the node's own axes; on the left it would turn about
    // the parent's.
    m_localRotation = m_localRotation * Quat::Euler(eulerDegrees);
}

Component* Node::AddComponentByName(std::string_view typeName) {
    const ComponentType* type = Components().Find(typeName);
    if (!type) {
        log::Error("scene", "unknown component type: " + std::string(typeName));
        return nullptr;
    }
    std::unique_ptr<Component> component = type->create();
    Component* raw = component.get();
    // The type's `load` is not called here. Outside a batch, Awake runs inside this call on an
    // active node, so fields that Awake needs must be loaded with a batch open.
    Attach(std::move(component));
    return raw;
}

void Node::Attach(std::unique_ptr<Component> component) {
    // Set before Register(), which reads the node's active state and may run Awake at once.
    component->m_node = this;
    Component* raw = component.get();
    m_components.push_back(std::move(component));
    m_scene->Register(raw);
}

void Node::Destroy() {
    // The hidden root cannot be destroyed. A node already doomed through an ancestor is still
    // queued, so it goes even if it is moved out later.
    if (m_destroyQueued || !m_parent) return;
    m_destroyQueued = true;
    MarkDestroyed();
    m_scene->QueueDestroy(this);
}

void Node::MarkDestroyed() {
    m_scene->Touch();
    m_destroyPending = true;
    for (auto& child : m_children) child->MarkDestroyed();
}

void Node::UnmarkDestroyed() {
    if (m_destroyQueued) return;  // destroyed itself: it and its subtree still go
    m_scene->Touch();
    m_destroyPending = false;
    for (auto& child : m_children) child->UnmarkDestroyed();
}

}  // namespace engine
