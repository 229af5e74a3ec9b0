/*
 * Binds the template's controls once, then keeps them in step with the economy managers through
 * bus messages and a per-frame tick. InitCtrl has to run before the other steps, which use its
 * pointers and skip the controls that are null. OnPreOpen attaches the listeners that OnPreClose
 * removes, and InitMsg and ClearMsg pair the bus handlers in the same way. Gold, grade and map
 * messages lead to Refresh, which rereads the managers. mapId, m_isFirstGame and isOffline are
 * shared by OnOpen, ChangeMap and CheckOffline, and the order in which they are set decides
 * whether offline earnings are offered.
 */
#include "game/ui/MainWindow.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/Particles.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITweens.h"
#include "game/core/DebugMode.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/core/SoundMgr.h"
#include "game/core/Util.h"
#include "game/data/BigNumAnimText.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/BonusWindowData.h"
#include "game/economy/BuffType.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OfflineMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/economy/RewardServiceHook.h"
#include "game/economy/SkinMgr.h"
#include "game/sim/TutorialType.h"
#include "game/ui/BonusItemProxy.h"
#include "game/ui/BottomPanelProxy.h"
#include "game/ui/DebugConsole.h"
#include "game/ui/RewardEntrance.h"
#include "game/ui/SettingGM.h"
#include "game/ui/SettingWindow.h"
#include "game/ui/TutorialProxy.h"
#include "game/window/WindowControls.h"

