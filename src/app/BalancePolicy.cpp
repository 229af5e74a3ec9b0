#include "app/BalancePolicy.h"

#include <array>

#include "app/script/ScriptPlayer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/core/Send.h"
#include "game/data/BigNumber.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/sim/PrisonMgr.h"
#include "game/window/WindowMgr.h"

namespace app {

namespace {

constexpr std::array<std::pair<PolicyKind, std::string_view>, 4> kNames = {{
    {PolicyKind::Idle, "idle"},
    {PolicyKind::Greedy, "greedy"},
    {PolicyKind::GreedyAds, "greedy-ads"},
    {PolicyKind::Tapper, "tapper"},
}};

// The advertisement offers of the main window's bonus strip: the three boosts, the doubled money,
// the floating money bonus and the two reward-point offers.
constexpr std::array<std::string_view, 7> kOfferButtons = {
    "btnADGold", "btnADSpeed", "btnADExp", "AdDoubleGold", "btnFlyBonus", "btnADPP", "btnFlyPP",
};

bool PressPath(std::string_view path) {
    return PressButton(script::ScriptPlayer::FindUINode(path));
}

}  // namespace

std::optional<PolicyKind> ParsePolicy(std::string_view name) {
    for (const auto& [kind, text] : kNames)
        if (text == name) return kind;
    return std::nullopt;
}

std::string_view PolicyName(PolicyKind kind) {
    for (const auto& [k, text] : kNames)
        if (k == kind) return text;
    return "?";
}

bool PressButton(engine::Node* node) {
    if (node == nullptr || !node->ActiveInHierarchy()) return false;
    auto* button = node->GetComponent<engine::Button>();
    if (button == nullptr || !button->IsInteractable()) return false;
    button->OnClick().Invoke();
    return true;
}

engine::Node* FindByName(engine::Node* root, std::string_view name) {
    if (root == nullptr) return nullptr;
    if (root->Name() == name) return root;
    for (int i = 0; i < root->ChildCount(); ++i)
        if (engine::Node* found = FindByName(root->Child(i), name)) return found;
    return nullptr;
}

void BalancePolicy::Act(double time) {
    if (!Greedy()) return;
    if (AnswerWindows()) return;
    LevelUp();
    MoveToNextCity();
    BuyCheapest();
    if (WatchesAds()) WatchOffers();
    if (m_kind == PolicyKind::Tapper) Tap(time);
}

bool BalancePolicy::AnswerWindows() {
    WindowMgr& windows = WindowMgr::Instance();
    if (windows.IsOpen("BonusWindow")) {
        // The collect button plays an advertisement for the tripled bonus; the close button takes
        // the plain one. A button still fading in is pressed on a later frame.
        if (WatchesAds()) {
            PressPath("Win_BonusWindow/Bg/btnCollect");
        } else {
            PressPath("Win_BonusWindow/BgTitle/btnClose");
        }
        return true;
    }
    if (windows.IsOpen("RewardCollect")) {
        PressPath(WatchesAds() ? "Win_RewardCollect/imgBg/btnCollect" : "Win_RewardCollect/imgBg/btnClose");
        return true;
    }
    return false;
}

void BalancePolicy::LevelUp() {
    const int city = MapMgr::Instance().CurrentMapId();
    const Grade* grade = GradeMgr::Instance().GetGradeDataById(city);
    if (grade != nullptr && grade->IsCanUpgrade()) PressPath("Win_MainWindow/imgTopBg/btnLevelUp");
}

void BalancePolicy::MoveToNextCity() {
    MapMgr& maps = MapMgr::Instance();
    const int next = maps.CurrentMapId() + 1;
    if (next >= maps.GetMapCount()) return;
    // The city list's button: unlock when affordable, then a second press moves there.
    if (maps.CanUnlockMap(next)) maps.TryUnlockMap(next);
    if (maps.IsMapUnLocked(next) && maps.CurrentMapId() != next) maps.SetCurrentMap(next);
}

void BalancePolicy::BuyCheapest() {
    const int city = MapMgr::Instance().CurrentMapId();
    const Datas records = DataMgr::Instance().GetDatasFromScene(city);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(city);
    if (records.arrestData == nullptr || items.policeData == nullptr) return;
    const std::array<BaseData*, 3> recordList = {records.arrestData, records.effectData, records.workData};
    const std::array<OrnamentData*, 4> itemList = {items.policeStationData, items.lightData, items.policeData,
                                                   items.policCarData};
    for (int round = 0; round < MAX_PURCHASES_PER_FRAME; ++round) {
        // The cheapest affordable purchase; on a tie the first in panel order (records, then items).
        BaseData* bestRecord = nullptr;
        OrnamentData* bestItem = nullptr;
        std::optional<BigNumber> best;
        for (BaseData* record : recordList) {
            if (record == nullptr || !record->CanUpgrade()) continue;
            BigNumber cost = record->GetCost();
            if (best && !best->IsBiggerAndNotEquals(cost)) continue;
            best = cost;
            bestRecord = record;
        }
        for (OrnamentData* item : itemList) {
            if (item == nullptr || !item->CanUpgrade()) continue;
            BigNumber cost = item->GetCost();
            if (best && !best->IsBiggerAndNotEquals(cost)) continue;
            best = cost;
            bestRecord = nullptr;
            bestItem = item;
        }
        if (bestRecord != nullptr) {
            const int before = bestRecord->Level();
            bestRecord->TryUpgrade();
            if (bestRecord->Level() == before) return;
        } else if (bestItem != nullptr) {
            const int before = bestItem->Level();
            bestItem->TryUpgrade();
            if (bestItem->Level() == before) return;
        } else {
            return;
        }
    }
}

void BalancePolicy::WatchOffers() {
    engine::Node* main = script::ScriptPlayer::FindUINode("Win_MainWindow");
    for (std::string_view name : kOfferButtons) PressButton(FindByName(main, name));
}

void BalancePolicy::Tap(double time) {
    if (time < m_nextTap) return;
    m_nextTap = time + TAP_INTERVAL;
    // A tap on a station speeds up the city's works, a tap on an officer its patrols.
    const int city = MapMgr::Instance().CurrentMapId();
    const PrisonMgr& prisons = PrisonMgr::Instance();
    const bool prisonFull =
        city >= 0 && city < static_cast<int>(prisons.workTagList.size()) && prisons.workTagList[city].empty();
    Send::SendMsg(prisonFull ? SendType::WorkSpeedUp : SendType::PoliceSpeedUp);
}

}  // namespace app
