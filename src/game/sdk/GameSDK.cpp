/*
 * Carries game events to the reward service and turns the answers into ads, offers, callbacks or
 * in-game rewards. KivaSDKTrigger sends an event with the progress snapshot, and OnTriggerReturn
 * chooses what follows from the answer's code and type. Where no callback was given, the outcome
 * ends in ProcessEventReturn, which pays by event name. An Action shared through s_action ties
 * follow-up events to the answer that caused them, which limits the offers they can raise.
 */
#include "game/sdk/GameSDK.h"

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/SaveKeys.h"
#include "game/core/Send.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/economy/RewardServiceHook.h"
#include "game/economy/SkinMgr.h"
#include "game/sdk/KivaSDK.h"

namespace {

constexpr std::string_view kChannel = "sdk";

// A null record counts as level 0, so the snapshot has the same keys whether or not a record
// exists.
template <class Record>
int LevelOf(const Record* record) {
    return record ? record->Level() : 0;
}

Kiva::KivaSDK* Sdk(std::string_view operation) {
    Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance();
    if (!sdk)
        engine::log::Warning(kChannel, std::string(operation) + ": no KivaSDK has started; nothing sent");
    return sdk;
}

}  // namespace

void GameSDK::UpdateUserInfo() {
    Kiva::KivaSDK* sdk = Sdk("UpdateUserInfo");
    // Without an SDK the old record is dropped rather than kept, and the message below is still
    // sent so that listeners see the change.
    user = sdk ? sdk->getUserInfo<UserInfo>() : std::nullopt;
    Send::SendMsg(SendType::UpdateUserInfo);
}

void GameSDK::UpdateTasks() {
    Kiva::KivaSDK* sdk = Sdk("UpdateTasks");
    tasks = sdk ? sdk->getTaskList<TaskItem>() : std::nullopt;
    if (tasks) {
        // A task without an id can be neither redeemed nor looked up.
        std::erase_if(*tasks, [](const TaskItem& task) {
            if (!task.taskId.empty()) return false;
            engine::log::Warning(kChannel, "getTaskList: a task without taskId is left out");
            return true;
        });
    }
    Send::SendMsg(SendType::UpdateTasks);
}

// The reward amount and online days come from the last user record, the other progress from the
// game's own managers. Each requirement is a minimum, so equality passes: a targetAmount of 100 is
// met by exactly 100. Without a user record nothing can be redeemed.
bool GameSDK::CanRedeem(const TaskItem& task) {
    if (!user) return false;
    if (task.exchangeStatus != 0 && task.exchangeStatus != 3) return false;
    if (user->rewardAmount < task.targetAmount) return false;
    if (user->onlineDayNum < task.onlineDayNum) return false;
    if (MapMgr::Instance().GetUnlockMapCount() < task.unlockCountry) return false;
    if (GradeMgr::Instance().GetGradeById(task.countryId) < task.countryLevel) return false;
    if (SkinMgr::Instance().SkinAccuCount() < task.policeSkinNum) return false;
    return DataMgr::Instance().RandbuffUseTimes() >= task.randomBuffTimes;
}

nlohmann::ordered_json GameSDK::ProgressSnapshot() {
    const Datas datas = DataMgr::Instance().GetCurrentDatas();
    const OrnamentDatas ornaments = OrnamentMgr::Instance().GetCurrentDatas();
    nlohmann::ordered_json snapshot = nlohmann::ordered_json::object();
    snapshot["currentCountry"] = MapMgr::Instance().CurrentMapId();
    snapshot["countryLevel"] = GradeMgr::Instance().GetCueGrade();
    snapshot["skill1Level"] = LevelOf(datas.arrestData);
    snapshot["skill2Level"] = LevelOf(datas.effectData);
    snapshot["skill3Level"] = LevelOf(datas.workData);
    snapshot["device1Level"] = LevelOf(ornaments.policeStationData);
    snapshot["device2Level"] = LevelOf(ornaments.lightData);
    snapshot["device3Level"] = LevelOf(ornaments.policeData);
    snapshot["device4Level"] = LevelOf(ornaments.policCarData);
    snapshot["unlockMapNum"] = MapMgr::Instance().GetUnlockMapCount();
    return snapshot;
}

void GameSDK::KivaSDKTrigger(std::string_view eventName, Kiva::ShowAdCallback callback,
                             const nlohmann::ordered_json& extra, IntersFailCallback intersFailCb) {
    nlohmann::ordered_json snapshot = ProgressSnapshot();
    if (extra.is_object()) {
        // ordered_json keeps an existing key in place and appends a new one.
        for (const auto& [key, value] : extra.items()) snapshot[key] = value;
    } else if (!extra.is_null()) {
        engine::log::Warning(
            kChannel, "KivaSDKTrigger " + std::string(eventName) + ": extra is not an object; ignored");
    }
    std::string name(eventName);
    // An event sent while an answer is handled belongs to that answer's action; any other starts one.
    std::shared_ptr<Action> action = s_action ? s_action : std::make_shared<Action>();
    // The handler holds copies of the name, the callbacks and the shared action, because the
    // answer may arrive after this call has returned and its arguments are gone.
    auto handler = [name, callback, intersFailCb, action](const std::optional<Kiva::TriggerReturn>& ret) {
        OnTriggerReturn(name, callback, intersFailCb, action, ret);
    };
    Kiva::KivaSDK* sdk = Sdk("KivaSDKTrigger " + name);
    if (!sdk) {
        // Without an SDK the event takes the same path as a null answer, so the callback still
        // runs or the unrewarded outcome is still paid.
        handler(std::nullopt);
        return;
    }
    sdk->trigger(name, snapshot.dump(), std::move(handler));
}

