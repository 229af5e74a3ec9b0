#pragma once
// The redemption windows' service over the reward service layer: GameSDK's user record, task list
// and conditions, and KivaSDK's captcha, redemption (two-argument form), history and terms
// requests. Header only, so that the layer above the windows (game_sdk, or the start-up that links
// it) compiles it; call once at start-up, after KivaSDK exists in the scene or before (requests
// made while KivaSDK::Instance() is null answer "no result" at once).

#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"
#include "game/ui/RedeemService.h"

inline void InstallRedeemService() {
    RedeemServiceBackend backend;
    backend.user = []() -> const std::optional<UserInfo>& { return GameSDK::user; };
    backend.tasks = []() -> const std::optional<std::vector<TaskItem>>& { return GameSDK::tasks; };
    backend.updateUserInfo = [] { GameSDK::UpdateUserInfo(); };
    backend.updateTasks = [] { GameSDK::UpdateTasks(); };
    backend.canRedeem = [](const TaskItem& task) { return GameSDK::CanRedeem(task); };
    backend.sendCaptcha = [](const std::string& account, Kiva::CaptchaCallback cb) {
        if (Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance()) {
            sdk->sendCaptcha(account, std::move(cb));
        } else if (cb) {
            engine::log::Warning("sdk", "sendCaptcha: no KivaSDK in the scene");
            cb(std::nullopt);
        }
    };
    backend.exchange = [](const std::string& account, const std::string& taskId, Kiva::ExchangeCallback cb) {
        if (Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance()) {
            sdk->exchangeOldVersion(account, taskId, std::move(cb));
        } else if (cb) {
            engine::log::Warning("sdk", "exchange: no KivaSDK in the scene");
            cb(Kiva::KivaSDK::kNotInitialised);
        }
    };
    backend.exchangeList = [](const std::string& taskId, Kiva::ExchangeListCallback cb) {
        if (Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance()) {
            sdk->exchangeList(taskId, std::move(cb));
        } else if (cb) {
            engine::log::Warning("sdk", "exchangeList: no KivaSDK in the scene");
            cb(std::nullopt);
        }
    };
    backend.openTermsPage = [] {
        if (Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance()) sdk->openTermsPage();
    };
    RedeemService::Install(std::move(backend));
}
