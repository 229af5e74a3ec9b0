/*
 * Sends the game's requests to the Android reward plug-in and passes its later replies to the
 * callers. Until onInitFinished sees code 0, requests other than init do not reach the plug-in. A
 * request with a callback stores it, and the bound reply method reads the JSON text, takes the
 * callback out and calls it. Trigger callbacks are kept by event name, while the other kinds have
 * one slot each, so a newer request replaces a waiting one. The Simulate coroutines feed random
 * replies into the same handlers.
 */
#include "game/sdk/KivaSDK.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/bridge/EmailAddress.h"
#include "engine/bridge/LogMask.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "game/core/CSExt.h"

namespace Kiva {

namespace {

constexpr std::string_view kChannel = "sdk";

// The reply as logged: masked, and only its head when it is long (a refused reply can be huge).
void LogReply(std::string_view line, const std::string& data) {
    constexpr std::size_t kLoggedBytes = 2048;
    // A reply of 5000 bytes is logged as its first 2048 followed by "... (5000 bytes)".
    if (data.size() <= kLoggedBytes) {
        engine::log::Info(kChannel, std::string(line) + engine::MaskSecrets(data));
        return;
    }
    engine::log::Info(kChannel, std::string(line) + engine::MaskSecrets(data.substr(0, kLoggedBytes)) +
                                    "... (" + std::to_string(data.size()) + " bytes)");
}

// The reply's "code" member read as an integer; nullopt when the text is not a JSON object with
// an integral number there.
std::optional<int> CodeOf(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    auto it = json.find("code");
    if (it == json.end()) return std::nullopt;
    // A code of 0 or 0.0 is accepted, while the string "0" or null gives no code.
    std::optional<std::int64_t> code =
        JsonInteger(*it, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!code) return std::nullopt;
    return static_cast<int>(*code);
}

// The shortest text that reads back as the same single-precision number.
std::string FloatText(float value) {
    std::array<char, 32> buffer{};
    // to_chars writes no terminating zero, so the string is built from the returned end. The
    // shortest form may be scientific: 100000 becomes 1e+05.
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) return "0";
    return std::string(buffer.data(), end);
}

// 0 or 1 with equal chance; a 1 becomes one of `failures`.
template <std::size_t N>
int DrawCode(const std::array<int, N>& failures) {
    // Rand leaves out its upper bound, so this draws 0 or 1, and the index drawn below stays
    // inside the array.
    const int code = Mavo::CSExt::Rand(0, 2);
    if (code == 0 || N == 0) return code;
    return failures[Mavo::CSExt::Rand(0, static_cast<int>(N))];
}

}  // namespace

// Ties each reply name to its handler; the names must match what the plug-in sends. The lambdas
// capture this, so they may run only while the object exists.
KivaSDK::KivaSDK() {
    BindBridgeMethod("onInitFinished", [this](const std::string& data) { onInitFinished(data); });
    BindBridgeMethod("onTriggerFinished", [this](const std::string& data) { onTriggerFinished(data); });
    BindBridgeMethod("onShowAdsFinished", [this](const std::string& data) { onShowAdsFinished(data); });
    BindBridgeMethod("onExchange", [this](const std::string& data) { onExchange(data); });
    BindBridgeMethod("onExchangeList", [this](const std::string& data) { onExchangeList(data); });
    BindBridgeMethod("onSendCaptcha", [this](const std::string& data) { onSendCaptcha(data); });
    BindBridgeMethod("onMessage", [this](const std::string& data) { onMessage(data); });
}

KivaSDK::~KivaSDK() {
    // The comparison keeps an old instance from clearing the pointer after a newer one has taken
    // over.
    if (s_instance == this) s_instance = nullptr;
}

void KivaSDK::Start() {
    s_instance = this;
    init();
    // The waiting callbacks and initSucc live in this object, so it has to outlast a scene change.
    GetNode().DontDestroyOnLoad();
}

void KivaSDK::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

engine::NativeClassRef KivaSDK::PluginClass() {
    return engine::Bridge().FindClass(kPluginClass);
}

