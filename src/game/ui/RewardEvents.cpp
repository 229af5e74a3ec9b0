#include "game/ui/RewardEvents.h"

#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "game/economy/RewardServiceHook.h"

namespace {

// Without the service layer: moments go through the economy's hook (logged as not delivered when
// nothing is installed there), outcomes arrive as "no result", so nothing is granted.
RewardEvents::Backend DefaultBackend() {
    RewardEvents::Backend backend;
    backend.trigger = [](std::string_view eventName, const RewardEvents::AdResult& onResult,
                         const RewardEvents::Failure&) {
        RewardServiceHook::Trigger(eventName);
        if (onResult) onResult(std::nullopt);
    };
    backend.showAds = [](std::string_view adId, const RewardEvents::AdResult& onResult) {
        engine::log::Warning("sdk", "advertisement \"" + std::string(adId) + "\" not shown: no service");
        if (onResult) onResult(std::nullopt);
    };
    backend.showPPEntrance = [] { return false; };
    backend.updateUserInfo = [] {};
    return backend;
}

}  // namespace

RewardEvents::Backend& RewardEvents::Current() {
    static Backend backend = DefaultBackend();
    return backend;
}

void RewardEvents::SetBackend(Backend backend) {
    Backend fallback = DefaultBackend();
    if (!backend.trigger) backend.trigger = std::move(fallback.trigger);
    if (!backend.showAds) backend.showAds = std::move(fallback.showAds);
    if (!backend.showPPEntrance) backend.showPPEntrance = std::move(fallback.showPPEntrance);
    if (!backend.updateUserInfo) backend.updateUserInfo = std::move(fallback.updateUserInfo);
    Current() = std::move(backend);
}

void RewardEvents::Trigger(std::string_view eventName) {
    Current().trigger(eventName, nullptr, nullptr);
}

void RewardEvents::TriggerWithResult(std::string_view eventName, AdResult onResult) {
    Current().trigger(eventName, std::move(onResult), nullptr);
}

void RewardEvents::TriggerWithFailure(std::string_view eventName, Failure onInterstitialFail) {
    Current().trigger(eventName, nullptr, std::move(onInterstitialFail));
}

void RewardEvents::ShowAds(std::string_view adId, AdResult onResult) {
    Current().showAds(adId, std::move(onResult));
}

bool RewardEvents::ShowPPEntrance() {
    return Current().showPPEntrance();
}

void RewardEvents::UpdateUserInfo() {
    Current().updateUserInfo();
}
