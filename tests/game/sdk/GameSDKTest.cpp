// The game's service layer: the progress snapshot, the redemption conditions, and every kind of
// answer to a game moment (advertisement watched or not, direct grant, offer, failures) turning
// into the caller's callback or the reward events, through the stand-in plug-in and the bridge.

#include <string>
#include <vector>

#include "SdkFixture.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveKeys.h"
#include "game/economy/MapData.h"
#include "game/economy/RewardServiceHook.h"
#include "game/economy/SkinMgr.h"
#include "game/sdk/SdkComponents.h"

namespace {

using Event = RewardEvents::Event;
using Kiva::ShowAdReturn;

class GameSDKTest : public SdkFixture {
  protected:
    // City 1 on screen at grade 12, city 0 at grade 30, two cities unlocked, records and items
    // at distinct levels.
    void SetProgress() {
        // City 0 gets a different grade from the city on screen, so a reader that looks up the
        // wrong city returns 30 instead of 12, or the other way round.
        GradeMgr::Instance().GetGradeDataById(0)->SetCurGrade(30);
        GradeMgr::Instance().GetGradeDataById(1)->SetCurGrade(12);
        MapMgr::Instance().GetMapDataByMapId(1)->SetState(MapState::Unlock);
        MapMgr::Instance().SetCurrentMap(1);
        // Read after SetCurrentMap, so that the levels belong to the city the snapshot reports as
        // current. The levels 5, 6, 7 and 1 to 4 all differ, so two swapped members would show in
        // the text.
        const Datas datas = DataMgr::Instance().GetCurrentDatas();
        datas.arrestData->SetLevel(5);
        datas.effectData->SetLevel(6);
        datas.workData->SetLevel(7);
        const OrnamentDatas items = OrnamentMgr::Instance().GetCurrentDatas();
        items.policeStationData->SetLevel(1);
        items.lightData->SetLevel(2);
        items.policeData->SetLevel(3);
        items.policCarData->SetLevel(4);
        // Tests compare the whole event list, so anything raised by the setup above has to go
        // first.
        events.Clear();
    }

    // A reply to the next trigger: code, type, kind, and the event name echoed.
    void ScriptTrigger(const std::string& eventName, int code, const std::string& type,
                       const std::string& kind = "rewardVideo") {
        // The id is fixed to ad9, which lets a test recognise it again as the argument of showAds.
        // For example, ("goldFloat", 201, "normal") queues code 201 with kind rewardVideo, price
        // 150 and the event name goldFloat.
        stand_in->QueueReply("trigger", R"({"code":)" + std::to_string(code) +
                                            R"(,"data":{"id":"ad9","type":")" + type + R"(","kind":")" +
                                            kind + R"(","price":150,"eventName":")" + eventName + R"("}})");
    }
    // The answer comes 0.5 seconds after the request, which leaves time to check that no reward is
    // given early. Its eventName is empty, so a reward that still arrives must have been chosen by
    // the event that was triggered and not by the advertisement's reply.
    void ScriptAd(int code) {
        stand_in->QueueReply(
            "showAds", R"({"code":)" + std::to_string(code) + R"(,"data":{"eventName":"","type":"normal"}})",
            0.5);
    }

    // Asked at the moment of comparison, for tests that do not call SetProgress and so make no
    // assumption about which city is current.
    int MapId() const { return MapMgr::Instance().CurrentMapId(); }
};

