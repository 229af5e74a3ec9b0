/*
 * Fills one tile from its skin: the constructor looks up the controls and hooks the level-up
 * button, and Refresh copies the skin's current values into them. Nothing here watches the skin,
 * so the owner calls Refresh after a change; a click on the button does so itself. A null control
 * or skin makes the steps that need it drop out.
 */
#include "game/ui/SkinItemView.h"

#include <algorithm>
#include <string>

#include "engine/anim/Particles.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/Skin.h"

namespace {

template <class T>
T* Control(engine::Node* root, std::string_view path) {
    engine::Node* node = root ? root->Find(path) : nullptr;
    T* control = node ? node->GetComponent<T>() : nullptr;
    // A null root fails silently, since the warning needs the root's name; a missing child or
    // component under a real root is logged.
    if (control == nullptr && root != nullptr)
        engine::log::Warning("ui", "SkinItemView " + root->Name() + ": no control at " + std::string(path));
    return control;
}

// A sprite of the "UI" atlas; a missing one logs and leaves the image empty.
void SetUISprite(engine::Image* image, const std::string& name, bool nativeSize) {
    if (image == nullptr) return;
    image->SetSprite("UI", name);
    // A sprite that is not found shows up as a size of zero, so the size is tested before it can
    // be applied to the image.
    const engine::Vec2 size = image->SpriteSize();
    if (size.x <= 0 || size.y <= 0) {
        engine::log::Error("ui", "setsprite is null UI/" + name);
        image->SetSprite(nullptr);
        return;
    }
    if (nativeSize) image->SetNativeSize();
}

void Show(engine::Node* node, bool shown) {
    if (node != nullptr) node->SetActive(shown);
}
engine::Node* NodeOf(engine::Component* c) {
    return c ? c->NodePtr() : nullptr;
}

}  // namespace

SkinItemView::SkinItemView(engine::Node* node, Skin* skin) : m_node(node), m_skin(skin) {
    imgSkin = Control<engine::Image>(node, "imgSkin");
    fill = Control<engine::Image>(node, "FillBg/Fill");
    imgSkinBg = Control<engine::Image>(node, "imgSkinBg");
    txtAttribute = Control<engine::Text>(node, "imgCoinBG/Text");
    txtLevel = Control<engine::Text>(node, "imgLvBg/Text");
    txtProgress = Control<engine::Text>(node, "FillBg/Text");
    btnLevelUp = Control<engine::Button>(node, "btnLevelUp");
    lockCover = node ? node->Find("Lock") : nullptr;
    newChar = Control<engine::Particles>(node, "NewChar");
    if (btnLevelUp != nullptr) {
        btnLevelUp->OnClick().AddListener([this] { OnLevelUpClick(); }, this);
        Show(NodeOf(btnLevelUp), false);
    }
}

void SkinItemView::Unbind() {
    // The listener holds a raw pointer to this view, while the button belongs to the tile, which
    // can outlive the view.
    if (btnLevelUp != nullptr) btnLevelUp->OnClick().RemoveListeners(this);
}

void SkinItemView::Refresh() {
    if (m_skin == nullptr) return;
    if (m_skin->CurSkinState() == SkinState::Lock) {
        // The controls under the cover are not written, so they keep their earlier contents until
        // the skin is obtained.
        Show(lockCover, true);
        return;
    }
    Show(lockCover, false);
    if (txtAttribute != nullptr) txtAttribute->SetText(m_skin->GetAttribute());
    if (txtLevel != nullptr) txtLevel->SetText("Lv" + std::to_string(m_skin->Level()));
    if (txtProgress != nullptr) txtProgress->SetText(m_skin->GetProgress());
    // More than five copies may wait; the bar stays full.
    if (fill != nullptr) fill->SetFillAmount(std::clamp(m_skin->GetFill(), 0.0f, 1.0f));
    // For whole counts this means at least MAX_EXP: with a limit of 5, 4 copies hide the button
    // and 5 show it.
    Show(NodeOf(btnLevelUp), m_skin->CurExp() > Skin::MAX_EXP - 1);
    // Backgrounds stop at 3: level 2 gives skinBgR2@2x, level 7 gives skinBgR3@2x.
    SetUISprite(imgSkinBg, "skinBgR" + std::to_string(std::min(m_skin->Level(), 3)) + "@2x", false);
    // Ids count from 0 and sprite names from 1, so id 0 uses skin_1@2x.
    SetUISprite(imgSkin, "skin_" + std::to_string(m_skin->Id() + 1) + "@2x", true);
}

void SkinItemView::OnLevelUpClick() {
    if (m_skin == nullptr) return;
    m_skin->TryUpgrade();
    PlayNewChar();
    Refresh();
}

void SkinItemView::PlayNewChar() {
    if (newChar != nullptr) newChar->Play();
}
