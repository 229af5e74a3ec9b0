/*
 * Shows one tutorial step at a time as a hand looping along a path, and saves which steps are
 * done. Init loads the saved flags and subscribes to the start and end messages; StartTutorial
 * records the step and lays its path, Update lays it again when the target moves, and EndTutorial
 * saves the step and hides the hand. isTutorial guards the sequence: while it is set, further
 * starts are dropped, and while it is clear, ends are. The end of the slide step schedules the
 * next step through the same message bus.
 */
#include "game/ui/TutorialProxy.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/pick/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/core/ToolMgr.h"

namespace {

constexpr engine::Vec3 kArrowPosition{10, 50, 0};
constexpr engine::Vec3 kDownRotation{0, 0, 180};
// World offsets of the pointing paths, in canvas world units.
constexpr engine::Vec3 kRowOffset{0.5f, 0.5f, 0};
// Scaled by UI_WORLD_UNIT in LayPath. The hand moves down and left from the button, then back.
constexpr engine::Vec3 kButtonOffset{-1, -1, 0};

constexpr TutorialType kAllTypes[] = {
    TutorialType::Slide, TutorialType::UpdateBottom, TutorialType::Map,        TutorialType::Ornaments,
    TutorialType::Touch, TutorialType::Work,         TutorialType::TouchPrison};

// A target that moved less than this (reference units) keeps the running pass.
constexpr float kFollowSlack = 0.5f;

// The row steps point down at their row.
bool PointsDown(TutorialType type) {
    return type == TutorialType::UpdateBottom || type == TutorialType::Work;
}

// The tag of the scene collider a scene step waits for; empty for the other steps.
std::string_view SceneTag(TutorialType type) {
    if (type == TutorialType::Touch) return "PoliceSpeedUp";
    if (type == TutorialType::TouchPrison) return "WorkSpeedUp";
    return {};
}

}  // namespace

// The key is built from the enumerator's name, so renaming one would lose the progress saved under
// the old name.
std::string TutorialProxy::SaveKey(TutorialType type) {
    return std::string(ISFIRST) + EnumName(type);
}

// The one place that ties a step to its flag; Init, IsFinished, StartTutorial and EndTutorial go
// through it. A new step needs a case here and an entry in kAllTypes, or its saved flag is not
// loaded.
bool* TutorialProxy::Flag(TutorialType type) {
    switch (type) {
        case TutorialType::Slide:
            return &isSlideTutorial;
        case TutorialType::UpdateBottom:
            return &isBottomTutorial;
        case TutorialType::Map:
            return &isMapTutorial;
        case TutorialType::Ornaments:
            return &isOrnamentsTutorial;
        case TutorialType::Touch:
            return &isTouchTutorial;
        case TutorialType::Work:
            return &isWorkTutorial;
        case TutorialType::TouchPrison:
            return &isTouchPrisonTutorial;
    }
    // Reached for a value outside the enumeration, for instance a bad cast; callers treat null as
    // no such step.
    return nullptr;
}

bool TutorialProxy::IsFinished(TutorialType type) const {
    // Flag is not const because it hands out a writable pointer; here the value is only read, so
    // the cast changes nothing.
    const bool* flag = const_cast<TutorialProxy*>(this)->Flag(type);
    return flag != nullptr && *flag;
}

void TutorialProxy::Init() {
    // Flag has a case for each entry of kAllTypes, so the result can be dereferenced without a
    // test.
    for (TutorialType type : kAllTypes) *Flag(type) = LocalSave::GetBool(SaveKey(type), false);
    // Init may run again to find the nodes anew; the guard keeps it from registering the callbacks
    // twice.
    if (!m_subscribed) {
        Send::RegisterMsg(SendType::TutorialStart,
                          BroadcastCallBack::Of<&TutorialProxy::OnTutorialStart>(this));
        Send::RegisterMsg(SendType::TutorialEnd, BroadcastCallBack::Of<&TutorialProxy::OnTutorialEnd>(this));
        m_subscribed = true;
    }
    rectFinger = GetNode().FindChild("Finger");
    imgArrow = nullptr;
    if (engine::Node* arrow = GetNode().FindChild("Image")) imgArrow = arrow->GetComponent<engine::Image>();
    if (rectFinger == nullptr) engine::log::Warning("ui", "TutorialProxy: no hand node Finger");
    if (imgArrow == nullptr) engine::log::Warning("ui", "TutorialProxy: no arrow image Image");
    ShowArrow(false);
    // The hand shows only while a step does.
    if (rectFinger != nullptr && !isTutorial) rectFinger->SetActive(false);
}

