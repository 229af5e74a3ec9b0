#pragma once
// The test process's JVM (one per process, -Xcheck:jni on) with the Java double of the reward
// plug-in on its class path, and small JNI helpers to script the double from a test.

#include <gtest/gtest.h>

#include <string>

#include "app/reward/RewardPluginChoice.h"
#include "engine/bridge/jni/JavaClass.h"
#include "engine/bridge/jni/Jvm.h"

namespace jvm_test {

inline constexpr const char* kDouble = "com/qen/sdk/QENHostPlugin";

// The VM with the inbox installed; null (the test skips) when it cannot start.
inline JNIEnv* Env() {
    static std::string error;
    static bool started = [] {
        if (!engine::jni::StartJvm({CELLBLOCK_JAVA_DOUBLE, true, {}}, &error)) return false;
        return engine::jni::InstallInbox(engine::jni::ThreadEnv(), nullptr, &error);
    }();
    if (!started) ADD_FAILURE() << "the Java VM did not start: " << error;
    return started ? engine::jni::ThreadEnv() : nullptr;
}

// Calls a static method of the double with String arguments; its String result, if any.
inline std::string CallDouble(const char* method, const char* signature, const std::string& a = {},
                              const std::string& b = {}) {
    JNIEnv* env = Env();
    jclass cls = env->FindClass(kDouble);
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    jstring ja = engine::jni::ToJava(env, a), jb = engine::jni::ToJava(env, b);
    std::string out;
    const std::string sig = signature;
    if (sig.back() == 'V') {
        if (sig.rfind("(Ljava/lang/String;Ljava/lang/String;)", 0) == 0)
            env->CallStaticVoidMethod(cls, id, ja, jb);
        else if (sig.rfind("(Ljava/lang/String;)", 0) == 0)
            env->CallStaticVoidMethod(cls, id, ja);
        else
            env->CallStaticVoidMethod(cls, id);
    } else {
        auto result = static_cast<jstring>(sig.rfind("(Ljava/lang/String;)", 0) == 0
                                               ? env->CallStaticObjectMethod(cls, id, ja)
                                               : env->CallStaticObjectMethod(cls, id));
        EXPECT_FALSE(env->ExceptionCheck()) << engine::jni::TakeException(env);
        out = engine::jni::ToUtf8(env, result);
        env->DeleteLocalRef(result);
    }
    EXPECT_FALSE(env->ExceptionCheck()) << engine::jni::TakeException(env);
    env->DeleteLocalRef(ja);
    env->DeleteLocalRef(jb);
    env->DeleteLocalRef(cls);
    return out;
}

// The next call of `method` answers `text` (nullptr: nothing).
inline void Script(const std::string& method, const char* text) {
    JNIEnv* env = Env();
    jclass cls = env->FindClass(kDouble);
    jmethodID id = env->GetStaticMethodID(cls, "script", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring jm = engine::jni::ToJava(env, method);
    jstring jt = text ? engine::jni::ToJava(env, text) : nullptr;
    env->CallStaticVoidMethod(cls, id, jm, jt);
    env->DeleteLocalRef(jm);
    if (jt) env->DeleteLocalRef(jt);
    env->DeleteLocalRef(cls);
}

inline void ScriptThrow(const std::string& method, const std::string& message) {
    CallDouble("scriptThrow", "(Ljava/lang/String;Ljava/lang/String;)V", method, message);
}

inline void SetSilent(bool silent) {
    JNIEnv* env = Env();
    jclass cls = env->FindClass(kDouble);
    env->SetStaticBooleanField(cls, env->GetStaticFieldID(cls, "silent", "Z"), silent ? JNI_TRUE : JNI_FALSE);
    env->DeleteLocalRef(cls);
}

// The double, freshly reset, opened with the plug-in's method table.
inline std::shared_ptr<engine::jni::JavaClass> OpenDouble() {
    if (!Env()) return nullptr;
    CallDouble("reset", "()V");
    SetSilent(false);
    std::string error;
    auto cls = engine::jni::JavaClass::Open("com.qen.sdk.QENHostPlugin", app::RewardPluginMethods(), nullptr,
                                            &error);
    EXPECT_TRUE(cls) << error;
    return cls;
}

}  // namespace jvm_test
