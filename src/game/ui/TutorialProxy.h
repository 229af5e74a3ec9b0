#pragma once
// The pointing hand that teaches seven gestures, each once per installation. Other parts of the
// game raise a step with TutorialStart [TutorialType, world position] when its moment has come
// and end it with TutorialEnd [TutorialType] when the player did the gesture. At most one step
// shows at a time (a request while one shows is dropped, not queued); a finished step is kept
// under "FirstTutorial" + the step's name and never shows again. An end is accepted while any
// step shows: the showing hand goes, and only the ended type is marked finished.
//
// The component sits on the main window's node "Finger"; its child "Finger" is the hand and its
// child "Image" the slide arrow. The main window calls Init when it is built, Clear when it goes.
// Local paths are offsets in the hand's parent space (reference units, y up); world paths follow
// the sender's node position, their offsets given in canvas world units (UI_WORLD_UNIT each).
//
// Where the hand points: the fingertip is the hand's pivot. The two scene steps centre their path
// on the screen projection of the speed-up collider of the city on screen (PoliceSpeedUp for Touch,
// WorkSpeedUp for TouchPrison), and a step raised with a control (a third payload value, the
// control's node) centres its path on the middle of that control's rectangle, so the fingertip
// stays over what the step waits for. The hand follows its target every frame: a camera move, or a
// panel row that is laid out or moves after the step was raised, takes the hand along.

#include <array>
#include <string>
#include <string_view>

#include "engine/math/Vec.h"
#include "engine/tween/Tween.h"
#include "game/core/Payload.h"
#include "game/core/SingletonMonoBehavior.h"
#include "game/sim/TutorialType.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

class TutorialProxy : public SingletonMonoBehavior<TutorialProxy> {
  public:
    static constexpr std::string_view kTypeName = "TutorialProxy";
    // Prefix of the finished-step keys: "FirstTutorial" + the TutorialType's name.
    static constexpr std::string_view ISFIRST = "FirstTutorial";
    // Reference units per canvas world unit, for the offsets of the world-space paths (the
    // sender's position is already a world position of the UI).
    static constexpr float UI_WORLD_UNIT = 100.0f;
    // Seconds of one pass along a path.
    static constexpr float PASS_TIME = 1.0f;
    // Seconds from the end of Slide to the start of TouchPrison.
    static constexpr float TOUCH_PRISON_DELAY = 1.0f;

    bool isTutorial = false;  // a step is showing
    bool isSlideTutorial = false;
    bool isBottomTutorial = false;
    bool isMapTutorial = false;
    bool isOrnamentsTutorial = false;
    bool isTouchTutorial = false;
    bool isWorkTutorial = false;
    bool isTouchPrisonTutorial = false;

    engine::Node* rectFinger = nullptr;  // child "Finger": the hand, hidden while no step shows
    engine::Image* imgArrow = nullptr;   // child "Image": the slide arrow, disabled when built

    std::array<engine::Vec3, 2> SlideVector{engine::Vec3{-61, -125, 0}, engine::Vec3{-61, 125, 0}};
    std::array<engine::Vec3, 3> TouchVector{engine::Vec3{0, -150, 0}, engine::Vec3{-50, -200, 0},
                                            engine::Vec3{0, -150, 0}};
    std::array<engine::Vec3, 3> TouchPrisonVector{engine::Vec3{70, 220, 0}, engine::Vec3{120, 270, 0},
                                                  engine::Vec3{70, 220, 0}};

    // Reads the seven finished flags, subscribes to TutorialStart and TutorialEnd, binds the hand
    // and the arrow and hides both. Again after Clear is allowed.
    void Init();
    // Unsubscribes both events.
    void Clear();

    // `target`: the control the step waits for (null: follow `position`, or the scene collider).
    // It must live as long as the hand (the main window's own controls do).
    void StartTutorial(TutorialType type, engine::Vec3 position, engine::Node* target = nullptr);
    void EndTutorial(TutorialType type);

    // Whether the step of `type` is finished (its flag field).
    bool IsFinished(TutorialType type) const;
    // The key-value store key of a step: "FirstTutorial" + its name.
    static std::string SaveKey(TutorialType type);
    // The running hand animation (inactive while no step shows).
    const engine::Tween& FingerTween() const { return m_fingerTween; }
    // The step showing (meaningful while isTutorial).
    TutorialType ShowingType() const { return m_showing; }
    // The point the showing step's path is centred on: a world position of the UI for the control
    // steps, a local position of the hand's parent for the scene steps; false when the step has no
    // target to follow (then its path stays where it was laid).
    bool TargetPoint(engine::Vec3& point) const;
    // The world position of the middle of a UI node's rectangle, from the last layout.
    static engine::Vec3 ControlCentre(const engine::Node& control);

  protected:
    void OnDestroyed() override;
    void Update() override;

  private:
    void OnTutorialStart(const Payload& objs);
    void OnTutorialEnd(const Payload& objs);
    bool* Flag(TutorialType type);
    void ShowArrow(bool show);
    // Lays the showing step's path and starts its loop; `centre` moves the path's middle there.
    void LayPath(const engine::Vec3* centre);

    engine::Tween m_fingerTween;
    TutorialType m_showing = TutorialType::Touch;
    engine::Vec3 m_position;           // the position the showing step was raised with
    engine::Node* m_target = nullptr;  // the control the showing step waits for, if any
    engine::Vec3 m_centre;             // where the laid path is centred
    bool m_centred = false;            // the laid path follows m_centre
    bool m_subscribed = false;
};

// Registers TutorialProxy for node templates (the main window's "Finger" node carries it; the
// template "ui/templates/TutorialFinger" is that node). Call with the other UI registrations.
void RegisterTutorialProxy();