// --- requests --------------------------------------------------------------------------------

void KivaSDK::init() {
    engine::log::Info(kChannel, "开始初始化SDK");
    // Only starts the work: the outcome arrives in onInitFinished, which sets initSucc.
    AndroidJavaExtend::XCallStatic(PluginClass(), "init");
}

std::string KivaSDK::Query(std::string_view method) {
    // An empty result can mean either not initialised or an empty reply; a caller that needs the
    // difference must look at initSucc, as QueryArray does.
    if (!initSucc) return std::string();
    return AndroidJavaExtend::XCallStatic<std::string>(PluginClass(), method);
}

std::optional<nlohmann::json> KivaSDK::getFullUserInfo() {
    const std::string text = Query("getUserInfo");
    if (text.empty()) return std::nullopt;
    // Returns whatever JSON value was parsed, without checking that it is an object, so the caller
    // must test its type.
    return ParseJsonText(text, "getFullUserInfo");
}

std::optional<nlohmann::json> KivaSDK::QueryArray(std::string_view method) {
    const std::string text = Query(method);
    // Query already returned empty text in this case; leaving here avoids logging a reply that was
    // never requested.
    if (!initSucc) return std::nullopt;
    engine::log::Info(kChannel, std::string(method) + ": " + engine::MaskSecrets(text));
    if (text.empty()) return std::nullopt;
    std::optional<nlohmann::json> json = ParseJsonText(text, method);
    if (!json) return std::nullopt;
    if (!json->is_array()) {
        JsonRecordWarning(method, "reply is not a JSON array");
        return std::nullopt;
    }
    return json;
}

void KivaSDK::trigger(const std::string& eventName, const std::string& json, TriggerCallback cb) {
    // The callback hears nullopt at once when the bridge is not ready or the call fails. Nothing
    // is stored then, so an earlier callback waiting under the same event name stays in place.
    if (!initSucc || !AndroidJavaExtend::XCallStatic(PluginClass(), "trigger", {eventName, json})) {
        if (cb) cb(std::nullopt);
        return;
    }
    // A second accepted request for the same event name replaces the first callback without
    // calling it.
    triggerCallbacks[eventName] = std::move(cb);
}

void KivaSDK::showAds(const std::string& adId, ShowAdCallback cb) {
    if (!initSucc) {
        if (cb) cb(std::nullopt);
        return;
    }
    // Stored before the call, so that a reply delivered during the call already finds its
    // callback.
    showAdCallback = std::move(cb);
    if (!PluginClass().CallStatic("showAds", {adId})) {
        // The slot is emptied before the callback runs, so the callback can call showAds again
        // without its new entry being wiped. The other single-slot requests do the same.
        ShowAdCallback failed = std::exchange(showAdCallback, nullptr);
        if (failed) failed(std::nullopt);
    }
}

// Shared by both exchange forms, which differ only in whether a captcha is among the arguments.
// The account is passed separately for the address check and must be the same one that args
// carries.
void KivaSDK::SendExchange(const std::string& account, engine::NativeArgs args, ExchangeCallback cb) {
    if (!initSucc) {
        if (cb) cb(kNotInitialised);
        return;
    }
    // Checked before the slot is touched, so a mistyped address does not disturb an exchange that
    // is still waiting.
    if (!engine::IsValidEmailAddress(account)) {
        engine::log::Warning(
            kChannel, "exchange not sent: " + engine::MaskEmail(account) + " is not an e-mail address");
        if (cb) cb(kBadAddress);
        return;
    }
    exchangeCb = std::move(cb);
    if (!PluginClass().CallStatic("exchange", args)) {
        ExchangeCallback failed = std::exchange(exchangeCb, nullptr);
        // A failed call reports the same code as a missing initialisation, so the caller cannot
        // tell the two apart.
        if (failed) failed(kNotInitialised);
    }
}

