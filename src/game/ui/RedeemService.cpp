/*
 * Routes the redemption windows' questions and requests through one replaceable table of
 * functions. Current owns that table, Install and Uninstall overwrite it, and the static methods
 * at the end of the file forward to whichever entry it holds at that moment. Callbacks are moved
 * along the whole way, so the entry that receives one is responsible for answering it.
 */
#include "game/ui/RedeemService.h"

#include <utility>

#include "engine/log/Log.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"

namespace {

// The reward service layer: GameSDK's user record, task list and conditions, and KivaSDK's captcha,
// redemption (two-argument form), history and terms requests. Requests made while the scene has no
// started KivaSDK answer "no result" at once.
RedeemServiceBackend GameService() {
    RedeemServiceBackend backend;
    // The spelled-out return type keeps this a reference to GameSDK::user. Without it the lambda
    // would return a copy, and the caller would be left with a reference to a destroyed temporary.
    backend.user = []() -> const std::optional<UserInfo>& { return GameSDK::user; };
    backend.tasks = []() -> const std::optional<std::vector<TaskItem>>& { return GameSDK::tasks; };
    backend.updateUserInfo = [] { GameSDK::UpdateUserInfo(); };
    backend.updateTasks = [] { GameSDK::UpdateTasks(); };
    backend.canRedeem = [](const TaskItem& task) { return GameSDK::CanRedeem(task); };
    backend.sendCaptcha = [](const std::string& account, Kiva::CaptchaCallback cb) {
        if (Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance()) {
            // The callback is moved in this branch alone, so the else branch still tests and calls
            // an intact one.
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
            // This request reports the missing service with a result value, where the captcha and
            // history requests pass an empty optional.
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
        // There is no callback to answer here, so without a KivaSDK the call does nothing.
        if (Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance()) sdk->openTermsPage();
    };
    return backend;
}

}  // namespace

RedeemServiceBackend& RedeemService::Current() {
    // Built on the first call, so no other static object has to be initialised before it. Later
    // installs assign into the same object.
    static RedeemServiceBackend backend = GameService();
    return backend;
}

void RedeemService::Install(RedeemServiceBackend backend) {
    // Gaps are filled from a fresh default table, not from the one installed before, so installs
    // do not add up: after one with only `user` and another with only `tasks`, `user` is back to
    // the default.
    RedeemServiceBackend fallback = GameService();
    if (!backend.user) backend.user = std::move(fallback.user);
    if (!backend.tasks) backend.tasks = std::move(fallback.tasks);
    if (!backend.updateUserInfo) backend.updateUserInfo = std::move(fallback.updateUserInfo);
    if (!backend.updateTasks) backend.updateTasks = std::move(fallback.updateTasks);
    if (!backend.canRedeem) backend.canRedeem = std::move(fallback.canRedeem);
    if (!backend.sendCaptcha) backend.sendCaptcha = std::move(fallback.sendCaptcha);
    if (!backend.exchange) backend.exchange = std::move(fallback.exchange);
    if (!backend.exchangeList) backend.exchangeList = std::move(fallback.exchangeList);
    if (!backend.openTermsPage) backend.openTermsPage = std::move(fallback.openTermsPage);
    // Assigned after all nine members are filled. The forwarding methods call their entry without
    // testing it, and calling an empty std::function throws.
    Current() = std::move(backend);
}

void RedeemService::Uninstall() {
    Current() = GameService();
}

const std::optional<UserInfo>& RedeemService::User() {
    // The reference is passed through from the backend, so an installed function must return an
    // object that outlives the call.
    return Current().user();
}
const std::optional<std::vector<TaskItem>>& RedeemService::Tasks() {
    return Current().tasks();
}
void RedeemService::UpdateUserInfo() {
    Current().updateUserInfo();
}
void RedeemService::UpdateTasks() {
    Current().updateTasks();
}
bool RedeemService::CanRedeem(const TaskItem& task) {
    return Current().canRedeem(task);
}
void RedeemService::SendCaptcha(const std::string& account, Kiva::CaptchaCallback cb) {
    Current().sendCaptcha(account, std::move(cb));
}
void RedeemService::Exchange(const std::string& account, const std::string& taskId,
                             Kiva::ExchangeCallback cb) {
    Current().exchange(account, taskId, std::move(cb));
}
void RedeemService::ExchangeList(const std::string& taskId, Kiva::ExchangeListCallback cb) {
    Current().exchangeList(taskId, std::move(cb));
}
void RedeemService::OpenTermsPage() {
    Current().openTermsPage();
}
