#pragma once
// The heads-up layer over the city for as long as the game is played: money and grade at the top,
// the reward-service entrance, the buttons that open the settings, city, upgrade, skin and test
// windows, the level-up button, the bottom panel of the city's records, the boost offers and the
// tutorial hand. It also forwards taps on its full-screen touch area to the scene (PointerDown,
// in screen pixels), sets the game clock's time scale (2 while the advertisement speed-up runs),
// ticks the offline-earnings clock and offers the offline earnings at most once per city per run,
// never on a city's first visit ("First" + city id: 1 or missing until the city was shown).
//
// Opened by the state switch to Main and closed only by a later state switch; every other window
// of the game comes over it, so its template keeps it out of the exclusivity groups (group 0).
// Game thread only.

#include <array>
#include <string>
#include <string_view>

#include "engine/math/Vec.h"
#include "engine/ui/UIEvent.h"
#include "game/core/Payload.h"
#include "game/data/BigNumber.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class EventTrigger;
class Image;
class Node;
class Particles;
class RectTransform;
class Text;
struct PointerEventData;
}  // namespace engine

class BigNumAnimText;
class BonusItemProxy;
class BottomPanelProxy;
class TutorialProxy;

class MainWindow : public BaseWindowWrapper<MainWindow> {
  public:
    static constexpr std::string_view kTypeName = "MainWindow";
    // Prefix of the first-visit keys ("First2" for city 2).
    static constexpr std::string_view FIRST_KEY = "First";
    static constexpr int CITY_COUNT = 4;
    // Scene name of the in-game debug console's root, shown with the test flag (DebugConsole).
    static constexpr std::string_view DEBUG_CONSOLE = "DebugConsole";
    // Seconds of the progress bar's tween on ExpChange.
    static constexpr float PROGRESS_TWEEN_TIME = 0.3f;

    int mapId = 0;
    // Per city: the offline check has not run for it in this run yet.
    std::array<bool, CITY_COUNT> isOffline{true, true, true, true};
    bool m_isFirstGame = false;
    // The reward entrance was switched on (once per window).
    bool sdkReady = false;

    // --- controls, bound once in InitCtrl --------------------------------------------------------
    engine::Text* txtGold = nullptr;               // "imgTopBg/imgCoin/imgCoinBg/Text"
    BigNumAnimText* goldCount = nullptr;           // on txtGold's node: the money counts up there
    engine::Text* txtLv = nullptr;                 // "imgTopBg/txtLv"
    engine::Image* imgProgress = nullptr;          // "imgTopBg/txtLv/imgProgressBg/imgProgress"
    engine::Button* btnLevelUp = nullptr;          // "imgTopBg/btnLevelUp"
    engine::Button* btnPPEntrance = nullptr;       // "imgTopBg/btnPPEntrance"
    engine::Text* txtPPAmount = nullptr;           // "imgTopBg/btnPPEntrance/txtPPAmount"
    engine::Node* imgRedTip = nullptr;             // "imgTopBg/btnPPEntrance/imgRedTip"
    engine::Button* btnSetting = nullptr;          // "RightPanel/btnSetting"
    engine::Button* btnPlace = nullptr;            // "RightPanel/btnPlace"
    engine::Image* imgPlaceTip = nullptr;          // "RightPanel/btnPlace/Tip"
    engine::Button* btnEquipUpgrade = nullptr;     // "RightPanel/btnEquipUpgrade"
    engine::Image* imgEquipTip = nullptr;          // "RightPanel/btnEquipUpgrade/Tip"
    engine::Button* btnSkin = nullptr;             // "RightPanel/btnSkin"
    engine::Image* imgSkinTip = nullptr;           // "RightPanel/btnSkin/Tip"
    engine::Button* btnGM = nullptr;               // "RightPanel/btnGM"
    BottomPanelProxy* bottomPanel = nullptr;       // "BottomPanel" (added when the template lacks it)
    BonusItemProxy* bonusItem = nullptr;           // "BonusItem" (added when the template lacks it)
    TutorialProxy* tutorialProxy = nullptr;        // "Finger" (added when the template lacks it)
    engine::Node* tutorialNode = nullptr;          // "Finger"
    engine::EventTrigger* eventTrigger = nullptr;  // "Event", the full-screen touch area
    engine::RectTransform* eventRect = nullptr;    // "Event"
    engine::ListenerId touchListener = 0;          // eventTrigger's PointerDown while open
    engine::Particles* collect = nullptr;          // "Collect"
    engine::Particles* goldRain = nullptr;         // "GoldRain"
    engine::Particles* hitParticles = nullptr;     // "HitParticles"
    engine::Node* hitParticlesNode = nullptr;      // "HitParticles", anchored bottom left

    bool IsFirstGame() const { return m_isFirstGame; }
    // Stores 1 or 0 under "First" + mapId.
    void SetIsFirstGame(bool value);
    static std::string FirstKey(int cityId);

    // --- window steps ---------------------------------------------------------------------------
    void InitCtrl() override;
    void OnPreOpen() override;
    void OnOpen() override;
    void OnPreClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    // --- what the screen does, also reachable without the UI ------------------------------------
    void Refresh();
    void UpdateExchangeView();
    void CheckOffline();
    // The city on screen became `id`.
    void ChangeMap(int id);
    // A press on the touch area at `screen` (output pixels, bottom-left origin).
    void OnTouch(engine::Vec2 screen);
    // One frame: time scale, the reward entrance once it is ready, the offline clock.
    void Tick();

    void OnClickLevelUp();
    void OnClickSetting();
    void OnClickPlace();
    void OnClickEquipUpgrade();
    void OnClickSkin();
    void OnClickGM();
    void OnClickPPEntrance();

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    void OnGoldChange(const Payload& objs);
    void OnExpChange(const Payload& objs);
    void OnGradeChange(const Payload& objs);
    void OnMapChange(const Payload& objs);
    void OnCanLevelUp(const Payload& objs);
    void OnBuffStart(const Payload& objs);
    void OnBuffOver(const Payload& objs);
    void OnCollect(const Payload& objs);
    void OnUpdateExchangeView(const Payload& objs);
    void OnPointerDown(const engine::PointerEventData& data);

    // The test flag of the start-up component (false when there is none).
    static bool GMFlag();
    // The console's template as a root of the scene, or null with an error logged.
    static engine::Node* InstantiateDebugConsole();
    static bool LoadFirst(int cityId);
    // The money label: counts up to the current city's gold when the template gives it a counter,
    // else shows it at once. `jump` shows it at once anyway (another city's money).
    void ShowGold(bool jump);
    void ShowLevelUp(bool show);
    void SetButtonShown(engine::Button* button, bool show);

    // The gold the money label counts to: a copy of the current city's, held by goldCount between
    // changes, so the counter never points into the currency manager.
    BigNumber m_goldTarget{0.0};
};
