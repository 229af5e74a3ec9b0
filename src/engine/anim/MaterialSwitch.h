#pragma once
// Which material a figure's mesh wears: its own (Normal) or the shared gold look worn while the
// gold boost runs. The renderer reads it for the primitives of this node and its descendants and
// tints them with GoldColor() while Gold is on.

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class FigureMaterial { Normal, Gold };

class MaterialSwitch : public Component {
  public:
    FigureMaterial Material() const { return m_material; }
    void SetMaterial(FigureMaterial material) { m_material = material; }
    bool IsGold() const { return m_material == FigureMaterial::Gold; }
    void SetGold(bool gold) { m_material = gold ? FigureMaterial::Gold : FigureMaterial::Normal; }
    Color GoldColor() const { return m_goldColor; }

    static void Load(MaterialSwitch& material, const Fields& fields);

  private:
    FigureMaterial m_material = FigureMaterial::Normal;
    Color m_goldColor = Color::Rgb(255, 196, 48);
};

}  // namespace engine