void KivaSDK::exchange(const std::string& account, const std::string& taskId, const std::string& captcha,
                       ExchangeCallback cb) {
    SendExchange(account, {account, taskId, captcha}, std::move(cb));
}

void KivaSDK::exchangeOldVersion(const std::string& account, const std::string& taskId, ExchangeCallback cb) {
    SendExchange(account, {account, taskId}, std::move(cb));
}

void KivaSDK::exchangeList(const std::string& taskId, ExchangeListCallback cb) {
    if (!initSucc) {
        if (cb) cb(std::nullopt);
        return;
    }
    // On this callback nullopt means failure, while an empty list means success with no entries.
    exchangeListCb = std::move(cb);
    if (!PluginClass().CallStatic("exchangeList", {taskId})) {
        ExchangeListCallback failed = std::exchange(exchangeListCb, nullptr);
        if (failed) failed(std::nullopt);
    }
}

void KivaSDK::sendCaptcha(const std::string& account, CaptchaCallback cb) {
    if (!initSucc) {
        if (cb) cb(std::nullopt);
        return;
    }
    // A bad address gives the caller the same nullopt as a failed call; only the log tells them
    // apart.
    if (!engine::IsValidEmailAddress(account)) {
        engine::log::Warning(kChannel, "verification code not requested: " + engine::MaskEmail(account) +
                                           " is not an e-mail address");
        if (cb) cb(std::nullopt);
        return;
    }
    captchaCb = std::move(cb);
    if (!PluginClass().CallStatic("sendCaptcha", {account})) {
        CaptchaCallback failed = std::exchange(captchaCb, nullptr);
        if (failed) failed(std::nullopt);
    }
}

void KivaSDK::openTermsPage() {
    if (!initSucc) return;
    AndroidJavaExtend::XCallStatic(PluginClass(), "openTermsPage");
}

std::string KivaSDK::newCallId() {
    // Incremented before use, so call7 is followed by call8.
    return "call" + std::to_string(++callId);
}

// --- replies ---------------------------------------------------------------------------------

void KivaSDK::onInitFinished(const std::string& data) {
    LogReply("初始化SDK结束回调，data: ", data);
    std::optional<int> code;
    // Used only for the log when no integer code could be read. For a code sent as the string "0",
    // initialisation fails and the log shows the quoted text.
    std::string codeText = "null";
    if (!data.empty()) {
        if (std::optional<nlohmann::json> json = ParseJsonText(data, "onInitFinished")) {
            code = CodeOf(*json);
            if (json->is_object() && json->contains("code"))
                codeText = engine::MaskSecrets((*json)["code"].dump());
        }
    }
    // Only this branch writes initSucc; a later failure reply does not set it back to false.
    if (code && *code == 0) {
        initSucc = true;
        _showPPEntrance = true;
        engine::log::Info(kChannel, "初始化SDK成功");
        return;
    }
    engine::log::Warning(kChannel, "初始化SDK失败, code: " + (code ? std::to_string(*code) : codeText));
}

void KivaSDK::onTriggerFinished(const std::string& data) {
    LogReply("onTriggerFinished 回调，data: ", data);
    // An empty reply leaves the pending entry in place: the real one may still come.
    if (data.empty()) return;
    std::optional<nlohmann::json> json = ParseJsonText(data, "TriggerReturn");
    std::optional<TriggerReturn> ret =
        json ? ReadRecord<TriggerReturn>(*json, "TriggerReturn") : std::nullopt;
    // The event name sits inside data, so without data there is no way to find the waiting
    // callback, and it stays stored.
    if (!ret || !ret->data) {
        engine::log::Warning(kChannel, "onTriggerFinished: the reply names no event; dropped");
        return;
    }
    // json holds a value here, because ret could only be read from it.
    if (!CodeOf(*json)) {
        // Without a readable code the reply cannot be a success: the caller hears a failure.
        JsonRecordWarning("TriggerReturn", "has no integral code; read as a failure");
        ret->code = kNotInitialised;
    }
    auto it = triggerCallbacks.find(ret->data->eventName);
    // A repeated reply, or one for an unknown event, ends here, since the entry is erased on first
    // use.
    if (it == triggerCallbacks.end()) return;
    // Moved out and erased before the call, so the callback may trigger the same event again
    // without losing its new entry.
    TriggerCallback cb = std::move(it->second);
    triggerCallbacks.erase(it);
    if (cb) cb(ret);
}

