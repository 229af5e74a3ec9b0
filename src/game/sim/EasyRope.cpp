/*
 * Takes a rope node from the pool, hangs it under one node and has its view follow another, until
 * Recycle gives it back.
 */
#include "game/sim/EasyRope.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "game/core/ObjectPool.h"
#include "game/sim/EasyRopeView.h"

EasyRope::EasyRope(engine::Node* parent, engine::Node* target, int ropeMapId) : mapId(ropeMapId) {
    rope = ObjectPool::Instance().Get("", "EasyRope", false);
    view = rope ? rope->GetComponent<EasyRopeView>() : nullptr;
    if (!view) {
        engine::log::Error("sim", "EasyRope: the pool entry EasyRope has no EasyRopeView");
        return;
    }
    rope->SetParent(parent, false);
    rope->SetLocalPosition({0, 2, 0});
    // Comes after the placing, because the view works out its heading from the rope's current
    // position.
    view->SetTarget(target, mapId);
}

void EasyRope::Recycle() {
    if (view) view->Recycle();
    if (rope) ObjectPool::Instance().Recycle(rope, true);
}