namespace {

// `at` is the node whose position goes with the step; a control step also names it as the control
// the hand follows.
void SendTutorialStart(TutorialType type, engine::Node* at, bool control) {
    // A null node still sends the step, with a default position and no control, so a missing
    // button does not hold the tutorial back.
    const engine::Vec3 position = at ? at->Position() : engine::Vec3{};
    if (control && at != nullptr) {
        // The payload's slots are type, position, node. The third exists only for a control step
        // with a node, so a receiver has to test for it before reading it.
        Send::SendMsg(SendType::TutorialStart, Payload{type, position, at});
    } else {
        Send::SendMsg(SendType::TutorialStart, Payload{type, position});
    }
}

// The component T on the child at `path`, added when the template does not carry it.
template <class T>
T* EnsureComponent(engine::Node& root, std::string_view path, bool& added) {
    // Cleared first so that the early returns report false. It turns true only when this call
    // creates the component, which lets a caller set defaults without overwriting what the
    // template configured.
    added = false;
    engine::Node* node = FindChildNode(root, path);
    if (node == nullptr) return nullptr;
    if (T* existing = node->GetComponent<T>()) return existing;
    added = true;
    return node->AddComponent<T>();
}

// A singleton panel component on the child at `path`. When another instance of it lives elsewhere
// none is added: the newcomer would remove itself and take the window's node with it.
template <class T>
T* EnsureSingleton(engine::Node& root, std::string_view path) {
    // Read before anything is added, because adding the component could change which instance this
    // returns.
    T* existing = T::InstanceOrNull();
    engine::Node* node = FindChildNode(root, path);
    if (node == nullptr) return nullptr;
    // An instance already on this very node is no conflict: it passes on to EnsureComponent, which
    // finds and returns it. With an instance elsewhere the caller gets null and has to work
    // without the panel.
    if (existing != nullptr && &existing->GetNode() != node) {
        engine::log::Warning("ui", root.Name() + ": " + std::string(T::kTypeName) + " already lives on " +
                                       existing->GetNode().Name());
        return nullptr;
    }
    bool added = false;
    return EnsureComponent<T>(root, path, added);
}

// The look of an effect the template did not set up: bursts of `count` particles of `color`,
// every `duration` seconds while looping.
engine::Particles* EnsureParticles(engine::Node& root, std::string_view path, float duration, bool loop,
                                   int count, engine::Color color) {
    bool added = false;
    engine::Particles* particles = EnsureComponent<engine::Particles>(root, path, added);
    // Only a component created just now gets these values; one that came with the template keeps
    // its own look.
    if (particles && added) {
        particles->SetDuration(duration);
        particles->SetLoop(loop);
        particles->SetBurstCount(count);
        particles->SetStartColor(color);
    }
    return particles;
}

void PlayParticles(engine::Particles* particles) {
    if (particles) particles->Play();
}

// "{0}$" of a balance in cents.
std::string FormatCents(std::int64_t cents) {
    // Trailing zeros are dropped: 1200 gives "12$", 1250 gives "12.5$" and 1205 gives "12.05$".
    // Division truncates toward zero, so whole and rest both carry the sign of a negative balance.
    const std::int64_t whole = cents / 100;
    std::int64_t rest = cents % 100;
    // The sign is already in whole, so rest is made positive for the digits. Only the remainder is
    // negated, never the full amount, so even the lowest 64-bit value does not overflow here.
    if (rest < 0) rest = -rest;
    // A zero whole part loses the minus sign, so it is put back by hand: -5 gives whole 0 and rest
    // 5, and reads "-0.05$".
    std::string text = (cents < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
    if (rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
    }
    return text + "$";
}

}  // namespace

std::string MainWindow::FirstKey(int cityId) {
    return std::string(FIRST_KEY) + std::to_string(cityId);
}

bool MainWindow::LoadFirst(int cityId) {
    // A missing key reads as 1, so a city that was never stored counts as a first visit.
    return LocalSave::GetInt(FirstKey(cityId), 1) == 1;
}

void MainWindow::SetIsFirstGame(bool value) {
    m_isFirstGame = value;
    // The key comes from mapId, so mapId must already name the city being marked.
    LocalSave::SetInt(FirstKey(mapId), value ? 1 : 0);
}

engine::Node* MainWindow::InstantiateDebugConsole() {
    // The shared pointer keeps the template alive until Instantiate has returned.
    const std::shared_ptr<const engine::NodeTemplate> console = engine::LoadTemplate(DebugConsole::TEMPLATE);
    if (!console) {
        engine::log::Error("ui", "no debug console template " + std::string(DebugConsole::TEMPLATE));
        return nullptr;
    }
    return engine::Instantiate(*console);
}

bool MainWindow::GMFlag() {
    return DebugMode::GM();
}

// --- build ---------------------------------------------------------------------------------------

void MainWindow::InitCtrl() {
    engine::Node& root = GetNode();
    txtGold = FindControl<engine::Text>(root, "imgTopBg/imgCoin/imgCoinBg/Text");
    // The counter is optional. When it is null, ShowGold writes the text label directly.
    goldCount = txtGold ? txtGold->GetNode().GetComponent<BigNumAnimText>() : nullptr;
    txtLv = FindControl<engine::Text>(root, "imgTopBg/txtLv");
    imgProgress = FindControl<engine::Image>(root, "imgTopBg/txtLv/imgProgressBg/imgProgress");
    btnLevelUp = FindControl<engine::Button>(root, "imgTopBg/btnLevelUp");
    btnPPEntrance = FindControl<engine::Button>(root, "imgTopBg/btnPPEntrance");
    txtPPAmount = FindControl<engine::Text>(root, "imgTopBg/btnPPEntrance/txtPPAmount");
    imgRedTip = FindChildNode(root, "imgTopBg/btnPPEntrance/imgRedTip");
    btnSetting = FindControl<engine::Button>(root, "RightPanel/btnSetting");
    btnPlace = FindControl<engine::Button>(root, "RightPanel/btnPlace");
    imgPlaceTip = FindControl<engine::Image>(root, "RightPanel/btnPlace/Tip");
    btnEquipUpgrade = FindControl<engine::Button>(root, "RightPanel/btnEquipUpgrade");
    imgEquipTip = FindControl<engine::Image>(root, "RightPanel/btnEquipUpgrade/Tip");
    btnSkin = FindControl<engine::Button>(root, "RightPanel/btnSkin");
    imgSkinTip = FindControl<engine::Image>(root, "RightPanel/btnSkin/Tip");
    btnGM = FindControl<engine::Button>(root, "RightPanel/btnGM");
    bool added = false;
    bottomPanel = EnsureComponent<BottomPanelProxy>(root, "BottomPanel", added);
    bonusItem = EnsureSingleton<BonusItemProxy>(root, "BonusItem");
    // Kept apart from tutorialProxy, which is null when the hand already lives on another node.
    // The Touch step sent by OnOpen needs only this node's position.
    tutorialNode = root.Find("Finger");
    tutorialProxy = EnsureSingleton<TutorialProxy>(root, "Finger");
    eventTrigger = FindControl<engine::EventTrigger>(root, "Event");
    eventRect = FindControl<engine::RectTransform>(root, "Event");
    const engine::Color gold{1.0f, 0.82f, 0.25f, 1.0f};
    collect = EnsureParticles(root, "Collect", 1.0f, false, 24, gold);
    // The one effect here that loops by default; once started by OnBuffStart it runs until
    // OnBuffOver stops it.
    goldRain = EnsureParticles(root, "GoldRain", 0.5f, true, 10, gold);
    hitParticles = EnsureParticles(root, "HitParticles", 0.3f, false, 8, engine::Color::White());
    // Kept so that OnTouch can move the effect to the tap before playing it.
    hitParticlesNode = hitParticles ? &hitParticles->GetNode() : nullptr;

    // Both start hidden and appear on a condition: the level-up button through Refresh or
    // OnCanLevelUp, the entrance through Tick once the service is ready.
    SetButtonShown(btnLevelUp, false);
    SetButtonShown(btnPPEntrance, false);
    // The sub-panels are initialised only after the controls above have been looked up. Each check
    // covers a panel that could not be found or added.
    if (bottomPanel) bottomPanel->Init();
    if (bonusItem) bonusItem->Init();
    if (tutorialProxy) tutorialProxy->Init();

    const bool gm = GMFlag();
    SetButtonShown(btnGM, gm);
    // The console exists only with the flag: its template is instantiated the first time.
    engine::Node* console = GetScene().Find(DEBUG_CONSOLE);
    // Without the flag no console is created, but one already in the scene is still switched off
    // below.
    if (!console && gm) console = InstantiateDebugConsole();
    if (console) console->SetActive(gm);
}

// --- open and close ------------------------------------------------------------------------------

void MainWindow::OnPreOpen() {
    const auto attach = [this](engine::Button* button, void (MainWindow::*onClick)()) {
        // Passing this as the owner tags the listener, and OnPreClose removes listeners by that
        // tag. A button added to this list also belongs in the list there, or its handler would be
        // attached once more at each opening.
        if (button) button->OnClick().AddListener([this, onClick] { (this->*onClick)(); }, this);
    };
    attach(btnLevelUp, &MainWindow::OnClickLevelUp);
    attach(btnSetting, &MainWindow::OnClickSetting);
    attach(btnPlace, &MainWindow::OnClickPlace);
    attach(btnEquipUpgrade, &MainWindow::OnClickEquipUpgrade);
    attach(btnSkin, &MainWindow::OnClickSkin);
    attach(btnGM, &MainWindow::OnClickGM);
    attach(btnPPEntrance, &MainWindow::OnClickPPEntrance);
    // Refresh shows these again once the player has a grade.
    SetButtonShown(btnPlace, false);
    SetButtonShown(btnEquipUpgrade, false);
    SetButtonShown(btnSkin, false);
    // The returned id is the only handle for removing this listener, so it is stored until
    // OnPreClose.
    touchListener = Util::AddListener(
        eventTrigger, engine::EventTriggerType::PointerDown,
        [this](const engine::PointerEventData& data) { OnPointerDown(data); }, this);
}

void MainWindow::OnOpen() {
    // Set first, since Refresh, the first-visit key and the offline check below all work on mapId.
    mapId = MapMgr::Instance().CurrentMapId();
    if (bottomPanel) bottomPanel->OnOpen();
    if (bonusItem) bonusItem->InitMsg();
    Refresh();
    if (imgProgress) {
        // The bar jumps to its value on opening. A tween still running from an earlier ExpChange
        // would overwrite that value on its next step, so it is killed first.
        engine::Tweens().Kill(imgProgress);
        imgProgress->SetFillAmount(GradeMgr::Instance().GetCurProgress());
    }
    BonusMgr::Instance().CheckBuffState();
    // Loaded before CheckOffline, which skips first visits, and stored as false only after the
    // flag has been used. Swapping these steps would make a new city look like a visited one.
    m_isFirstGame = LoadFirst(mapId);
    CheckOffline();
    // Names no control, so the step carries just the position of the finger node.
    SendTutorialStart(TutorialType::Touch, tutorialNode, false);
    if (m_isFirstGame) {
        RewardServiceHook::Trigger("map_new");
        // A new city gets its first saved time here, so that offline time is counted from this
        // visit on.
        OfflineMgr::Instance().SaveTime(mapId);
    }
    SetIsFirstGame(false);
    // CheckOffline leaves this entry set on a first visit. Without clearing it, coming back to the
    // city later in the same run would offer offline earnings, because by then the city no longer
    // counts as new.
    if (mapId >= 0 && mapId < CITY_COUNT) isOffline[mapId] = false;
}

void MainWindow::OnPreClose() {
    // The sub-panels' subscriptions are not covered by ClearMsg, so they are ended here, matching
    // the OnOpen and InitMsg calls made in OnOpen.
    if (bottomPanel) bottomPanel->OnClose();
    if (bonusItem) bonusItem->ClearMsg();
    for (engine::Button* button :
         {btnLevelUp, btnSetting, btnPlace, btnEquipUpgrade, btnSkin, btnGM, btnPPEntrance}) {
        if (button) button->OnClick().RemoveListeners(this);
    }
    Util::RemoveListener(eventTrigger, engine::EventTriggerType::PointerDown, touchListener);
    // Zero means no listener, so the old id is not kept past its removal.
    touchListener = 0;
}

void MainWindow::InitMsg() {
    // Each registration needs its counterpart in ClearMsg with the same message and method;
    // otherwise the bus would keep a callback to a closed window.
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&MainWindow::OnGoldChange>(this));
    Send::RegisterMsg(SendType::ExpChange, BroadcastCallBack::Of<&MainWindow::OnExpChange>(this));
    Send::RegisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&MainWindow::OnGradeChange>(this));
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&MainWindow::OnMapChange>(this));
    Send::RegisterMsg(SendType::CanLevelUp, BroadcastCallBack::Of<&MainWindow::OnCanLevelUp>(this));
    Send::RegisterMsg(SendType::BuffStart, BroadcastCallBack::Of<&MainWindow::OnBuffStart>(this));
    Send::RegisterMsg(SendType::BuffOver, BroadcastCallBack::Of<&MainWindow::OnBuffOver>(this));
    // Three different rewards share one handler, since each of them only plays the collect effect.
    Send::RegisterMsg(SendType::CollectOffline, BroadcastCallBack::Of<&MainWindow::OnCollect>(this));
    Send::RegisterMsg(SendType::GetLevelUpBonus, BroadcastCallBack::Of<&MainWindow::OnCollect>(this));
    Send::RegisterMsg(SendType::GetFlyBonus, BroadcastCallBack::Of<&MainWindow::OnCollect>(this));
    Send::RegisterMsg(SendType::UpdateExchangeView,
                      BroadcastCallBack::Of<&MainWindow::OnUpdateExchangeView>(this));
}

