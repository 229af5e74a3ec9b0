#pragma once
// The figure of a prisoner (template "Prisoner"): walks, idles, and works with the tool of its
// station's kind (hand axe "ChopVertical", pick axe "ChopHorizon", saw "Saw"), the tools hidden
// otherwise. Follows the advertisement speed and gold boosts like an officer's figure, and plays
// the hard-work effect while a sped-up prisoner works.

#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Figure;
class MaterialSwitch;
class Node;
class Particles;
}  // namespace engine

class PrisonerView : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "PrisonerView";
    static constexpr float ANIM_SPEED_BASE = 1.0f;
    static constexpr std::string_view HAND_PATH =
        "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:RightShoulder/"
        "mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand/";

    engine::Animator* anim = nullptr;
    engine::Figure* figure = nullptr;
    engine::Node* handAxe = nullptr;
    engine::Node* pickAxe = nullptr;
    engine::Node* saw = nullptr;
    engine::Node* man = nullptr;
    engine::Particles* psSpeed = nullptr;     // "man/bonusSpeed"
    engine::Particles* psGold = nullptr;      // "Gold_Shines"
    engine::Particles* psWorkHard = nullptr;  // "FXspeedUp"
    engine::MaterialSwitch* material = nullptr;
    bool isGold = false;

    void SetChopVertical();
    void SetChopHorizon();
    void SetSaw();
    void SetLeave();
    void SetWalk();
    void SetIdle();
    void SetAnimSpeed(bool on);
    void SetWorkHard(bool on);
    void SetActive(bool active);
    void Reset();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Play(std::string_view trigger);
    void ShowTool(engine::Node* tool);
};
