#pragma once
// The scene camera's two viewpoints: the streets with the police station (camera1Pos) and the
// prison (camera2Pos), chosen with the orthographic size by the screen's aspect (width / height)
// when the camera is created. A vertical drag of more than 10 pixels moves between them in 0.6 s
// (up: to the prison, ending the slide tutorial; down: back), but only from a viewpoint the camera
// has fully reached (a camera left between the two by a move cut short goes where the drag points).
// Boosting experience, unlocking an upgrade item or upgrading the work record of
// the city on screen also moves the camera to where the change shows. Screen positions are pixels
// with the origin at the bottom left, y up.
//
// Framing: the main window's top bar, its right-hand buttons and its bottom panel (up to three
// rows, about 30% of the height) cover the screen's edges, so each viewpoint of the aspect table is
// shifted in the view's own plane until what it shows sits in the part of the screen they leave
// free: the streets' view lifts the police station above the bottom panel, the prison's view
// centres the prison between the top bar and the panel and keeps its exit gate left of the buttons.

#include <string_view>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "game/core/Payload.h"

namespace engine {
class Camera;
}

class CameraFollowProxy : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "CameraFollowProxy";
    static constexpr float MOVE_TIME = 0.6f;     // seconds
    static constexpr float DRAG_PIXELS = 10.0f;  // a drag must pass this to count

    struct Viewpoints {
        engine::Vec3 camera1Pos;
        engine::Vec3 camera2Pos;
        float orthographicSize = 50;
    };
    // The row of the aspect table for `aspect`; the bounds are strict.
    static Viewpoints ForAspect(float aspect);
    // How far each viewpoint moves what it shows on screen, as fractions of the view's width and
    // height (x right, y up).
    static constexpr engine::Vec2 VIEW1_FRAME{0, 0.18f};
    static constexpr engine::Vec2 VIEW2_FRAME{-0.055f, -0.07f};
    // The camera position that shows what `position` shows moved by `frame` (fractions of the
    // view), with the camera's orientation and orthographic size on a screen of `aspect`.
    static engine::Vec3 Framed(const engine::Camera& camera, float aspect, engine::Vec3 position,
                               engine::Vec2 frame);

    engine::Camera* camera = nullptr;
    engine::Vec3 camera1Pos;
    engine::Vec3 camera2Pos;
    engine::Vec2 start, end, offset;  // the current drag, pixels
    float speed = 3.5f;               // kept from the design; not used

    void OnExpBuffStart(const Payload& objs);
    void OnUnlockNewOrnament(const Payload& objs);
    void OnDataChange(const Payload& objs);

    // One frame of the drag gesture with the pointer state given (Update passes the frame's input).
    void Drag(bool pressed, bool held, engine::Vec2 position);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void MoveTo(engine::Vec3 position);
    bool m_subscribed = false;
};
