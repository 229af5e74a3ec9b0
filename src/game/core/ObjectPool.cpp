/*
 * Hands out scene nodes by template name and takes them back for reuse. Get first looks for a
 * parked node in poolDic and otherwise instantiates a template, which it keeps in goDic. Recycle
 * files a node under its current name, so reuse depends on Get having named it "<name>(Clone)".
 * The PooledNodeWatch component ties the two together: its flag prevents double parking, and its
 * destructor makes the pool drop its pointers to a node that is going away.
 */
#include "game/core/ObjectPool.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/core/LocalAssetMgr.h"

namespace {

// Adds the watch on demand, because Recycle also accepts nodes that Get did not make.
PooledNodeWatch& WatchOf(engine::Node& node) {
    if (PooledNodeWatch* watch = node.GetComponent<PooledNodeWatch>()) return *watch;
    return *node.AddComponent<PooledNodeWatch>();
}

}  // namespace

void ObjectPool::Init() {
    GetTrans();
}

engine::Node* ObjectPool::GetTrans() {
    if (!poolTrans) {
        poolTrans = engine::CurrentScene().CreateNode(std::string(POOL_NODE_NAME));
        // With this flag the watch's destructor resets poolTrans, so the next GetTrans creates a
        // new node instead of returning a dead pointer.
        WatchOf(*poolTrans).isPoolRoot = true;
    }
    return poolTrans;
}

namespace {

// "<name>(Clone)", built on the stack for the usual short template names so that taking a parked
// node allocates nothing.
class PoolName {
  public:
    // With the 7-character suffix, names of up to 89 characters fit the 96-byte buffer; longer
    // ones go to m_long. The view points into this object and is valid only while it lives.
    explicit PoolName(std::string_view name) {
        constexpr std::string_view suffix = "(Clone)";
        if (name.size() + suffix.size() <= sizeof(m_buffer)) {
            name.copy(m_buffer, name.size());
            suffix.copy(m_buffer + name.size(), suffix.size());
            m_view = std::string_view(m_buffer, name.size() + suffix.size());
        } else {
            m_long = std::string(name) + std::string(suffix);
            m_view = m_long;
        }
    }
    std::string_view View() const { return m_view; }

  private:
    char m_buffer[96];
    std::string m_long;
    std::string_view m_view;
};

}  // namespace

engine::Node* ObjectPool::Get(std::string_view path, std::string_view name, engine::Node* parentTrans,
                              bool isReset) {
    const PoolName pooled(name);
    const std::string_view poolName = pooled.View();
    engine::Node* node = nullptr;
    if (auto it = poolDic.find(poolName); it != poolDic.end()) {
        // Oldest parked first. Lists are short, and erasing from a vector never allocates. A parked
        // node destroyed this frame (itself or with its parent) is dropped, not handed out: it
        // would vanish at the end of the frame under its new owner.
        std::vector<engine::Node*>& parked = it->second;
        while (!node && !parked.empty()) {
            engine::Node* candidate = parked.front();
            parked.erase(parked.begin());
            // Cleared before the destroyed check: the node has left the list either way, so its
            // watch need not call Forget later.
            WatchOf(*candidate).parked = false;
            if (!candidate->IsDestroyed()) node = candidate;
        }
        if (node) node->SetParent(parentTrans, false);
    }
    if (!node) {
        // Also reached when all the parked nodes had been destroyed. The key is the name alone, so
        // path matters only for the first load of a name.
        auto templateIt = goDic.find(name);
        if (templateIt == goDic.end()) {
            const std::string fullName =
                path.empty() ? std::string(name) : std::string(path) + "/" + std::string(name);
            std::shared_ptr<const engine::NodeTemplate> loaded =
                LocalAssetMgr::Instance().Load_Template(fullName);
            // A failed load is not stored, so the next Get tries again.
            if (!loaded) return nullptr;
            templateIt = goDic.emplace(std::string(name), std::move(loaded)).first;
        }
        node = engine::Instantiate(*templateIt->second, parentTrans);
        WatchOf(*node);
    }
    // Recycle uses the node's name as the list key, so a new copy or a renamed node must get the
    // pool name here. Comparing first avoids building a string when it already matches.
    if (node->Name() != poolName) node->SetName(std::string(poolName));
    if (isReset) {
        // Relative to the new parent, which has been set by now.
        node->SetLocalPosition({});
        node->SetLocalRotation({});
    }
    node->SetActive(true);
    return node;
}

engine::Node* ObjectPool::Get(std::string_view path, std::string_view name, bool isReset) {
    return Get(path, name, GetTrans(), isReset);
}

engine::Node* ObjectPool::Get(std::string_view path, std::string_view name, engine::Vec3 pos,
                              engine::Node* parentTrans, bool isReset) {
    engine::Node* node = Get(path, name, parentTrans, isReset);
    // Set after parenting and reset, so the world position replaces the zeroed local one.
    if (node) node->SetPosition(pos);
    return node;
}

engine::Node* ObjectPool::Recycle(engine::Node* node, bool isResetParent) {
    if (!node) return node;
    PooledNodeWatch& watch = WatchOf(*node);
    // A node that is already parked or destroyed is not listed, but it is still deactivated below.
    if (!watch.parked && !node->IsDestroyed()) {
        watch.parked = true;
        poolDic[node->Name()].push_back(node);
    }
    // Without this the node stays under its present parent; if that parent is destroyed, the
    // node's watch takes it off the list.
    if (isResetParent) node->SetParent(GetTrans());
    node->SetActive(false);
    return node;
}

void ObjectPool::Clear() {
    for (auto& [name, nodes] : poolDic) {
        // The flags must be cleared along with the lists, or Recycle would take these nodes for
        // parked and never list them again.
        for (engine::Node* node : nodes) WatchOf(*node).parked = false;
    }
    poolDic.clear();
    goDic.clear();
}

const engine::Sprite* ObjectPool::GetSprite(std::string_view path, std::string_view spriteName) {
    std::string key = std::string(path) + std::string(spriteName);
    if (auto it = sptDic.find(key); it != sptDic.end()) return it->second;
    const engine::Sprite* sprite = LocalAssetMgr::Instance().Load_UISprite(path, spriteName);
    sptDic.emplace(std::move(key), sprite);
    return sprite;
}

int ObjectPool::ParkedCount(std::string_view poolName) const {
    auto it = poolDic.find(poolName);
    return it == poolDic.end() ? 0 : static_cast<int>(it->second.size());
}

// Searches all the lists rather than the one under the node's name, which may have changed since
// it was parked.
void ObjectPool::Forget(engine::Node* node) {
    if (node == poolTrans) poolTrans = nullptr;
    for (auto& [name, nodes] : poolDic) {
        nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
    }
}

PooledNodeWatch::~PooledNodeWatch() {
    // Nodes in use are in no list, so their destruction skips the search.
    if (parked || isPoolRoot) ObjectPool::Instance().Forget(NodePtr());
}