void MainWindow::ClearMsg() {
    // The callbacks are built anew here, so they match the registered ones by method and object.
    // The list has to mirror InitMsg entry for entry.
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&MainWindow::OnGoldChange>(this));
    Send::UnregisterMsg(SendType::ExpChange, BroadcastCallBack::Of<&MainWindow::OnExpChange>(this));
    Send::UnregisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&MainWindow::OnGradeChange>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&MainWindow::OnMapChange>(this));
    Send::UnregisterMsg(SendType::CanLevelUp, BroadcastCallBack::Of<&MainWindow::OnCanLevelUp>(this));
    Send::UnregisterMsg(SendType::BuffStart, BroadcastCallBack::Of<&MainWindow::OnBuffStart>(this));
    Send::UnregisterMsg(SendType::BuffOver, BroadcastCallBack::Of<&MainWindow::OnBuffOver>(this));
    Send::UnregisterMsg(SendType::CollectOffline, BroadcastCallBack::Of<&MainWindow::OnCollect>(this));
    Send::UnregisterMsg(SendType::GetLevelUpBonus, BroadcastCallBack::Of<&MainWindow::OnCollect>(this));
    Send::UnregisterMsg(SendType::GetFlyBonus, BroadcastCallBack::Of<&MainWindow::OnCollect>(this));
    Send::UnregisterMsg(SendType::UpdateExchangeView,
                        BroadcastCallBack::Of<&MainWindow::OnUpdateExchangeView>(this));
}

