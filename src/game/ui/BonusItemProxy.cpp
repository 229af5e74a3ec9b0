/*
 * Runs the bonus buttons of the main screen: advertisement offers that slide in by turns, two
 * floating bonuses, and the double-gold button with its time label. Init has to come before
 * InitMsg, which binds only the buttons already found, and Update does nothing until Init has run.
 * Two timers in Update start the offers and the flights; an offer is a show task and a delayed
 * hide task, both running ShowOffer. A press goes to RewardEvents or a window, and a watched
 * advertisement starts its boost in BonusMgr, whose state RefreshBuff reads every frame.
 */
#include "game/ui/BonusItemProxy.h"

#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AliveFlag.h"
#include "game/core/CoDelegator.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Send.h"
#include "game/core/TimeMgr.h"
#include "game/core/Util.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/ui/BonusWindow.h"
#include "game/ui/RewardEvents.h"
#include "game/window/LoadingCallEnt.h"
#include "game/window/WindowMgr.h"

namespace {

constexpr std::string_view kAdLoading = "Advertisement loading";

// Null passes through, so callers need a single check on the node for both a missing component and
// a missing node.
engine::Node* NodeOf(engine::Component* component) {
    return component != nullptr ? component->NodePtr() : nullptr;
}

// Only a result holding 0 counts as watched; an empty result or another code does not.
bool Watched(std::optional<int> code) {
    return code && *code == 0;
}

}  // namespace

void BonusItemProxy::BindContent() {
    engine::Node& self = GetNode();
    // An existing "btnADGold" means the content is already in place, so it is not added twice.
    if (self.Find("btnADGold") != nullptr) return;
    const auto content = LocalAssetMgr::Instance().Load_UITemplate("BonusItem");
    if (!content) return;
    engine::Node* made = engine::Instantiate(*content, &self);
    std::vector<engine::Node*> children;
    // The children are collected first because moving them changes the child list being walked.
    // They must end up directly below this node, since Init looks them up by paths relative to it;
    // the emptied wrapper is then destroyed.
    for (int i = 0; i < made->ChildCount(); ++i) children.push_back(made->Child(i));
    for (engine::Node* child : children) child->SetParent(&self, false);
    made->Destroy();
}

void BonusItemProxy::Init() {
    // A second call does nothing, which also keeps the GradeChange registration below to one.
    if (m_init) return;
    m_init = true;
    BindContent();
    engine::Node* node = &GetNode();
    btnADGoldUp = Util::GetChildControl<engine::Button>(node, "btnADGold");
    btnADSpeedUp = Util::GetChildControl<engine::Button>(node, "btnADSpeed");
    btnADExp = Util::GetChildControl<engine::Button>(node, "btnADExp");
    btnADPP = Util::GetChildControl<engine::Button>(node, "btnADPP");
    btnGoldUp = Util::GetChildControl<engine::Button>(node, "AdDoubleGold");
    btnFlyBonus = Util::GetChildControl<engine::Button>(node, "btnFlyBonus");
    btnFlyPP = Util::GetChildControl<engine::Button>(node, "btnFlyPP");
    rectADGoldUp = Util::GetChildControl<engine::RectTransform>(node, "btnADGold");
    rectADSpeedUp = Util::GetChildControl<engine::RectTransform>(node, "btnADSpeed");
    rectADExpUp = Util::GetChildControl<engine::RectTransform>(node, "btnADExp");
    rectADPP = Util::GetChildControl<engine::RectTransform>(node, "btnADPP");
    rectGoldUp = Util::GetChildControl<engine::RectTransform>(node, "AdDoubleGold");
    rectGoldUpTime = Util::GetChildControl<engine::RectTransform>(node, "AdDoubleGoldTime");
    rectFlyBonus = Util::GetChildControl<engine::RectTransform>(node, "btnFlyBonus");
    rectFlyPP = Util::GetChildControl<engine::RectTransform>(node, "btnFlyPP");
    imgGoldProgress = Util::GetChildControl<engine::Image>(node, "btnADGold/imgADBg");
    imgSpeedProgress = Util::GetChildControl<engine::Image>(node, "btnADSpeed/imgADBg");
    imgExpProgress = Util::GetChildControl<engine::Image>(node, "btnADExp/imgADBg");
    imgPPProgress = Util::GetChildControl<engine::Image>(node, "btnADPP/imgADBg");
    txtGoldUpTime = Util::GetChildControl<engine::Text>(node, "AdDoubleGoldTime/Text");
    txtGoldUp = Util::GetChildControl<engine::Text>(node, "AdDoubleGold/Text");
    // Only three buttons are checked as a sign that the content is missing. The code goes on
    // regardless, since later uses test for null.
    if (btnADGoldUp == nullptr || btnGoldUp == nullptr || btnFlyBonus == nullptr)
        engine::log::Warning("ui", "BonusItemProxy: offer buttons missing below " + node->Name());

    // At rest the offers are out of sight and the floating bonuses hidden.
    for (engine::Button* offer : {btnADGoldUp, btnADSpeedUp, btnADExp, btnADPP})
        if (offer != nullptr) offer->SetInteractable(false);
    for (engine::RectTransform* fly : {rectFlyBonus, rectFlyPP}) {
        if (fly == nullptr) continue;
        fly->GetNode().SetActive(false);
        fly->GetNode().SetLocalPosition(FLY_REST);
    }
    Util::SetPosX(NodeOf(rectGoldUp), GOLD_UP_X);
    Send::RegisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&BonusItemProxy::OnGradeChange>(this));
}

