/*
 * Starts or adopts the Java VM, gives threads their JNI environment, finds classes, converts text
 * and carries messages and log lines from Java into the engine. One VmState, shared by all
 * threads, holds the VM and the queued log lines under a mutex. StartJvm or AdoptJvm has to come
 * before ThreadEnv can give an environment, and InstallInbox before Java can post. Posted messages
 * go straight to the bridge's own queue, while log lines from other threads wait in VmState until
 * FlushJavaLog writes them.
 */
#include "engine/bridge/jni/Jvm.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/bridge/LogMask.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/log/Log.h"

extern const unsigned char kInboxClassBytes[];
extern const unsigned kInboxClassBytes_size;

namespace engine::jni {

namespace {

constexpr std::string_view kChannel = "bridge";
constexpr std::string_view kJavaChannel = "java";
constexpr const char* kInboxClass = "cellblock/bridge/NativeInbox";

using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);

struct VmState {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    std::string classPath;
    // Lines from Java threads and the VM, written on the game thread (guarded).
    std::deque<LogLine> pending;
    std::string partialLine;  // VM output not yet ended by a newline (guarded)
    std::thread::id gameThread;
};

VmState& State() {
    // Never destroyed: Java threads may still post while the process exits.
    static VmState* state = new VmState;
    return *state;
}

// Takes the state's mutex, which is not recursive, so it must not be called with that mutex held.
// The text is queued unmasked; FlushJavaLog masks it on the way out.
void QueueLine(LogLevel level, std::string text) {
    VmState& state = State();
    std::lock_guard lock(state.mutex);
    state.pending.push_back({level, std::string(kJavaChannel), std::move(text)});
}

// The VM's own printing (warnings of -Xcheck:jni among them), split into log lines.
jint JNICALL VmPrint(FILE*, const char* format, va_list args) {
    // The arguments are walked twice, first to measure and then to write, and a va_list cannot be
    // reused once vsnprintf has consumed it.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return length;
    // One character more than the text, for the NUL that vsnprintf writes; the resize below takes
    // it off again.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    VmState& state = State();
    std::lock_guard lock(state.mutex);
    state.partialLine += text;
    // The VM may print a line in pieces: "WARN" followed by "ING: x\n" queues the single line
    // "WARNING: x". Whatever follows the last newline stays in partialLine for the next call, and
    // blank lines are dropped.
    for (std::size_t end; (end = state.partialLine.find('\n')) != std::string::npos;) {
        std::string line = state.partialLine.substr(0, end);
        state.partialLine.erase(0, end + 1);
        if (!line.empty()) state.pending.push_back({LogLevel::Warning, std::string(kJavaChannel), line});
    }
    return length;
}

// The JVM library: JAVA_HOME's first, then the one found at build time, then the loader's search.
CreateJavaVmFn OpenJvmLibrary(std::string* error) {
    std::vector<std::string> candidates;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home)
        candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
    candidates.push_back(CELLBLOCK_JVM_LIBRARY);
    candidates.push_back("libjvm.so");
    std::string tried;
    for (const std::string& path : candidates) {
        if (path.empty()) continue;
        // The handle is not kept, because the library must stay loaded for as long as the VM
        // exists.
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            if (auto create = reinterpret_cast<CreateJavaVmFn>(dlsym(library, "JNI_CreateJavaVM")))
                return create;
            tried += "\n  " + path + ": no JNI_CreateJavaVM";
            continue;
        }
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        tried += "\n  " + path + ": " + (why ? why : "cannot be opened");
    }
    *error = "no Java VM library could be opened; tried:" + tried + "\nset JAVA_HOME to a JDK or JRE";
    return nullptr;
}