TEST_F(GameSDKTest, TheSnapshotCarriesTheProgressInItsOrderAndExtraReplacesInPlace) {
    StartSdk();
    SetProgress();
    // Comparing the dumped text checks the order of the members as well as their values.
    // unlockMapNum is 2 although SetProgress unlocks just city 1, because one city counts as
    // unlocked from the start.
    EXPECT_EQ(GameSDK::ProgressSnapshot().dump(),
              R"({"currentCountry":1,"countryLevel":12,"skill1Level":5,"skill2Level":6,"skill3Level":7,)"
              R"("device1Level":1,"device2Level":2,"device3Level":3,"device4Level":4,"unlockMapNum":2})");
    // One silence for each of the three triggers below, so no answer can set off further calls and
    // disturb the count.
    stand_in->QueueSilence("trigger");
    stand_in->QueueSilence("trigger");
    stand_in->QueueSilence("trigger");
    // currentCountry is already in the snapshot, so 9 takes the place of 1 and stays first. evTag
    // is new, so it goes to the end, after unlockMapNum.
    GameSDK::KivaSDKTrigger("map_toggle", {},
                            nlohmann::ordered_json{{"currentCountry", 9}, {"evTag", "x_pp"}});
    GameSDK::KivaSDKTrigger("map_new", {}, nlohmann::ordered_json::array({1, 2}));  // not an object: ignored
    GameSDK::KivaSDKTrigger("map_new");
    const std::vector<engine::NativeArgs> calls = CallsOf("trigger");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0][0], "map_toggle");
    EXPECT_EQ(
        calls[0][1],
        R"({"currentCountry":9,"countryLevel":12,"skill1Level":5,"skill2Level":6,"skill3Level":7,)"
        R"("device1Level":1,"device2Level":2,"device3Level":3,"device4Level":4,"unlockMapNum":2,"evTag":"x_pp"})");
    // The array given as extra leaves no trace: the second call sends the same text as the third,
    // which had no extra.
    EXPECT_EQ(calls[1][1], calls[2][1]);
    EXPECT_EQ(calls[2][1], GameSDK::ProgressSnapshot().dump());
}

TEST_F(GameSDKTest, RedemptionNeedsAUserAnOpenStatusAndEveryThreshold) {
    StartSdk();
    SetProgress();                            // city 0 grade 30, 2 cities
    SkinMgr::Instance().SetSkinAccuCount(3);  // the count the skin manager holds
    DataMgr::Instance().SetRandbuffUseTimes(4);
    // Each threshold equals the state set above, so the task passes only if reaching a value is
    // enough. The grade is asked of city 0, which has 30, while the city on screen has 12.
    TaskItem met;
    met.taskId = "t";
    met.targetAmount = 500;
    met.onlineDayNum = 2;
    met.unlockCountry = 2;
    met.countryId = 0;
    met.countryLevel = 30;
    met.policeSkinNum = 3;
    met.randomBuffTimes = 4;
    EXPECT_FALSE(GameSDK::CanRedeem(met));  // no user read yet
    UserInfo user;
    user.rewardAmount = 500;  // exactly the target
    // Two days, again exactly what the task asks for.
    user.onlineDayNum = 2;
    GameSDK::user = user;
    EXPECT_TRUE(GameSDK::CanRedeem(met));

    // A change is a plain function applied to a fresh copy of `met`, so every row differs from a
    // redeemable task in one member and a failure points at one condition.
    struct Case {
        const char* what;
        void (*change)(TaskItem&);
        bool redeemable;
    };
    // Statuses 1, 2 and 4 refuse although all thresholds are met, while 3 passes, as does the
    // untouched status of `met` above. The threshold rows ask for one more than there is, such as
    // 501 against a balance of 500. The row for the other city keeps level 30 but points to city
    // 1, whose grade is 12.
    const Case cases[] = {
        {"status 1", [](TaskItem& t) { t.exchangeStatus = 1; }, false},
        {"status 2", [](TaskItem& t) { t.exchangeStatus = 2; }, false},
        {"status 3", [](TaskItem& t) { t.exchangeStatus = 3; }, true},
        {"status 4", [](TaskItem& t) { t.exchangeStatus = 4; }, false},
        {"balance", [](TaskItem& t) { t.targetAmount = 501; }, false},
        {"days", [](TaskItem& t) { t.onlineDayNum = 3; }, false},
        {"cities", [](TaskItem& t) { t.unlockCountry = 3; }, false},
        {"grade", [](TaskItem& t) { t.countryLevel = 31; }, false},
        {"grade of the other city", [](TaskItem& t) { t.countryId = 1; }, false},
        {"skins", [](TaskItem& t) { t.policeSkinNum = 4; }, false},
        {"boosts", [](TaskItem& t) { t.randomBuffTimes = 5; }, false},
    };
    for (const Case& c : cases) {
        TaskItem task = met;
        c.change(task);
        EXPECT_EQ(GameSDK::CanRedeem(task), c.redeemable) << c.what;
    }
}

