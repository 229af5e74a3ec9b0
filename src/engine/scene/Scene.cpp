/*
 * Owns the node tree and drives its components through their callbacks. A new component goes from
 * Register() through RunAwake() and SetComponentActive() into m_pendingStart; StartPending() then
 * runs Start, and UpdateAll() runs Update in order of creation. Destroy requests are queued, and
 * FlushDestroyed() carries them out through TearDown() and DestroyNow(). m_components and
 * m_updaters are sorted by sequence number, and a removed component leaves a null entry until no
 * walk is running, so callbacks may add and remove components freely during a walk.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/log/Log.h"

namespace engine {

Scene::Scene() : m_root(new Node(*this, "<root>")) {
    // New nodes copy their parent's activity, so with an inactive root nothing in the scene would
    // wake.
    m_root->m_activeInHierarchy = true;
}

Scene::~Scene() {
    // Runs OnDisable and OnDestroy while the scene's lists still exist; plain member destruction
    // would skip these callbacks.
    Clear();
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    Node* target = parent ? parent : m_root.get();
    std::unique_ptr<Node> node(new Node(*this, std::move(name)));
    Node* raw = node.get();
    raw->m_parent = target;
    // Copied directly, without RefreshActive(), because a new node has no components or children
    // to notify.
    raw->m_activeInHierarchy = target->m_activeInHierarchy;
    target->m_children.push_back(std::move(node));
    Touch();
    return raw;
}

Node* Scene::Find(std::string_view path) const {
    return m_root->Find(path);
}

Node* Scene::FindWithTag(std::string_view tag) const {
    std::vector<const Node*> stack{m_root.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        // The hidden root is left out, so a search for an empty tag cannot return it.
        if (n != m_root.get() && n->m_activeInHierarchy && n->m_tag == tag) return const_cast<Node*>(n);
        // Pushed in reverse so that the first child is popped first, which makes the result the
        // first match in tree order.
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

// An exception is logged and goes no further, so the remaining components still get their turn.
// Callers set their state flags before the call, so a step that threw is not repeated.
void Scene::Call(Component* component, void (Component::*step)(), const char* stepName) {
    try {
        (component->*step)();
    } catch (const std::exception& e) {
        log::Error("scene", std::string(stepName) + " of " + typeid(*component).name() + " on " +
                                component->m_node->Name() + " threw: " + e.what());
    } catch (...) {
        log::Error("scene", std::string(stepName) + " on " + component->m_node->Name() + " threw");
    }
}

int Scene::UpdaterCount() const {
    return static_cast<int>(std::count_if(m_updaters.begin(), m_updaters.end(), [](const Entry& e) {
        return e.component && !e.component->m_emptyUpdate;
    }));
}

// Binary search for the first entry not below `sequence`: among 2, 5, 9 a search for 6 gives the
// entry of 9, so callers must check for a match. Empty entries keep their number, which keeps the
// list sorted.
std::vector<Scene::Entry>::iterator Scene::Locate(std::vector<Entry>& list, uint64_t sequence) {
    return std::lower_bound(list.begin(), list.end(), sequence,
                            [](const Entry& e, uint64_t s) { return e.sequence < s; });
}

void Scene::Enlist(Component* component) {
    if (component->m_emptyUpdate) return;
    auto at = Locate(m_updaters, component->m_sequence);
    if (at != m_updaters.end() && at->sequence == component->m_sequence) {
        at->component = component;  // back in its entry, still there from a walk
        return;
    }
    // With the walk at position 3, an insert at 1 or 3 pushes the running component to 4. If the
    // position did not follow, that component would be updated a second time.
    const size_t index = static_cast<size_t>(at - m_updaters.begin());
    m_updaters.insert(at, {component->m_sequence, component});
    // An entry put before the walk's position moves the position along with the entries.
    if (m_walkDepth > 0 && index <= m_updateCursor) ++m_updateCursor;
}

void Scene::Delist(Component* component) {
    auto at = Locate(m_updaters, component->m_sequence);
    // Not listed, or its entry was emptied before.
    if (at == m_updaters.end() || at->component != component) return;
    // A walk may be under way: leave the entry empty and remove it later.
    at->component = nullptr;
    m_hasHoles = true;
}

void Scene::Register(Component* component) {
    // Numbers only rise, so adding at the back keeps m_components sorted.
    component->m_sequence = m_nextSequence++;
    m_components.push_back({component->m_sequence, component});
    ++m_componentCount;
    Touch();
    component->Attached();
    // In a batch, Awake waits for EndBatch(). On an inactive node outside a batch nothing is
    // queued; RefreshActive() runs Awake when the node first becomes active.
    if (m_batchDepth > 0) {
        m_pendingAwake.push_back(component);
    } else if (component->m_node->m_activeInHierarchy) {
        RunAwake(component);
    }
}

void Scene::EndBatch() {
    // Only the end of the outermost batch wakes components.
    if (--m_batchDepth > 0) return;
    std::vector<Component*> pending;
    // Swapped out because an Awake may open a batch of its own and add to m_pendingAwake during
    // the loop.
    pending.swap(m_pendingAwake);
    for (Component* c : pending) {
        // An earlier Awake in this loop may have destroyed, woken or deactivated this component,
        // so its state is checked again.
        if (!c->m_destroyed && !c->m_awoken && c->m_node->m_activeInHierarchy) RunAwake(c);
    }
}

void Scene::RunAwake(Component* component) {
    // Set before the call: if Awake switches its own node off and on, RefreshActive() must not run
    // Awake again.
    component->m_awoken = true;
    Call(component, &Component::Awake, "Awake");
    // Awake may have destroyed or disabled the component or deactivated its node, in which case
    // OnEnable must not follow.
    if (!component->m_destroyed && component->m_enabled && component->m_node->m_activeInHierarchy) {
        SetComponentActive(component, true);
    }
}

void Scene::SetComponentActive(Component* component, bool active) {
    Touch();
    // m_enabledCalled pairs each OnDisable with an earlier OnEnable and makes repeated calls
    // harmless. It changes before the callback, so a nested call sees the new state.
    if (active && !component->m_enabledCalled) {
        component->m_enabledCalled = true;
        Enlist(component);
        // Switching off and on before Start can queue a component twice; StartPending() skips the
        // second entry through m_started.
        if (!component->m_started) m_pendingStart.push_back(component);
        Call(component, &Component::OnEnable, "OnEnable");
    } else if (!active && component->m_enabledCalled) {
        component->m_enabledCalled = false;
        Delist(component);
        Call(component, &Component::OnDisable, "OnDisable");
    }
}

void Scene::StartPending() {
    // Marks a walk, so Unload() defers its work and empty entries stay in place.
    ++m_walkDepth;
    // Start may add components (and so pending starts); loop until none are left.
    while (!m_pendingStart.empty()) {
        std::vector<Component*> pending;
        pending.swap(m_pendingStart);
        for (Component* c : pending) {
            // A component that is inactive now is dropped from the queue; SetComponentActive()
            // queues it again when it is next enabled.
            if (c->m_started || c->m_destroyed || !c->IsActiveAndEnabled()) continue;
            c->m_started = true;
            Call(c, &Component::Start, "Start");
        }
    }
    --m_walkDepth;
}

void Scene::UpdateAll() {
    // Components created during the walk wait for the next frame; ones that existed before it and
    // become active ahead of the walk's position join it.
    const uint64_t end = m_nextSequence;
    ++m_walkDepth;
    for (m_updateCursor = 0; m_updateCursor < m_updaters.size(); ++m_updateCursor) {
        // A copy, because Update may enlist components and make the vector reallocate.
        const Entry entry = m_updaters[m_updateCursor];
        // The list is sorted by sequence, so the entries after this one are new as well.
        if (entry.sequence >= end) break;
        Component* c = entry.component;
        if (!c || !c->m_started || c->m_destroyed || !c->m_enabled || !c->m_node->m_activeInHierarchy)
            continue;
        Call(c, &Component::Update, "Update");
        // The entry is only emptied, so the walk's position stays right; Enlist() will not take
        // the component back while the flag is set.
        if (c->m_emptyUpdate) Delist(c);
    }
    --m_walkDepth;
}

void Scene::QueueDestroy(Node* node) {
    // Node::Destroy() lets a node through only once, so it is queued at most once.
    m_pendingDestroy.push_back(node);
}

void Scene::FlushDestroyed() {
    // OnDisable and OnDestroy may destroy more nodes or components; repeat until both queues stay
    // empty.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        std::vector<Component*> components;
        components.swap(m_pendingComponentDestroy);
        for (Component* c : components) {
            if (c->m_node->m_destroyPending) continue;  // goes with its node below
            if (c->m_enabledCalled) {
                c->m_enabledCalled = false;
                Call(c, &Component::OnDisable, "OnDisable");
            }
            if (c->m_awoken) Call(c, &Component::OnDestroy, "OnDestroy");
            // Drops the scene's raw pointers before the erase below deletes the component.
            Forget(c);
            auto& list = c->m_node->m_components;
            list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }));
        }
        std::vector<Node*> nodes;
        nodes.swap(m_pendingDestroy);
        // Only the top of each destroyed subtree is removed; its descendants go with it.
        std::vector<Node*> tops;
        for (Node* n : nodes) {
            // A node whose parent is doomed too is deleted along with that parent, so tearing it
            // down separately would touch freed memory.
            if (!n->m_parent || !n->m_parent->m_destroyPending) tops.push_back(n);
        }
        TearDown(tops);
    }
    // Erasing shifts entries and would upset a running walk's position, so it waits until none is
    // running.
    if (m_hasHoles && m_walkDepth == 0) {
        auto empty = [](const Entry& e) { return e.component == nullptr; };
        std::erase_if(m_components, empty);
        std::erase_if(m_updaters, empty);
        m_hasHoles = false;
    }
}

namespace {

// Sibling indices from the hidden root down to the node: sorting by them gives tree order.
std::vector<int> TreePosition(const Node* node) {
    std::vector<int> path;
    // Parent() hides the root, so the path starts at the root node: the third child of the first
    // root node gives {0, 2}. Compared in order, {0} comes before {0, 2}, and that before {1}.
    for (const Node* n = node; n; n = n->Parent()) path.push_back(n->SiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

// Children before parents, children in their order: the order a subtree is torn down in.
void PostOrder(Node* node, std::vector<Node*>& out) {
    for (int i = 0; i < node->ChildCount(); ++i) PostOrder(node->Child(i), out);
    out.push_back(node);
}

struct DestroyedListeners {
    // Ids start at 1, so 0 is never a valid listener id.
    int nextId = 1;
    std::vector<std::pair<int, Scene::NodeDestroyedListener>> list;
};

DestroyedListeners& Listeners() {
    // Never destroyed: services remove their listener from static destructors.
    static auto* listeners = new DestroyedListeners;
    return *listeners;
}

}  // namespace

// Listeners are shared by all scenes. They run after the node's components have had OnDestroy,
// while the node itself still exists.
int Scene::AddNodeDestroyedListener(NodeDestroyedListener listener) {
    DestroyedListeners& all = Listeners();
    all.list.emplace_back(all.nextId, std::move(listener));
    return all.nextId++;
}

void Scene::RemoveNodeDestroyedListener(int id) {
    auto& list = Listeners().list;
    list.erase(
        std::remove_if(list.begin(), list.end(), [id](const auto& entry) { return entry.first == id; }),
        list.end());
}

// No node in `tops` may lie inside another's subtree, since it would be freed along with that one.
void Scene::TearDown(const std::vector<Node*>& tops) {
    std::vector<std::pair<std::vector<int>, Node*>> ordered;
    for (Node* n : tops) {
        if (std::none_of(ordered.begin(), ordered.end(), [n](const auto& e) { return e.second == n; }))
            ordered.emplace_back(TreePosition(n), n);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : ordered) DestroyNow(entry.second);
}

void Scene::DestroyNow(Node* node) {
    std::vector<Node*> subtree;
    // The order is fixed up front, so callbacks that change the tree do not disturb the two passes
    // below.
    PostOrder(node, subtree);
    // OnDisable runs across the whole subtree before the first OnDestroy, so no component sees
    // another destroyed while it is being disabled.
    for (Node* n : subtree) {
        n->m_destroyPending = true;
        n->m_destroyQueued = true;  // a Destroy() from a callback below has nothing left to queue
        for (auto& c : n->m_components) {
            if (c->m_enabledCalled) {
                c->m_enabledCalled = false;
                Call(c.get(), &Component::OnDisable, "OnDisable");
            }
        }
    }
    for (Node* n : subtree) {
        for (auto& c : n->m_components) {
            c->m_destroyed = true;
            if (c->m_awoken) Call(c.get(), &Component::OnDestroy, "OnDestroy");
            Forget(c.get());
        }
        // A copy: a listener may remove itself.
        const auto listeners = Listeners().list;
        for (const auto& [id, listener] : listeners) listener(*n);
    }
    auto& siblings = node->m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == node; });
    // Erasing the owning pointer frees the node with its subtree and components, so `node` is not
    // used after this.
    if (it != siblings.end()) siblings.erase(it);
    Touch();
}

void Scene::Forget(Component* component) {
    Touch();
    auto at = Locate(m_components, component->m_sequence);
    // Only a live entry is counted down, so a second call cannot lower the count twice.
    if (at != m_components.end() && at->component == component) {
        at->component = nullptr;
        m_hasHoles = true;
        --m_componentCount;
    }
    Delist(component);
    std::erase(m_cameras, component);
    auto drop = [component](std::vector<Component*>& list) {
        list.erase(std::remove(list.begin(), list.end(), component), list.end());
    };
    // These lists hold raw pointers, which would dangle once the component is freed.
    drop(m_pendingAwake);
    drop(m_pendingStart);
    drop(m_pendingComponentDestroy);
}

void Scene::Unload() {
    // Computed on each use, because FlushDestroyed() may free root nodes that an earlier list
    // still names. The keep flag is read on root nodes only.
    auto doomedRoots = [this] {
        std::vector<Node*> doomed;
        for (auto& child : m_root->m_children) {
            if (!child->m_keepOnLoad) doomed.push_back(child.get());
        }
        return doomed;
    };
    if (m_walkDepth > 0) {
        // Called from a component's Start or Update: the walk may still reach these nodes'
        // components (the caller's among them), so they go at the end of the frame.
        for (Node* n : doomedRoots()) n->Destroy();
        return;
    }
    // Finishes earlier requests first; the second flush handles what callbacks queue during the
    // teardown.
    FlushDestroyed();
    TearDown(doomedRoots());
    FlushDestroyed();
}

// Destroys kept root nodes too, last one first, and goes on until callbacks leave no new ones.
// Nodes are freed at once, so this must not be called from a component's Start or Update.
void Scene::Clear() {
    FlushDestroyed();
    while (!m_root->m_children.empty()) DestroyNow(m_root->m_children.back().get());
    // Callbacks during the teardown may have queued nodes that are freed by now, so the queue is
    // emptied without being read.
    m_pendingDestroy.clear();
    m_pendingComponentDestroy.clear();
    m_components.clear();
    m_updaters.clear();
    m_componentCount = 0;
    m_cameras.clear();
    m_hasHoles = false;
    Touch();
}

Scene& CurrentScene() {
    // Never destroyed at exit: components may reach singletons that are already gone by then.
    // The frame loop clears the scene before the program ends.
    static Scene* scene = new Scene;
    return *scene;
}

}  // namespace engine
