/*
 * Carries calls between the game's thread and Java over JNI. Going out, a call passes the ready
 * and thread checks, finds its class and method id in a cache or through the JVM, and runs with
 * strings turned into UTF-16; each step that can throw is followed by a check that logs and clears
 * the exception. Coming in, a Java thread enters through the registered native, which filters the
 * message and queues it on the live host until the game drains the queue. The live host pointer is
 * shared between threads and is touched only under its mutex; the caches and reused buffers have
 * no lock and belong to the main thread.
 */
#include "platform/host/JniHost.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "platform/core/Log.h"
#include "platform/host/Utf16.h"

namespace zandor {
namespace {

constexpr const char* kStringSignature = "Ljava/lang/String;";

// The host that Java's messages go to; empty before the first host is up and after it is gone.
std::mutex g_liveMutex;
JniHost* g_live = nullptr;

// A Java string as UTF-8, through UTF-16 (never the JVM's modified UTF-8, which spells a
// character outside the BMP as two three-byte halves).
std::string readString(JNIEnv* env, jstring text) {
    // The length counts UTF-16 units, not characters: a character outside the BMP counts as two,
    // which is just what the buffer needs.
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    std::string out;
    utf16ToUtf8(units, out);
    return out;
}

// The pending exception's own words ("java.lang.NoSuchMethodError: showVideo"), cleared.
std::string takeException(JNIEnv* env) {
    // The exception is taken and cleared before anything else, because JNI allows very few calls
    // while one is pending, and neither FindClass nor CallObjectMethod is among them.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "a Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (throwable && thrown) {
        jmethodID toText = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        auto words = toText ? static_cast<jstring>(env->CallObjectMethod(thrown, toText)) : nullptr;
        if (env->ExceptionCheck()) env->ExceptionClear();   // its toString threw too: keep the plain words
        else if (words) text = readString(env, words);
        if (words) env->DeleteLocalRef(words);
    }
    // FindClass and GetMethodID can throw as well; an exception left here would stay pending for
    // the caller's next JNI call.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (throwable) env->DeleteLocalRef(throwable);
    if (thrown) env->DeleteLocalRef(thrown);
    return text;
}

void JNICALL sendToGame(JNIEnv* env, jclass, jstring target, jstring method, jstring text);

}  // namespace

// Runs on whichever Java thread sent the message: it copies, checks and queues, nothing more.
void postFromJava(JNIEnv* env, jstring target, jstring method, jstring text) {
    if (!target || !method) {
        Log::write("Host message with no target or no method name: dropped");
        return;
    }
    // Both names are read and checked before the lock is taken, so the mutex covers only the
    // pointer test and the post, not the string conversions.
    std::string to = readString(env, target);
    std::string name = readString(env, method);
    if (!JniHost::isKnownMessage(to, name)) {
        Log::write("Host message " + to + "." + name + ": not a message the game takes, dropped");
        return;
    }
    // A null text stays an empty optional, which the game can tell apart from a text of length
    // zero.
    std::optional<std::string> words;
    if (text) words = readString(env, text);
    // Held until the post is done: the destructor clears g_live under the same mutex, so the host
    // can't go away between the test and the post.
    std::lock_guard lock(g_liveMutex);
    if (!g_live) {
        Log::write("Host message " + name + ": the bridge is not up, dropped");
        return;
    }
    g_live->m_messages.post({std::move(name), std::move(words)});
}

namespace {

void JNICALL sendToGame(JNIEnv* env, jclass, jstring target, jstring method, jstring text) {
    postFromJava(env, target, method, text);
}

}  // namespace

// Both parts must match exactly, case included: "ADManager" with "onVideoShow" passes, "ADManager"
// with "onvideoshow" does not. The names are compared as spelled here, so changing a spelling
// drops the messages that arrive under the present one.
bool JniHost::isKnownMessage(std::string_view target, std::string_view method) {
    static constexpr std::array<std::string_view, 7> kMessages = {
        "onVideoShow",     "onVideoComplete",  "onVideoFailed", "onVideoClose",
        "onRetrurnBtnStr", "enterZunaGameCenterSucccess", "kiroExitGame"};
    return target == "ADManager" && std::find(kMessages.begin(), kMessages.end(), method) != kMessages.end();
}

