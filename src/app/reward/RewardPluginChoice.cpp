/*
 * Turns the text of --reward-plugin into a choice and later puts the chosen plug-in in place.
 * Parsing looks only at the spelling; whether the Java side can be loaded shows at installation,
 * which reports a failure as a returned text. In a build without JNI the jvm form still parses,
 * and is then refused when it is installed.
 */
#include "app/reward/RewardPluginChoice.h"

#include "engine/bridge/NativeBridge.h"
#include "engine/log/Log.h"

#ifdef CELLBLOCK_HAVE_JNI
#include "engine/bridge/jni/Jvm.h"
#endif

namespace app {

std::optional<RewardPluginChoice> ParseRewardPluginChoice(std::string_view text, std::string* error) {
    if (text == "desktop") return RewardPluginChoice{};
    constexpr std::string_view kJvm = "jvm:";
    // The path must not be empty: "jvm:game.jar" gives the class path "game.jar", while "jvm:"
    // alone falls through to the error.
    if (text.substr(0, kJvm.size()) == kJvm && text.size() > kJvm.size())
        return RewardPluginChoice{true, std::string(text.substr(kJvm.size()))};
    *error = "the reward plug-in is \"desktop\" or \"jvm:CLASSPATH\", not \"" + std::string(text) + "\"";
    return std::nullopt;
}

#ifdef CELLBLOCK_HAVE_JNI
const std::vector<engine::jni::JavaMethod>& RewardPluginMethods() {
    static const std::vector<engine::jni::JavaMethod> methods = {
        {"init", 0, false},           {"getUserInfo", 0, true},    {"getTaskList", 0, true},
        {"getOnlineParams", 0, true}, {"trigger", 2, false},       {"showAds", 1, false},
        {"exchange", 3, false},       {"exchange", 2, false},      {"exchangeList", 1, false},
        {"sendCaptcha", 1, false},    {"openTermsPage", 0, false},
    };
    return methods;
}
#endif

std::string InstallRewardPlugin(const RewardPluginChoice& choice,
                                const plugin::RewardPluginSettings& settings) {
    if (!choice.jvm) {
        plugin::InstallDesktopRewardPlugin(settings);
        return {};
    }
#ifdef CELLBLOCK_HAVE_JNI
    std::string error;
    // Each step needs the one before it: the VM, this thread's environment, the inbox, then the
    // class. Registration comes last, so a failure at any step leaves the bridge without this
    // class.
    if (!engine::jni::StartJvm({choice.classPath}, &error)) return error;
    JNIEnv* env = engine::jni::ThreadEnv();
    if (!env) return "this thread cannot use the Java VM";
    if (!engine::jni::InstallInbox(env, nullptr, &error)) return error;
    auto cls = engine::jni::JavaClass::Open(std::string(plugin::kRewardPluginClass), RewardPluginMethods(),
                                            nullptr, &error);
    if (!cls) return error;
    engine::Bridge().RegisterClass(std::string(plugin::kRewardPluginClass), cls);
    engine::log::Info("app", "reward plug-in: Java class " + std::string(plugin::kRewardPluginClass) +
                                 " from " + choice.classPath);
    return {};
#else
    (void)settings;
    return "this build has no Java bridge (no JDK was found when it was built); use --reward-plugin desktop";
#endif
}

}  // namespace app