// --- content -------------------------------------------------------------------------------------

void MainWindow::Refresh() {
    // These buttons are only ever shown here, never hidden. OnPreOpen does the hiding, so a failed
    // test leaves them as they were.
    if (GradeMgr::Instance().GetGradeById(0) >= 0) {
        SetButtonShown(btnEquipUpgrade, true);
        SetButtonShown(btnSkin, true);
        SetButtonShown(btnPlace, true);
    }
    const bool canUpgradeItem = OrnamentMgr::Instance().IsCanUpGradeOnCurrentScene();
    if (imgEquipTip) imgEquipTip->SetEnabled(canUpgradeItem);
    // Sent at each Refresh for as long as an upgrade is possible, so the receiver has to cope with
    // repeats of a step.
    if (canUpgradeItem)
        SendTutorialStart(TutorialType::Ornaments, btnEquipUpgrade ? &btnEquipUpgrade->GetNode() : nullptr,
                          true);
    const bool canUpgradeCity = MapMgr::Instance().IsCanUpGradeOnCurrentScene();
    if (imgPlaceTip) imgPlaceTip->SetEnabled(canUpgradeCity);
    if (canUpgradeCity) SendTutorialStart(TutorialType::Map, btnPlace ? &btnPlace->GetNode() : nullptr, true);
    // The skin manager is looked up without being required: with none, the tip stays off.
    // Otherwise it shows once the box's waiting time has run down to zero or below.
    if (imgSkinTip) {
        const SkinMgr* skins = SkinMgr::InstanceOrNull();
        imgSkinTip->SetEnabled(skins != nullptr && skins->OpenBoxTime() <= 0);
    }
    ShowGold(false);
    if (txtLv) txtLv->SetText("Lv " + std::to_string(GradeMgr::Instance().GetCueGrade()));
    const Grade* grade = GradeMgr::Instance().GetGradeDataById(mapId);
    // A city without grade data hides the button, as does a grade that cannot be upgraded yet.
    ShowLevelUp(grade != nullptr && grade->IsCanUpgrade());
}

