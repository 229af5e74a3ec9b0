#pragma once
// Static calls into the platform with a log line before and after, for the reward plug-in's
// requests that are worth tracing. Parameters and results are masked before they are logged
// (e-mail addresses, tokens, account ids): the lines keep their shape, not the secrets.

#include <string>
#include <string_view>

#include "engine/bridge/NativeBridge.h"

namespace Kiva {

class AndroidJavaExtend {
  public:
    // Logs "CallJava function <name> start, params: <parameters joined>", calls, logs
    // "CallJava function <name> end". False when the call could not be made (no such class or
    // method; the bridge logs why).
    static bool XCallStatic(const engine::NativeClassRef& javaClass, std::string_view funcName,
                            const engine::NativeArgs& parms = {});
    // The same start line and call; the result is logged as
    // "CallJava function <name> end, return: <result>" and returned. The only result type is text;
    // a call that could not be made returns an empty text.
    template <class T>
    static T XCallStatic(const engine::NativeClassRef& javaClass, std::string_view funcName,
                         const engine::NativeArgs& parms = {});
};

template <>
std::string AndroidJavaExtend::XCallStatic<std::string>(const engine::NativeClassRef& javaClass,
                                                        std::string_view funcName,
                                                        const engine::NativeArgs& parms);

}  // namespace Kiva
