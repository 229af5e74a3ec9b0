#pragma once
// The rope of the "EasyRope" template: "Rope" is the pivot, turned towards the target and stretched
// along its z by distance / default distance; "rope" under it is the visible band, shown only while
// the rope's city is on screen; "Target" marks the default length (the distance from "Rope" to it,
// measured when the view is created). Recycle points the rope at itself, so its length is zero.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Node;
}

class EasyRopeView : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "EasyRopeView";
    static constexpr float TURN_TIME = 0.1f;     // seconds
    static constexpr float STRETCH_TIME = 0.1f;  // seconds

    engine::Node* rope = nullptr;
    engine::Node* ropeView = nullptr;
    engine::Node* target = nullptr;
    float defaultDistance = 1;
    float distance = 0;
    float scale = 0;
    int mapId = 0;

    void SetTarget(engine::Node* target, int mapId);
    void Recycle();

  protected:
    void Awake() override;
    void Update() override;

  private:
    void TurnTowards(engine::Vec3 point, float seconds);
    engine::Tween m_stretch;
};
