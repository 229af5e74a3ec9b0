#pragma once
// The figure of an officer, from the templates "Police0" .. "Police8" (one per skin id). It shows
// the motion its Police asks for (triggers "Idle", "Walk", "Running", "LookAround"), the speed
// effect while the advertisement speed boost runs, the gold shine and the gold look while the
// advertisement gold boost runs, and a trail while its officer is sped up.

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Figure;
class MaterialSwitch;
class Node;
class Particles;
}  // namespace engine

class PoliceView : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "PoliceView";
    static constexpr float ANIM_SPEED_BASE = 1.5f;

    engine::Animator* anim = nullptr;
    engine::Figure* figure = nullptr;
    engine::Node* man = nullptr;
    engine::Particles* psSpeed = nullptr;        // "bonusSpeed"
    engine::Particles* psGold = nullptr;         // "Gold_Shines"
    engine::Node* trail = nullptr;               // "Tail"
    engine::MaterialSwitch* material = nullptr;  // normal look or "Material/incomeGold"
    bool isGold = false;

    void SetIdle();
    void SetWalk();
    void SetRunning();
    void SetLookAround();
    void SetAnimSpeed(bool isSpeedUp);
    void SetActive(bool active);
    void Reset();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Play(std::string_view trigger);
};