void MainWindow::ShowGold(bool jump) {
    // The amount is copied into the member before it is handed over, because the counter goes on
    // using that number while it counts.
    m_goldTarget.SetNumber(CurrencyMgr::Instance().GetCurGold());
    if (goldCount) {
        // Set before SetTarget, so that the flag is already in place when the new amount arrives.
        if (jump) goldCount->skipAnim = true;
        goldCount->SetTarget(m_goldTarget);
    } else if (txtGold) {
        txtGold->SetText(m_goldTarget.To3LengthString());
    }
}

void MainWindow::UpdateExchangeView() {
    if (imgRedTip) imgRedTip->SetActive(RewardEntrance::AnyTaskRedeemable());
    // With no amount available the label keeps its previous text instead of showing a zero. An
    // amount of 1250 cents appears as "12.5$".
    if (const std::optional<std::int64_t> cents = RewardEntrance::RewardAmount()) {
        if (txtPPAmount) txtPPAmount->SetText(FormatCents(*cents));
    }
}

void MainWindow::CheckOffline() {
    // mapId indexes isOffline, which has four entries, so only 0 to 3 may pass.
    if (mapId < 0 || mapId >= CITY_COUNT) return;
    if (isOffline[mapId] && !m_isFirstGame) {
        Send::SendMsg(SendType::CheckOffline);
        // Cleared once the message is out, so that opening the window again or returning to the
        // city does not offer the same earnings twice in a run.
        isOffline[mapId] = false;
    }
}