void BonusItemProxy::OnDestroyed() {
    Send::UnregisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&BonusItemProxy::OnGradeChange>(this));
    // Only the ring tasks have kept handles to stop. Waiting ShowOffer tasks end by themselves
    // when they find the alive flag false.
    for (engine::TaskHandle& ring : m_ringTasks) CoDelegator::StopTask(ring);
}

void BonusItemProxy::OnGradeChange(const Payload&) {
    // The grade itself is not read; any change puts the double-gold button back at its fixed x.
    Util::SetPosX(NodeOf(rectGoldUp), GOLD_UP_X);
}

void BonusItemProxy::InitMsg() {
    const auto bind = [this](engine::Button* button, void (BonusItemProxy::*handler)()) {
        // Passing this as the owner lets ClearMsg remove these listeners without keeping a handle
        // for each.
        if (button != nullptr) button->OnClick().AddListener([this, handler] { (this->*handler)(); }, this);
    };
    bind(btnADGoldUp, &BonusItemProxy::OnBtnADGoldUpClick);
    bind(btnADSpeedUp, &BonusItemProxy::OnBtnADSpeedUpClick);
    bind(btnADExp, &BonusItemProxy::OnBtnADExpUpClick);
    bind(btnADPP, &BonusItemProxy::OnBtnADPPClick);
    bind(btnGoldUp, &BonusItemProxy::OnBtnGoldUpClick);
    bind(btnFlyBonus, &BonusItemProxy::OnBtnFlyBonusClick);
    bind(btnFlyPP, &BonusItemProxy::OnBtnFlyPPClick);
}

void BonusItemProxy::ClearMsg() {
    for (engine::Button* button :
         {btnADGoldUp, btnADSpeedUp, btnADExp, btnADPP, btnGoldUp, btnFlyBonus, btnFlyPP})
        if (button != nullptr) button->OnClick().RemoveListeners(this);
}

void BonusItemProxy::Update() {
    if (!m_init) return;
    const float dt = static_cast<float>(engine::GameClock().DeltaTime());
    adTimer += dt;
    adTimerFly += dt;
    if (adTimer > AD_TIME) {
        // The timer restarts even when a boost blocks the offer, so the next try comes a full
        // AD_TIME later, with adIndex unchanged.
        adTimer = 0;
        BonusMgr& bonus = BonusMgr::Instance();
        // While an advertisement boost runs no offer shows and the rotation waits.
        if (!bonus.GetGoldUpState() && !bonus.GetSpeedUpState() && !bonus.GetExpUpState()) ShowNextOffer();
    }
    // The timer is reset only when both conditions hold. Below grade 2 it keeps growing, so once
    // past FLY_TIME the first flight starts as soon as the grade reaches 2.
    if (adTimerFly > FLY_TIME && GradeMgr::Instance().GetGradeById(0) >= 2) {
        adTimerFly = 0;
        ShowNextFloat();
    }
    RefreshBuff();
}

