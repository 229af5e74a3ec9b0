/*
 * Drives one upgrade row of the bottom panel. SetData binds a record and writes its icon and
 * label, then Refresh works out visibility, bar, texts and button state; a press on the button
 * goes to the record's TryUpgrade. Visibility of the work and effect rows depends on city 0's
 * records, not on the row's own level. The row talks to the tutorial by messages alone:
 * TutorialStart goes out while refreshing, TutorialEnd after a press.
 */
#include "game/ui/PrisonDataItemView.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/core/AliveFlag.h"
#include "game/core/EnumName.h"
#include "game/core/LocalSave.h"
#include "game/core/ScaleProxy.h"
#include "game/core/Send.h"
#include "game/core/SoundMgr.h"
#include "game/core/Util.h"
#include "game/core/VibrateMgr.h"
#include "game/economy/BaseData.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/sim/TutorialType.h"
#include "game/ui/RewardEvents.h"
#include "game/ui/UISprite.h"

namespace {

constexpr int kFirstCity = 0;

// The tutorial keeps each finished step under "FirstTutorial" + the step's name, written the
// moment the step ends, so the store answers what the tutorial's flags hold.
bool TutorialDone(TutorialType type) {
    return LocalSave::GetBool("FirstTutorial" + std::string(EnumName(type)), false);
}

// A missing record counts as level 0, which meets none of the unlock levels in Refresh.
int LevelOf(BaseData* data) {
    return data != nullptr ? data->Level() : 0;
}

}  // namespace

PrisonDataItemView::PrisonDataItemView(engine::Node* node) : item(node) {
    imgIcon = Util::GetChildControl<engine::Image>(node, "icon");
    txtDes = Util::GetChildControl<engine::Text>(node, "txtDes");
    txtLevel = Util::GetChildControl<engine::Text>(node, "txtLevel");
    // Button, background image and pulse are three components of the same node.
    btnUpgrade = Util::GetChildControl<engine::Button>(node, "btnUpgrade");
    imgBtnBg = Util::GetChildControl<engine::Image>(node, "btnUpgrade");
    animScale = Util::GetChildControl<ScaleProxy>(node, "btnUpgrade");
    txtCost = Util::GetChildControl<engine::Text>(node, "btnUpgrade/txtCost");
    animLight = Util::GetChildControl<engine::Node>(node, "btnUpgrade/animLight");
    imgFill = Util::GetChildControl<engine::Image>(node, "imgFill");
    if (btnUpgrade != nullptr) btnUpgrade->OnClick().AddListener([this] { OnBtnUpgradeClick(); }, this);
    if (item != nullptr) {
        // Kept so that the destructor can tell whether the node, and with it the controls found
        // below it, still exists.
        m_alive = AliveFlag::Of(*item);
        item->SetActive(false);
    }
}

PrisonDataItemView::~PrisonDataItemView() {
    // The row's nodes may outlive the view, or go first with the scene.
    if (!m_alive || !*m_alive) return;
    // The listener captures this view, so it must not stay on a button that outlives it.
    if (btnUpgrade != nullptr) btnUpgrade->OnClick().RemoveListeners(this);
    if (imgFill != nullptr) engine::Tweens().Kill(imgFill);
}

void PrisonDataItemView::SetData(BaseData* data) {
    dataInfo = data;
    if (dataInfo == nullptr) {
        ClearData();
        return;
    }
    ui_sprite::SetSprite(imgIcon, "icon" + dataInfo->des(), ui_sprite::kAtlas, true);
    if (txtDes != nullptr) txtDes->SetText(dataInfo->des());
    // Refresh can show the row but never hides it, so binding another record keeps a visible row
    // visible; ClearData is what hides it.
    Refresh();
}

void PrisonDataItemView::ClearData() {
    dataInfo = nullptr;
    if (item != nullptr) item->SetActive(false);
}

bool PrisonDataItemView::Visible() const {
    return item != nullptr && item->ActiveSelf();
}

void PrisonDataItemView::Show() {
    if (item != nullptr) item->SetActive(true);
}

// Multiples of 5 read as a full bar, not an empty one: level 7 gives 2/5 = 0.4, level 10 gives 1,
// and so does level 0.
float PrisonDataItemView::ArrestFill(int level) {
    const int step = level % 5;
    return step == 0 ? 1.0f : static_cast<float>(step) / 5.0f;
}

// Each tier counts from the end of the one before: level 10 lies in 7..16 and gives (10 - 6) / 10
// = 0.4, level 16 gives 1, and level 17 starts again at 1/16.
std::optional<float> PrisonDataItemView::WorkFill(int level) {
    if (level >= 1 && level <= 6) return static_cast<float>(level) / 6.0f;
    if (level >= 7 && level <= 16) return static_cast<float>(level - 6) / 10.0f;
    if (level >= 17 && level <= 32) return static_cast<float>(level - 16) / 16.0f;
    if (level >= 33 && level <= 64) return static_cast<float>(level - 32) / 32.0f;
    return std::nullopt;
}

