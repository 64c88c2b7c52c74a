/*
 * Drives the JNI bridge against a real JVM: static calls go out to Java test classes, activity
 * queries come back, and Java messages are queued until the game takes them. A global environment
 * starts the JVM once, and the fixture resets the Java side, the log and the captured JVM output
 * before each test. The Java helper sets up the other side's behaviour and reads back what arrived
 * there, so a test compares both ends. The last tests put the bridge into a whole game and step
 * frames, where messages reach components and a finished video pays out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "app/Game.h"
#include "game/ads/ADManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/core/Log.h"
#include "platform/host/JavaRuntime.h"
#include "platform/host/JniHost.h"
#include "platform/host/PhoneJvm.h"

// One JVM for the whole binary (a process can make only one), run with -Xcheck:jni. Everything
// the JVM prints comes through its print hook; a test during which it printed a warning fails.

// The JVM uses SIGSEGV for its own ends (implicit null checks, safepoints), and its start-up
// allocations are never freed: under the sanitizers, leave both to it.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }

namespace zandor {
namespace {

// Dotted, as the host takes class names; the helper's own FindClass calls need the same name with
// slashes.
constexpr const char* kHostClass = "com.game.common.KiroMainActivity";

// Guards g_printed, since the JVM may call the print hook from a thread other than the one that
// reads the text.
std::mutex g_printedMutex;
std::string g_printed;

// Stands in for vfprintf, so it returns the full length of the message. The stored copy is cut at
// 4095 characters, which still keeps the start of a line, where the word WARNING stands.
jint hearJvm(FILE*, const char* format, va_list arguments) {
    char line[4096];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    std::lock_guard lock(g_printedMutex);
    g_printed += line;
    return length;
}

// Returns what was printed since the last take and leaves the store empty, so one test's output
// can't count against the next.
std::string takePrinted() {
    std::lock_guard lock(g_printedMutex);
    return std::exchange(g_printed, {});
}

// Borrowed from the environment, which owns the runtime; null before its SetUp, after its TearDown
// and when the JVM failed to start.
JavaRuntime* g_runtime = nullptr;

// Owns the JVM for the whole run. GoogleTest calls SetUp before the first test and TearDown after
// the last.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        JavaRuntime::Options options;
        options.classPath = ZANDOR_TEST_CLASS_PATH;
        options.extraOptions = {"-Xcheck:jni"};
        options.printHook = hearJvm;
        std::string error;
        m_runtime = JavaRuntime::start(options, error);
        // A failed start returns here, so g_runtime stays null and the error text is reported.
        ASSERT_TRUE(m_runtime) << error;
        g_runtime = m_runtime.get();
    }
    void TearDown() override { g_runtime = nullptr; }   // the JVM ends with the process

private:
    std::unique_ptr<JavaRuntime> m_runtime;
};

// GoogleTest takes ownership of the environment and deletes it. Registering it from a static
// initialiser puts it in place before the tests run, with no main function needed here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// The Java side of the tests, reached through plain JNI (the test's own, not the host's). Each
// JNI call is followed by its exception check, as -Xcheck:jni requires.
class Java {
public:
    // A JNIEnv belongs to one thread, so this helper must be used on the thread whose env it was
    // given.
    explicit Java(JNIEnv* env) : m_env(env) {}

    // Calls a static Java method that takes nothing and returns a String, and copies the result.
    // The local references are deleted by hand because this native thread doesn't return to Java,
    // which is when the JVM would free them.
    std::string text(const char* method) {
        jclass owner = host();
        auto result = checked(static_cast<jstring>(
            m_env->CallStaticObjectMethod(owner, method_(owner, method, "()Ljava/lang/String;"))));
        std::string out;
        // A null string from Java comes back as an empty one, so callers can't tell the two apart.
        if (result) {
            const char* chars = checked(m_env->GetStringUTFChars(result, nullptr));   // ASCII only here
            out = chars;
            m_env->ReleaseStringUTFChars(result, chars);
            m_env->DeleteLocalRef(result);
        }
        m_env->DeleteLocalRef(owner);
        return out;
    }
    // The calls Java has recorded since the last take, one per line with no newline at the end;
    // taking them empties the record.
    std::string takeCalls() { return text("takeCalls"); }
    std::string lastCodePoints() { return text("lastCodePoints"); }

    int stringsAlive() {
        jclass owner = host();
        const jint alive = checked(m_env->CallStaticIntMethod(owner, method_(owner, "stringsAlive", "()I")));
        m_env->DeleteLocalRef(owner);
        return alive;
    }
    // Makes the named Java method throw when it is called, until it is switched off again. The
    // switch lives in a static of the Java class, so it outlasts the test's host.
    void throwOn(const char* method, bool on) {
        jstring name = string(method);
        staticVoid(host(), "throwOn", "(Ljava/lang/String;Z)V", name, static_cast<jboolean>(on));
        m_env->DeleteLocalRef(name);
    }
    // With this on, Java answers a showVideo call with messages of its own: onVideoShow, then
    // onVideoComplete.
    void playVideos(bool on) {
        jclass owner = host();
        jfieldID field = checked(m_env->GetStaticFieldID(owner, "playVideos", "Z"));
        m_env->SetStaticBooleanField(owner, field, static_cast<jboolean>(on));
        m_env->DeleteLocalRef(owner);
    }
    // Replaces the current activity. "answer" returns adLevel from getGGtype and languageType from
    // getLanguageType, "throw" throws from getGGtype, "plain" has no such method, and "none"
    // leaves the current activity null.
    void become(const char* kind, int adLevel = 0, int languageType = 0) {
        jstring name = string(kind);
        staticVoid(checked(m_env->FindClass("com/game/common/TestActivity")), "become", "(Ljava/lang/String;II)V", name,
                   adLevel, languageType);
        m_env->DeleteLocalRef(name);
    }
    // Sends from this thread; a null `text` sends null, UTF-16 so that any character can go.
    void send(const char* target, const char* method, const char16_t* text) {
        jstring to = string(target);
        jstring name = string(method);
        // NewString counts UTF-16 units, so U+1F381 counts as 2. NewStringUTF would not do here,
        // as it expects modified UTF-8, which writes such characters differently.
        jstring words = text ? checked(m_env->NewString(reinterpret_cast<const jchar*>(text),
                                                        static_cast<jsize>(std::char_traits<char16_t>::length(text))))
                             : nullptr;
        staticVoid(host(), "send", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", to, name, words);
        // words is null when a null text was sent, and then there is no reference to delete.
        for (jobject local : {jobject(to), jobject(name), jobject(words)})
            if (local) m_env->DeleteLocalRef(local);
    }
    void sendFromThread(int count) { staticVoid(host(), "sendFromThread", "(I)V", count); }
    void joinSender() { staticVoid(host(), "joinSender", "()V"); }

private:
    template <typename T>
    T checked(T value) {
        // The JNI call has already run as the argument, so this check directly follows it. After a
        // failure the value is still handed on and may be null.
        if (m_env->ExceptionCheck()) {
            m_env->ExceptionDescribe();   // prints and clears
            ADD_FAILURE() << "the test's own JNI call threw";
        }
        return value;
    }
    // Makes a new local reference on each call, which the caller must delete or pass to
    // staticVoid.
    jclass host() { return checked(m_env->FindClass("com/game/common/KiroMainActivity")); }
    jstring string(const char* ascii) { return checked(m_env->NewStringUTF(ascii)); }
    jmethodID method_(jclass owner, const char* name, const char* signature) {
        return checked(m_env->GetStaticMethodID(owner, name, signature));
    }
    // Takes over the local reference `owner`.
    template <typename... A>
    void staticVoid(jclass owner, const char* method, const char* signature, A... arguments) {
        m_env->CallStaticVoidMethod(owner, method_(owner, method, signature), arguments...);
        // A void call has no value to pass through; the 0 is there just to run the exception
        // check.
        checked(0);
        m_env->DeleteLocalRef(owner);
    }
    JNIEnv* m_env;
};

// The activity holder is a test class, so the tests can swap the activity while the game's calls
// still go to kHostClass.
JniHost::Settings testSettings() {
    JniHost::Settings settings;
    settings.activityClass = "com.game.common.TestActivity";
    return settings;
}

// Gives each test the main thread's env and a Java side in a known state. The Java statics, the
// log and the captured output are shared by the whole process, so whatever a test changes there
// must be reset in SetUp.
class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops here if the JVM didn't start; the lines below would otherwise call through a null
        // env.
        ASSERT_NE(g_runtime, nullptr);
        Log::setEcho(false);
        Log::clear();
        java.playVideos(false);
        // The default answers: getGGtype gives 2 and getLanguageType gives 2. Several tests rely
        // on them without setting them.
        java.become("answer", 2, 2);
        // Both takes throw their result away, to drop calls and warnings left by an earlier test.
        java.takeCalls();
        takePrinted();
    }
    void TearDown() override {
        // Checked first, because few JNI calls are allowed while an exception is pending, and the
        // next test's SetUp would make some at once.
        ASSERT_FALSE(env->ExceptionCheck()) << "the test left a Java exception pending";
        const std::string printed = takePrinted();
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("FATAL"), std::string::npos) << printed;
    }

    // Members are built before SetUp runs, so a missing runtime must give null here and not be
    // dereferenced. env has to be declared before java, whose initialiser reads it.
    JNIEnv* env = g_runtime ? g_runtime->env() : nullptr;
    Java java{env};
};

TEST_F(JniHostTest, EveryCallReachesJavaWithItsArguments) {
    JniHost host(g_runtime->vm(), testSettings());
    ASSERT_TRUE(host.ready());
    using A = std::vector<HostArgument>;
    const struct {
        const char* method;
        A arguments;
        // What Java writes down: the method name and then each argument after a space. slts with
        // 12 and "Play nicely" gives "slts 12 Play nicely", and a toast of an empty string leaves
        // a trailing space.
        const char* arrived;
    } cases[] = {
        {"showBanner", {}, "showBanner"},
        {"showInsert", {}, "showInsert"},
        {"showInsertSzie", {std::int32_t{3}}, "showInsertSzie 3"},
        {"FullScreenVideo", {}, "FullScreenVideo"},
        {"showVideo", {}, "showVideo"},
        {"showNativeImage_self", {}, "showNativeImage_self"},
        {"nativeImageBtnClicked_self", {}, "nativeImageBtnClicked_self"},
        {"showNative", {std::int32_t{10}, std::int32_t{-20}, std::int32_t{2147483647}}, "showNative 10 -20 2147483647"},
        {"hideNative", {}, "hideNative"},
        {"enterZunaGameCenter", {}, "enterZunaGameCenter"},
        {"onEvent", {std::string("level_start")}, "onEvent level_start"},
        {"yszc", {}, "yszc"},
        {"more", {}, "more"},
        {"slts", {std::int32_t{12}, std::string("Play nicely")}, "slts 12 Play nicely"},
        {"exitGame", {}, "exitGame"},
        {"androidToast", {std::string("")}, "androidToast "},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(host.callStatic(kHostClass, c.method, c.arguments)) << c.method;
        // Taking the calls after each one ties a wrong or missing arrival to its own row.
        EXPECT_EQ(java.takeCalls(), c.arrived);
    }
    // Again, from the caches: the same calls arrive the same way.
    for (const auto& c : cases) EXPECT_TRUE(host.callStatic(kHostClass, c.method, c.arguments)) << c.method;
    // SetUp cleared the log, so this covers both rounds of calls.
    EXPECT_FALSE(Log::contains("Host ")) << "no host call logged a failure";
    // The record has newlines between calls and none at the end, so the 16 cases of the second
    // round give 15.
    EXPECT_EQ(std::ranges::count(java.takeCalls(), '\n'), std::ssize(cases) - 1);
}

TEST_F(JniHostTest, WrongCallsFailWithTheJavaExceptionLoggedAndTheNextCallWorks) {
    JniHost host(g_runtime->vm(), testSettings());
    // One argument more than showBanner takes. The Java method is looked up by name and argument
    // types, so this fails as an unknown method and never reaches Java.
    const HostArgument text[] = {std::string("x")};
    const struct {
        const char* className;
        const char* method;
        std::span<const HostArgument> arguments;
        const char* logged;
    } cases[] = {
        {"com.game.common.Nowhere", "showBanner", {}, "Host class com.game.common.Nowhere: java.lang.NoClassDefFoundError"},
        {kHostClass, "showDance", {}, "Host call showDance: java.lang.NoSuchMethodError: showDance"},
        {kHostClass, "showBanner", text, "Host call showBanner: java.lang.NoSuchMethodError"},
        {kHostClass, "showBanner", {}, "Host call showBanner: java.lang.IllegalStateException: showBanner was told to throw"},
    };
    // Set before the whole loop, but it touches just the last row; the rows before it fail at the
    // lookup.
    java.throwOn("showBanner", true);
    for (const auto& c : cases) {
        Log::clear();
        EXPECT_FALSE(host.callStatic(c.className, c.method, c.arguments)) << c.method;
        EXPECT_TRUE(Log::contains(c.logged)) << c.logged;
        // An exception left pending would spoil the next JNI call, whichever row or test made it.
        EXPECT_FALSE(env->ExceptionCheck()) << "the exception is cleared";
    }
    java.throwOn("showBanner", false);
    EXPECT_TRUE(host.callStatic(kHostClass, "showBanner", {}));
    // Two arrivals: the call that threw, which Java records before throwing, and the good one
    // after it.
    EXPECT_EQ(java.takeCalls(), "showBanner\nshowBanner") << "the throwing call had arrived too";
}

TEST_F(JniHostTest, StringsArriveAsTheCharactersTheGameMeant) {
    JniHost host(g_runtime->vm(), testSettings());
    const struct {
        const char* what;
        // A std::string and not a char pointer, because one case holds a zero byte and needs its
        // length of 3 kept.
        std::string text;
        // Hexadecimal code points as Java sees them. In the last case the byte FF becomes one
        // fffd, and the cut-off sequence E6 88 becomes a single fffd as well, giving "61 fffd 62
        // fffd". That literal is split before the b because a hex escape would otherwise take it
        // as another digit.
        const char* codePoints;
        bool logged;
    } cases[] = {
        {"Chinese", "成功获得奖励", "6210 529f 83b7 5f97 5956 52b1", false},
        {"outside the BMP", "\xF0\x9F\x8E\x81 ok", "1f381 20 6f 6b", false},
        {"a zero byte", std::string("a\0b", 3), "61 0 62", false},
        {"not UTF-8", "a\xFF" "b\xE6\x88", "61 fffd 62 fffd", true},
    };
    for (const auto& c : cases) {
        Log::clear();
        const HostArgument argument[] = {c.text};
        // Text that is not UTF-8 still goes through with replacement characters; it costs a log
        // line, not the call.
        EXPECT_TRUE(host.callStatic(kHostClass, "androidToast", argument)) << c.what;
        EXPECT_EQ(java.lastCodePoints(), c.codePoints) << c.what;
        EXPECT_EQ(Log::contains("Host call androidToast: a string that is not UTF-8"), c.logged) << c.what;
    }
}

TEST_F(JniHostTest, QueriesAnswerOrFailWithALogLineAndTheNextOneWorks) {
    JniHost host(g_runtime->vm(), testSettings());
    // Values unlike the fixture's 2 and 2, so an answer left over from SetUp would be noticed.
    java.become("answer", 7, 1);
    EXPECT_EQ(host.queryActivity("getGGtype"), 7);
    EXPECT_EQ(host.queryActivity("getLanguageType"), 1);

    // One row for each way a query can fail: the method throws, the activity's class lacks the
    // method, or there is no activity at all.
    const struct {
        const char* kind;
        const char* logged;
    } failures[] = {
        {"throw", "Host query getGGtype: java.lang.IllegalStateException: getGGtype was told to throw"},
        {"plain", "Host query getGGtype: java.lang.NoSuchMethodError"},
        {"none", "Host query: com.game.common.TestActivity.currentActivity is null"},
    };
    for (const auto& f : failures) {
        Log::clear();
        // The 3s must not come back from any of these kinds; the check after the recovery expects
        // 4.
        java.become(f.kind, 3, 3);
        EXPECT_EQ(host.queryActivity("getGGtype"), std::nullopt) << f.kind;
        EXPECT_TRUE(Log::contains(f.logged)) << f.logged << "\n" << (Log::lines().empty() ? "" : Log::lines().back());
        // A new activity object (of the same class or another) answers at once.
        java.become("answer", 4, 0);
        EXPECT_EQ(host.queryActivity("getGGtype"), 4) << "after " << f.kind;
    }

    // A holder class that exists but lacks the field, so the failure comes from the field lookup
    // and not from finding the class.
    JniHost::Settings wrongHolder = testSettings();
    wrongHolder.activityClass = kHostClass;   // has no currentActivity field
    JniHost misconfigured(g_runtime->vm(), wrongHolder);
    Log::clear();
    EXPECT_EQ(misconfigured.queryActivity("getGGtype"), std::nullopt);
    EXPECT_TRUE(Log::contains("Host field currentActivity of com.game.common.KiroMainActivity: java.lang.NoSuchFieldError"));
}

TEST_F(JniHostTest, ThousandsOfCallsWithStringsLeaveNothingBehindInJava) {
    JniHost host(g_runtime->vm(), testSettings());
    // An activity without getGGtype, so the queries in the loop take the failure path and its
    // exception object.
    java.become("plain");
    // Makes 40,000 calls with a string each, and 200 failing queries. Local references on a native
    // thread pile up until they are deleted or the thread detaches, so a leak of even one per call
    // would show in the count below.
    for (int i = 0; i < 20000; ++i) {
        const HostArgument toast[] = {"toast " + std::to_string(i)};
        const HostArgument age[] = {std::int32_t{i}, std::string("notice")};
        ASSERT_TRUE(host.callStatic(kHostClass, "androidToast", toast));
        ASSERT_TRUE(host.callStatic(kHostClass, "slts", age));
        // The failing queries take their own references too: the activity, its class, the exception.
        if (i % 100 == 0) {
            ASSERT_EQ(host.queryActivity("getGGtype"), std::nullopt);
        }
    }
    // Empties Java's record of the calls before the strings are counted.
    java.takeCalls();
    EXPECT_EQ(java.stringsAlive(), 0) << "a string the host made is still referenced from native code";
}

TEST_F(JniHostTest, MessagesAreCheckedCopiedAndQueued) {
    JniHost host(g_runtime->vm(), testSettings());
    // The title ends in a character outside the BMP. It has to arrive as one four-byte UTF-8
    // sequence, not as two separately encoded surrogates.
    java.send("ADManager", "onRetrurnBtnStr", u"{\"title\": \"限时\U0001F381\"}");
    java.send("ADManager", "onVideoShow", nullptr);
    java.send("Player", "onVideoShow", nullptr);
    java.send("ADManager", "onDance", u"x");
    java.send("ADManager", "kiroExitGame", u"");
    std::vector<HostMessage> taken;
    host.takeMessages(taken);
    // Five were sent and two dropped: one for the target Player, one for the method onDance. The
    // three kept ones stay in the order they were sent.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].method, "onRetrurnBtnStr");
    EXPECT_EQ(taken[0].text, "{\"title\": \"限时\xF0\x9F\x8E\x81\"}");
    EXPECT_EQ(taken[1].text, std::nullopt) << "a null text is no string";
    EXPECT_EQ(taken[2].method, "kiroExitGame");
    EXPECT_EQ(taken[2].text, "") << "an empty text is a string";
    EXPECT_TRUE(Log::contains("Host message Player.onVideoShow: not a message the game takes, dropped"));
    EXPECT_TRUE(Log::contains("Host message ADManager.onDance: not a message the game takes, dropped"));
}

TEST_F(JniHostTest, MessagesBeforeTheBridgeIsUpAndAfterItIsGoneAreDropped) {
    jclass bridge = env->FindClass("com/zandor/host/GameBridge");
    // Puts the native methods in place with no host behind them, so the message reaches native
    // code and finds no receiver. Doing it here keeps the test from depending on a host that an
    // earlier test made.
    ASSERT_TRUE(JniHost::registerNatives(env, bridge));
    env->DeleteLocalRef(bridge);
    java.send("ADManager", "onVideoShow", nullptr);
    EXPECT_TRUE(Log::contains("Host message onVideoShow: the bridge is not up, dropped"));
    {
        // Made and destroyed at once. The native methods outlive the host, so Java can still call
        // them and must get a logged drop.
        JniHost host(g_runtime->vm(), testSettings());
    }
    // Clears the first drop, so the next check can't be met by an older line.
    Log::clear();
    java.send("ADManager", "onVideoClose", nullptr);
    EXPECT_TRUE(Log::contains("Host message onVideoClose: the bridge is not up, dropped"));
}

TEST_F(JniHostTest, AHostAttachesItsThreadOnceAndRefusesCallsFromOthers) {
    // Bound to the thread that makes it, here the main one. The refusals below must come before
    // any JNI call, since a JNIEnv is not valid on another thread.
    JniHost host(g_runtime->vm(), testSettings());
    std::thread([&] {
        EXPECT_FALSE(host.callStatic(kHostClass, "showBanner", {}));
        EXPECT_EQ(host.queryActivity("getGGtype"), std::nullopt);
    }).join();
    EXPECT_TRUE(Log::contains("Host call showBanner from a thread other than the game's main thread: refused"));
    EXPECT_TRUE(Log::contains("Host call getGGtype from a thread other than the game's main thread: refused"));
    // Neither refused call got as far as Java.
    EXPECT_EQ(java.takeCalls(), "");

    // A game thread the JVM does not know is attached while its host lives and only then.
    std::thread([&] {
        JavaVM* vm = g_runtime->vm();
        void* threadEnv = nullptr;
        {
            JniHost own(vm, testSettings());
            // GetEnv gives JNI_OK just for an attached thread, so this shows that making the host
            // attached it. On failure the ASSERT leaves the lambda, not the test.
            ASSERT_EQ(vm->GetEnv(&threadEnv, JNI_VERSION_1_6), JNI_OK);
            EXPECT_TRUE(own.callStatic(kHostClass, "showBanner", {}));
            EXPECT_EQ(own.queryActivity("getGGtype"), 2);
        }
        // The inner scope has ended the host by now, and its destructor must have detached the
        // thread it attached.
        EXPECT_EQ(vm->GetEnv(&threadEnv, JNI_VERSION_1_6), JNI_EDETACHED);
    }).join();
    EXPECT_EQ(java.takeCalls(), "showBanner");
    // A host made on a thread the JVM knew leaves it attached.
    void* mainEnv = nullptr;
    // The first host is still alive here, and the other thread's detaching must not have touched
    // this one.
    EXPECT_EQ(g_runtime->vm()->GetEnv(&mainEnv, JNI_VERSION_1_6), JNI_OK);
}

TEST_F(JniHostTest, WhatTheLibraryTakesOnLoadServesAGameThreadOfItsOwn) {
    // As on the phone: the load keeps the JVM and the app's class loader, and the game's thread
    // (one the JVM did not start) finds the host's classes through that loader.
    ASSERT_TRUE(takeOverJvm(g_runtime->vm()));
    ASSERT_NE(phoneJvm().classLoader, nullptr);
    // Makes Java reply to showVideo, so the new thread both sends and receives.
    java.playVideos(true);
    std::vector<HostMessage> taken;
    std::thread([&] {
        JniHost::Settings settings = testSettings();
        // On a thread attached from native code, FindClass searches with the system class loader,
        // which on the phone doesn't know the app's classes. The loader kept at load time takes
        // its place.
        settings.classLoader = phoneJvm().classLoader;
        JniHost host(phoneJvm().vm, settings);
        ASSERT_TRUE(host.ready());
        EXPECT_TRUE(host.callStatic(kHostClass, "showVideo", {}));
        EXPECT_EQ(host.queryActivity("getLanguageType"), 2);
        EXPECT_FALSE(host.callStatic("com.game.common.Nowhere", "showBanner", {}));
        // The replies come from a Java thread at a time of their own, so the loop polls for up to
        // 1000 rounds of a millisecond and stops once both are in.
        for (int tries = 0; tries < 1000 && taken.size() < 2; ++tries) {
            std::vector<HostMessage> more;
            host.takeMessages(more);
            for (HostMessage& m : more) taken.push_back(std::move(m));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }).join();
    // A class loader reports a missing class as ClassNotFoundException, where FindClass gives
    // NoClassDefFoundError, so this line also shows which path the lookup took.
    EXPECT_TRUE(Log::contains("Host class com.game.common.Nowhere: java.lang.ClassNotFoundException"));
    EXPECT_EQ(java.takeCalls(), "showVideo");
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].method, "onVideoShow");
    EXPECT_EQ(taken[1].method, "onVideoComplete");
}

TEST_F(JniHostTest, TheJvmsWarningsReachTheTests) {
    // Without this the other tests' "no warning" would prove nothing: a JNI call made with an
    // exception pending is what -Xcheck:jni warns about.
    jclass missing = env->FindClass("com/game/common/Nowhere");
    // The failed FindClass leaves its exception pending, and it is deliberately not cleared yet.
    EXPECT_EQ(missing, nullptr);
    // The call that breaks the rule: FindClass is not allowed while an exception is pending.
    jclass host = env->FindClass("com/game/common/KiroMainActivity");
    // Needed for TearDown, which fails a test that leaves an exception pending.
    env->ExceptionClear();
    if (host) env->DeleteLocalRef(host);
    // Taking the text also removes the warning, which TearDown would otherwise count as a failure.
    EXPECT_NE(takePrinted().find("WARNING"), std::string::npos);
}

// What the ad manager looks like to the host in these tests: it writes down what it hears, the
// frames it steps and whether each message came on the thread that steps the frames.
class Listener : public Component {
public:
    // Messages and frames share one list, so their order relative to each other can be checked.
    std::vector<std::string> heard;
    int offThread = 0;
    // Static because the scene loader creates the component and the test can't hand it a value
    // first. It must be set before the first message arrives.
    static inline std::thread::id mainThread;

    void onRetrurnBtnStr(std::string text) { note(text); }
    void onVideoShow() { note("show"); }
    // Ties the message names to the member functions; the type name is the one the scene's JSON
    // uses.
    static void describe(TypeBuilder<Listener>& type) {
        type.named("Listener")
            .method("onRetrurnBtnStr", &Listener::onRetrurnBtnStr)
            .method("onVideoShow", &Listener::onVideoShow);
    }

protected:
    void onFrame() override { heard.emplace_back("frame"); }

private:
    // Counts a message heard on a wrong thread instead of failing there, and the test checks the
    // count at the end.
    void note(std::string what) {
        if (std::this_thread::get_id() != mainThread) ++offThread;
        heard.push_back(std::move(what));
    }
};

TEST_F(JniHostTest, MessagesFromAJavaThreadArriveOnceEachInOrderAtTheStartOfAFrame) {
    // Has to come before the scene loads, since the scene names this type.
    TypeRegistry::global().registerComponent<Listener>();
    Listener::mainThread = std::this_thread::get_id();
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("zandor-jni-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game reads it.
    std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Ads"]})";
    std::ofstream(root / "scenes/Ads.json")
        << R"({"objects": [{"name": "ADManager", "components": [{"type": "Listener"}]}]})";
    {
        Game game(Game::Settings{root, std::nullopt});
        game.setBridge(std::make_unique<JniHost>(g_runtime->vm(), testSettings()));
        ASSERT_TRUE(game.world().loadScene("Ads"));
        Listener& listener = *game.world().findAll<Listener>().front();

        java.send("ADManager", "onVideoShow", nullptr);   // from the game's own thread, between frames
        game.step(1.0 / 60);
        // The message waited in the queue until the step and was delivered ahead of that frame's
        // onFrame.
        EXPECT_EQ(listener.heard, (std::vector<std::string>{"show", "frame"}));

        constexpr int kCount = 3000;
        listener.heard.clear();
        // A Java thread sends the texts "0" to "2999" while the frames below are stepped.
        java.sendFromThread(kCount);
        int frames = 0;
        auto received = [&] { return std::ranges::count_if(listener.heard, [](auto& h) { return h != "frame"; }); };
        // The frame limit ends the loop if a message gets lost; the count below then fails instead
        // of the test hanging.
        while (received() < kCount && frames < 100000) {
            game.step(1.0 / 60);
            ++frames;
        }
        java.joinSender();
        // One more frame after the sender has ended, so a message delivered twice or late would
        // still be heard.
        game.step(1.0 / 60);
        int next = 0;
        bool frameSeen = false;
        for (const std::string& h : listener.heard) {
            if (h == "frame") {
                frameSeen = true;
                continue;
            }
            // The texts are numbers in sending order, so a lost, doubled or swapped message shows
            // at the first text that differs from next.
            ASSERT_EQ(h, std::to_string(next)) << "once each and in order";
            ++next;
        }
        EXPECT_EQ(next, kCount);
        EXPECT_TRUE(frameSeen);
        EXPECT_EQ(listener.offThread, 0);
    }
    std::filesystem::remove_all(root);
}

TEST_F(JniHostTest, AnAdLevelQueryThatThrowsLeavesAdsOffAndTheNextQueryWorks) {
    java.become("throw", 2, 1);
    Game game(Game::Settings{Game::findContent(std::nullopt), std::nullopt});
    game.setBridge(std::make_unique<JniHost>(g_runtime->vm(), testSettings()));
    ASSERT_TRUE(game.world().loadScene("Loading"));
    // The ad level is asked for during this first step, after the bridge was set and the scene
    // loaded.
    game.step(1.0 / 60);
    ASSERT_NE(ADManager::_instance.get(), nullptr);
    EXPECT_EQ(ADManager::_instance->ggtype, 0) << "the scene's value, even in the international market";
    EXPECT_TRUE(Log::contains("Host query getGGtype: java.lang.IllegalStateException"));
    // With the level left at 0, the manager asks for no banner.
    EXPECT_EQ(java.takeCalls().find("showBanner"), std::string::npos);
    java.become("answer", 2, 1);
    // Goes straight through the bridge, to show that the earlier exception left it usable.
    EXPECT_EQ(game.bridge().queryActivity("getLanguageType"), 1);
}

TEST_F(JniHostTest, ARewardedVideoThatJavaCompletesPaysItsReward) {
    // The ad manager's own request with a reward of 200, as a store's video button makes it; the
    // Java host says the video started from the calling thread and that it ended from its own.
    java.playVideos(true);
    java.become("answer", 2, 2);
    Game::Settings settings{Game::findContent(std::nullopt), std::nullopt};
    // Set in the settings before the game is built from them.
    settings.host.market = HostMarket::Domestic;
    Game game(settings);
    game.setBridge(std::make_unique<JniHost>(g_runtime->vm(), testSettings()));
    ASSERT_TRUE(game.world().loadScene("Loading"));
    game.step(1.0 / 60);
    ADManager* manager = ADManager::_instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->ggtype, 2) << "Java's answer";
    // This take also empties the record, so the calls read at the end start after the banner.
    EXPECT_NE(java.takeCalls().find("showBanner"), std::string::npos) << "the banner request reached Java";

    // The payout is measured against this, because the stored amount may already be above zero.
    const int cash = preferences().getInt("TotalCash");
    manager->showVideo(AdAction(*manager, "reward", [] { preferences().setInt("TotalCash", preferences().getInt("TotalCash") + 200); }),
                       AdAction());
    // Stops at the first change of the amount, or after 600 frames. The sleep gives Java's own
    // thread time to report the end of the video, which a step then delivers.
    for (int frame = 0; frame < 600 && preferences().getInt("TotalCash") == cash; ++frame) {
        game.step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Exactly 200 more: a reward run twice within that frame would give 400.
    EXPECT_EQ(preferences().getInt("TotalCash"), cash + 200);
    game.step(1.0 / 60);
    const std::string calls = java.takeCalls();
    EXPECT_NE(calls.find("showVideo"), std::string::npos) << calls;
    EXPECT_NE(calls.find("androidToast 观看完整视频可获得奖励"), std::string::npos) << calls;
    EXPECT_NE(calls.find("androidToast 成功获得奖励"), std::string::npos) << calls;
}

}  // namespace
}  // namespace zandor
