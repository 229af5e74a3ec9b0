/*
 * Computes two camera positions in Awake and afterwards tweens the node between them. Three
 * broadcast messages and the drag gesture polled in Update all end in MoveTo, which is given one
 * of the two. Drag tells where the camera stands by comparing the node's position exactly with the
 * stored pair, so a change to either position must move the node as well. The message
 * subscriptions last from Awake to OnDestroy.
 */
#include "game/sim/CameraFollowProxy.h"

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "game/core/Send.h"
#include "game/economy/BaseData.h"
#include "game/economy/BuffType.h"
#include "game/economy/DataType.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentType.h"
#include "game/sim/TutorialType.h"
#include "game/window/WindowMgr.h"

CameraFollowProxy::Viewpoints CameraFollowProxy::ForAspect(float a) {
    // A 9:16 screen (0.5625) matches this row. Values on a bound or in a gap, such as 0.5 or 0.65,
    // match no row and take the fallback below, which holds the same numbers as this one.
    if (a > 0.5f && a < 0.6f) return {{0.1699982f, 64.87f, -62.64f}, {0.4f, 64.87f, -166.71f}, 50};
    if (a > 0.4f && a < 0.5f) return {{-0.3f, 175.8f, -169.69f}, {-0.3f, 175.8f, -260.4f}, 60};
    if (a > 0.7f && a < 0.8f) return {{0.1699982f, 70.8f, -57.9f}, {0.1699982f, 70.8f, -165.88f}, 43};
    return {{0.1699982f, 64.87f, -62.64f}, {0.4f, 64.87f, -166.71f}, 50};
}

engine::Vec3 CameraFollowProxy::Framed(const engine::Camera& camera, float aspect, engine::Vec3 position,
                                       engine::Vec2 frame) {
    // A view of 1000 pixels' height at the screen's aspect: the world step of the shift on screen.
    const engine::Vec2 view{1000 * aspect, 1000};
    const engine::Vec3 centre{view.x / 2, view.y / 2, 0};
    const engine::Vec3 shifted = centre + engine::Vec3{frame.x * view.x, frame.y * view.y, 0};
    // At aspect 0.5625 the view is 562.5 by 1000, so a frame of {0, 0.18} shifts the point 180
    // pixels up. Both points go through the same camera, so its current position cancels out and
    // only the world step remains.
    const engine::Vec3 step = camera.ScreenToWorld(shifted, view) - camera.ScreenToWorld(centre, view);
    // Content moves one way on screen when the camera moves the other.
    return position - step;
}

void CameraFollowProxy::Awake() {
    camera = GetNode().GetComponent<engine::Camera>();
    float aspect = camera ? camera->Aspect() : 0.5625f;
    if (engine::GetRenderer().Ready() && engine::GetRenderer().Height() > 0)
        aspect = static_cast<float>(engine::GetRenderer().Width()) / engine::GetRenderer().Height();
    const Viewpoints view = ForAspect(aspect);
    camera1Pos = view.camera1Pos;
    camera2Pos = view.camera2Pos;
    if (camera) {
        // Must come before Framed: the world step of a screen shift depends on the orthographic
        // size in force.
        camera->SetOrthographicSize(view.orthographicSize);
        camera1Pos = Framed(*camera, aspect, view.camera1Pos, VIEW1_FRAME);
        camera2Pos = Framed(*camera, aspect, view.camera2Pos, VIEW2_FRAME);
    }
    // A move still running on this node would pull it away from the viewpoint set next.
    engine::Tweens().Kill(NodePtr());
    GetNode().SetPosition(camera1Pos);
    if (!m_subscribed) {
        m_subscribed = true;
        Send::RegisterMsg(SendType::BuffStart,
                          BroadcastCallBack::Of<&CameraFollowProxy::OnExpBuffStart>(this));
        Send::RegisterMsg(SendType::UnlockNewOrnament,
                          BroadcastCallBack::Of<&CameraFollowProxy::OnUnlockNewOrnament>(this));
        Send::RegisterMsg(SendType::DataChange,
                          BroadcastCallBack::Of<&CameraFollowProxy::OnDataChange>(this));
    }
}

void CameraFollowProxy::OnDestroy() {
    if (!m_subscribed) return;
    m_subscribed = false;
    Send::UnregisterMsg(SendType::BuffStart, BroadcastCallBack::Of<&CameraFollowProxy::OnExpBuffStart>(this));
    Send::UnregisterMsg(SendType::UnlockNewOrnament,
                        BroadcastCallBack::Of<&CameraFollowProxy::OnUnlockNewOrnament>(this));
    Send::UnregisterMsg(SendType::DataChange, BroadcastCallBack::Of<&CameraFollowProxy::OnDataChange>(this));
}

void CameraFollowProxy::MoveTo(engine::Vec3 position) {
    engine::Tweens().Move(NodePtr(), position, MOVE_TIME);
}

void CameraFollowProxy::OnExpBuffStart(const Payload& objs) {
    if (objs.Get<BuffType>(0) == BuffType::ADExp) MoveTo(camera2Pos);
}

void CameraFollowProxy::OnUnlockNewOrnament(const Payload& objs) {
    MoveTo(objs.Get<OrnamentType>(1) == OrnamentType::PoliceStation ? camera1Pos : camera2Pos);
    WindowMgr::Instance().CloseWindow<OrnamentUpgradeWindow>();
}

void CameraFollowProxy::OnDataChange(const Payload& objs) {
    const BaseData* record = objs.Get<BaseData*>(0);
    // Upgrades in a city that is not on screen leave the camera where it is.
    if (record && record->dataType() == DataType::Work &&
        objs.Get<int>(1) == MapMgr::Instance().CurrentMapId())
        MoveTo(camera2Pos);
}

void CameraFollowProxy::Drag(bool pressed, bool held, engine::Vec2 position) {
    if (pressed) start = position;
    if (!held) return;
    end = position;
    offset = end - start;
    const bool down = offset.y < -DRAG_PIXELS;
    const bool up = offset.y > DRAG_PIXELS;
    // Exactly 10 pixels does not count: a drag from y 300 to 290 does nothing, one to 289 counts
    // as down.
    if (!down && !up) return;
    const engine::Vec3 at = GetNode().Position();
    // A move cut short leaves the camera between the viewpoints, where it stands at neither: once
    // nothing moves it, a drag takes it to the viewpoint the drag points at.
    const bool between = at != camera1Pos && at != camera2Pos && !engine::Tweens().IsTweening(NodePtr());
    // While a move is under way the node is at neither viewpoint and is tweening, so a finger
    // still held down does not restart it.
    if (down && (at == camera2Pos || between)) {
        MoveTo(camera1Pos);
    } else if (up && (at == camera1Pos || between)) {
        MoveTo(camera2Pos);
        Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::Slide});
    }
}

void CameraFollowProxy::Update() {
    const engine::Input& input = engine::GetInput();
    bool pressed = false;
    engine::Vec2 pressedAt;
    for (const engine::PointerEvent& event : input.PointerEvents()) {
        if (event.type == engine::PointerEvent::Type::Down) {
            pressed = true;
            // The event's own position is used, since the pointer may have moved on within the
            // same frame. With several presses in one frame the last one counts.
            pressedAt = event.position;
        }
    }
    // The press goes first, so the call after it measures from the new start and not from the
    // previous drag's.
    if (pressed) Drag(true, false, pressedAt);
    Drag(false, input.PointerHeld(), input.PointerPosition());
}
