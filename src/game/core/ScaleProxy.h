#pragma once
// Pulses its node's uniform scale between minScale and maxScale at `speed` scale units per second
// of game time, starting from the node's own x scale and growing first.

#include <string_view>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class ScaleProxy : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "ScaleProxy";
    float maxScale = 1;
    float minScale = 1;
    float speed = 1;
    float timer = 0;      // the uniform scale applied now
    bool isScale = true;  // growing
    engine::Vec3 local;   // the node's local scale when the component was created

    static void Load(ScaleProxy& proxy, const engine::Fields& fields);

  protected:
    void Awake() override;
    void Update() override;
};
