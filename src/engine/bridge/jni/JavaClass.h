#pragma once
// A Java class behind the native bridge: its static methods, called by name with text arguments and
// a void or text result as its signature table says. The class and every method of the table are
// looked up once, when the class is opened, so a missing class or method is an error then and not
// at the first call. Each call frees the local references it made; a Java exception thrown by a call
// is cleared, logged with its text masked, and answered as a failed call (nullopt).
//
// Calls may come from any thread (ThreadEnv attaches it); the game makes them on its own thread.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/NativeBridge.h"

namespace engine::jni {

// One static method: `argumentCount` String parameters, returning String or void.
struct JavaMethod {
    std::string name;
    int argumentCount = 0;
    bool returnsString = false;
};

class JavaClass : public NativeClass {
  public:
    // The class `className` ("com.example.Plugin") through `loader` (null: the system class loader)
    // with every method of `table` (a name may appear with several argument counts). Null, with
    // `error` naming what is missing, when the VM, the class or a method is not there.
    static std::shared_ptr<JavaClass> Open(const std::string& className, const std::vector<JavaMethod>& table,
                                           jobject loader, std::string* error);
    ~JavaClass() override;
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    // The method of that name taking args.size() arguments; nullopt when there is none (nothing
    // ran) or when it threw (logged). A null String result is an empty text.
    std::optional<std::string> CallStatic(std::string_view method, const NativeArgs& args) override;
    bool HasStaticMethod(std::string_view method) const override;

  private:
    struct Bound {
        JavaMethod method;
        jmethodID id = nullptr;
    };
    JavaClass() = default;

    std::string m_name;
    jclass m_class = nullptr;  // global reference, for the life of this object
    std::vector<Bound> m_methods;
};

// The JNI signature of a static method of `argumentCount` Strings: "(Ljava/lang/String;)V" for one.
std::string SignatureOf(const JavaMethod& method);

}  // namespace engine::jni
