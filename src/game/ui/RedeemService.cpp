#include "game/ui/RedeemService.h"

#include <utility>

#include "engine/log/Log.h"

namespace {

// Without the service: no user, no tasks, nothing redeemable, requests answer "no result" at once
// (-1 for a redemption, the bridge's own "not initialised" code).
RedeemServiceBackend NoService() {
    static const std::optional<UserInfo> noUser;
    static const std::optional<std::vector<TaskItem>> noTasks;
    RedeemServiceBackend backend;
    backend.user = []() -> const std::optional<UserInfo>& { return noUser; };
    backend.tasks = []() -> const std::optional<std::vector<TaskItem>>& { return noTasks; };
    backend.updateUserInfo = [] {};
    backend.updateTasks = [] {};
    backend.canRedeem = [](const TaskItem&) { return false; };
    backend.sendCaptcha = [](const std::string&, const Kiva::CaptchaCallback& cb) {
        engine::log::Warning("sdk", "sendCaptcha not sent: no service");
        if (cb) cb(std::nullopt);
    };
    backend.exchange = [](const std::string&, const std::string&, const Kiva::ExchangeCallback& cb) {
        engine::log::Warning("sdk", "exchange not sent: no service");
        if (cb) cb(-1);
    };
    backend.exchangeList = [](const std::string&, const Kiva::ExchangeListCallback& cb) {
        engine::log::Warning("sdk", "exchangeList not sent: no service");
        if (cb) cb(std::nullopt);
    };
    backend.openTermsPage = [] {};
    return backend;
}

}  // namespace

RedeemServiceBackend& RedeemService::Current() {
    static RedeemServiceBackend backend = NoService();
    return backend;
}

void RedeemService::Install(RedeemServiceBackend backend) {
    RedeemServiceBackend fallback = NoService();
    if (!backend.user) backend.user = std::move(fallback.user);
    if (!backend.tasks) backend.tasks = std::move(fallback.tasks);
    if (!backend.updateUserInfo) backend.updateUserInfo = std::move(fallback.updateUserInfo);
    if (!backend.updateTasks) backend.updateTasks = std::move(fallback.updateTasks);
    if (!backend.canRedeem) backend.canRedeem = std::move(fallback.canRedeem);
    if (!backend.sendCaptcha) backend.sendCaptcha = std::move(fallback.sendCaptcha);
    if (!backend.exchange) backend.exchange = std::move(fallback.exchange);
    if (!backend.exchangeList) backend.exchangeList = std::move(fallback.exchangeList);
    if (!backend.openTermsPage) backend.openTermsPage = std::move(fallback.openTermsPage);
    Current() = std::move(backend);
}

void RedeemService::Uninstall() {
    Current() = NoService();
}

const std::optional<UserInfo>& RedeemService::User() {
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