void TutorialProxy::Clear() {
    if (!m_subscribed) return;
    Send::UnregisterMsg(SendType::TutorialStart,
                        BroadcastCallBack::Of<&TutorialProxy::OnTutorialStart>(this));
    Send::UnregisterMsg(SendType::TutorialEnd, BroadcastCallBack::Of<&TutorialProxy::OnTutorialEnd>(this));
    m_subscribed = false;
}

void TutorialProxy::OnDestroyed() {
    Clear();
    // The path loops without end, so it has to be stopped before the hand's node goes away.
    m_fingerTween.Kill();
}

void TutorialProxy::OnTutorialStart(const Payload& objs) {
    // Position and target are optional in the message: a missing or differently typed entry
    // becomes the zero vector or null.
    const engine::Vec3 position = objs.Is<engine::Vec3>(1) ? objs.Get<engine::Vec3>(1) : engine::Vec3{};
    engine::Node* target = objs.Is<engine::Node*>(2) ? objs.Get<engine::Node*>(2) : nullptr;
    StartTutorial(objs.Get<TutorialType>(0), position, target);
}

// Takes the middle of the rectangle, which differs from the node's position when the pivot is not
// central. Without a rectangle the node's position serves.
engine::Vec3 TutorialProxy::ControlCentre(const engine::Node& control) {
    const auto* rect = control.GetComponent<engine::RectTransform>();
    if (rect == nullptr) return control.Position();
    const engine::Vec2 centre = rect->Rect().Center();
    return control.TransformPoint(engine::Vec3{centre.x, centre.y, 0});
}

// Finds what the hand should point at now. Scene steps give a point in this node's local units and
// control steps one in world units, matching the kind of path LayPath uses for them. False leaves
// `point` unset.
bool TutorialProxy::TargetPoint(engine::Vec3& point) const {
    if (!isTutorial) return false;
    if (const std::string_view tag = SceneTag(m_showing); !tag.empty()) {
        const auto* rect = GetNode().GetComponent<engine::RectTransform>();
        const engine::Camera* camera = engine::Camera::Main();
        // Before the first layout pass the rectangle has no usable size, so converting a screen
        // point would give a wrong place; Update tries again later.
        if (rect == nullptr || rect->LayoutPass() == 0 || camera == nullptr) return false;
        for (const engine::BoxCollider* collider : engine::BoxCollider::Participating()) {
            const engine::Node& node = collider->GetNode();
            // The first active collider with the tag wins; others with the same tag are not
            // considered.
            if (!node.CompareTag(tag) || !node.ActiveInHierarchy()) continue;
            // The centre goes from collider space to world, to screen pixels, then to this
            // rectangle's local units, where the hand's local path is laid.
            const engine::Vec3 screen =
                camera->WorldToScreen(node.TransformPoint(collider->Center()), engine::UI().ScreenSize());
            const engine::Vec2 local = rect->ScreenToLocal(engine::Vec2{screen.x, screen.y});
            point = engine::Vec3{local.x, local.y, 0};
            return true;
        }
        return false;
    }
    // A target that is destroyed or hidden yields no point, so the hand keeps its last path until
    // the target is visible again.
    if (m_target == nullptr || m_target->IsDestroyed() || !m_target->ActiveInHierarchy()) return false;
    point = ControlCentre(*m_target);
    return true;
}

void TutorialProxy::Update() {
    if (!isTutorial || rectFinger == nullptr) return;
    engine::Vec3 point;
    if (!TargetPoint(point)) return;
    const engine::Vec3 moved = point - m_centre;
    // Both axes must stay within the slack. After centring on x 100, a target at 100.3 keeps the
    // path, while 100.6 lays it again. Without this the loop would restart at each update and the
    // hand would never get past its start. A path not yet centred is always laid again.
    if (m_centred && std::abs(moved.x) < kFollowSlack && std::abs(moved.y) < kFollowSlack) return;
    LayPath(&point);
}

void TutorialProxy::OnTutorialEnd(const Payload& objs) {
    EndTutorial(objs.Get<TutorialType>(0));
}

void TutorialProxy::StartTutorial(TutorialType type, engine::Vec3 position, engine::Node* target) {
    bool* flag = Flag(type);
    // A start for a finished step, or during another step, is dropped and not queued; the sender
    // has to send it again.
    if (flag == nullptr || *flag || isTutorial) return;
    isTutorial = true;
    m_showing = type;
    m_position = position;
    m_target = target;
    engine::log::Info("ui", "tutorial step " + std::string(EnumName(type)) + " shown");
    if (rectFinger == nullptr) return;  // nothing to show; the step still counts as showing
    rectFinger->SetActive(true);
    // Set for both cases, so an earlier step's rotation does not carry over.
    rectFinger->SetLocalEulerAngles(PointsDown(type) ? kDownRotation : engine::Vec3{});
    if (type == TutorialType::Slide) {
        ShowArrow(true);
        if (imgArrow != nullptr) imgArrow->GetNode().SetLocalPosition(kArrowPosition);
    }
    engine::Vec3 point;
    // If the target cannot be found yet, the path is laid at its default place and Update moves it
    // once the target appears.
    const bool follows = TargetPoint(point);
    LayPath(follows ? &point : nullptr);
}