void GameSDK::OnTriggerReturn(const std::string& eventName, const Kiva::ShowAdCallback& callback,
                              const IntersFailCallback& intersFailCb, const std::shared_ptr<Action>& action,
                              const std::optional<Kiva::TriggerReturn>& ret) {
    // Events sent from here on join this action until the function returns; the destructor then
    // puts the previous one back, which keeps nested answers correct on every return path.
    const CurrentAction current(action);
    if (!ret) {
        if (callback) {
            callback(std::nullopt);
        } else {
            ProcessEventReturn(eventName, false);
        }
        return;
    }
    // An answer without data is read as a default TriggerData, so the branches below need no null
    // check.
    const Kiva::TriggerData data = ret->data.value_or(Kiva::TriggerData{});
    if (ret->code == 0) {
        if (data.type == "normal") {
            // The ad's result arrives in a separate callback, so the handler carries the action
            // along and makes it current again. Without a callback, the reward follows the event
            // name in the answer, not the name that was sent.
            auto adHandler = [callback, action,
                              answered = data.eventName](const std::optional<Kiva::ShowAdReturn>& adRet) {
                const CurrentAction current(action);
                if (callback) {
                    callback(adRet);
                } else {
                    ProcessEventReturn(answered, adRet && adRet->code == 0);
                }
            };
            Kiva::KivaSDK* sdk = Sdk("showAds");
            if (sdk) {
                sdk->showAds(data.id, std::move(adHandler));
            } else {
                adHandler(std::nullopt);
            }
        } else if (data.type == "excitation") {
            if (action->offered) {
                engine::log::Warning(kChannel, "a reward offer in answer to " + eventName +
                                                   " dropped: its player action had its offer already");
                return;
            }
            // Set before "rebatePopup" is sent, because that event shares this action and its own
            // answer may be another offer, which the check above must then drop.
            action->offered = true;
            // For an event "goldFloat" the snapshot gains evTag "goldFloat_pp".
            KivaSDKTrigger("rebatePopup", {}, nlohmann::ordered_json{{"evTag", eventName + "_pp"}});
            OpenRewardCollect(data.id, data.price);
        }
        return;
    }
    // Code 201 grants the reward without showing an ad: the callback receives a made-up ad result
    // with code 0, which callers read as earned.
    if (ret->code == 201) {
        if (callback) {
            Kiva::ShowAdReturn granted;
            granted.code = 0;
            granted.data = Kiva::ShowAdData{eventName, ""};
            callback(granted);
        } else {
            ProcessEventReturn(data.eventName, true);
        }
        return;
    }
    // A refused interstitial goes to its own callback and pays nothing through ProcessEventReturn.
    if (data.kind == "interstitial") {
        if (intersFailCb) intersFailCb(*ret);
        return;
    }
    if (callback) {
        callback(std::nullopt);
    } else {
        ProcessEventReturn(eventName, false);
    }
    // Tests ret->data as well as the type, so the tip appears just for a refused ad that the
    // service actually described. It comes after the unrewarded outcome has been delivered.
    if (ret->data && data.type == "normal") ShowFloatTip(AD_LOADING_TIP);
}

// Success pays threefold and failure pays once, so a level-up or offline reward is paid even
// without an ad. "goldFloat" differs: failure pays nothing, and success sends a multiplier of 1.
// Names not listed here do nothing, which also ends the chain when "countryLevelUp_finish" itself
// comes back as a failure.
void GameSDK::ProcessEventReturn(std::string_view eventName, bool succ) {
    const int multiple = succ ? 3 : 1;
    if (eventName == "countryLevelUp_plus") {
        Send::SendMsg(SendType::GetLevelUpBonus, Payload{multiple, MapMgr::Instance().CurrentMapId()});
        // Sent without a callback while the answer is handled, so it joins the current action and
        // cannot raise a second offer.
        KivaSDKTrigger("countryLevelUp_finish");
    } else if (eventName == "offlineReward_plus") {
        Send::SendMsg(SendType::CollectOffline, Payload{multiple});
    } else if (eventName == "goldFloat") {
        if (succ) Send::SendMsg(SendType::GetFlyBonus, Payload{1, MapMgr::Instance().CurrentMapId()});
    }
}

void GameSDK::ShowFloatTip(std::string_view tip) {
    if (s_view.showFloatTip) {
        s_view.showFloatTip(tip);
    } else {
        WindowMgr::Instance().ShowFloatTip(tip);
    }
}

void GameSDK::OpenRewardCollect(const std::string& offerId, int price) {
    if (s_view.openRewardCollect) {
        s_view.openRewardCollect(offerId, price);
    } else {
        WindowMgr::Instance().OpenWindow<RewardCollect>(Payload{offerId, price});
    }
}

void GameSDK::SetView(View view) {
    s_view = std::move(view);
}

void GameSDK::InstallRewardServiceHook() {
    // The lambda forwards the name alone, so these events have no callback and their outcomes are
    // settled by ProcessEventReturn.
    RewardServiceHook::SetHandler([](std::string_view eventName) { KivaSDKTrigger(eventName); });
}

void GameSDK::Reset() {
    user.reset();
    tasks.reset();
}
