#pragma once
// The figure of a thief: an animated person from the template "Thief", attached to a thief's moving
// node only while the thief's city is on screen. It shows the motion its Thief asks for (triggers
// "Walk", "Running", "Idle", "Praying"; the two arrest layers for the handcuffed walk), plays the
// speed effect while the advertisement speed boost runs and a trail while its thief is sped up.

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Figure;
class Node;
class Particles;
}  // namespace engine

class ThiefView : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "ThiefView";
    static constexpr float ANIM_SPEED_BASE = 1.5f;

    engine::Animator* anim = nullptr;
    engine::Figure* figure = nullptr;      // the drawn person; follows the animator's state
    engine::Particles* psSpeed = nullptr;  // "man/bonusSpeed"
    engine::Node* trail = nullptr;         // "man/Tail", shown while sped up

    void SetWalk();
    void SetRunning();
    void SetIdle();
    void SetPray();
    void SetPrayWalk(bool isArrest);
    void SetAnimSpeed(bool isSpeedUp);
    void SetActive(bool active);
    void Reset();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Play(std::string_view trigger);
};