void TutorialProxy::LayPath(const engine::Vec3* centre) {
    const engine::Vec3 position = m_position;
    std::vector<engine::Vec3> path;
    bool local = true;
    switch (m_showing) {
        case TutorialType::Slide:
            path.assign(SlideVector.begin(), SlideVector.end());
            break;
        case TutorialType::Touch:
            path.assign(TouchVector.begin(), TouchVector.end());
            break;
        case TutorialType::TouchPrison:
            path.assign(TouchPrisonVector.begin(), TouchPrisonVector.end());
            break;
        case TutorialType::UpdateBottom:
        case TutorialType::Work:
            // The path returns to its first point, so the endless restart shows no jump.
            path = {position, position + kRowOffset * UI_WORLD_UNIT, position};
            local = false;
            break;
        case TutorialType::Map:
        case TutorialType::Ornaments:
            path = {position, position + kButtonOffset * UI_WORLD_UNIT, position};
            local = false;
            break;
    }
    // The pass swings about the middle of its first stroke: that middle goes onto the target.
    m_centred = centre != nullptr;
    if (m_centred) {
        m_centre = *centre;
        // With a first stroke from (0, 0) to (0, 100), the middle is (0, 50). A target at (200,
        // 80) gives a shift of (200, 30), so the stroke runs from (200, 30) to (200, 130). The
        // whole path moves together and keeps its shape.
        const engine::Vec3 shift = *centre - (path[0] + path[1]) * 0.5f;
        for (engine::Vec3& point : path) point = point + shift;
    }
    // A hand paused by the previous step's end, or laid for an earlier target, is replaced.
    m_fingerTween.Kill();
    if (local) {
        // The hand is placed on the first point before the tween starts, so it does not travel
        // there from where the last step left it.
        rectFinger->SetLocalPosition(path.front());
        m_fingerTween = engine::Tweens().LocalPath(rectFinger, path, PASS_TIME);
    } else {
        rectFinger->SetPosition(path.front());
        m_fingerTween = engine::Tweens().Path(rectFinger, path, PASS_TIME);
    }
    m_fingerTween.SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Restart);
}

void TutorialProxy::EndTutorial(TutorialType type) {
    bool* flag = Flag(type);
    // An end that arrives while no step shows is ignored and does not mark the step as done, so
    // the step can still be shown later.
    if (flag == nullptr || *flag || !isTutorial) return;
    *flag = true;
    // Saved under the ended type, not the showing one, with the same key that Init reads.
    LocalSave::SetBool(SaveKey(type), true);
    engine::log::Info("ui", "tutorial step " + std::string(EnumName(type)) + " done");
    // Pausing is enough here because the hand is hidden; LayPath kills the tween before making
    // another.
    m_fingerTween.Pause();
    // The showing step may be another one than the ended type: its look goes with the hand, so
    // the slide arrow never outlives the hand and the next step starts upright.
    if (rectFinger != nullptr) {
        rectFinger->SetLocalEulerAngles(engine::Vec3{});
        rectFinger->SetActive(false);
    }
    ShowArrow(false);
    // Opens the way for the next start. The target is dropped with it, so no pointer to a node is
    // kept between steps.
    isTutorial = false;
    m_target = nullptr;
    m_centred = false;
    if (type == TutorialType::Slide) {
        ToolMgr::Instance().DelayCallBack(
            [] {
                // The delayed call captures nothing, so it does not depend on this object still
                // existing. The message carries no node, since this step finds its target by tag,
                // and it passes the same guards as any other start.
                Send::SendMsg(SendType::TutorialStart,
                              Payload{TutorialType::TouchPrison, engine::Vec3{0, 0, 0}});
            },
            TOUCH_PRISON_DELAY);
    }
}

void TutorialProxy::ShowArrow(bool show) {
    if (imgArrow != nullptr) imgArrow->SetEnabled(show);
}

void RegisterTutorialProxy() {
    // Registered under kTypeName, the name by which the component can then be looked up and
    // created.
    engine::Components().Register<TutorialProxy>(std::string(TutorialProxy::kTypeName));
}
