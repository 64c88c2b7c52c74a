#pragma once

#include <jni.h>

namespace zandor {

// What the phone's runtime hands the game when it loads the game's library: the JVM and the
// app's class loader (a global reference), taken on the Java thread that loads the library, the
// one thread of the game's life that sees the app's classes through FindClass.
struct PhoneJvm {
    JavaVM* vm = nullptr;
    jobject classLoader = nullptr;
};

// The body of JNI_OnLoad: binds GameBridge.sendToGame (so a message sent before the host is up
// is dropped with a log line, not thrown back as a missing method) and keeps the class loader.
// False with a log line when the bridge class is not in the app; the game then runs without host.
bool takeOverJvm(JavaVM* vm);
const PhoneJvm& phoneJvm();

}  // namespace zandor