// Level 3 gives 0.75, level 4 fills the bar and level 5 empties it again, unlike ArrestFill, which
// is full at multiples of 5.
float PrisonDataItemView::EffectFill(int level) {
    return static_cast<float>(level % 5) * 0.25f;
}

void PrisonDataItemView::Refresh() {
    if (dataInfo == nullptr) return;
    const Datas firstCity = DataMgr::Instance().GetDatasFromScene(kFirstCity);
    const int arrestLevel = LevelOf(firstCity.arrestData);
    const int workLevel = LevelOf(firstCity.workData);
    const int level = dataInfo->Level();
    // Stays empty while the row's unlock condition is unmet, and the bar is then left as it is.
    std::optional<float> fill;

    switch (dataInfo->dataType()) {
        case DataType::Arrest:
            Show();
            fill = ArrestFill(level);
            break;
        case DataType::Work:
            if (arrestLevel >= 2) {
                const bool workDone = TutorialDone(TutorialType::Work);
                // The early way in: the Slide step is finished, the Work step is not, and city 0's
                // gold covers the price.
                if (CurrencyMgr::Instance().IsCanMinusGold(dataInfo->GetCost(), kFirstCity) && !workDone &&
                    TutorialDone(TutorialType::Slide)) {
                    // Shown before the message goes out, so the row is already active when the
                    // tutorial is told to point at it.
                    Show();
                    Send::SendMsg(SendType::TutorialStart, UpgradeStep(TutorialType::Work));
                }
                // The regular way in needs no gold: a finished Work step, or arrest level 5 for a
                // player who never took that step.
                if (workDone || arrestLevel >= 5) Show();
                fill = WorkFill(level);
                if (!fill) engine::log::Error("ui", "level error");
            }
            break;
        case DataType::Effect:
            if (workLevel >= 2) {
                Show();
                fill = EffectFill(level);
            }
            break;
    }
    // A record at its maximum shows a full bar whatever its level gives, even where the switch
    // left the fill empty.
    if (dataInfo->IsMax()) fill = 1.0f;
    if (fill) FillTo(*fill);

    // Texts and button are kept current on hidden rows too, so a row is up to date the moment it
    // appears.
    if (txtLevel != nullptr) txtLevel->SetText("Lv " + std::to_string(level));
    if (txtCost != nullptr) txtCost->SetText(dataInfo->GetCostDes());
    // Runs last because it asks Visible, whose answer depends on the Show calls above.
    SetActive(dataInfo->CanUpgrade());
}

Payload PrisonDataItemView::UpgradeStep(TutorialType type) const {
    // The hand follows the upgrade button: the row may still be laid out or move after this.
    if (btnUpgrade != nullptr) return Payload{type, item->Position(), &btnUpgrade->GetNode()};
    return Payload{type, item->Position()};
}

void PrisonDataItemView::FillTo(float fill) {
    if (imgFill == nullptr) return;
    // Killed before the comparison: a running tween may be passing through the wanted value on its
    // way to another one.
    engine::Tweens().Kill(imgFill);
    if (imgFill->FillAmount() == fill) return;
    engine::TweenFillAmount(imgFill, fill, FILL_TIME);
}

// Refresh calls this each time, so a visible row that can be upgraded sends its TutorialStart
// again on every refresh.
void PrisonDataItemView::SetActive(bool active) {
    // The hand points at a usable button only on a row the player can see; a hidden row has no
    // place on screen.
    if (active && Visible()) Send::SendMsg(SendType::TutorialStart, UpgradeStep(TutorialType::UpdateBottom));
    if (btnUpgrade != nullptr) btnUpgrade->SetInteractable(active);
    ui_sprite::SetSprite(imgBtnBg, active ? "btnLevelUp@2x" : "btnDisable@2x");
    if (animLight != nullptr) animLight->SetActive(active);
    if (animScale != nullptr) {
        animScale->SetEnabled(active);
        // A stopped pulse leaves the button at its own size.
        if (!active) animScale->GetNode().SetLocalScale(animScale->local);
    }
}

void PrisonDataItemView::OnBtnUpgradeClick() {
    if (dataInfo == nullptr) return;
    SoundMgr::Instance().PlaySound("up");
    VibrateMgr::Instance().PlayVibrate(engine::HapticPattern::LightImpact);
    // Read before the upgrade, so the lines after it do not rely on dataInfo still being set.
    const DataType type = dataInfo->dataType();
    dataInfo->TryUpgrade();
    // The event number is the type's value plus one: value 0 gives "skill1LevelUp_finish".
    RewardEvents::Trigger("skill" + std::to_string(static_cast<int>(type) + 1) + "LevelUp_finish");
    // Work and Arrest each end their own tutorial step; an Effect press ends none.
    if (type == DataType::Work) {
        Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::Work});
    } else if (type == DataType::Arrest) {
        Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::UpdateBottom});
    }
}
