#pragma once
// The skin collection window: one tile per skin (SkinItemView) and the box button. While the box
// waits, the button shows the time left and offers an advertisement that takes an hour off; once
// the wait is over it opens the box, and the new copy flies as a card from the box to its tile.
// While open it follows OpenBoxTimeChange (the button) and SkinInfoChange (that skin's tile).
//
// The box animation runs as a task for about 4.5 s of game time; "Mask" covers the screen for
// the first 3.5 s so the player cannot open another box or leave in the middle of it.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/task/Task.h"
#include "game/core/AliveFlag.h"
#include "game/ui/SkinItemView.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Animator;
class Button;
class Image;
class Node;
class NodeTemplate;
class Particles;
class RectTransform;
class Text;
}  // namespace engine

class Skin;
class SkinWindow;

class SkinWindow : public BaseWindowWrapper<SkinWindow> {
  public:
    static constexpr std::string_view kTypeName = "SkinWindow";
    static constexpr std::string_view kTileTemplate = "SkinItem";  // "ui/templates/SkinItem"
    // Where the card starts in "MoveRoot", reference units.
    static constexpr engine::Vec2 CARD_START{-37, 180};
    static constexpr int MOVE_PARTS = 8;  // the first children of "MoveRoot"

    // A window destroyed while open (its scene cleared) leaves the bus too.
    ~SkinWindow() override { ClearMsg(); }

    engine::Button* btnClose = nullptr;           // "BgTitle/btnClose"
    engine::Button* btnAD = nullptr;              // "btnAD"
    engine::Image* btnADImage = nullptr;          // the image of "btnAD"
    engine::Text* txtTime = nullptr;              // "btnAD/txtTime"
    engine::RectTransform* txtCaption = nullptr;  // "btnAD/Text"
    engine::Node* adMark = nullptr;               // "btnAD/Image"
    engine::Node* content = nullptr;              // "Root/Content"
    engine::Node* itemTemplate = nullptr;         // "Root/Content/Item", hidden
    engine::Node* moveRoot = nullptr;             // "MoveRoot"
    engine::Animator* moveAnimator = nullptr;     // on "MoveRoot"
    engine::Node* imgChar = nullptr;              // "MoveRoot/imgChar"
    engine::Image* imgIcon = nullptr;             // "MoveRoot/imgChar/imgIcon"
    engine::Node* mask = nullptr;                 // "Mask"
    engine::Particles* chestOpen = nullptr;       // "ChestOpen"

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    // One tile per skin in id order, from the tile template; tiles beyond the skin count go.
    void InitList();
    // The box button's look for `time` seconds of waiting left.
    void RefrestBtn(float time);
    // Waiting: an advertisement for an hour less (behind the wait overlay). Ready: open the box.
    void OnBtnGetSkinClick();
    void PlayGetRoleAnimation(Skin* skin);

    // The tile of a skin id; null when there is none.
    SkinItemView* GetItem(int id) const;
    const std::vector<std::unique_ptr<SkinItemView>>& Items() const { return itemList; }

  private:
    void OnOpenBoxTimeChange(const Payload& objs);
    void OnSkinInfoChange(const Payload& objs);
    engine::Task CloseAnimator(int skinId);
    void ShowMoveParts(bool shown);

    std::vector<std::unique_ptr<SkinItemView>> itemList;
    std::shared_ptr<const engine::NodeTemplate> m_tileFile;
    AliveToken m_alive;
};
