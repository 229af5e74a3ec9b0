#pragma once
// The game's only boundary with the reward plug-in (class "com.qen.sdk.QENHostPlugin"). A scene
// component: the scene places it on the node through whose name the plug-in addresses its replies,
// and when it starts it becomes Instance(), asks the plug-in to initialise and keeps its node across
// scene loads. Requests call the plug-in's static methods through the native bridge (a fresh class
// handle each time); replies come back as one JSON text each to the on... methods, on the game
// thread between frames.
//
// Queries return the plug-in's answer at once. Every other request holds its callback until the
// matching reply: triggers side by side by event name, the other kinds in one slot each, where a
// newer request replaces an older one's callback. A callback is taken out of its slot before it
// runs, so it may issue the next request of its kind. A request that cannot reach the plug-in (not
// initialised, or the bridge could not make the call) answers at once: null, or -1 for an exchange.
//
// E-mail accounts are checked before they are sent; an account that is not an address answers at
// once (403 for an exchange, the service's "Incorrect email address." code; null for a captcha).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bridge/NativeBridge.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "game/core/AliveFlag.h"
#include "game/sdk/AndroidJavaExtend.h"
#include "game/sdk/JsonRecord.h"
#include "game/sdk/KivaRecords.h"

namespace Kiva {

class KivaSDK : public engine::Component, public engine::BridgeReceiver {
  public:
    static constexpr std::string_view kTypeName = "KivaSDK";
    static constexpr std::string_view kPluginClass = "com.qen.sdk.QENHostPlugin";
    // The exchange answers the bridge gives itself.
    static constexpr int kNotInitialised = -1;
    static constexpr int kEmptyReply = -2;
    static constexpr int kBadAddress = 403;

    KivaSDK();
    ~KivaSDK() override;

    // The started instance; null before the scene's KivaSDK has started (or after it is gone).
    static KivaSDK* Instance() { return s_instance; }

    // --- requests --------------------------------------------------------------------------
    void init();
    // The plug-in's user record parsed as T; null when not initialised or the text is empty or
    // unreadable.
    template <class T>
    std::optional<T> getUserInfo() {
        return ParseRecord<T>(Query("getUserInfo"), "getUserInfo");
    }
    std::optional<nlohmann::json> getFullUserInfo();
    // One T per element of the plug-in's JSON array, in order; null when not initialised or the
    // text is empty or not an array (elements that are not objects are left out).
    template <class T>
    std::optional<std::vector<T>> getTaskList() {
        std::optional<nlohmann::json> array = QueryArray("getTaskList");
        if (!array) return std::nullopt;
        return JsonRecordReader::ReadRecords<T>(*array, "getTaskList");
    }
    template <class T>
    std::optional<T> getOnlineParams() {
        return ParseRecord<T>(Query("getOnlineParams"), "getOnlineParams");
    }
    void trigger(const std::string& eventName, const std::string& json, TriggerCallback cb);
    void showAds(const std::string& adId, ShowAdCallback cb);
    void exchange(const std::string& account, const std::string& taskId, const std::string& captcha,
                  ExchangeCallback cb);
    // The two-argument form the redemption window uses.
    void exchangeOldVersion(const std::string& account, const std::string& taskId, ExchangeCallback cb);
    void exchangeList(const std::string& taskId, ExchangeListCallback cb);
    void sendCaptcha(const std::string& account, CaptchaCallback cb);
    void openTermsPage();

    bool IsInitSucc() const { return initSucc; }
    bool showPPEntrance() const { return _showPPEntrance; }
    // "call1", "call2", ...; no request carries it.
    std::string newCallId();

    // --- replies (the plug-in calls these by name) -------------------------------------------
    void onInitFinished(const std::string& data);
    void onTriggerFinished(const std::string& data);
    void onShowAdsFinished(const std::string& data);
    void onExchange(const std::string& data);
    void onExchangeList(const std::string& data);
    void onSendCaptcha(const std::string& data);
    void onMessage(const std::string& data);

    // --- simulation: random replies of the plug-in's shapes after `t` game seconds -----------
    // Nothing in the game starts them; start them on CoDelegator to run without the plug-in.
    engine::Task SimulateTrigger(float t, std::string eventName);
    engine::Task SimulateShowAd(float t);
    engine::Task SimulateExchange(float t);
    engine::Task SimulateExchangeList(float t);
    engine::Task SimulateCaptcha(float t);

    // Requests go to the plug-in only while true; true from construction, nothing clears it.
    bool initSucc = true;
    // Set by a successful init reply; read through showPPEntrance().
    bool _showPPEntrance = false;
    int callId = 0;
    ExchangeCallback exchangeCb;
    ExchangeListCallback exchangeListCb;
    CaptchaCallback captchaCb;
    std::map<std::string, TriggerCallback, std::less<>> triggerCallbacks;
    ShowAdCallback showAdCallback;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    static engine::NativeClassRef PluginClass();
    // A logged query's text; empty when not initialised or the call failed.
    std::string Query(std::string_view method);
    std::optional<nlohmann::json> QueryArray(std::string_view method);
    // An exchange request in either form.
    void SendExchange(const std::string& account, engine::NativeArgs args, ExchangeCallback cb);

    inline static KivaSDK* s_instance = nullptr;
    AliveToken m_alive;
};

}  // namespace Kiva
