#pragma once
// The boost offers of the main screen. Every AD_TIME seconds, while no advertisement boost runs,
// one offer slides in for AD_SHOW_TIME seconds with a countdown ring, in the rotation gold,
// experience, speed, reward points (the last only with the reward-points entrance on; its slot
// passes empty otherwise). Every FLY_TIME seconds, once city 0 is at grade 2, a floating bonus
// drifts across the screen, alternating floating gold and floating reward points (the latter only
// with the entrance on). The permanent double-money button shows the boost's remaining time.
// Pressing an offer asks the reward service for an advertisement; the boost starts only when the
// service reports it watched. The timers count scaled game time, so they run twice as fast while
// the speed boost doubles the clock.
//
// The panel's nodes are content of the main window; when the panel's node carries none, the
// content of the UI template "BonusItem" is laid under it.

#include <array>
#include <string_view>

#include "engine/math/Vec.h"
#include "engine/task/Task.h"
#include "game/core/Payload.h"
#include "game/core/SingletonMonoBehavior.h"
#include "game/data/BigNumber.h"

namespace engine {
class Button;
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

class BonusItemProxy : public SingletonMonoBehavior<BonusItemProxy> {
  public:
    static constexpr std::string_view kTypeName = "BonusItemProxy";

    static constexpr float AD_TIME = 20.0f;       // seconds between offers
    static constexpr float AD_SHOW_TIME = 10.0f;  // seconds an offer stays
    static constexpr float FLY_TIME = 30.0f;      // seconds between floating bonuses
    // Local slide positions of an offer (X) and of the double-money nodes (Y), 0.5-second tweens.
    static constexpr float SLIDE_TIME = 0.5f;
    static constexpr float OFFER_HIDDEN_X = -600, OFFER_SHOWN_X = -270;
    static constexpr float GOLD_UP_HIDDEN_Y = 450, GOLD_UP_SHOWN_Y = 290;
    static constexpr float GOLD_UP_TIME_HIDDEN_Y = 340, GOLD_UP_TIME_SHOWN_Y = 180;
    static constexpr float GOLD_UP_X = -274;  // where the double-money button sits
    // The remaining-time label slides out (X) while the double-money boost runs.
    static constexpr float GOLD_UP_TIME_ON_X = -314, GOLD_UP_TIME_OFF_X = -475, GOLD_UP_TIME_SLIDE = 0.1f;
    static constexpr float FLY_DURATION = 10.0f;  // seconds along the floating path
    static constexpr engine::Vec3 FLY_REST{-600, -500, 0};

    int adIndex = 0;                         // next offer: 0 gold, 1 experience, 2 speed, 3 reward points
    int floatIndex = 0;                      // next floating bonus: 0 gold, 1 reward points
    engine::Button* btnADGoldUp = nullptr;   // "btnADGold"
    engine::Button* btnADSpeedUp = nullptr;  // "btnADSpeed"
    engine::Button* btnADExp = nullptr;      // "btnADExp"
    engine::Button* btnADPP = nullptr;       // "btnADPP"
    engine::Button* btnGoldUp = nullptr;     // "AdDoubleGold"
    engine::Button* btnFlyBonus = nullptr;   // "btnFlyBonus"
    engine::Button* btnFlyPP = nullptr;      // "btnFlyPP"
    engine::RectTransform* rectGoldUp = nullptr;
    engine::RectTransform* rectGoldUpTime = nullptr;  // "AdDoubleGoldTime"
    engine::RectTransform* rectADGoldUp = nullptr;
    engine::RectTransform* rectADSpeedUp = nullptr;
    engine::RectTransform* rectADExpUp = nullptr;
    engine::RectTransform* rectADPP = nullptr;
    engine::RectTransform* rectFlyBonus = nullptr;
    engine::RectTransform* rectFlyPP = nullptr;
    float adTimer = 0;                         // game seconds since the last offer slot
    float adTimerFly = 0;                      // game seconds since the last floating bonus
    engine::Image* imgGoldProgress = nullptr;  // "btnADGold/imgADBg"
    engine::Image* imgSpeedProgress = nullptr;
    engine::Image* imgExpProgress = nullptr;
    engine::Image* imgPPProgress = nullptr;
    engine::Text* txtGoldUpTime = nullptr;  // "AdDoubleGoldTime/Text"
    engine::Text* txtGoldUp = nullptr;      // "AdDoubleGold/Text"
    std::array<engine::Vec3, 3> FlyBonusVector = {engine::Vec3{270, -200, 0}, engine::Vec3{-270, 100, 0},
                                                  engine::Vec3{470, 400, 0}};

    // Once, from the main window: binds the nodes, places the double-money button, follows grades.
    void Init();
    // Bind / unbind the seven buttons (main window open / close).
    void InitMsg();
    void ClearMsg();

    void OnBtnADGoldUpClick();
    void OnBtnADSpeedUpClick();
    void OnBtnADExpUpClick();
    void OnBtnADPPClick();
    void OnBtnGoldUpClick();
    void OnBtnFlyBonusClick();
    void OnBtnFlyPPClick();

    // The starting rules of the boosts: an advertisement boost already running is not extended;
    // the double-money boost gets 300 more seconds while it runs.
    static void StartADGoldUp();
    static void StartADSpeedUp();
    static void StartADExpUp();
    static void StartGoldUp();

    // Offer tasks: after `time` seconds, slide the offer in (isShow) or out.
    engine::Task ShowADGoldUp(bool isShow, float time);
    engine::Task ShowADSpeedUp(bool isShow, float time);
    engine::Task ShowADExpUp(bool isShow, float time);
    engine::Task ShowADPP(bool isShow, float time);
    // The ring runs from full to empty in counterTime seconds.
    static engine::Task ChangeFilled(engine::Image* img, float counterTime);

    // The floating gold: grade of the city on screen × 1000.
    static BigNumber GetBonusMoney();

    void OnGradeChange(const Payload& objs);
    void RefreshBuff();
    bool IsInit() const { return m_init; }

  protected:
    void Update() override;
    void OnDestroyed() override;

  private:
    enum class Offer { Gold, Speed, Exp, PP };
    struct OfferParts {
        engine::Button* button;
        engine::RectTransform* rect;
        engine::Image* ring;
        engine::TaskHandle* ringTask;
    };
    OfferParts PartsOf(Offer offer);
    engine::Task ShowOffer(Offer offer, bool isShow, float time);
    void StartOffer(Offer offer, bool isShow, float time);
    void ShowNextOffer();
    void ShowNextFloat();
    void Fly(engine::RectTransform* rect);
    void BindContent();

    bool m_init = false;
    float m_goldUpTimeX = 0;  // the X the remaining-time label was last sent to
    bool m_goldUpTimeSent = false;
    engine::TaskHandle m_ringTasks[4];
};