void BonusItemProxy::ShowNextOffer() {
    // The order is gold, experience, speed, PP. Show and hide are queued together, the hide
    // waiting AD_SHOW_TIME, so an offer leaves without a press.
    switch (adIndex) {
        case 0:
            StartOffer(Offer::Gold, true, 0);
            StartOffer(Offer::Gold, false, AD_SHOW_TIME);
            break;
        case 1:
            StartOffer(Offer::Exp, true, 0);
            StartOffer(Offer::Exp, false, AD_SHOW_TIME);
            break;
        case 2:
            StartOffer(Offer::Speed, true, 0);
            StartOffer(Offer::Speed, false, AD_SHOW_TIME);
            break;
        default:
            if (RewardEvents::ShowPPEntrance()) {
                StartOffer(Offer::PP, true, 0);
                StartOffer(Offer::PP, false, AD_SHOW_TIME);
            }
            break;
    }
    // The index moves on even when the PP entrance is closed, so that turn passes empty instead of
    // blocking the rotation; after 3 comes (3 + 1) % 4 = 0.
    adIndex = (adIndex + 1) % 4;
}

void BonusItemProxy::ShowNextFloat() {
    if (floatIndex == 0) {
        RewardEvents::Trigger("goldFloat_appear");
        Fly(rectFlyBonus);
    } else if (RewardEvents::ShowPPEntrance()) {
        RewardEvents::Trigger("floatPP_appear");
        Fly(rectFlyPP);
    }
    // Flips 0 to 1 and 1 to 0, also when the PP entrance is closed and nothing flew.
    floatIndex = 1 - floatIndex;
}

void BonusItemProxy::Fly(engine::RectTransform* rect) {
    engine::Node* node = NodeOf(rect);
    if (node == nullptr) return;
    engine::TweenManager& tweens = engine::Tweens();
    // An earlier flight is ended first, so two paths never move the same node. The node is
    // activated here because a press on a floating bonus deactivates it.
    tweens.Kill(node);
    node->SetActive(true);
    tweens.LocalPath(node, FlyBonusVector, FLY_DURATION).SetEase(engine::Ease::Linear).OnComplete([node] {
        node->SetLocalPosition(FLY_REST);
    });
}

void BonusItemProxy::RefreshBuff() {
    BonusMgr& bonus = BonusMgr::Instance();
    // Reading the time left ends a boost whose time is up.
    if (bonus.ADGoldUpState()) bonus.GetTimeLeft(BuffType::ADGold);
    // The returned time is not used; the call is made for its effect of ending an expired boost.
    if (bonus.ADSpeedUpState()) bonus.GetTimeLeft(BuffType::ADSpeed);
    if (bonus.ADExpUpState()) bonus.GetTimeLeft(BuffType::ADExp);
    float timeX = GOLD_UP_TIME_OFF_X;
    if (bonus.GoldUpState()) {
        const int left = bonus.GetTimeLeft(BuffType::Gold);
        if (txtGoldUpTime != nullptr) txtGoldUpTime->SetText(TimeMgr::ToTimeFormat(left));
        timeX = GOLD_UP_TIME_ON_X;
    }
    // One slide per change of side, not a new tween every frame.
    if (engine::Node* label = NodeOf(rectGoldUpTime);
        label != nullptr && (!m_goldUpTimeSent || m_goldUpTimeX != timeX)) {
        engine::Tweens().LocalMoveX(label, timeX, GOLD_UP_TIME_SLIDE);
        m_goldUpTimeX = timeX;
        m_goldUpTimeSent = true;
    }
    if (txtGoldUp != nullptr) txtGoldUp->SetText("For 5 min");
}