TEST_F(GameSDKTest, UserAndTasksAreReadAgainOnEveryUpdate) {
    StartSdk();
    GameSDK::UpdateUserInfo();
    ASSERT_TRUE(GameSDK::user.has_value());
    EXPECT_EQ(GameSDK::user->rewardAmount, stand_in->Balance());
    EXPECT_EQ(GameSDK::user->onlineDayNum, 1);
    GameSDK::UpdateTasks();
    ASSERT_TRUE(GameSDK::tasks.has_value());
    EXPECT_EQ(GameSDK::tasks->size(), 4u);
    EXPECT_EQ(GameSDK::tasks->front().taskId, "gift500");

    // An empty text must clear the user read before, not leave the old one in place.
    stand_in->QueueReply("getUserInfo", "");
    // The first element has no taskId and the last an empty one, so both are dropped. The middle
    // one is kept, and its targetAmount falls back to 0 because a text is no number.
    stand_in->QueueReply("getTaskList",
                         R"([{"taskSort":1},{"taskId":"ok","targetAmount":"lots"},{"taskId":""}])");
    GameSDK::UpdateUserInfo();
    GameSDK::UpdateTasks();
    EXPECT_FALSE(GameSDK::user.has_value());
    ASSERT_TRUE(GameSDK::tasks.has_value());
    ASSERT_EQ(GameSDK::tasks->size(), 1u);  // tasks without an id are left out
    EXPECT_EQ(GameSDK::tasks->front().taskId, "ok");
    EXPECT_EQ(GameSDK::tasks->front().targetAmount, 0);
    // A text that is no list at all leaves no value, unlike a list whose elements were dropped,
    // which is still a list.
    stand_in->QueueReply("getTaskList", "garbage");
    GameSDK::UpdateTasks();
    EXPECT_FALSE(GameSDK::tasks.has_value());
    // Each update sends its event whether the read worked or not, in the order of the calls: two
    // for the user and three for the tasks.
    EXPECT_EQ(events.All(), (std::vector<Event>{{SendType::UpdateUserInfo, {}},
                                                {SendType::UpdateTasks, {}},
                                                {SendType::UpdateUserInfo, {}},
                                                {SendType::UpdateTasks, {}},
                                                {SendType::UpdateTasks, {}}}));
}

// Reward events without a callback, per answer of the service.
TEST_F(GameSDKTest, AnswersToRewardMomentsBecomeTheirEvents) {
    // A row scripts one trigger reply and, unless adCode is -99, one advertisement reply, and then
    // names the complete lists of events and tips expected.
    struct Case {
        const char* what;
        const char* eventName;
        int triggerCode;
        const char* type;
        int adCode;  // -99: no advertisement expected
        std::vector<Event> events;
        std::vector<std::string> tips;
    };
    // The city SetProgress puts on screen. Level-up and gold events carry it as their second
    // value, while the offline event has just the factor.
    const int city = 1;
    // Code 0 with type normal leads to an advertisement, 201 grants the reward without one, and
    // 202, 203 and -1 are failures. Level-up and offline rewards pay factor 3 on success and still
    // pay 1 otherwise, whereas gold pays nothing unless it was watched or granted. The tip appears
    // for 202 and 203 but not for -1. Type none does nothing even with code 0, and an event
    // without a reward of its own raises nothing when granted.
    const std::vector<Case> cases = {
        {"level-up watched",
         "countryLevelUp_plus",
         0,
         "normal",
         0,
         {{SendType::GetLevelUpBonus, {3, city}}},
         {}},
        {"level-up not watched",
         "countryLevelUp_plus",
         0,
         "normal",
         302,
         {{SendType::GetLevelUpBonus, {1, city}}},
         {}},
        {"level-up granted",
         "countryLevelUp_plus",
         201,
         "normal",
         -99,
         {{SendType::GetLevelUpBonus, {3, city}}},
         {}},
        {"level-up failed",
         "countryLevelUp_plus",
         202,
         "normal",
         -99,
         {{SendType::GetLevelUpBonus, {1, city}}},
         {"Advertisement loading"}},
        {"offline watched", "offlineReward_plus", 0, "normal", 0, {{SendType::CollectOffline, {3}}}, {}},
        {"offline failed",
         "offlineReward_plus",
         -1,
         "excitation",
         -99,
         {{SendType::CollectOffline, {1}}},
         {}},
        {"gold watched", "goldFloat", 0, "normal", 0, {{SendType::GetFlyBonus, {1, city}}}, {}},
        {"gold granted", "goldFloat", 201, "normal", -99, {{SendType::GetFlyBonus, {1, city}}}, {}},
        {"gold not watched", "goldFloat", 0, "normal", 301, {}, {}},
        {"gold failed", "goldFloat", 203, "normal", -99, {}, {"Advertisement loading"}},
        {"nothing asked", "offlineReward_plus", 0, "none", -99, {}, {}},
        {"other event granted", "map_new", 201, "normal", -99, {}, {}},
    };
    StartSdk();
    SetProgress();
    for (const Case& c : cases) {
        // All rows share one running SDK, so the traces of the row before are removed before the
        // next replies are queued.
        events.Clear();
        tips.clear();
        stand_in->ClearCalls();
        ScriptTrigger(c.eventName, c.triggerCode, c.type);
        // Queued only where showAds is expected, since an unused reply would stay behind and
        // answer the advertisement of a later row.
        if (c.adCode != -99) ScriptAd(c.adCode);
        GameSDK::KivaSDKTrigger(c.eventName);
        Frames(1);  // the trigger's answer
        if (c.adCode != -99) {
            ASSERT_EQ(CallsOf("showAds").size(), 1u) << c.what;
            // The id from the trigger's reply has to be the one handed to showAds.
            EXPECT_EQ(CallsOf("showAds")[0], (engine::NativeArgs{"ad9"})) << c.what;
            EXPECT_TRUE(events.All().empty()) << c.what << ": before the advertisement has played";
            // The advertisement answers after 0.5 seconds. At 0.4 nothing may have been paid yet,
            // and the further 0.2 below goes past its end.
            Run(0.4);
            EXPECT_TRUE(events.All().empty()) << c.what << ": before the advertisement has played";
            Run(0.2);
        } else {
            EXPECT_TRUE(CallsOf("showAds").empty()) << c.what;
        }
        EXPECT_EQ(events.All(), c.events) << c.what;
        EXPECT_EQ(tips, c.tips) << c.what;
        // A level-up outcome, whatever it was, is followed by the finish event.
        std::vector<std::string> sent{c.eventName};
        if (std::string(c.eventName) == "countryLevelUp_plus") sent.push_back("countryLevelUp_finish");
        EXPECT_EQ(Triggered(), sent) << c.what;
        Run(1);  // the finish event's own answer
    }
    EXPECT_TRUE(offers.empty());
}

