/*
 * Wraps static platform calls in log lines. Both overloads share LogStart and differ in what they
 * hand back: success as a bool, or the returned text.
 */
#include "game/sdk/AndroidJavaExtend.h"

#include "engine/bridge/LogMask.h"
#include "engine/log/Log.h"

namespace Kiva {

namespace {

void LogStart(std::string_view funcName, const engine::NativeArgs& parms) {
    std::string joined;
    // The parameters are joined without a separator, so "a" and "bc" appear as "abc". Masking runs
    // on the joined text, not on each parameter.
    for (const std::string& parm : parms) joined += parm;
    engine::log::Info("sdk", "CallJava function " + std::string(funcName) +
                                 " start, params: " + engine::MaskSecrets(joined));
}

}  // namespace

bool AndroidJavaExtend::XCallStatic(const engine::NativeClassRef& javaClass, std::string_view funcName,
                                    const engine::NativeArgs& parms) {
    LogStart(funcName, parms);
    const bool called = javaClass.CallStatic(funcName, parms);
    engine::log::Info("sdk", "CallJava function " + std::string(funcName) + " end");
    return called;
}

template <>
std::string AndroidJavaExtend::XCallStatic<std::string>(const engine::NativeClassRef& javaClass,
                                                        std::string_view funcName,
                                                        const engine::NativeArgs& parms) {
    LogStart(funcName, parms);
    // A missing result becomes an empty text, so the caller cannot tell a failed call from one
    // that returned an empty string.
    const std::string result = javaClass.CallStaticString(funcName, parms).value_or(std::string());
    engine::log::Info(
        "sdk", "CallJava function " + std::string(funcName) + " end, return: " + engine::MaskSecrets(result));
    return result;
}

}  // namespace Kiva