void MainWindow::ChangeMap(int id) {
    // Everything below reads mapId, including the key that SetIsFirstGame writes, so the new id
    // goes in first.
    mapId = id;
    m_isFirstGame = LoadFirst(mapId);
    if (m_isFirstGame) {
        RewardServiceHook::Trigger("map_new");
        OfflineMgr::Instance().SaveTime(mapId);
    }
    // Has to stand between LoadFirst and SetIsFirstGame(false), as in OnOpen: it needs the stored
    // first-visit state of the new city, not the cleared one.
    CheckOffline();
    SetIsFirstGame(false);
    // Also covers a first visit, where CheckOffline returned without clearing the entry.
    if (mapId >= 0 && mapId < CITY_COUNT) isOffline[mapId] = false;
    // The label shows the new city's money at once, not a count from the old city's.
    ShowGold(true);
    Refresh();
    RewardServiceHook::Trigger("map_toggle");
}

void MainWindow::OnTouch(engine::Vec2 screen) {
    const engine::Vec2 size = engine::UI().ScreenSize();
    // The size test also keeps the divisions below from dividing by zero.
    if (hitParticlesNode && eventRect && size.x > 0 && size.y > 0) {
        const engine::Vec2 area = eventRect->Size();
        // Scales from output pixels to the units of the touch area. On a 1080 by 1920 screen with
        // an area of 540 by 960, a tap at (540, 480) lands at (270, 240).
        const engine::Vec2 at{screen.x * area.x / size.x, screen.y * area.y / size.y};
        // Anchored at the bottom-left corner of the full-screen window, like the touch area.
        if (auto* rect = hitParticlesNode->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(at);
        else
            hitParticlesNode->SetLocalPosition({at.x, at.y, 0});
    }
    PlayParticles(hitParticles);
    // The scene receives the original screen pixels, not the scaled position, and receives them
    // even when there is no effect to move.
    Send::SendMsg(SendType::PointerDown, Payload{screen});
}

void MainWindow::Tick() {
    // Set anew in each tick, so the speed follows the boost's state without a start or end
    // message, and a scale set elsewhere lasts only until the next tick.
    engine::GameClock().SetTimeScale(BonusMgr::Instance().GetSpeedUpState() ? 2.0 : 1.0);
    // The flag is tested first, so once the entrance has been shown the service is no longer
    // polled.
    if (!sdkReady && RewardEntrance::ShowPPEntrance()) {
        // User info is requested before UpdateExchangeView reads the amount and the redeemable
        // tasks. Later changes arrive through the UpdateExchangeView message.
        RewardEntrance::UpdateUserInfo();
        sdkReady = true;
        SetButtonShown(btnPPEntrance, true);
        UpdateExchangeView();
    }
    OfflineMgr::Instance().OnUpdate();
}

void MainWindow::Update() {
    Tick();
}

// A window destroyed while open (its scene cleared): the framework drops its bus handlers; the
// sub-panels' subscriptions and the controls' listeners go here.
void MainWindow::OnDestroy() {
    // The test keeps a window that was closed normally from running its close step a second time.
    if (hasOpen) OnPreClose();
    BaseWindowWrapper<MainWindow>::OnDestroy();
}

// --- buttons -------------------------------------------------------------------------------------

void MainWindow::OnClickLevelUp() {
    RewardServiceHook::Trigger("countryLevelUp_click");
    // The button is hidden after the level-up, not before, so that a Refresh set off by the grade
    // change does not leave it showing behind the bonus window. A later Refresh brings it back if
    // the next grade can be reached too.
    GradeMgr::Instance().LevelUp(mapId);
    ShowLevelUp(false);
    WindowMgr::Instance().OpenWindow<BonusWindow>();
}

void MainWindow::OnClickSetting() {
    SoundMgr::Instance().PlaySound("click");
    WindowMgr::Instance().OpenWindow<SettingWindow>();
}

void MainWindow::OnClickPlace() {
    SoundMgr::Instance().PlaySound("click");
    // Ends the step that Refresh starts for this button; the player has now done what the hand
    // pointed at.
    Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::Map});
    WindowMgr::Instance().OpenWindow<CitySelectWindow>();
}

