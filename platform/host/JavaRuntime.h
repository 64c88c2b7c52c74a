#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace zandor {

// A JVM made by this process on the desktop (on the phone the app's runtime hands one over to
// JNI_OnLoad instead). libjvm is opened when one is asked for, never linked, so the game runs
// without a JDK. A process can make one JVM in its life: a second start fails.
class JavaRuntime {
public:
    struct Options {
        // libjvm.so; empty: $JAVA_HOME/lib/server/libjvm.so, else the one the build found.
        std::string libraryPath;
        std::string classPath;
        // -Xcheck:jni and the like. -Xrs is always given, so SIGINT and SIGTERM stay with the game.
        std::vector<std::string> extraOptions;
        // Hears every line the JVM prints (its warnings included) instead of standard error.
        jint (*printHook)(FILE* stream, const char* format, va_list arguments) = nullptr;
    };

    // Nullptr with `error` set when libjvm cannot be opened or the JVM will not start.
    static std::unique_ptr<JavaRuntime> start(const Options& options, std::string& error);
    ~JavaRuntime();
    JavaRuntime(const JavaRuntime&) = delete;
    JavaRuntime& operator=(const JavaRuntime&) = delete;

    JavaVM* vm() const { return m_vm; }
    // The thread that started the JVM, attached by the start.
    JNIEnv* env() const { return m_env; }

    // The libjvm a start without a path opens.
    static std::string defaultLibraryPath();

private:
    JavaRuntime(void* library, JavaVM* vm, JNIEnv* env) : m_library(library), m_vm(vm), m_env(env) {}
    [[maybe_unused]] void* m_library;   // never closed: see the destructor
    JavaVM* m_vm;
    JNIEnv* m_env;
};

}  // namespace zandor
