// The cost of one plug-in call through the native bridge: "trigger" with a 200-byte JSON argument,
// to the C++ stand-in and to the Java double in an embedded JVM (replies switched off in both, so
// only the call is measured).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/bridge/NativeBridge.h"
#include "engine/log/Log.h"
#include "plugin/DesktopRewardPlugin.h"

#ifdef CELLBLOCK_JAVA_DOUBLE
#include "app/reward/RewardPluginChoice.h"
#include "engine/bridge/jni/JavaClass.h"
#include "engine/bridge/jni/Jvm.h"
#endif

namespace {

// A progress snapshot as the game sends it, padded to 200 bytes.
std::string Json200() {
    std::string json =
        R"({"currentCountry":1,"countryLevel":12,"skill1Level":5,"skill2Level":6,"skill3Level":7,)"
        R"("device1Level":1,"device2Level":2,"device3Level":3,"device4Level":4,"unlockMapNum":2,"evTag":")";
    json += std::string(200 - json.size() - 2, 'x') + "\"}";
    return json;
}

void Measure(benchmark::State& state, const engine::NativeClassRef& cls) {
    const std::string json = Json200();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cls.CallStatic("trigger", {"randomBuff", json}));
        if (++n % 1024 == 0) {
            state.PauseTiming();
            engine::Bridge().ClearMessages();
            state.ResumeTiming();
        }
    }
    engine::Bridge().ClearMessages();
}

void BM_BridgeCallStandIn(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    engine::Bridge().Reset();
    auto stand_in = plugin::InstallDesktopRewardPlugin();
    Measure(state, engine::Bridge().FindClass(plugin::kRewardPluginClass));
    engine::Bridge().Reset();
}
BENCHMARK(BM_BridgeCallStandIn);

#ifdef CELLBLOCK_JAVA_DOUBLE
void BM_BridgeCallJvm(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    engine::Bridge().Reset();
    std::string error;
    JNIEnv* env = engine::jni::StartJvm({CELLBLOCK_JAVA_DOUBLE, false, {}}, &error) ? engine::jni::ThreadEnv()
                                                                                    : nullptr;
    if (!env || !engine::jni::InstallInbox(env, nullptr, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto cls = engine::jni::JavaClass::Open(std::string(plugin::kRewardPluginClass),
                                            app::RewardPluginMethods(), nullptr, &error);
    if (!cls) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The double answers nothing and keeps no record of calls beyond a list, cleared here.
    jclass java = env->FindClass("com/qen/sdk/QENHostPlugin");
    env->SetStaticBooleanField(java, env->GetStaticFieldID(java, "silent", "Z"), JNI_TRUE);
    engine::Bridge().RegisterClass(std::string(plugin::kRewardPluginClass), cls);
    Measure(state, engine::Bridge().FindClass(plugin::kRewardPluginClass));
    env->CallStaticVoidMethod(java, env->GetStaticMethodID(java, "reset", "()V"));
    env->DeleteLocalRef(java);
    engine::Bridge().Reset();
}
BENCHMARK(BM_BridgeCallJvm);
#endif

}  // namespace

BENCHMARK_MAIN();
