#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zandor {

// One argument of a static host call: a 32-bit int or a string, in the order the call takes them.
using HostArgument = std::variant<std::int32_t, std::string>;

// What a message from the host carries: the method to call on the object named "ADManager", and
// its optional string.
struct HostMessage {
    std::string method;
    std::optional<std::string> text;
};

// The phone's host as the game sees it. A world service: world.service<NativeBridge>().
class NativeBridge {
public:
    virtual ~NativeBridge() = default;

    // A static void method of the host class `className` ("com.game.common.KiroMainActivity"),
    // arguments in order. False when the host could not make the call (no class, no method, a
    // wrong signature); the caller logs what it was told to log.
    virtual bool callStatic(std::string_view className, std::string_view method,
                            std::span<const HostArgument> arguments) = 0;

    // An int query on the host activity ("getGGtype", "getLanguageType"); std::nullopt when it
    // failed (the caller keeps its old value).
    virtual std::optional<int> queryActivity(std::string_view method) = 0;

    // Messages the host sent since the last call, oldest first, moved into `into` (cleared first).
    // Thread-safe: a host may post from any thread; the game drains on the main thread.
    virtual void takeMessages(std::vector<HostMessage>& into) = 0;
};

}  // namespace zandor
