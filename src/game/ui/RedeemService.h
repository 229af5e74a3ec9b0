#pragma once
// What the redemption windows ask of the reward service: the last user record and task list read
// (and reading them again), whether a task's conditions are met, and the three requests a player
// makes there (a verification code, a redemption, the history of a task) plus the terms page.
//
// A request's callback runs once, later, on the game thread (or at once when the request cannot
// be made); a newer request of the same kind may replace an older one's callback, which then
// never runs.
//
// By default the answers come from the reward service layer (GameSDK, KivaSDK); tests may install
// their own backend.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/sdk/GameSDKRecords.h"
#include "game/sdk/KivaRecords.h"

struct RedeemServiceBackend {
    std::function<const std::optional<UserInfo>&()> user;
    std::function<const std::optional<std::vector<TaskItem>>&()> tasks;
    std::function<void()> updateUserInfo;  // re-reads the user record, then sends UpdateUserInfo
    std::function<void()> updateTasks;     // re-reads the task list, then sends UpdateTasks
    std::function<bool(const TaskItem&)> canRedeem;
    std::function<void(const std::string& account, Kiva::CaptchaCallback)> sendCaptcha;
    // The two-argument redemption (no verification code is sent).
    std::function<void(const std::string& account, const std::string& taskId, Kiva::ExchangeCallback)>
        exchange;
    std::function<void(const std::string& taskId, Kiva::ExchangeListCallback)> exchangeList;
    std::function<void()> openTermsPage;
};

class RedeemService {
  public:
    // Replaces the backend; missing members keep the service layer's answers.
    static void Install(RedeemServiceBackend backend);
    // Back to the service layer's answers.
    static void Uninstall();

    static const std::optional<UserInfo>& User();
    static const std::optional<std::vector<TaskItem>>& Tasks();
    static void UpdateUserInfo();
    static void UpdateTasks();
    static bool CanRedeem(const TaskItem& task);
    static void SendCaptcha(const std::string& account, Kiva::CaptchaCallback cb);
    static void Exchange(const std::string& account, const std::string& taskId, Kiva::ExchangeCallback cb);
    static void ExchangeList(const std::string& taskId, Kiva::ExchangeListCallback cb);
    static void OpenTermsPage();

  private:
    static RedeemServiceBackend& Current();
};
