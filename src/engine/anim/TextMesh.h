#pragma once
// Text placed in the world (floating money, prison signs): the renderer draws `text` at the node's
// position, facing the camera, `characterSize` world units per font em at `fontSize` 0 (the default
// size), aligned so that `anchor` is the point at the node.

#include <string>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class TextMesh : public Component {
  public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    Color TextColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // Font pixel size the glyphs are rasterised at; 0: the renderer's default.
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size > 0 ? size : 0; }
    // World height of one line, in world units.
    float CharacterSize() const { return m_characterSize; }
    void SetCharacterSize(float size) { m_characterSize = size > 0 ? size : 0; }
    TextAnchor Anchor() const { return m_anchor; }
    void SetAnchor(TextAnchor anchor) { m_anchor = anchor; }
    // (0, 0) lower left ... (1, 1) upper right: the fraction of the text's extent at the node.
    Vec2 AnchorPoint() const;

    static void Load(TextMesh& text, const Fields& fields);

  private:
    std::string m_text;
    Color m_color = Color::White();
    int m_fontSize = 0;
    float m_characterSize = 1;
    TextAnchor m_anchor = TextAnchor::MiddleCenter;
};

}  // namespace engine
