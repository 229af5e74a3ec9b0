#pragma once
// One skin's tile in the skin window, bound to the tile's node: the picture, the background that
// brightens with the level (up to level 3), the bonus and level texts, the copies bar, the
// level-up button (shown only with five copies waiting) and the lock cover of a skin never
// obtained. The window owns the view; the view never outlives its node.

#include <string_view>

namespace engine {
class Button;
class Image;
class Node;
class Particles;
class Text;
}  // namespace engine

class Skin;

class SkinItemView {
  public:
    // Binds the tile's controls by child path and hides the level-up button; Refresh shows the skin.
    SkinItemView(engine::Node* node, Skin* skin);
    SkinItemView(const SkinItemView&) = delete;
    SkinItemView& operator=(const SkinItemView&) = delete;

    // Only the lock cover while the skin is locked; else the cover hidden and every control filled.
    void Refresh();
    // The level-up button: five copies buy a level, then the effect plays and the tile refreshes.
    void OnLevelUpClick();
    // The particle effect of a copy arriving or a level-up.
    void PlayNewChar();
    // Removes the button's listener (before the window replaces this view on the same node).
    void Unbind();

    engine::Node* GetNode() const { return m_node; }
    Skin* GetSkin() const { return m_skin; }

    engine::Image* imgSkin = nullptr;      // "imgSkin"
    engine::Image* fill = nullptr;         // "FillBg/Fill"
    engine::Image* imgSkinBg = nullptr;    // "imgSkinBg"
    engine::Text* txtAttribute = nullptr;  // "imgCoinBG/Text"
    engine::Text* txtLevel = nullptr;      // "imgLvBg/Text"
    engine::Text* txtProgress = nullptr;   // "FillBg/Text"
    engine::Button* btnLevelUp = nullptr;  // "btnLevelUp"
    engine::Node* lockCover = nullptr;     // "Lock"
    engine::Particles* newChar = nullptr;  // "NewChar"

  private:
    engine::Node* m_node;
    Skin* m_skin;
};
