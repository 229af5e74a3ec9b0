/*
 * Puts a Java class behind the bridge's call-by-text interface. Open resolves the class and every
 * method of the table up front and gives nothing unless all of them resolved. CallStatic then
 * picks a bound method by name and argument count, converts the arguments, runs it inside its own
 * local reference frame and converts the result back. The JNI environment is asked for at each use
 * because it belongs to one thread, while the class is held as a global reference usable from any
 * thread.
 */
#include "engine/bridge/jni/JavaClass.h"

#include "engine/bridge/LogMask.h"
#include "engine/bridge/jni/Jvm.h"
#include "engine/log/Log.h"

namespace engine::jni {

namespace {

constexpr std::string_view kChannel = "bridge";

}  // namespace

// Two arguments and a String result give
// "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"; none and void give "()V".
std::string SignatureOf(const JavaMethod& method) {
    std::string signature = "(";
    for (int i = 0; i < method.argumentCount; ++i) signature += "Ljava/lang/String;";
    return signature + (method.returnsString ? ")Ljava/lang/String;" : ")V");
}

std::shared_ptr<JavaClass> JavaClass::Open(const std::string& className, const std::vector<JavaMethod>& table,
                                           jobject loader, std::string* error) {
    JNIEnv* env = ThreadEnv();
    if (!env) {
        *error = "no Java VM is running";
        return nullptr;
    }
    jclass local = FindJavaClass(env, loader, className, error);
    if (!local) return nullptr;
    std::shared_ptr<JavaClass> cls(new JavaClass);
    cls->m_name = className;
    // The local reference is valid only on this thread; the global one also keeps the class
    // loaded, and with it the method ids.
    cls->m_class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::string missing;
    for (const JavaMethod& method : table) {
        const std::string signature = SignatureOf(method);
        jmethodID id = env->GetStaticMethodID(cls->m_class, method.name.c_str(), signature.c_str());
        // The pending exception has to be cleared before the next lookup, which JNI does not allow
        // with one pending.
        if (!id) {
            TakeException(env);  // NoSuchMethodError: reported below with every missing method
            missing += "\n  static " + method.name + signature;
            continue;
        }
        cls->m_methods.push_back({method, id});
    }
    if (!missing.empty()) {
        *error = "Java class " + className + " lacks methods of the plug-in:" + missing;
        return nullptr;
    }
    return cls;
}

JavaClass::~JavaClass() {
    if (JNIEnv* env = ThreadEnv(); env && m_class) env->DeleteGlobalRef(m_class);
}

bool JavaClass::HasStaticMethod(std::string_view method) const {
    for (const Bound& bound : m_methods)
        if (bound.method.name == method) return true;
    return false;
}

std::optional<std::string> JavaClass::CallStatic(std::string_view method, const NativeArgs& args) {
    FlushJavaLog();
    const Bound* bound = nullptr;
    for (const Bound& candidate : m_methods) {
        if (candidate.method.name == method &&
            candidate.method.argumentCount == static_cast<int>(args.size()))
            bound = &candidate;
    }
    // A true HasStaticMethod promises that the failure was logged, so a wrong argument count is
    // logged here; an unknown name stays silent for the caller to report.
    if (!bound) {
        if (HasStaticMethod(method))
            log::Error(kChannel, m_name + "." + std::string(method) + " takes no " +
                                     std::to_string(args.size()) + " arguments");
        return std::nullopt;
    }
    JNIEnv* env = ThreadEnv();
    if (!env) {
        log::Error(kChannel, m_name + "." + std::string(method) + " not called: no Java VM for this thread");
        return std::nullopt;
    }
    // Every local reference of the call (arguments, result, exception) goes with this frame.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 2) != JNI_OK) {
        log::Error(kChannel, m_name + "." + std::string(method) +
                                 " not called: no room for local references: " + TakeException(env));
        return std::nullopt;
    }
    std::vector<jvalue> values(args.size());
    bool ready = true;
    for (std::size_t i = 0; i < args.size() && ready; ++i) {
        // A null string stops the loop, since its exception is pending and no further string may
        // be created.
        values[i].l = ToJava(env, args[i]);
        ready = values[i].l != nullptr;
    }
    jobject result = nullptr;
    if (ready && bound->method.returnsString)
        result = env->CallStaticObjectMethodA(m_class, bound->id, values.data());
    else if (ready)
        env->CallStaticVoidMethodA(m_class, bound->id, values.data());
    std::optional<std::string> text;
    if (env->ExceptionCheck() || !ready) {
        log::Error(kChannel,
                   m_name + "." + std::string(method) + " threw " + MaskSecrets(TakeException(env)));
    } else {
        // A void method leaves `result` null, which becomes an empty text, so a call that ran
        // without throwing never answers nullopt.
        text = ToUtf8(env, static_cast<jstring>(result));
    }
    env->PopLocalFrame(nullptr);
    FlushJavaLog();
    return text;
}

}  // namespace engine::jni