TEST_F(GameSDKTest, ACallbackReceivesTheAdvertisementsReturnOrNull) {
    // The callback's argument is written as one text, code, event name and type, so that a row can
    // also state that it was null or that no call came.
    struct Case {
        const char* what;
        int triggerCode;
        const char* kind;
        int adCode;          // -99: no advertisement
        const char* result;  // what the callback got
        bool tip;
    };
    // An advertisement's return is passed on as it came, with its own name ad-event, whether
    // watched or not. A grant is turned into a return with code 0 instead of 201, the triggered
    // name and an empty type, hence the blank at the end of the text. A failed reward video gives
    // null and a tip, and a failed interstitial gives neither call nor tip.
    const Case cases[] = {
        {"watched", 0, "rewardVideo", 0, "0 ad-event normal", false},
        {"not watched", 0, "rewardVideo", 302, "302 ad-event normal", false},
        {"granted at once", 201, "rewardVideo", -99, "0 newRole_minusTime ", false},
        {"failed", 202, "rewardVideo", -99, "null", true},
        {"interstitial failed", 203, "interstitial", -99, "none", false},
    };
    StartSdk();
    for (const Case& c : cases) {
        tips.clear();
        ScriptTrigger("newRole_minusTime", c.triggerCode, "normal", c.kind);
        if (c.adCode != -99)
            stand_in->QueueReply("showAds", R"({"code":)" + std::to_string(c.adCode) +
                                                R"(,"data":{"eventName":"ad-event","type":"normal"}})");
        // Stays "none" if the callback is not called, which keeps that case apart from a call with
        // null.
        std::string result = "none";
        int calls = 0;
        GameSDK::KivaSDKTrigger("newRole_minusTime", [&](const std::optional<ShowAdReturn>& ret) {
            ++calls;
            result =
                !ret ? "null"
                     : std::to_string(ret->code) + " " +
                           (ret->data ? ret->data->eventName + " " + ret->data->type : std::string("nodata"));
        });
        Frames(3);
        EXPECT_EQ(result, c.result) << c.what;
        // Exactly one call where a result is expected, so a callback that fires for both the
        // trigger and the advertisement would fail here.
        EXPECT_EQ(calls, std::string(c.result) == "none" ? 0 : 1) << c.what;
        EXPECT_EQ(tips.size(), c.tip ? 1u : 0u) << c.what;
        EXPECT_TRUE(events.All().empty()) << c.what;  // a callback takes the outcome
    }
}