void MainWindow::OnClickEquipUpgrade() {
    SoundMgr::Instance().PlaySound("click");
    WindowMgr::Instance().OpenWindow<OrnamentUpgradeWindow>();
}

void MainWindow::OnClickSkin() {
    SoundMgr::Instance().PlaySound("click");
    WindowMgr::Instance().OpenWindow<SkinWindow>();
}

void MainWindow::OnClickGM() {
    WindowMgr::Instance().OpenWindow<SettingGM>();
}

void MainWindow::OnClickPPEntrance() {
    WindowMgr::Instance().OpenWindow<PPExchange>();
}

// --- events --------------------------------------------------------------------------------------

void MainWindow::OnGoldChange(const Payload&) {
    // A full Refresh and not just the label, so that the upgrade tips and the level-up button are
    // judged again along with the new balance.
    Refresh();
}

void MainWindow::OnExpChange(const Payload&) {
    if (imgProgress == nullptr) return;
    // Messages can come faster than the 0.3 second tween ends. Killing the old one leaves a single
    // tween on the bar, starting from wherever the fill stands now.
    engine::Tweens().Kill(imgProgress);
    engine::TweenFillAmount(imgProgress, GradeMgr::Instance().GetCurProgress(), PROGRESS_TWEEN_TIME);
}

void MainWindow::OnGradeChange(const Payload&) {
    Refresh();
    UpdateExchangeView();
}

void MainWindow::OnMapChange(const Payload& objs) {
    // The type is checked before Get reads the slot. Without a city id there is nothing to switch
    // to, so the current city stays on screen.
    if (!objs.Is<int>(0)) {
        engine::log::Warning("ui", "MainWindow: MapChange without a city id");
        return;
    }
    ChangeMap(objs.Get<int>(0));
}

void MainWindow::OnCanLevelUp(const Payload& objs) {
    // The message names a city, and the button belongs to the one being played: a message for city
    // 2 changes nothing while city 1 is current.
    if (objs.Is<int>(0) && objs.Get<int>(0) == MapMgr::Instance().CurrentMapId()) ShowLevelUp(true);
}

void MainWindow::OnBuffStart(const Payload& objs) {
    // Other boosts send the same message, but only ADGold has the gold rain. A payload without a
    // BuffType is ignored.
    if (objs.Is<BuffType>(0) && objs.Get<BuffType>(0) == BuffType::ADGold) PlayParticles(goldRain);
}

void MainWindow::OnBuffOver(const Payload& objs) {
    if (objs.Is<BuffType>(0) && objs.Get<BuffType>(0) == BuffType::ADGold && goldRain) goldRain->Stop();
}

void MainWindow::OnCollect(const Payload&) {
    PlayParticles(collect);
}

void MainWindow::OnUpdateExchangeView(const Payload&) {
    UpdateExchangeView();
}

void MainWindow::OnPointerDown(const engine::PointerEventData& data) {
    OnTouch(data.position);
}

// --- helpers -------------------------------------------------------------------------------------

void MainWindow::ShowLevelUp(bool show) {
    SetButtonShown(btnLevelUp, show);
}

void MainWindow::SetButtonShown(engine::Button* button, bool show) {
    // Switches the button's whole node, so children such as its tip disappear with it. A control
    // that the template lacks is skipped, which is why callers do not test for null.
    if (button) button->GetNode().SetActive(show);
}