void KivaSDK::onShowAdsFinished(const std::string& data) {
    LogReply("onShowAdsFinished 回调，data: ", data);
    std::optional<ShowAdReturn> ret;
    if (!data.empty()) {
        std::optional<nlohmann::json> json = ParseJsonText(data, "ShowAdReturn");
        // A reply that is not an object has no code either and takes this branch.
        if (json && !CodeOf(*json)) {
            // Code 0 grants a reward: a reply that does not say so plainly grants nothing.
            JsonRecordWarning("ShowAdReturn", "has no integral code; no result");
        } else if (json) {
            ret = ReadRecord<ShowAdReturn>(*json, "ShowAdReturn");
        }
    }
    // Unlike a trigger reply, an empty or unreadable one still ends the request: the slot is
    // cleared and the callback receives nullopt.
    ShowAdCallback cb = std::exchange(showAdCallback, nullptr);
    if (cb) cb(ret);
}

void KivaSDK::onExchange(const std::string& data) {
    LogReply("onExchange 回调，data: ", data);
    // An unreadable reply, or one without a code, counts as an empty one: the outcome is unknown.
    int code = kEmptyReply;
    if (!data.empty()) {
        std::optional<nlohmann::json> json = ParseJsonText(data, "ExchangeReturn");
        if (json && CodeOf(*json)) {
            // CodeOf has already shown that this is an object, so the read succeeds; the fallback
            // only unwraps the optional.
            code = ReadRecord<ExchangeReturn>(*json, "ExchangeReturn")
                       .value_or(ExchangeReturn{kEmptyReply})
                       .code;
        } else if (json) {
            JsonRecordWarning("ExchangeReturn", "has no integral code; read as an empty reply");
        }
    }
    ExchangeCallback cb = std::exchange(exchangeCb, nullptr);
    if (cb) cb(code);
}

void KivaSDK::onExchangeList(const std::string& data) {
    LogReply("onExchangeList 回调，data: ", data);
    std::optional<std::vector<ExchangeItem>> result;
    if (!data.empty()) {
        std::optional<nlohmann::json> json = ParseJsonText(data, "ExchangeListReturn");
        // An empty optional is not equal to 0, so a missing code and a code such as 5 both leave
        // the result at nullopt.
        if (json && CodeOf(*json) == 0) {
            auto list = json->find("data");
            if (list == json->end() || list->is_null()) {
                // Code 0 without data counts as a successful, empty history.
                result.emplace();
            } else if (list->is_array()) {
                result = JsonRecordReader::ReadRecords<ExchangeItem>(*list, "ExchangeItem");
            } else {
                JsonRecordWarning("ExchangeListReturn", "member data is not an array; no list");
            }
        }
    }
    ExchangeListCallback cb = std::exchange(exchangeListCb, nullptr);
    if (cb) cb(result);
}

void KivaSDK::onSendCaptcha(const std::string& data) {
    LogReply("onSendCaptcha 回调，data: ", data);
    // An empty reply becomes nullopt without a warning; the callback still runs.
    std::optional<CaptchaReturn> ret = ParseRecord<CaptchaReturn>(data, "CaptchaReturn");
    CaptchaCallback cb = std::exchange(captchaCb, nullptr);
    if (cb) cb(ret);
}

void KivaSDK::onMessage(const std::string& data) {
    LogReply("onMessage 回调，data: ", data);
}

// --- simulation ------------------------------------------------------------------------------

