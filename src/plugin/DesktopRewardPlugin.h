#pragma once
// The desktop stand-in for the Android reward plug-in, registered with the native bridge under the
// plug-in's class name and reached only through it. It keeps a small reward account (balance,
// active days, watched advertisements), a list of gift-card tasks and their redemption history,
// and answers every static call the game makes: the queries at once with JSON text, the requests
// later by a JSON message to the receiver node's callback methods, as the real plug-in does.
//
// Its choices, per event sent with "trigger": reward events get a rewarded advertisement
// ("normal"), the reward-point events get a reward offer ("excitation") that credits its price when
// its advertisement has been watched, every other event gets a reply that asks for nothing. An
// advertisement "plays" for `adSeconds` and then answers code 0. A redemption checks the e-mail
// address, the verification code when one is sent, the task's status and the balance.
//
// Tests script it: QueueReply makes the next call of a method answer with an exact text (any
// text, malformed JSON included) and QueueSilence makes it answer nothing; Calls() lists what the
// game called, in order.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bridge/NativeBridge.h"

namespace plugin {

inline constexpr std::string_view kRewardPluginClass = "com.qen.sdk.QENHostPlugin";

struct RewardPluginSettings {
    std::string receiver = "KivaSDK";  // scene node the replies are addressed to
    std::string stateFile;             // JSON file of the account; empty: kept in memory only
    double replyDelay = 0.2;           // real seconds before a request's answer
    double adSeconds = 1.5;            // real seconds an advertisement plays
    int startBalance = 350;            // cents on a new account
};

class DesktopRewardPlugin : public engine::NativeClass {
  public:
    struct Call {
        std::string method;
        engine::NativeArgs args;
    };

    explicit DesktopRewardPlugin(RewardPluginSettings settings);

    std::optional<std::string> CallStatic(std::string_view method, const engine::NativeArgs& args) override;

    // The next call of `method` answers with exactly `text`: a query returns it, a request posts it
    // to its callback after `delay` real seconds. Scripted answers are used in queue order.
    void QueueReply(std::string method, std::string text, double delay = 0);
    // The next call of `method` answers nothing (a query returns an empty text).
    void QueueSilence(std::string method);
    const std::vector<Call>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

    int Balance() const;
    void SetBalance(int cents);
    // The verification code last sent to `account`; empty when none.
    std::string PendingCaptcha(const std::string& account) const;
    const RewardPluginSettings& Settings() const { return m_settings; }

  private:
    struct Offer {
        std::string eventName;
        std::string type;  // "normal" or "excitation"
        int price = 0;     // cents credited when an "excitation" advertisement was watched
    };

    void Reply(std::string_view callback, const nlohmann::ordered_json& body, double delay);
    void Init();
    void Trigger(const std::string& eventName);
    void ShowAds(const std::string& adId);
    void Exchange(const std::string& account, const std::string& taskId, const std::string* captcha);
    void ExchangeList(const std::string& taskId);
    void SendCaptcha(const std::string& account);
    nlohmann::ordered_json* FindTask(const std::string& taskId);

    void NewAccount();
    void Load();
    void Save() const;
    std::int64_t NowMs() const;
    int NextId();
    std::uint32_t NextRandom();

    RewardPluginSettings m_settings;
    nlohmann::ordered_json m_state;                // {"user", "tasks", "history", "lastOnlineDay", "nextId"}
    std::map<std::string, Offer> m_offers;         // advertisement id -> what it was offered for
    std::map<std::string, std::string> m_captcha;  // account -> code sent
    struct Scripted {
        std::optional<std::string> text;  // nullopt: no answer
        double delay = 0;
    };
    // Scripted answers of the next calls, per method.
    std::map<std::string, std::deque<Scripted>, std::less<>> m_script;
    std::vector<Call> m_calls;
    std::uint32_t m_random = 0x2545F491u;
    // False when the account file is there but could be neither read nor moved aside: it is left
    // as it is and this run keeps the account in memory.
    bool m_fileWritable = true;
};

// A new stand-in, registered with the process bridge under kRewardPluginClass (replacing any
// earlier one). The executable installs it at start; tests install their own.
std::shared_ptr<DesktopRewardPlugin> InstallDesktopRewardPlugin(RewardPluginSettings settings = {});

}  // namespace plugin
