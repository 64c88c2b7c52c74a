// The JNI host against the Java test host on a real JVM (no -Xcheck:jni, as a release runs).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "bench/AllocationCounter.h"
#include "platform/host/JavaRuntime.h"
#include "platform/host/JniHost.h"

using namespace zandor;

namespace {

// The dotted form goes to JniHost; FindClass below needs the same class written with slashes.
constexpr const char* kHostClass = "com.game.common.KiroMainActivity";

// Starts the JVM on the first call and hands the same one to every benchmark, through a static
// local. A failed start aborts the process, since nothing here can be measured without it.
JavaRuntime& runtime() {
    static std::unique_ptr<JavaRuntime> jvm = [] {
        JavaRuntime::Options options;
        options.classPath = ZANDOR_TEST_CLASS_PATH;
        std::string error;
        auto started = JavaRuntime::start(options, error);
        if (!started) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        JNIEnv* env = started->env();
        jclass host = env->FindClass("com/game/common/KiroMainActivity");
        // Static fields, so setting them once here, before a host is built, covers the hosts of
        // all three benchmarks.
        env->SetStaticBooleanField(host, env->GetStaticFieldID(host, "quiet", "Z"), JNI_TRUE);
        env->SetStaticBooleanField(host, env->GetStaticFieldID(host, "playVideos", "Z"), JNI_FALSE);
        env->DeleteLocalRef(host);
        return started;
    }();
    return *jvm;
}

JniHost::Settings settings() {
    JniHost::Settings s;
    s.activityClass = "com.game.common.TestActivity";
    return s;
}

// One toast in Chinese after the first (the class and method already cached).
void BM_CallWithAString(benchmark::State& state) {
    JniHost host(runtime().vm(), settings());
    const HostArgument toast[] = {std::string("成功获得奖励")};
    // The first call stays outside both the timing and the allocation count, which is read only
    // after it.
    host.callStatic(kHostClass, "androidToast", toast);
    const long long before = bench::allocationsSoFar();
    for (auto _ : state) benchmark::DoNotOptimize(host.callStatic(kHostClass, "androidToast", toast));
    state.counters["allocations/call"] =
        benchmark::Counter(static_cast<double>(bench::allocationsSoFar() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CallWithAString);

void BM_Query(benchmark::State& state) {
    JniHost host(runtime().vm(), settings());
    // An untimed first query, so that one-time lookups stay out of the loop.
    host.queryActivity("getGGtype");
    for (auto _ : state) benchmark::DoNotOptimize(host.queryActivity("getGGtype"));
}
BENCHMARK(BM_Query);

// A message sent by a Java thread (a thread attached to the JVM, spinning until told to send)
// until the game's thread has taken it: the copy, the queue and the hand-over between threads.
void BM_MessageFromAJavaThreadToItsDelivery(benchmark::State& state) {
    JniHost host(runtime().vm(), settings());
    std::atomic<long long> asked{0};
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        JNIEnv* env = nullptr;
        // A JNIEnv belongs to a single thread, so the sender attaches and gets its own; the local
        // references made from it are valid only on this thread.
        runtime().vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
        jclass owner = env->FindClass("com/game/common/KiroMainActivity");
        jmethodID send = env->GetStaticMethodID(owner, "send", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
        jstring target = env->NewStringUTF("ADManager");
        jstring method = env->NewStringUTF("onRetrurnBtnStr");
        jstring text = env->NewStringUTF("{\"title\": \"ad\"}");
        long long sent = 0;
        while (!stop.load(std::memory_order_acquire)) {
            // Spins until a request is outstanding: asked at 1 with sent at 0 sends one message,
            // then both are 1 and it waits again.
            if (asked.load(std::memory_order_acquire) == sent) continue;
            env->CallStaticVoidMethod(owner, send, target, method, text);
            ++sent;
        }
        for (jobject local : {jobject(owner), jobject(target), jobject(method), jobject(text)}) env->DeleteLocalRef(local);
        // A native thread that attached itself has to detach before it ends.
        runtime().vm()->DetachCurrentThread();
    });
    std::vector<HostMessage> taken;
    taken.reserve(4);
    for (auto _ : state) {
        asked.fetch_add(1, std::memory_order_release);
        // Polls without sleeping. The wait relies on takeMessages not leaving the previous message
        // in the vector, which would end it at once.
        do host.takeMessages(taken);
        while (taken.empty());
        benchmark::DoNotOptimize(taken.front().text);
    }
    // The sender uses these locals by reference, so it is stopped and joined before they go out of
    // scope.
    stop.store(true, std::memory_order_release);
    sender.join();
}
// Wall-clock time, because part of the work runs on the sender, outside this thread's CPU time.
BENCHMARK(BM_MessageFromAJavaThreadToItsDelivery)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
