/*
 * Keeps the JVM and the app's class loader in one global that the rest of the game reads through
 * phoneJvm(). They are gathered while the library loads, when FindClass can still see the app's
 * classes, and the bridge's native method is bound at the same time.
 */
#include "platform/host/PhoneJvm.h"

#include "platform/core/Log.h"
#include "platform/host/JniHost.h"

namespace zandor {
namespace {

PhoneJvm g_phoneJvm;

bool cleared(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

const PhoneJvm& phoneJvm() { return g_phoneJvm; }

bool takeOverJvm(JavaVM* vm) {
    // Stored before anything can fail, so the JVM is known even when the result is false.
    g_phoneJvm.vm = vm;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return false;
    jclass bridge = env->FindClass("com/zandor/host/GameBridge");
    if (cleared(env) || !bridge) {
        Log::write("Host bridge: the app has no com.zandor.host.GameBridge; the game runs without its host");
        return false;
    }
    const bool registered = JniHost::registerNatives(env, bridge);
    jclass classClass = env->GetObjectClass(bridge);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = cleared(env) ? nullptr : env->CallObjectMethod(bridge, getLoader);
    if (!cleared(env) && loader) {
        if (g_phoneJvm.classLoader) env->DeleteGlobalRef(g_phoneJvm.classLoader);
        // The local reference ends when the load call returns to Java; only a global one can be
        // kept.
        g_phoneJvm.classLoader = env->NewGlobalRef(loader);
    }
    if (loader) env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(bridge);
    return registered && g_phoneJvm.classLoader;
}

}  // namespace zandor

#ifdef __ANDROID__
// The runtime calls this when ZandorActivity (through SDL's loader) loads libzandor.so.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    // The result is ignored, so the library loads even without the bridge class.
    zandor::takeOverJvm(vm);
    return JNI_VERSION_1_6;
}
#endif