engine::Task KivaSDK::SimulateTrigger(float t, std::string eventName) {
    // The flag is copied into the coroutine before it suspends, because the object may be gone on
    // resumption and its members must not be read then. The event name is taken by value for a
    // similar reason: a reference might not outlive the wait. The other simulations use the same
    // flag pattern.
    const std::shared_ptr<const bool> alive = m_alive.Flag();
    co_await engine::Seconds{t};
    if (!*alive) co_return;
    TriggerReturn ret;
    // A failure still carries data below, because onTriggerFinished needs the event name to find
    // the callback.
    ret.code = DrawCode(std::array{201, 202, 203, -1});
    TriggerData data;
    data.eventName = eventName;
    const float idValue = static_cast<float>(engine::GameClock().Time() + Mavo::CSExt::Rand(1, 1000000));
    // A clock value of 0.5 and a draw of 1000 give AD_1000.5.
    data.id = "AD_" + FloatText(idValue);
    static constexpr std::array<std::string_view, 3> kKinds = {"empty", "interstitial", "rewardVideo"};
    data.kind = std::string(kKinds[Mavo::CSExt::Rand(0, 3)]);
    data.price = Mavo::CSExt::Rand(100, 1000);
    data.type = "normal";
    ret.data = std::move(data);
    // Written out as text and parsed again, so a simulated reply takes the same path as one from
    // the plug-in.
    onTriggerFinished(ToJson(ret).dump());
}

engine::Task KivaSDK::SimulateShowAd(float t) {
    const std::shared_ptr<const bool> alive = m_alive.Flag();
    co_await engine::Seconds{t};
    if (!*alive) co_return;
    ShowAdReturn ret;
    ret.code = DrawCode(std::array{301, 302, -1});
    static constexpr std::array<std::string_view, 2> kTypes = {"normal", "excitation"};
    // The event name can stay empty, since onShowAdsFinished uses its single slot and does not
    // look the name up.
    ret.data = ShowAdData{"", std::string(kTypes[Mavo::CSExt::Rand(0, 2)])};
    onShowAdsFinished(ToJson(ret).dump());
}

engine::Task KivaSDK::SimulateExchange(float t) {
    const std::shared_ptr<const bool> alive = m_alive.Flag();
    co_await engine::Seconds{t};
    if (!*alive) co_return;
    ExchangeReturn ret;
    ret.code = DrawCode(std::array{401, 402, 403, 404, -1});
    onExchange(ToJson(ret).dump());
}

engine::Task KivaSDK::SimulateExchangeList(float t) {
    const std::shared_ptr<const bool> alive = m_alive.Flag();
    co_await engine::Seconds{t};
    if (!*alive) co_return;
    ExchangeListReturn ret;
    // With code 1 the data stays null, and onExchangeList reports nullopt.
    ret.code = Mavo::CSExt::Rand(0, 2);
    if (ret.code == 0) {
        // Drawn one by one: the order of the draws is the order of the fields.
        const int amount = Mavo::CSExt::Rand(100, 1000);
        // Gives 0 to 5, the range ExchangeItem states for its status.
        const int status = Mavo::CSExt::Rand(0, 6);
        const auto nowSeconds =
            static_cast<std::int64_t>(std::floor(engine::GameClock().WallMilliseconds() / 1000));
        // Whole seconds are taken first, so the result ends in 000. For a clock of 1700000000123
        // ms and a draw of 500, the time is 1699999500000. The draw reaches back 99999 seconds at
        // most, just under 28 hours.
        const std::int64_t time = (nowSeconds - Mavo::CSExt::Rand(100, 100000)) * 1000;
        ret.data = std::vector<ExchangeItem>{ExchangeItem(amount, status, time)};
    }
    onExchangeList(ToJson(ret).dump());
}

engine::Task KivaSDK::SimulateCaptcha(float t) {
    const std::shared_ptr<const bool> alive = m_alive.Flag();
    co_await engine::Seconds{t};
    if (!*alive) co_return;
    CaptchaReturn ret;
    // As in the other simulations, half of the replies are expected to succeed with code 0.
    ret.code = DrawCode(std::array{420, 421, 422, 423, -1});
    onSendCaptcha(ToJson(ret).dump());
}

}  // namespace Kiva