// Detaches, when its thread ends, a thread that ThreadEnv attached.
struct AttachedThread {
    // Stays null on a thread that was attached by other means, such as one of Java's own, so that
    // thread is not detached here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// --- UTF-16 and UTF-8 --------------------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t c) {
    // Each branch writes a lead byte and then six bits per following byte. U+20AC takes the
    // three-byte branch and gives E2 82 AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`, advancing it; a malformed byte gives U+FFFD and moves one on.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte's high bits tell how many bytes follow: 110 means one, 1110 two, 11110 three.
    // A continuation byte in this place, or a lead of 0xF8 and above, gives -1.
    int extra = lead < 0x80           ? 0
                : (lead >> 5) == 0x6  ? 1
                : (lead >> 4) == 0xE  ? 2
                : (lead >> 3) == 0x1E ? 3
                                      : -1;
    // Also catches a sequence cut off by the end of the text, so the loop below never reads past
    // it.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: C3 41
        // gives U+FFFD and then "A".
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // From here the sequence is complete in form and is skipped whole even if its value is
    // refused. The refused values are overlong forms, surrogates and anything above U+10FFFF: C0
    // 80 decodes to 0, below the least value 0x80 for two bytes, and gives one U+FFFD.
    i += static_cast<std::size_t>(extra) + 1;
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

// --- the inbox's native methods ------------------------------------------------------------------

void JNICALL InboxPost(JNIEnv* env, jclass, jstring node, jstring method, jstring payload) {
    if (!node || !method) {
        QueueLine(LogLevel::Warning, "NativeInbox.post without a node or method name; dropped");
        return;
    }
    // Runs on whichever Java thread called post; SendMessage only queues, so no receiver runs
    // here. A null payload arrives as an empty text.
    Bridge().SendMessage(ToUtf8(env, node), ToUtf8(env, method),
                         payload ? ToUtf8(env, payload) : std::string());
}

void JNICALL InboxLog(JNIEnv* env, jclass, jint level, jstring text) {
    const LogLevel logLevel = level == 2 ? LogLevel::Error : level == 1 ? LogLevel::Warning : LogLevel::Info;
    std::string line = text ? ToUtf8(env, text) : std::string();
    // On the game thread the line is written at once, after the queued ones so that earlier lines
    // come first. Other threads only queue theirs.
    if (std::this_thread::get_id() == State().gameThread) {
        FlushJavaLog();
        log::Write(logLevel, kJavaChannel, MaskSecrets(line));
    } else {
        QueueLine(logLevel, std::move(line));
    }
}

}  // namespace

JavaVM* StartJvm(const JvmOptions& options, std::string* error) {
    VmState& state = State();
    {
        // The lock covers only this check. VmPrint takes the same mutex, so holding it while the
        // VM is created would deadlock as soon as the VM printed something.
        std::lock_guard lock(state.mutex);
        if (state.vm) {
            if (options.classPath != state.classPath)
                log::Warning(kChannel, "the Java VM is already running with class path " + state.classPath +
                                           "; " + options.classPath + " is not added");
            return state.vm;
        }
    }
    CreateJavaVmFn create = OpenJvmLibrary(error);
    if (!create) return nullptr;

    std::vector<std::string> texts = {"-Djava.class.path=" + options.classPath,
                                      // The game keeps its own signals (Ctrl+C, termination).
                                      "-Xrs"};
    if (options.checkJni) texts.push_back("-Xcheck:jni");
    texts.insert(texts.end(), options.extra.begin(), options.extra.end());
    std::vector<JavaVMOption> vmOptions;
    // The options point into the strings of `texts`, so `texts` must not change between this loop
    // and the creation of the VM.
    for (std::string& text : texts) vmOptions.push_back({text.data(), nullptr});
    // The VM takes this option as a hook: its own output goes to VmPrint instead of the standard
    // stream.
    vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&VmPrint)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know, for instance a misspelt one in `extra`, makes the start fail
    // instead of being passed over.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // On success the calling thread is already attached, so ThreadEnv finds its environment
    // through GetEnv and leaves t_attached unset.
    const jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        *error = "the Java VM did not start (JNI_CreateJavaVM returned " + std::to_string(status) + ")";
        return nullptr;
    }
    std::lock_guard lock(state.mutex);
    state.vm = vm;
    state.classPath = options.classPath;
    return vm;
}

// A StartJvm after this hands back the adopted VM and creates none.
void AdoptJvm(JavaVM* vm) {
    std::lock_guard lock(State().mutex);
    State().vm = vm;
}

JavaVM* CurrentJvm() {
    std::lock_guard lock(State().mutex);
    return State().vm;
}