// Gathers what ShowOffer needs for one offer. The ring task is given as a pointer so that
// ShowOffer can replace the stored handle. The slots follow this switch (gold 0, speed 1,
// experience 2, PP 3), not the rotation order of adIndex. PP leaves the switch and uses the final
// return, so every path returns a value.
BonusItemProxy::OfferParts BonusItemProxy::PartsOf(Offer offer) {
    switch (offer) {
        case Offer::Gold:
            return {btnADGoldUp, rectADGoldUp, imgGoldProgress, &m_ringTasks[0]};
        case Offer::Speed:
            return {btnADSpeedUp, rectADSpeedUp, imgSpeedProgress, &m_ringTasks[1]};
        case Offer::Exp:
            return {btnADExp, rectADExpUp, imgExpProgress, &m_ringTasks[2]};
        case Offer::PP:
            break;
    }
    return {btnADPP, rectADPP, imgPPProgress, &m_ringTasks[3]};
}

void BonusItemProxy::StartOffer(Offer offer, bool isShow, float time) {
    // The handle is not kept, so a queued hide cannot be cancelled: it still runs after a press
    // has already hidden the offer, and moves to the same hidden places.
    CoDelegator::StartTask(ShowOffer(offer, isShow, time));
}

engine::Task BonusItemProxy::ShowADGoldUp(bool isShow, float time) {
    // Unlike StartOffer, this and the three below hand the task to the caller, who has to run it.
    return ShowOffer(Offer::Gold, isShow, time);
}
engine::Task BonusItemProxy::ShowADSpeedUp(bool isShow, float time) {
    return ShowOffer(Offer::Speed, isShow, time);
}
engine::Task BonusItemProxy::ShowADExpUp(bool isShow, float time) {
    return ShowOffer(Offer::Exp, isShow, time);
}
engine::Task BonusItemProxy::ShowADPP(bool isShow, float time) {
    return ShowOffer(Offer::PP, isShow, time);
}

engine::Task BonusItemProxy::ShowOffer(Offer offer, bool isShow, float time) {
    // The flag is taken before the wait because the node may be destroyed meanwhile. After the
    // wait it is tested before any member is touched.
    const std::shared_ptr<const bool> alive = AliveFlag::Of(GetNode());
    co_await engine::Seconds{time};
    if (!*alive) co_return;
    const OfferParts parts = PartsOf(offer);
    // The button accepts presses only from its show to its hide, so it cannot be pressed while it
    // slides out.
    if (parts.button != nullptr) parts.button->SetInteractable(isShow);
    engine::TweenManager& tweens = engine::Tweens();
    if (engine::Node* button = NodeOf(parts.rect))
        tweens.LocalMoveX(button, isShow ? OFFER_SHOWN_X : OFFER_HIDDEN_X, SLIDE_TIME);
    // The double-gold button and its time label change height with every offer, whichever one it
    // is. They move on y only, so the x positions set elsewhere are kept.
    if (engine::Node* goldUp = NodeOf(rectGoldUp))
        tweens.LocalMoveY(goldUp, isShow ? GOLD_UP_SHOWN_Y : GOLD_UP_HIDDEN_Y, SLIDE_TIME);
    if (engine::Node* goldUpTime = NodeOf(rectGoldUpTime))
        tweens.LocalMoveY(goldUpTime, isShow ? GOLD_UP_TIME_SHOWN_Y : GOLD_UP_TIME_HIDDEN_Y, SLIDE_TIME);
    if (!isShow) co_return;
    RewardEvents::Trigger(offer == Offer::PP ? "randomPP_appear" : "randomBuff_appear");
    if (parts.ring != nullptr) {
        // The offer's previous countdown is stopped before its handle is overwritten, otherwise
        // two tasks would write the same fill. The new one lasts AD_SHOW_TIME, like the queued
        // hide, so the ring empties about when the offer leaves.
        CoDelegator::StopTask(*parts.ringTask);
        *parts.ringTask = CoDelegator::StartTask(ChangeFilled(parts.ring, AD_SHOW_TIME));
    }
}

// Empties the ring from 1 to 0 over counterTime seconds by adding up frame times: with counterTime
// 10 and 2.5 seconds elapsed the fill is 1 - 0.25 = 0.75. The alive flag is that of the image's
// own node, the one written after each wait. A counterTime of 0 ends on the first frame, before
// the division is reached.
engine::Task BonusItemProxy::ChangeFilled(engine::Image* img, float counterTime) {
    if (img == nullptr) co_return;
    const std::shared_ptr<const bool> alive = AliveFlag::Of(img->GetNode());
    img->SetFillAmount(1);
    double elapsed = 0;
    while (true) {
        co_await engine::NextFrame{};
        if (!*alive) co_return;
        elapsed += engine::GameClock().DeltaTime();
        if (elapsed >= counterTime) {
            img->SetFillAmount(0);
            co_return;
        }
        img->SetFillAmount(1.0f - static_cast<float>(elapsed / counterTime));
    }
}