bool JniHost::registerNatives(JNIEnv* env, jclass bridgeClass) {
    // Arrays rather than literals, because the JDK's jni.h declares these two fields as non-const
    // char pointers.
    static char name[] = "sendToGame";
    static char signature[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    const JNINativeMethod methods[] = {{name, signature, reinterpret_cast<void*>(&sendToGame)}};
    if (env->RegisterNatives(bridgeClass, methods, 1) == JNI_OK) return true;
    Log::write("Host bridge: sendToGame could not be registered: " +
               (env->ExceptionCheck() ? takeException(env) : std::string("no reason given")));
    return false;
}

// Each early return leaves m_env null or m_registered false, so ready() is false and the calls out
// refuse before touching JNI.
JniHost::JniHost(JavaVM* vm, Settings settings)
    : m_vm(vm), m_settings(std::move(settings)), m_mainThread(std::this_thread::get_id()) {
    void* env = nullptr;
    // GetEnv tells whether the JVM already knows this thread. Only a thread attached here sets
    // m_attached, so the destructor never detaches one that somebody else attached.
    jint state = m_vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        static char threadName[] = "zandor main";
        JavaVMAttachArgs arguments{JNI_VERSION_1_6, threadName, nullptr};
        if (m_vm->AttachCurrentThread(&env, &arguments) != JNI_OK) {
            Log::write("Host bridge: the game's thread could not be attached to the JVM; every host call will fail");
            return;
        }
        m_attached = true;
    } else if (state != JNI_OK) {
        Log::write("Host bridge: the JVM refused JNI 1.6 (" + std::to_string(state) + "); every host call will fail");
        return;
    }
    // A JNIEnv is valid only on the thread it was obtained for, which is why the calls below
    // compare the thread with m_mainThread first.
    m_env = static_cast<JNIEnv*>(env);
    if (m_settings.classLoader) {
        jclass loader = m_env->FindClass("java/lang/ClassLoader");
        // An id taken from the base class serves a loader of whatever subclass, since
        // CallObjectMethod dispatches virtually. It must be set before the first findClass below,
        // which uses it.
        m_loadClass = m_env->GetMethodID(loader, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        m_env->DeleteLocalRef(loader);
    }
    jclass bridge = findClass(m_settings.bridgeClass);
    m_registered = bridge && registerNatives(m_env, bridge);
    if (!m_registered) {
        Log::write("Host bridge: no " + m_settings.bridgeClass + ".sendToGame; every host call will fail");
        return;
    }
    std::lock_guard lock(g_liveMutex);
    // Published last, once the native is bound, so no Java thread can post to a half-built host.
    // When a second host comes up, it takes over the messages from the first.
    g_live = this;
}

JniHost::~JniHost() {
    {
        std::lock_guard lock(g_liveMutex);
        // A newer host may have taken the pointer over; then it must stay.
        if (g_live == this) g_live = nullptr;
    }
    if (!m_env) return;
    // m_env can't be used from another thread, so neither the global references nor the attachment
    // can be released here.
    if (std::this_thread::get_id() != m_mainThread) {
        Log::write("Host bridge: destroyed off the game's main thread; its Java references are left to the JVM");
        return;
    }
    for (auto& [name, owner] : m_classes) m_env->DeleteGlobalRef(owner);
    // Each activity method owns a global reference of its own, separate from those in m_classes.
    // The static method ids own nothing and need no release.
    for (auto& [name, method] : m_activityMethods) m_env->DeleteGlobalRef(method.owner);
    // Detaching comes last, because it ends the life of m_env, which the deletions above still
    // use.
    if (m_attached) m_vm->DetachCurrentThread();
}

bool JniHost::onMainThread(std::string_view what) const {
    if (std::this_thread::get_id() == m_mainThread) return true;
    Log::write("Host call " + std::string(what) + " from a thread other than the game's main thread: refused");
    return false;
}

// Goes right after each JNI call that may throw: the next call would otherwise run with an
// exception pending, which JNI forbids for nearly all of them. The name is passed as a view and
// must outlive only this call.
bool JniHost::failed(std::string_view step, std::string_view name) {
    if (!m_env->ExceptionCheck()) return false;
    Log::write("Host " + std::string(step) + " " + std::string(name) + ": " + takeException(m_env));
    return true;
}

// The returned reference belongs to m_classes: callers use it but must not delete it. The map
// compares string views directly, so a hit builds no string.
jclass JniHost::findClass(std::string_view dottedName) {
    if (auto found = m_classes.find(dottedName); found != m_classes.end()) return found->second;
    return lookUpClass(std::string(dottedName));
}

jclass JniHost::lookUpClass(const std::string& dottedName) {
    jclass local = nullptr;
    // The two ways want different spellings: loadClass takes "com.zandor.host.GameBridge",
    // FindClass takes "com/zandor/host/GameBridge".
    if (m_settings.classLoader) {
        std::u16string units(dottedName.begin(), dottedName.end());   // class names are ASCII
        jstring name = m_env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
        if (failed("class", dottedName)) return nullptr;
        local = static_cast<jclass>(m_env->CallObjectMethod(m_settings.classLoader, m_loadClass, name));
        m_env->DeleteLocalRef(name);
    } else {
        std::string slashed = dottedName;
        std::replace(slashed.begin(), slashed.end(), '.', '/');
        local = m_env->FindClass(slashed.c_str());
    }
    if (failed("class", dottedName) || !local) return nullptr;
    // The global reference outlives the local one and also keeps the class from being unloaded,
    // which would make the method ids cached for it invalid.
    auto owner = static_cast<jclass>(m_env->NewGlobalRef(local));
    m_env->DeleteLocalRef(local);
    if (!owner) return nullptr;
    m_classes.emplace(dottedName, owner);
    return owner;
}

// For class "A", method "show" and one int the key is "A show (I)V". Overloads with other argument
// types get keys, and so ids, of their own.
jmethodID JniHost::staticMethod(jclass owner, std::string_view className, std::string_view method,
                                std::span<const HostArgument> arguments) {
    // The key is "class method (signature)"; the signature is its own last part.
    m_key.assign(className).append(" ").append(method).append(" (");
    for (const HostArgument& argument : arguments)
        m_key.append(std::holds_alternative<std::int32_t>(argument) ? "I" : kStringSignature);
    m_key.append(")V");
    if (auto found = m_staticMethods.find(m_key); found != m_staticMethods.end()) return found->second;

    // A signature holds no space, so the last one in the key marks its start: in "A show (I)V" it
    // is at 6, and the text from 7 on is "(I)V", already null-terminated for JNI.
    const std::size_t signatureAt = m_key.rfind(' ') + 1;
    const std::string name(method);
    jmethodID id = m_env->GetStaticMethodID(owner, name.c_str(), m_key.c_str() + signatureAt);
    if (failed("call", name) || !id) return nullptr;
    m_staticMethods.emplace(m_key, id);
    return id;
}

// Runs in three stages: find the class and id, turn the arguments into jvalues, then make the
// call. From the second stage on there is no early return, so the strings made so far are always
// deleted at the end.
bool JniHost::callStatic(std::string_view className, std::string_view method,
                         std::span<const HostArgument> arguments) {
    if (!ready() || !onMainThread(method)) return false;
    jclass owner = findClass(className);
    if (!owner) return false;
    jmethodID id = staticMethod(owner, className, method, arguments);
    if (!id) return false;

    m_values.clear();
    m_locals.clear();
    bool made = true;
    for (const HostArgument& argument : arguments) {
        jvalue value{};
        if (const auto* number = std::get_if<std::int32_t>(&argument)) {
            value.i = *number;
        } else {
            const std::string& text = std::get<std::string>(argument);
            // m_utf16 is overwritten for each string; that is fine because NewString copies the
            // units into a Java object.
            if (!utf8ToUtf16(text, m_utf16))
                Log::write("Host call " + std::string(method) + ": a string that is not UTF-8 goes with U+FFFD in place of its bad bytes");
            jstring string = m_env->NewString(reinterpret_cast<const jchar*>(m_utf16.data()), static_cast<jsize>(m_utf16.size()));
            if (failed("call", method) || !string) {
                made = false;
                // Leaves the loop rather than the method, so that strings made for earlier
                // arguments still reach the cleanup.
                break;
            }
            m_locals.push_back(string);
            value.l = string;
        }
        // One value for each argument, in order, must match the signature built from the same
        // span: the JVM reads the array by that signature and checks neither count nor types.
        m_values.push_back(value);
    }
    if (made) {
        m_env->CallStaticVoidMethodA(owner, id, m_values.data());
        // A void method has no result to look at, so a pending exception is the only sign that it
        // failed.
        made = !failed("call", method);
    }
    // The game's thread runs outside any Java frame: nothing frees these but us.
    for (jobject local : m_locals) m_env->DeleteLocalRef(local);
    m_locals.clear();
    return made;
}

// Returns a local reference that the caller must delete, or null. The field is read anew on each
// query, since the activity may change; only its id is kept.
jobject JniHost::currentActivity() {
    jclass holder = findClass(m_settings.activityClass);
    if (!holder) return nullptr;
    if (!m_activityField) {
        m_activityField = m_env->GetStaticFieldID(holder, "currentActivity", "Landroid/app/Activity;");
        if (failed("field currentActivity of", m_settings.activityClass) || !m_activityField) {
            m_activityField = nullptr;
            return nullptr;
        }
    }
    jobject activity = m_env->GetStaticObjectField(holder, m_activityField);
    if (failed("field currentActivity of", m_settings.activityClass)) return nullptr;
    if (!activity) Log::write("Host query: " + m_settings.activityClass + ".currentActivity is null");
    return activity;
}

// An id belongs to the class it was looked up on, so the cached one is used only while the
// activity is still of that very class.
jmethodID JniHost::activityMethod(jobject activity, std::string_view method) {
    jclass kind = m_env->GetObjectClass(activity);
    auto found = m_activityMethods.find(method);
    // The activity may be a new object of another class (the phone recreates it): ask again then.
    if (found != m_activityMethods.end() && m_env->IsSameObject(found->second.owner, kind)) {
        m_env->DeleteLocalRef(kind);
        return found->second.id;
    }
    const std::string name(method);
    jmethodID id = m_env->GetMethodID(kind, name.c_str(), "()I");
    if (failed("query", name) || !id) {
        m_env->DeleteLocalRef(kind);
        return nullptr;
    }
    auto owner = static_cast<jclass>(m_env->NewGlobalRef(kind));
    m_env->DeleteLocalRef(kind);
    // The old entry is replaced only after the new lookup has succeeded. Its global reference must
    // go before the entry is overwritten, or nothing would hold it any more to delete it.
    if (found != m_activityMethods.end()) {
        m_env->DeleteGlobalRef(found->second.owner);
        found->second = {owner, id};
    } else {
        m_activityMethods.emplace(name, ActivityMethod{owner, id});
    }
    return id;
}

// An answer of 0 is a real answer; failure is the empty optional. The activity reference is
// deleted whether or not the method was found or threw.
std::optional<int> JniHost::queryActivity(std::string_view method) {
    if (!ready() || !onMainThread(method)) return std::nullopt;
    jobject activity = currentActivity();
    if (!activity) return std::nullopt;
    std::optional<int> answer;
    if (jmethodID id = activityMethod(activity, method)) {
        const jint value = m_env->CallIntMethod(activity, id);
        if (!failed("query", method)) answer = value;
    }
    m_env->DeleteLocalRef(activity);
    return answer;
}

void JniHost::takeMessages(std::vector<HostMessage>& into) { m_messages.takeAll(into); }

}  // namespace zandor
