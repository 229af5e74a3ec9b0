/*
 * Keeps a rope spanning from its pivot to a target that may move. Awake finds the nodes and
 * measures the template's length, SetTarget starts a short turn, and Update restretches and aims
 * the rope until Recycle makes it its own target.
 */
#include "game/sim/EasyRopeView.h"

#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "game/economy/MapMgr.h"

namespace {

constexpr float kMinLength = 1e-4f;

}  // namespace

void EasyRopeView::Awake() {
    rope = GetNode().FindChild("Rope");
    ropeView = rope ? rope->FindChild("rope") : nullptr;
    if (ropeView) ropeView->SetActive(false);
    target = GetNode().FindChild("Target");
    if (rope && target) {
        const float measured = (target->Position() - rope->Position()).Length();
        // A zero length would become the divisor in Update, so the default of 1 stays instead.
        if (measured > kMinLength) defaultDistance = measured;
    }
}

void EasyRopeView::TurnTowards(engine::Vec3 point, float seconds) {
    if (!rope) return;
    // A point at the pivot has no direction: the rope keeps its heading (its length is zero).
    if ((point - rope->Position()).Length() <= kMinLength) return;
    engine::Tweens().LookAt(rope, point, seconds).SetEase(engine::Ease::Linear);
}

void EasyRopeView::SetTarget(engine::Node* newTarget, int newMapId) {
    target = newTarget;
    mapId = newMapId;
    if (target) TurnTowards(target->Position(), TURN_TIME);
}

void EasyRopeView::Recycle() {
    target = rope;
    if (!rope) return;
    // Collapse now: the pooled rope stops updating, and a reused one starts from nothing.
    engine::Tweens().Kill(rope);
    distance = 0;
    scale = 0;
    engine::Vec3 s = rope->LocalScale();
    s.z = 0;
    rope->SetLocalScale(s);
}

void EasyRopeView::Update() {
    if (!rope || !target) return;
    const engine::Vec3 from = rope->Position();
    const engine::Vec3 to = target->Position();
    distance = (to - from).Length();
    // With a default distance of 2, a target 3 away gives a scale of 1.5.
    scale = distance / defaultDistance;
    m_stretch.Kill();
    m_stretch = engine::Tweens().ScaleZ(rope, scale, STRETCH_TIME);
    // Aiming at the pivot's own height keeps the rope level, while its length follows the full
    // distance.
    const engine::Vec3 level{to.x, from.y, to.z};
    if ((level - from).Length() > kMinLength) rope->LookAt(level);
    if (ropeView) ropeView->SetActive(mapId == MapMgr::Instance().CurrentMapId());
}