TEST_F(GameSDKTest, InterstitialFailuresGoToTheirOwnCallbackOrNowhere) {
    StartSdk();
    std::vector<int> failures;
    ScriptTrigger("randomPP", 202, "normal", "interstitial");
    // The failure callback is the fourth argument; the empty callback and the null extra fill the
    // places before it.
    GameSDK::KivaSDKTrigger("randomPP", {}, nullptr,
                            [&](const Kiva::TriggerReturn& ret) { failures.push_back(ret.code); });
    // The same event with kind rewardVideo pays the plain offline bonus on failure. Here the kind
    // is interstitial, so even that bonus must stay away.
    ScriptTrigger("offlineReward_plus", 202, "normal", "interstitial");
    GameSDK::KivaSDKTrigger("offlineReward_plus");  // no failure callback: nothing at all
    Frames(3);
    EXPECT_EQ(failures, std::vector<int>{202});
    EXPECT_TRUE(events.All().empty());
    EXPECT_TRUE(tips.empty());
}

TEST_F(GameSDKTest, AnOfferAnnouncesItselfAndOpensTheRewardWindow) {
    StartSdk();
    SetProgress();
    GameSDK::KivaSDKTrigger("floatPP");  // the stand-in offers reward points for it
    Frames(1);
    ASSERT_EQ(offers.size(), 1u);
    // The fixture records an offer as its id, a colon and its price, such as offer_ and more
    // followed by :25.
    EXPECT_EQ(offers[0].rfind("offer_", 0), 0u) << offers[0];
    EXPECT_EQ(offers[0].substr(offers[0].find(':')), ":25");
    const std::vector<engine::NativeArgs> calls = CallsOf("trigger");
    // The second call is the announcement that GameSDK sends by itself when the offer arrives.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1][0], "rebatePopup");
    nlohmann::ordered_json sent = nlohmann::ordered_json::parse(calls[1][1]);
    // The tag is the triggered name with _pp added. It is not a member of the snapshot, so it
    // stands last, and parsing into an ordered object keeps that position visible.
    EXPECT_EQ(sent.back(), "floatPP_pp");
    EXPECT_EQ(std::prev(sent.end()).key(), "evTag");
    EXPECT_EQ(sent["currentCountry"], 1);
    // Watching the offer's advertisement credits the balance with the offered price.
    const int before = stand_in->Balance();
    // Cuts the price off again, because showAds wants the bare id.
    const std::string offerId = offers[0].substr(0, offers[0].find(':'));
    std::optional<ShowAdReturn> watched;
    Kiva::KivaSDK::Instance()->showAds(offerId,
                                       [&](const std::optional<ShowAdReturn>& ret) { watched = ret; });
    Run(0.6);
    ASSERT_TRUE(watched.has_value());
    EXPECT_EQ(watched->code, 0);
    EXPECT_EQ(stand_in->Balance(), before + 25);
    // The advertisement was asked for directly at the bridge, so GameSDK has no outcome to turn
    // into a reward event.
    EXPECT_TRUE(events.All().empty());
}

// A reply offering reward points for `eventName`, as offer<n> at 40.
std::string OfferReply(const std::string& eventName, int n) {
    // The type excitation marks the reply as an offer, unlike normal, which leads to an
    // advertisement. With n = 7 the fixture records offer7:40.
    return R"({"code":0,"data":{"id":"offer)" + std::to_string(n) +
           R"(","type":"excitation","kind":"rewardVideo","price":40,"eventName":")" + eventName + R"("}})";
}

TEST_F(GameSDKTest, AServiceThatAnswersEachAnnouncementWithAnOfferGetsOneOfferPerAction) {
    StartSdk();
    stand_in->QueueReply("trigger", OfferReply("randomPP", 0));
    // Enough offers to answer sixty announcements. If each offer were announced again, every
    // announcement would bring the next offer and the chain would run on for as long as replies
    // last.
    for (int i = 1; i <= 60; ++i) stand_in->QueueReply("trigger", OfferReply("rebatePopup", i));
    GameSDK::KivaSDKTrigger("randomPP");
    // Sixty frames give such a chain the time to show itself.
    Frames(60);
    EXPECT_EQ(offers, std::vector<std::string>{"offer0:40"});
    EXPECT_EQ(Triggered(), (std::vector<std::string>{"randomPP", "rebatePopup"}));
    // offer1 answers the announcement of offer0 and is dropped without being announced, which ends
    // the chain, so one line is logged and the other replies are not used.
    EXPECT_EQ(log.Count("dropped: its player action had its offer already"), 1);
}

