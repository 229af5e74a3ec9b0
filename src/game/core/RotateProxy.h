#pragma once
// Spins its node about the node's own axes, `speed` degrees per second of game time about x, y, z.

#include <string_view>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

class RotateProxy : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "RotateProxy";
    engine::Vec3 speed;  // degrees per second about x, y, z

    static void Load(RotateProxy& proxy, const engine::Fields& fields);

  protected:
    void Update() override;
};
