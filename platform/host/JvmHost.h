#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host/NativeBridge.h"

namespace zandor {

struct JvmHostOptions {
    std::string classPath;       // the bridge's classes and the host's
    std::string activityClass;   // the class whose static `currentActivity` answers the queries
    std::vector<std::string> jvmOptions;   // "-Dname=value", "-Xcheck:jni" ...
};

// Starts a JVM in this process (opening libjvm now, see JavaRuntime) and the JNI host on it, for
// the calling thread. The bridge owns the JVM and ends it when destroyed. Nullptr with `error`
// set when there is no JVM to start or the bridge class is missing.
std::unique_ptr<NativeBridge> startJvmHost(const JvmHostOptions& options, std::string& error);

}  // namespace zandor