TEST_F(GameSDKTest, EachActionMayBeOfferedOnceEvenAfterAnAdvertisement) {
    StartSdk();
    // Level-up bonus: an advertisement, then its follow-up event is answered with an offer, whose
    // announcement is answered with one more.
    stand_in->QueueReply("trigger", R"({"code":0,"data":{"id":"ad9","type":"normal","kind":"rewardVideo",)"
                                    R"("price":0,"eventName":"countryLevelUp_plus"}})");
    // Replies are taken in the order they were queued, so this one answers the finish event that
    // follows the advertisement, and offer 8 answers the announcement of offer 7.
    stand_in->QueueReply("trigger", OfferReply("countryLevelUp_finish", 7));
    stand_in->QueueReply("trigger", OfferReply("rebatePopup", 8));
    ScriptAd(0);
    GameSDK::KivaSDKTrigger("countryLevelUp_plus");
    // Long enough for the advertisement's 0.5 seconds and the two answers after it.
    Run(1);
    EXPECT_EQ(Triggered(),
              (std::vector<std::string>{"countryLevelUp_plus", "countryLevelUp_finish", "rebatePopup"}));
    // The advertisement does not use up the action's one offer, so offer7 is still shown. offer8
    // belongs to the same action and is dropped.
    EXPECT_EQ(offers, std::vector<std::string>{"offer7:40"});
    EXPECT_EQ(log.Count("dropped: its player action had its offer already"), 1);
    // The next action is offered again.
    GameSDK::KivaSDKTrigger("floatPP");
    Frames(3);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[1].substr(offers[1].find(':')), ":25");
}

TEST_F(GameSDKTest, WithoutAnInitialisedBridgeRewardsFallBackToThePlainBonus) {
    // No KivaSDK at all yet.
    std::string got = "none";
    // No frame passes before the result is checked, so the callback has to get its null within the
    // call itself.
    GameSDK::KivaSDKTrigger("doubleGold", [&](const auto& ret) { got = ret ? "ret" : "null"; });
    GameSDK::KivaSDKTrigger("offlineReward_plus");
    EXPECT_EQ(got, "null");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "KivaSDKTrigger doubleGold: no KivaSDK has started"));
    // A KivaSDK whose requests do not go out.
    StartSdk().initSucc = false;
    GameSDK::KivaSDKTrigger("countryLevelUp_plus");
    // The first event comes from the call made before any KivaSDK existed and the second from the
    // one with initSucc switched off. Both pay factor 1.
    EXPECT_EQ(events.All(), (std::vector<Event>{{SendType::CollectOffline, {1}},
                                                {SendType::GetLevelUpBonus, {1, MapId()}}}));
    EXPECT_TRUE(stand_in->Calls().empty());
}

TEST_F(GameSDKTest, TheEconomysMomentsReachTheServiceOnceInstalled) {
    StartSdk();
    // The handler is shared by the whole process, so it is cleared first to show that the moment
    // goes nowhere without it.
    RewardServiceHook::SetHandler(nullptr);
    RewardServiceHook::Trigger("offlineReward_appear");
    EXPECT_TRUE(Triggered().empty());
    RegisterSdkComponents();
    RewardServiceHook::Trigger("offlineReward_appear");
    EXPECT_EQ(Triggered(), std::vector<std::string>{"offlineReward_appear"});
    // Taken out again so that tests running later do not send their moments to the SDK.
    RewardServiceHook::SetHandler(nullptr);
}

TEST_F(GameSDKTest, ASceneWithoutKivaSDKGetsOneThatInitialises) {
    // The second call has to find the component made by the first, or the scene would end up with
    // two.
    EnsureKivaSDK();
    EnsureKivaSDK();
    EXPECT_EQ(engine::CurrentScene().FindComponents<Kiva::KivaSDK>().size(), 1u);
    // The component becomes the instance when it starts, which needs a frame. The successful init
    // reply then opens the entrance.
    Frames(1);
    ASSERT_NE(Kiva::KivaSDK::Instance(), nullptr);
    EXPECT_EQ(Kiva::KivaSDK::Instance()->GetNode().Name(), "KivaSDK");
    EXPECT_TRUE(Kiva::KivaSDK::Instance()->showPPEntrance());
}

}  // namespace
