#pragma once

#include "platform/host/NativeBridge.h"

namespace zandor {

// A host that is not there: every call fails, every query fails, no message ever comes.
class NullBridge final : public NativeBridge {
public:
    bool callStatic(std::string_view, std::string_view, std::span<const HostArgument>) override {
        return false;
    }
    std::optional<int> queryActivity(std::string_view) override { return std::nullopt; }
    void takeMessages(std::vector<HostMessage>& into) override { into.clear(); }
};

}  // namespace zandor
