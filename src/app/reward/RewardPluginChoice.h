#pragma once
// The desktop game's choice of reward plug-in, from the command line: "desktop" (the C++ stand-in,
// plugin/DesktopRewardPlugin) or "jvm:CLASSPATH" (the plug-in's Java class loaded from a jar or class
// folder in an embedded JVM, reached through the bridge's Java backend). Either is registered with
// the native bridge under the plug-in's class name, so the game cannot tell them apart.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/DesktopRewardPlugin.h"

#ifdef CELLBLOCK_HAVE_JNI
#include "engine/bridge/jni/JavaClass.h"
#endif

namespace app {

struct RewardPluginChoice {
    bool jvm = false;
    std::string classPath;  // jvm only: entries joined by ':'
};

// The choice a command-line value names; nullopt, with `error` set, for anything else.
std::optional<RewardPluginChoice> ParseRewardPluginChoice(std::string_view text, std::string* error);

// Registers the chosen plug-in with the bridge. Empty when it is in place, else why not (the JVM or
// the class could not be loaded); nothing is registered then.
std::string InstallRewardPlugin(const RewardPluginChoice& choice,
                                const plugin::RewardPluginSettings& settings);

#ifdef CELLBLOCK_HAVE_JNI
// The plug-in's static methods, as the game calls them (exchange has a two- and a three-argument form).
const std::vector<engine::jni::JavaMethod>& RewardPluginMethods();
#endif

}  // namespace app
