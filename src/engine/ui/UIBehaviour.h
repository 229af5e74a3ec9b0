#pragma once
// Base of the UI components. The layout pass looks at each node's components once and sorts them
// by role with one virtual call, instead of asking for every component type on every node.

#include "engine/scene/Component.h"

namespace engine {

enum class UIRole { Transform, Canvas, Graphic, Group, Mask, Layout, Other };

class UIBehaviour : public Component {
  public:
    virtual UIRole Role() const { return UIRole::Other; }
    UIBehaviour* AsUIBehaviour() override { return this; }
};

}  // namespace engine
