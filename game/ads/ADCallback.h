#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace zandor {

// The listener of one rewarded video; `i` is the placement index given with the request. The ad
// manager holds a listener only when it is a component, by checked handle.
class ADCallback {
public:
    virtual ~ADCallback() = default;
    virtual void onVideoComplete(int i) = 0;
    virtual void onVideoFailed(int i) = 0;
    virtual void onVideoClose(int i) = 0;
    virtual void onVideoShow(int i) = 0;
};

// A callback the ad manager keeps until a later request of its kind replaces it: the component
// that asked, a name for log lines, and what to run. The owner is a checked handle, so a callback
// whose owner has gone is dropped and never run. Two callbacks are the same when they have the same
// owner and name; that is how a countdown tells a callback already pending.
template <class... Args>
class HeldCallback {
public:
    HeldCallback() = default;
    HeldCallback(Component& owner, std::string name, std::function<void(Args...)> run)
        : m_owner(owner), m_name(std::move(name)), m_run(std::move(run)) {}

    explicit operator bool() const { return static_cast<bool>(m_run); }
    bool ownerGone() const { return m_run && !m_owner; }
    const std::string& name() const { return m_name; }
    bool sameAs(const HeldCallback& other) const {
        return m_owner.id() == other.m_owner.id() && m_name == other.m_name;
    }
    void operator()(Args... args) const { m_run(args...); }

private:
    Ref<Component> m_owner;
    std::string m_name;
    std::function<void(Args...)> m_run;
};

// Parameterless: rewarded-video results, the game centre, the exit report, countdowns.
using AdAction = HeldCallback<>;
// The receiver of native-ad data: the host's string, or none when ads are off.
using AdTextAction = HeldCallback<const std::optional<std::string>&>;

}  // namespace zandor
