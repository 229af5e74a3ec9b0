#pragma once
// The process's Java VM as the bridge uses it. A process holds at most one VM for its whole life
// (the JVM cannot be created twice), so StartJvm creates it on its first call and later calls hand
// back the same VM. On the desktop the VM is embedded (the JVM's library is opened at run time, so
// a machine without Java still runs the game); on Android the VM given to JNI_OnLoad is adopted.
//
// Any thread may use the VM: ThreadEnv attaches a thread on its first use and detaches it when the
// thread ends. The Java class cellblock.bridge.NativeInbox carries the replies of Java plug-ins into
// the native bridge's inbox (InstallInbox); what the VM and the plug-ins log from their own threads
// is queued and written to the game's log on the game thread (FlushJavaLog).

#include <jni.h>

#include <string>
#include <vector>

namespace engine::jni {

struct JvmOptions {
    std::string classPath;           // entries joined by ':' (jars or class folders)
    bool checkJni = false;           // -Xcheck:jni: the VM verifies every JNI call (tests)
    std::vector<std::string> extra;  // further VM options, as on a java command line
};

// The process's VM, created with `options` on the first call. Null, with `error` set, when no JVM
// library could be opened or the VM did not start. A later call with another class path keeps the
// first VM and logs a warning.
JavaVM* StartJvm(const JvmOptions& options, std::string* error);
// Uses a VM created elsewhere (Android: the one handed to JNI_OnLoad). Call once, before any use.
void AdoptJvm(JavaVM* vm);
// The VM in use, or null before StartJvm or AdoptJvm.
JavaVM* CurrentJvm();

// The calling thread's JNI environment, attaching the thread to the VM when it is not yet; a thread
// attached here is detached when it ends. Null when there is no VM.
JNIEnv* ThreadEnv();

// Defines cellblock.bridge.NativeInbox (from bytes built into the program, unless `loader` already
// has it) in `loader` (null: the system class loader) and binds its native methods. Call on the game
// thread: it becomes the thread Java log lines are written on. False, with `error` set, on failure.
bool InstallInbox(JNIEnv* env, jobject loader, std::string* error);

// Writes the log lines queued by Java threads and by the VM itself. Game thread only.
void FlushJavaLog();

// Java text to UTF-8 and back (Java strings are UTF-16; JNI's own "UTF" is a modified form that
// differs for characters beyond the basic plane and for NUL).
std::string ToUtf8(JNIEnv* env, jstring text);
jstring ToJava(JNIEnv* env, const std::string& text);

// The class `name` ("com.example.Plugin"), through `loader` (null: the system class loader), as a
// local reference; null, with `error` set and no exception left pending, when it cannot be loaded.
jclass FindJavaClass(JNIEnv* env, jobject loader, const std::string& name, std::string* error);

// The pending Java exception's text (its toString()), cleared; empty when none was pending.
std::string TakeException(JNIEnv* env);

}  // namespace engine::jni
