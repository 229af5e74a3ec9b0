/*
 * Passes game moments and advertisement requests to a replaceable backend and brings the outcomes
 * back in a simpler form. The three Trigger variants share one backend function and differ in
 * which callbacks they fill in. Forward and CodeOf reduce the service's result record to an
 * optional code, so callers need not know the Kiva types.
 */
#include "game/ui/RewardEvents.h"

#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"

namespace {

std::optional<int> CodeOf(const std::optional<Kiva::ShowAdReturn>& result) {
    // No result stays empty instead of becoming some number, so callers can tell it from a code
    // the service returned.
    if (!result) return std::nullopt;
    return result->code;
}

Kiva::ShowAdCallback Forward(RewardEvents::AdResult onResult) {
    // An empty handler stays an empty callback. Wrapping it would give a callback that looks
    // usable but throws when called.
    if (!onResult) return {};
    return [onResult = std::move(onResult)](const std::optional<Kiva::ShowAdReturn>& result) {
        onResult(CodeOf(result));
    };
}

// The game's reward service layer; without the bridge component the outcome is "no result", so
// nothing is granted.
RewardEvents::Backend DefaultBackend() {
    RewardEvents::Backend backend;
    backend.trigger = [](std::string_view eventName, RewardEvents::AdResult onResult,
                         RewardEvents::Failure onInterstitialFail) {
        GameSDK::IntersFailCallback failure;
        // Wrapped only when the caller gave a handler, for the same reason as in Forward; the
        // service's TriggerReturn is dropped because a Failure takes no arguments.
        if (onInterstitialFail)
            failure = [onInterstitialFail = std::move(onInterstitialFail)](const Kiva::TriggerReturn&) {
                onInterstitialFail();
            };
        GameSDK::KivaSDKTrigger(eventName, Forward(std::move(onResult)), nullptr, std::move(failure));
    };
    backend.showAds = [](std::string_view adId, RewardEvents::AdResult onResult) {
        Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance();
        if (sdk == nullptr) {
            engine::log::Warning("sdk", "advertisement \"" + std::string(adId) + "\" not shown: no service");
            // The caller still gets its answer, at once and without a code, so code waiting for
            // the outcome is not left hanging.
            if (onResult) onResult(std::nullopt);
            return;
        }
        // The id is copied into a string, so the caller's view need not stay valid after this
        // call.
        sdk->showAds(std::string(adId), Forward(std::move(onResult)));
    };
    backend.showPPEntrance = [] {
        const Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance();
        return sdk != nullptr && sdk->showPPEntrance();
    };
    backend.updateUserInfo = [] { GameSDK::UpdateUserInfo(); };
    return backend;
}

}  // namespace

RewardEvents::Backend& RewardEvents::Current() {
    // The one backend shared by all callers, set up on first use.
    static Backend backend = DefaultBackend();
    return backend;
}

void RewardEvents::SetBackend(Backend backend) {
    // Missing members come from a fresh default, so each install starts over. The methods below
    // call their member unchecked and depend on this step.
    Backend fallback = DefaultBackend();
    if (!backend.trigger) backend.trigger = std::move(fallback.trigger);
    if (!backend.showAds) backend.showAds = std::move(fallback.showAds);
    if (!backend.showPPEntrance) backend.showPPEntrance = std::move(fallback.showPPEntrance);
    if (!backend.updateUserInfo) backend.updateUserInfo = std::move(fallback.updateUserInfo);
    Current() = std::move(backend);
}

void RewardEvents::Trigger(std::string_view eventName) {
    // Each nullptr becomes an empty std::function, which the backend must test before calling.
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