// The four start functions use no instance state, and BoostOnWatched takes them as plain function
// pointers.
void BonusItemProxy::StartADGoldUp() {
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADGold);
}
void BonusItemProxy::StartADSpeedUp() {
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADSpeed);
}
void BonusItemProxy::StartADExpUp() {
    BonusMgr::Instance().StartOrExtendBuff(BuffType::ADExp);
}
void BonusItemProxy::StartGoldUp() {
    BonusMgr::Instance().StartOrExtendBuff(BuffType::Gold);
}

namespace {

// An advertisement-boost offer pressed: the boost starts once the advertisement was watched.
RewardEvents::AdResult BoostOnWatched(void (*start)()) {
    // The callback captures only the function pointer, not the proxy, so a result arriving after
    // the proxy is gone touches no dead object. An unwatched advertisement changes neither the use
    // count nor the boost.
    return [start](std::optional<int> code) {
        if (!Watched(code)) return;
        DataMgr& data = DataMgr::Instance();
        data.SetRandbuffUseTimes(data.RandbuffUseTimes() + 1);
        start();
    };
}

}  // namespace

void BonusItemProxy::OnBtnADGoldUpClick() {
    RewardEvents::TriggerWithResult("randomBuff", BoostOnWatched(&BonusItemProxy::StartADGoldUp));
    // The offer is hidden with no delay and whatever the result, so a press uses up the offer even
    // if the advertisement is not watched.
    StartOffer(Offer::Gold, false, 0);
}

void BonusItemProxy::OnBtnADSpeedUpClick() {
    RewardEvents::TriggerWithResult("randomBuff", BoostOnWatched(&BonusItemProxy::StartADSpeedUp));
    StartOffer(Offer::Speed, false, 0);
}

void BonusItemProxy::OnBtnADExpUpClick() {
    RewardEvents::TriggerWithResult("randomBuff", BoostOnWatched(&BonusItemProxy::StartADExpUp));
    StartOffer(Offer::Exp, false, 0);
}

void BonusItemProxy::OnBtnADPPClick() {
    StartOffer(Offer::PP, false, 0);
    // Only a failure is handled here, with a tip; no boost is started for PP.
    RewardEvents::TriggerWithFailure("randomPP", [] { WindowMgr::Instance().ShowFloatTip(kAdLoading); });
}

void BonusItemProxy::OnBtnGoldUpClick() {
    WindowMgr::Instance().LoadingCall(
        [](std::shared_ptr<LoadingCallEnt> record) {
            RewardEvents::TriggerWithResult("doubleGold", [record](std::optional<int> code) {
                // The loading record is finished on every result, before the code is tested, so a
                // failed advertisement ends the loading too. The shared pointer in the callback
                // keeps the record alive until then.
                record->Finish();
                if (Watched(code)) StartGoldUp();
            });
        },
        10, 1);
}

void BonusItemProxy::OnBtnFlyBonusClick() {
    // The type and amount are set before the window opens, so they are there when it does.
    BonusWindow::SetData(BonusType::Fly, GetBonusMoney());
    WindowMgr::Instance().OpenWindow<BonusWindow>();
    // Hiding the node takes the bonus away after one press; the next Fly shows it again.
    if (engine::Node* node = NodeOf(rectFlyBonus)) node->SetActive(false);
}

void BonusItemProxy::OnBtnFlyPPClick() {
    if (engine::Node* node = NodeOf(rectFlyPP)) node->SetActive(false);
    RewardEvents::TriggerWithFailure("floatPP", [] { WindowMgr::Instance().ShowFloatTip(kAdLoading); });
}

BigNumber BonusItemProxy::GetBonusMoney() {
    // The reward is 1000 per cue grade, so grade 3 gives 3000.
    return BigNumber(static_cast<double>(GradeMgr::Instance().GetCueGrade()) * 1000.0);
}
