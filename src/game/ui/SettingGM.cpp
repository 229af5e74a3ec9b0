/*
 * Wires a panel of buttons to shortcuts that change the player's saved data, gold, grade and item
 * levels, or open a sample reward offer. The table m_actions pairs a node path with a member
 * function: InitCtrl fills in the buttons, OnPreOpen attaches the handlers and OnPreClose removes
 * them. The gold and maximum-level shortcuts act on the city that is current at the click.
 */
#include "game/ui/SettingGM.h"

#include <string>

#include "engine/ui/Button.h"
#include "game/core/CSExt.h"
#include "game/core/LocalSave.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/window/WindowControls.h"

namespace {

// Read on each click, so a change of map while the panel is open is respected.
int CurrentCity() {
    return MapMgr::Instance().CurrentMapId();
}

}  // namespace

void SettingGM::InitCtrl() {
    for (Action& action : m_actions) action.button = FindControl<engine::Button>(GetNode(), action.path);
}

void SettingGM::OnPreOpen() {
    for (Action& action : m_actions) {
        if (action.button == nullptr) continue;
        // Copied out so that the listener holds the member pointer itself and not a reference to
        // the loop's table entry.
        auto onClick = action.onClick;
        action.button->OnClick().AddListener([this, onClick] { (this->*onClick)(); }, this);
    }
}

void SettingGM::OnPreClose() {
    for (Action& action : m_actions) {
        // Removal by the `this` key matches the one used when adding, so reopening the panel does
        // not stack a second handler on a button.
        if (action.button) action.button->OnClick().RemoveListeners(this);
    }
}

void SettingGM::OnClickDataDelete() {
    LocalSave::DeleteAll();
}

void SettingGM::OnClickCoinDelete() {
    CurrencyMgr::Instance().ClearGold(CurrentCity());
}

void SettingGM::OnClickAddLittleCoin() {
    CurrencyMgr::Instance().AddGold(BigNumber(LITTLE_COINS), CurrentCity());
}

void SettingGM::OnClickAddMoreCoins() {
    CurrencyMgr::Instance().AddGold(BigNumber(MORE_COINS), CurrentCity());
}

void SettingGM::OnClickAddLittleLevel() {
    GradeMgr::Instance().AddCueGrade(1);
}

void SettingGM::OnClickAddMoreLevels() {
    GradeMgr::Instance().AddCueGrade(MORE_LEVELS);
}

// The grade only rises (a grade above 400 stays); records and items go to their maximum anyway.
void SettingGM::OnClickAddAllLevels() {
    GradeMgr& grades = GradeMgr::Instance();
    const int grade = grades.GetCueGrade();
    // Adds just the difference: with ALL_LEVELS at 400, grade 150 gains 250, and grade 400 gains
    // nothing.
    if (grade < ALL_LEVELS) grades.AddCueGrade(ALL_LEVELS - grade);

    MaxRecordsAndItems(CurrentCity());
}

void SettingGM::MaxRecordsAndItems(int city) {
    const Datas records = DataMgr::Instance().GetDatasFromScene(city);
    // The casts give the pointers one common type, which the braced list needs to be iterated.
    // Null entries are skipped below.
    for (BaseData* record :
         {static_cast<BaseData*>(records.arrestData), static_cast<BaseData*>(records.effectData),
          static_cast<BaseData*>(records.workData)}) {
        if (record) record->ChangeLevel(record->GetMaxLevel());
    }
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(city);
    for (OrnamentData* item :
         {static_cast<OrnamentData*>(items.lightData), static_cast<OrnamentData*>(items.policeStationData),
          static_cast<OrnamentData*>(items.policeData), static_cast<OrnamentData*>(items.policCarData)}) {
        // Each item goes to its own maximum, so the final levels may differ between items.
        if (item) item->SetLevel(item->GetMaxLevel());
    }
}

void SettingGM::OnClickPPCollect() {
    const int amount = Mavo::CSExt::Rand(TEST_OFFER_MIN, TEST_OFFER_MAX + 1);
    // RewardCollect reads the payload by position and type, the id as std::string at 0 and the
    // cents as int at 1. The explicit std::string matters, because another type at 0 would be
    // treated as a missing id.
    WindowMgr::Instance().OpenWindow<RewardCollect>(Payload{std::string(TEST_OFFER_ID), amount});
}
