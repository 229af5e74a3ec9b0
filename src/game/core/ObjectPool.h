#pragma once
// Reusable scene nodes: objects made often (moving nodes, figures, floating texts) are parked here
// instead of destroyed and handed out again by Get. A node made by Get is named after its template
// + "(Clone)"; Recycle parks a node under its current name, so a recycled node returns to the list
// Get draws from (oldest parked first). Parked nodes hang inactive under the root node "Pool".
// A node that is destroyed anyway leaves the pool with it (a small watch component tells the pool).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "game/core/Singleton.h"

namespace engine {
class Node;
class NodeTemplate;
struct Sprite;
}  // namespace engine

class ObjectPool : public Singleton<ObjectPool> {
  public:
    static constexpr std::string_view POOL_NODE_NAME = "Pool";

    // Parked nodes by pool name, oldest first.
    std::map<std::string, std::vector<engine::Node*>, std::less<>> poolDic;
    // Templates loaded by Get, by template name.
    std::map<std::string, std::shared_ptr<const engine::NodeTemplate>, std::less<>> goDic;

    // Creates the parking node "Pool" (once; again if it was destroyed).
    void Init();

    // A node of template `name` (loaded from path + "/" + name, or name alone when path is empty)
    // under parentTrans (a root node when null): a parked one if any, else a new copy. With isReset
    // its local position and rotation are zeroed; it is active. Null when the template is missing.
    engine::Node* Get(std::string_view path, std::string_view name, engine::Node* parentTrans, bool isReset);
    // The same under the "Pool" node.
    engine::Node* Get(std::string_view path, std::string_view name, bool isReset);
    // The same under parentTrans, then placed at the world position pos.
    engine::Node* Get(std::string_view path, std::string_view name, engine::Vec3 pos,
                      engine::Node* parentTrans, bool isReset);

    // Parks the node under its current name: inactive, and moved under "Pool" when isResetParent.
    // Null is returned unchanged; a node already parked is not parked twice.
    engine::Node* Recycle(engine::Node* node, bool isResetParent);

    // The "Pool" node (made when missing).
    engine::Node* GetTrans();
    // Forgets every parked node and template; the nodes themselves stay in the scene.
    void Clear();

    // Sprites by path + sprite name (no separator), loaded with LocalAssetMgr::Load_UISprite on
    // first use; a failed load is kept as null and not tried again.
    inline static std::map<std::string, const engine::Sprite*, std::less<>> sptDic;
    static const engine::Sprite* GetSprite(std::string_view path, std::string_view spriteName);

    // How many nodes are parked under a pool name.
    int ParkedCount(std::string_view poolName) const;

  private:
    friend class Singleton<ObjectPool>;
    friend class PooledNodeWatch;
    ObjectPool() = default;
    void Forget(engine::Node* node);

    engine::Node* poolTrans = nullptr;
};

// On every node the pool has handed out or parked: tells the pool when the node is destroyed, and
// remembers whether it is parked now.
class PooledNodeWatch : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "PooledNodeWatch";
    bool parked = false;
    bool isPoolRoot = false;  // the "Pool" node itself

    // A destructor rather than OnDestroy: parked nodes are inactive, and a component that never
    // became active gets no OnDestroy.
    ~PooledNodeWatch() override;
};
