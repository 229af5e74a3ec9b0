#include "app/BalancePolicy.h"

#include <array>

#include "app/script/ScriptPlayer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Send.h"
#include "game/data/BigNumber.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/sim/PrisonMgr.h"
#include "game/ui/CitySelectWindow.h"
#include "game/ui/OrnamentUpgradeWindow.h"
#include "game/ui/SkinWindow.h"
#include "game/window/Loading.h"
#include "game/window/UIRootTwoD.h"
#include "game/window/WindowMgr.h"
#include "game/window/WindowNames.h"

namespace app {

namespace {

constexpr std::array<std::pair<PolicyKind, std::string_view>, 4> kNames = {{
    {PolicyKind::Idle, "idle"},
    {PolicyKind::Greedy, "greedy"},
    {PolicyKind::GreedyAds, "greedy-ads"},
    {PolicyKind::Tapper, "tapper"},
}};

// The advertisement offers of the main window's bonus strip (children of kOffers): the three
// boosts, the doubled money, the floating money bonus and the two reward-point offers.
constexpr std::string_view kDoubleGold = "AdDoubleGold";
constexpr std::array<std::string_view, 7> kOfferButtons = {
    "btnADGold", "btnADSpeed", "btnADExp", kDoubleGold, "btnFlyBonus", "btnADPP", "btnFlyPP",
};

// The buttons and lists the policies press, by their paths in the UI tree.
constexpr std::string_view kOffers = "Win_MainWindow/BonusItem";
constexpr std::string_view kRecordRows = "Win_MainWindow/BottomPanel/Content";
constexpr std::string_view kPlaceButton = "Win_MainWindow/RightPanel/btnPlace";
constexpr std::string_view kItemButton = "Win_MainWindow/RightPanel/btnEquipUpgrade";
constexpr std::string_view kSkinButton = "Win_MainWindow/RightPanel/btnSkin";
constexpr std::string_view kCityRows = "Win_CitySelectWindow/MapSelectPanel/Content";
constexpr std::string_view kCityClose = "Win_CitySelectWindow/BgTitle/btnClose";
constexpr std::string_view kItemRows = "Win_OrnamentUpgradeWindow/OrnamentPanel/Content";
constexpr std::string_view kItemClose = "Win_OrnamentUpgradeWindow/BgTitle/btnClose";
constexpr std::string_view kSkinBox = "Win_SkinWindow/btnAD";
constexpr std::string_view kSkinTiles = "Win_SkinWindow/Root/Content";
constexpr std::string_view kSkinMask = "Win_SkinWindow/Mask";

// A window's node path under the UI root's canvases, where every window lives. The policies look up
// a few paths every frame; the script player's lookup walks the whole scene for canvases, which
// would cost more than the frame itself.
engine::Node* FindUI(std::string_view path) {
    const UIRootTwoD* root = UIRootTwoD::InstanceOrNull();
    if (root == nullptr) return script::ScriptPlayer::FindUINode(path);
    for (engine::Node* canvas :
         {root->normalCanvas, root->modalCanvas, root->tipCanvas, root->systemCanvas}) {
        if (canvas == nullptr) continue;
        if (engine::Node* node = canvas->Find(path)) return node;
    }
    return nullptr;
}

bool PressPath(std::string_view path) {
    return PressButton(FindUI(path));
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

void BalancePolicy::Act(double time) {
    if (!Greedy()) return;
    if (MustWait()) return;
    if (AnswerWindows()) return;
    LevelUp();
    MoveToNextCity();
    BuyCheapest();
    if (WatchesAds()) {
        WatchOffers();
        WorkSkinBox();
    }
    if (m_kind == PolicyKind::Tapper) Tap(time);
}

bool BalancePolicy::MustWait() const {
    // The overlay of an advertisement in progress, and the box animation's screen cover.
    const WindowMgr& windows = WindowMgr::Instance();
    if (windows.IsOpen(WindowTypeName<Loading>::value)) return true;
    if (!windows.IsOpen(WindowTypeName<SkinWindow>::value)) return false;
    const engine::Node* cover = FindUI(kSkinMask);
    return cover != nullptr && cover->ActiveInHierarchy();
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
    if (windows.IsOpen("RatingWindow")) {
        // The rating request: the player closes it without rating.
        PressPath("Win_RatingWindow/BgTitle/btnClose");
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
    if (!maps.CanUnlockMap(next) && !(maps.IsMapUnLocked(next) && maps.CurrentMapId() != next)) return;
    // The city window's row unlocks (paying) and moves there, or moves to an unlocked city; the
    // city change closes the window.
    WindowMgr& windows = WindowMgr::Instance();
    if (!windows.IsOpen(WindowTypeName<CitySelectWindow>::value)) PressPath(kPlaceButton);
    PressPath(std::string(kCityRows) + "/Item" + std::to_string(next) + "/btnOk");
    if (windows.IsOpen(WindowTypeName<CitySelectWindow>::value)) PressPath(kCityClose);
}

void BalancePolicy::BuyCheapest() {
    const int city = MapMgr::Instance().CurrentMapId();
    const Datas records = DataMgr::Instance().GetDatasFromScene(city);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(city);
    if (records.arrestData == nullptr || items.policeData == nullptr) return;
    const std::array<BaseData*, 3> recordList = {records.arrestData, records.effectData, records.workData};
    // In the upgrade-item window's row order.
    const std::array<OrnamentData*, 4> itemList = {items.policeStationData, items.lightData, items.policeData,
                                                   items.policCarData};
    for (int round = 0; round < MAX_PURCHASES_PER_FRAME; ++round) {
        // The cheapest affordable purchase; on a tie the first in panel order (records, then items).
        // A record whose row the bottom panel does not show is out of the player's reach.
        BaseData* bestRecord = nullptr;
        int bestItem = -1;
        std::optional<BigNumber> best;
        for (BaseData* record : recordList) {
            if (record == nullptr || !record->CanUpgrade() || RecordRow(*record) == nullptr) continue;
            BigNumber cost = record->GetCost();
            if (best && !best->IsBiggerAndNotEquals(cost)) continue;
            best = cost;
            bestRecord = record;
        }
        for (int i = 0; i < static_cast<int>(itemList.size()); ++i) {
            OrnamentData* item = itemList[i];
            if (item == nullptr || !item->CanUpgrade()) continue;
            BigNumber cost = item->GetCost();
            if (best && !best->IsBiggerAndNotEquals(cost)) continue;
            best = cost;
            bestRecord = nullptr;
            bestItem = i;
        }
        const bool bought = bestRecord != nullptr ? BuyRecord(*bestRecord)
                            : bestItem >= 0       ? BuyItem(bestItem)
                                                  : false;
        if (!bought) break;
    }
    if (WindowMgr::Instance().IsOpen(WindowTypeName<OrnamentUpgradeWindow>::value)) PressPath(kItemClose);
}

engine::Node* BalancePolicy::RecordRow(const BaseData& record) {
    // The bottom panel's rows are labelled with their record's name; the hidden template has none.
    engine::Node* list = FindUI(kRecordRows);
    if (list == nullptr) return nullptr;
    for (int i = 0; i < list->ChildCount(); ++i) {
        engine::Node* row = list->Child(i);
        if (!row->ActiveInHierarchy()) continue;
        const engine::Node* label = row->FindChild("txtDes");
        const auto* text = label != nullptr ? label->GetComponent<engine::Text>() : nullptr;
        if (text != nullptr && text->GetText() == record.des()) return row;
    }
    return nullptr;
}

bool BalancePolicy::BuyRecord(const BaseData& record) {
    engine::Node* row = RecordRow(record);
    const int before = record.Level();
    if (row == nullptr || !PressButton(row->FindChild("btnUpgrade"))) return false;
    return record.Level() != before;
}

bool BalancePolicy::BuyItem(int index) {
    if (!WindowMgr::Instance().IsOpen(WindowTypeName<OrnamentUpgradeWindow>::value)) PressPath(kItemButton);
    const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(MapMgr::Instance().CurrentMapId());
    const std::array<const OrnamentData*, 4> itemList = {items.policeStationData, items.lightData,
                                                         items.policeData, items.policCarData};
    const OrnamentData* item = itemList[index];
    const int before = item != nullptr ? item->Level() : 0;
    if (!PressPath(std::string(kItemRows) + "/Item" + std::to_string(index) + "/btnOk")) return false;
    return item != nullptr && item->Level() != before;
}

void BalancePolicy::WatchOffers() {
    for (std::string_view name : kOfferButtons) {
        // The double money runs on for five more minutes per advertisement; the player keeps it
        // running by watching when it has run out, since watching earlier only banks time.
        if (name == kDoubleGold && BonusMgr::Instance().GoldUpState()) continue;
        PressPath(std::string(kOffers) + "/" + std::string(name));
        // An advertisement started: the overlay covers the rest until it has played.
        if (MustWait()) return;
    }
}

void BalancePolicy::WorkSkinBox() {
    WindowMgr& windows = WindowMgr::Instance();
    if (!windows.IsOpen(WindowTypeName<SkinWindow>::value)) PressPath(kSkinButton);
    // Every skin with the copies for its next level, then the box: its advertisement while it waits
    // (an hour off), else it opens.
    for (int id = 0; id < SkinMgr::skinCount; ++id)
        PressPath(std::string(kSkinTiles) + "/Item" + std::to_string(id) + "/btnLevelUp");
    PressPath(kSkinBox);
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