JNIEnv* ThreadEnv() {
    JavaVM* vm = CurrentJvm();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; any other status, such as an unsupported
    // version, is a failure.
    if (status != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    // Arms the detach at thread end, which JNI requires of a native thread before it exits.
    t_attached.vm = vm;
    return env;
}

jclass FindJavaClass(JNIEnv* env, jobject loader, const std::string& name, std::string* error) {
    if (env->PushLocalFrame(8) != JNI_OK) {
        *error = "out of memory for local references: " + TakeException(env);
        return nullptr;
    }
    jclass found = nullptr;
    // Goes through the loader's own loadClass because JNI's FindClass takes no loader and could
    // miss classes that only `loader` knows.
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                    : nullptr;
    if (loadClass && !loader) {
        jmethodID system =
            env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        if (system) loader = env->CallStaticObjectMethod(loaderClass, system);
    }
    // A step that failed above left its exception pending, and no Java call may be made then;
    // control falls through to the check below, which reports it.
    if (loader && loadClass && !env->ExceptionCheck()) {
        // loadClass wants dots while DefineClass wants slashes, so kInboxClass is written with
        // slashes and becomes "cellblock.bridge.NativeInbox" here.
        std::string dotted = name;
        for (char& c : dotted)
            if (c == '/') c = '.';
        found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, ToJava(env, dotted)));
    }
    if (env->ExceptionCheck() || !found) {
        *error = "Java class " + name + " not found: " + TakeException(env);
        found = nullptr;
    }
    // Popping the frame frees every local reference made above and turns `found` into one that is
    // valid in the caller's frame.
    return static_cast<jclass>(env->PopLocalFrame(found));
}

bool InstallInbox(JNIEnv* env, jobject loader, std::string* error) {
    // InboxLog compares its thread with this one to choose between writing and queueing.
    State().gameThread = std::this_thread::get_id();
    // Not finding the class is no error yet, so this text is dropped and the class is defined
    // below. The lookup comes first because a loader refuses to define the same class twice.
    std::string notFound;
    jclass inbox = FindJavaClass(env, loader, kInboxClass, &notFound);
    if (!inbox) {
        jobject definingLoader = loader;
        if (!definingLoader) {
            jclass loaderClass = env->FindClass("java/lang/ClassLoader");
            jmethodID system =
                env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
            definingLoader = system ? env->CallStaticObjectMethod(loaderClass, system) : nullptr;
            env->DeleteLocalRef(loaderClass);
            if (env->ExceptionCheck() || !definingLoader) {
                *error = "no system class loader: " + TakeException(env);
                return false;
            }
        }
        inbox =
            env->DefineClass(kInboxClass, definingLoader, reinterpret_cast<const jbyte*>(kInboxClassBytes),
                             static_cast<jsize>(kInboxClassBytes_size));
        // Only a reference obtained here is released; `loader` belongs to the caller.
        if (definingLoader != loader) env->DeleteLocalRef(definingLoader);
        if (!inbox) {
            *error = "cannot define " + std::string(kInboxClass) + ": " + TakeException(env);
            return false;
        }
    }
    // Names and signatures must match the native methods the Java class declares, or
    // RegisterNatives fails.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("post"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&InboxPost)},
        {const_cast<char*>("log"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&InboxLog)},
    };
    // The 2 is the length of the table above and has to change along with it.
    const bool bound = env->RegisterNatives(inbox, methods, 2) == JNI_OK;
    if (!bound)
        *error = "cannot bind the native methods of " + std::string(kInboxClass) + ": " + TakeException(env);
    env->DeleteLocalRef(inbox);
    return bound;
}

void FlushJavaLog() {
    // The lines are swapped out under the lock and written after it is released, so threads that
    // queue lines do not wait for the log's output.
    std::deque<LogLine> lines;
    {
        std::lock_guard lock(State().mutex);
        lines.swap(State().pending);
    }
    for (const LogLine& line : lines) log::Write(line.level, line.channel, MaskSecrets(line.text));
}

std::string ToUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    // The length counts UTF-16 units, not characters. GetStringRegion copies them, so there is no
    // buffer to hand back to the VM.
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the extra step skips the
            // second half of the pair.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

jstring ToJava(JNIEnv* env, const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    // There is no increment here because NextCodePoint advances by at least one byte, even on
    // malformed input.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (c >= 0x10000) {
            // The reverse of the pairing in ToUtf8: U+1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
    }
    // The length is passed explicitly, so a NUL inside the text survives. The result is a local
    // reference, or null with an exception pending when the VM cannot create the string.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string TakeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return {};
    // Has to come before the lookups and the toString call below, which JNI forbids while an
    // exception is pending; `thrown` keeps the object itself alive.
    env->ExceptionClear();
    std::string text = "(no text)";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString is Java code and may throw as well. That second exception is dropped and the
        // text stays "(no text)", as it does when toString returns null.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (described) {
            text = ToUtf8(env, described);
            env->DeleteLocalRef(described);
        }
    }
    if (objectClass) env->DeleteLocalRef(objectClass);
    env->DeleteLocalRef(thrown);
    return text;
}

}  // namespace engine::jni
