#pragma once
// One rope of an arrest chain: a node from the pool entry "EasyRope" hung under the thief's moving
// node at the height of its hands, pointing at the node ahead (the officer or the thief caught
// before). Recycle collapses it and gives the node back to the pool.

namespace engine {
class Node;
}
class EasyRopeView;

class EasyRope {
  public:
    engine::Node* rope = nullptr;
    EasyRopeView* view = nullptr;
    int mapId = 0;

    EasyRope(engine::Node* parent, engine::Node* target, int mapId);
    void Recycle();
};
