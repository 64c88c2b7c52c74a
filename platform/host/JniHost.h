#pragma once

#include <jni.h>

#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host/HostMessageQueue.h"
#include "platform/host/NativeBridge.h"

namespace zandor {

// The phone's host over JNI. Static calls go to the class the game names, with a signature made
// from the arguments (an int is `I`, a string `Ljava/lang/String;`, the result void); the two
// queries are `()I` methods of the object in the static field `currentActivity` of the activity
// class. The host answers through the native `sendToGame(target, method, text)` of the bridge
// class, from any thread; the game takes the messages at the start of its next frame.
//
// Made, used and destroyed on the game's main thread, which it attaches to the JVM when the JVM
// does not know it yet (and then detaches at the end); a call from any other thread is refused.
// Classes and method ids are kept after their first lookup; a failed lookup is tried again next
// time. Every Java exception is logged, cleared and makes the call fail.
class JniHost final : public NativeBridge {
public:
    struct Settings {
        // The class with the static field `currentActivity` (Landroid/app/Activity;).
        std::string activityClass = "com.zandor.host.ZandorActivity";
        // The class whose native `sendToGame` the host calls.
        std::string bridgeClass = "com.zandor.host.GameBridge";
        // Finds the classes when set (a global reference to a java.lang.ClassLoader, kept by the
        // caller): a thread the JVM did not start sees only the system's classes through FindClass.
        jobject classLoader = nullptr;
    };

    JniHost(JavaVM* vm, Settings settings);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // False when the thread could not be attached or `sendToGame` could not be registered; the
    // host then fails every call and hears nothing.
    bool ready() const { return m_env != nullptr && m_registered; }

    bool callStatic(std::string_view className, std::string_view method,
                    std::span<const HostArgument> arguments) override;
    std::optional<int> queryActivity(std::string_view method) override;
    void takeMessages(std::vector<HostMessage>& into) override;

    // Binds `sendToGame` on `bridgeClass` (found by `env`'s FindClass); JNI_OnLoad calls it on the
    // phone so that a message sent before the host is up is dropped with a log line rather than
    // thrown back as a missing method. False with the Java exception logged and cleared.
    static bool registerNatives(JNIEnv* env, jclass bridgeClass);

    // The message names the game's ad manager takes; only these, sent to "ADManager", pass.
    static bool isKnownMessage(std::string_view target, std::string_view method);

private:
    struct ActivityMethod {
        jclass owner = nullptr;   // global reference: the class the id was looked up on
        jmethodID id = nullptr;
    };

    bool onMainThread(std::string_view what) const;
    jclass findClass(std::string_view dottedName);
    jclass lookUpClass(const std::string& dottedName);
    jmethodID staticMethod(jclass owner, std::string_view className, std::string_view method,
                           std::span<const HostArgument> arguments);
    jmethodID activityMethod(jobject activity, std::string_view method);
    jobject currentActivity();
    // True when a Java exception is pending: it is logged ("Host call showVideo: ...") and cleared.
    bool failed(std::string_view step, std::string_view name);

    friend void postFromJava(JNIEnv*, jstring, jstring, jstring);

    JavaVM* m_vm;
    JNIEnv* m_env = nullptr;
    Settings m_settings;
    std::thread::id m_mainThread;
    bool m_attached = false;
    bool m_registered = false;
    jmethodID m_loadClass = nullptr;
    jfieldID m_activityField = nullptr;

    std::map<std::string, jclass, std::less<>> m_classes;        // global references
    std::map<std::string, jmethodID, std::less<>> m_staticMethods;   // by class, method, signature
    std::map<std::string, ActivityMethod, std::less<>> m_activityMethods;
    std::string m_key;                     // reused: the cache key of a static method
    std::u16string m_utf16;                // reused: a string on its way to Java
    std::vector<jvalue> m_values;          // reused: a call's arguments
    std::vector<jobject> m_locals;         // reused: the strings a call made, deleted after it
    HostMessageQueue m_messages;
};

}  // namespace zandor
