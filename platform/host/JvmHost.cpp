/*
 * Starts a JVM and puts a JNI host on it, handing both back as one bridge whose calls are passed
 * straight to the host. The host uses the JVM even while it is being destroyed, so the pair is
 * built JVM first and taken down host first. Startup stops at the first of the two that fails.
 */
#include "platform/host/JvmHost.h"

#include "platform/host/JavaRuntime.h"
#include "platform/host/JniHost.h"

namespace zandor {
namespace {

// The host and the JVM it runs on, ended in that order.
class OwnedJvmHost final : public NativeBridge {
public:
    OwnedJvmHost(std::unique_ptr<JavaRuntime> runtime, JniHost::Settings settings)
        : m_runtime(std::move(runtime)), m_host(std::make_unique<JniHost>(m_runtime->vm(), std::move(settings))) {}
    ~OwnedJvmHost() override { m_host.reset(); }

    bool ready() const { return m_host->ready(); }
    bool callStatic(std::string_view className, std::string_view method,
                    std::span<const HostArgument> arguments) override {
        return m_host->callStatic(className, method, arguments);
    }
    std::optional<int> queryActivity(std::string_view method) override { return m_host->queryActivity(method); }
    void takeMessages(std::vector<HostMessage>& into) override { m_host->takeMessages(into); }

private:
    // Must stay declared before m_host: members are initialised in this order, and the host is
    // built from m_runtime->vm().
    std::unique_ptr<JavaRuntime> m_runtime;
    std::unique_ptr<JniHost> m_host;
};

}  // namespace

std::unique_ptr<NativeBridge> startJvmHost(const JvmHostOptions& options, std::string& error) {
    JavaRuntime::Options runtimeOptions;
    runtimeOptions.classPath = options.classPath;
    runtimeOptions.extraOptions = options.jvmOptions;
    auto runtime = JavaRuntime::start(runtimeOptions, error);
    if (!runtime) return nullptr;
    JniHost::Settings settings;
    settings.activityClass = options.activityClass;
    auto host = std::make_unique<OwnedJvmHost>(std::move(runtime), std::move(settings));
    if (!host->ready()) {
        error = "the JVM host is not up (see the log): is " + options.classPath + " the bridge's class path?";
        // Returning here destroys the wrapper, and with it the host and the JVM just started.
        return nullptr;
    }
    return host;
}

}  // namespace zandor
