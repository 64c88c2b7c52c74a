/*
 * Opens the JVM library at run time, looks up its entry point and creates the JVM through it. A
 * failure at one of these steps fills the error text and returns null; success hands the library
 * handle, the JVM and the thread's environment to one owning object, whose destruction ends the
 * JVM.
 */
#include "platform/host/JavaRuntime.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace zandor {

std::string JavaRuntime::defaultLibraryPath() {
    // An empty JAVA_HOME counts as unset, and one without the library file falls through to the
    // defaults below.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        std::filesystem::path inHome = std::filesystem::path(home) / "lib/server/libjvm.so";
        if (std::filesystem::exists(inHome)) return inHome.string();
    }
#ifdef ZANDOR_BUILT_WITH_LIBJVM
    return ZANDOR_BUILT_WITH_LIBJVM;
#else
    return "libjvm.so";
#endif
}

std::unique_ptr<JavaRuntime> JavaRuntime::start(const Options& options, std::string& error) {
    const std::string path = options.libraryPath.empty() ? defaultLibraryPath() : options.libraryPath;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = "cannot open the JVM library " + path + ": " + (why ? why : "unknown error");
        return nullptr;
    }
    using CreateVm = jint (*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<CreateVm>(dlsym(library, "JNI_CreateJavaVM"));
    if (!create) {
        error = path + " has no JNI_CreateJavaVM";
        // No JVM has been created yet, so unlike after a failed create the library can be closed.
        dlclose(library);
        return nullptr;
    }

    std::vector<std::string> texts = {"-Djava.class.path=" + options.classPath, "-Xrs"};
    texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
    // Each option points into a string held by texts, so texts must be complete before this loop
    // and stay alive until create returns; adding to it later could move the strings.
    std::vector<JavaVMOption> vmOptions;
    for (std::string& text : texts) vmOptions.push_back({text.data(), nullptr});
    if (options.printHook) {
        static char hookName[] = "vfprintf";
        vmOptions.push_back({hookName, reinterpret_cast<void*>(options.printHook)});
    }
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_8;
    arguments.nOptions = static_cast<jint>(vmOptions.size());
    arguments.options = vmOptions.data();
    // An option the JVM does not recognize makes the start fail instead of being skipped.
    arguments.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (jint result = create(&vm, reinterpret_cast<void**>(&env), &arguments); result != JNI_OK) {
        error = "the JVM did not start (JNI error " + std::to_string(result) +
                (result == JNI_EEXIST ? ": this process already made one)" : ")");
        // Not closed: a JVM that failed half-way may have left threads running in the library.
        return nullptr;
    }
    return std::unique_ptr<JavaRuntime>(new JavaRuntime(library, vm, env));
}

// DestroyJavaVM waits for the remaining non-daemon Java threads, so one that never ends blocks
// here.
JavaRuntime::~JavaRuntime() {
    // The library stays open: the JVM's own threads may still be winding down inside it, and a
    // process never makes a second JVM anyway.
    m_vm->DestroyJavaVM();
}

}  // namespace zandor
