#pragma once

#include <typeindex>
#include <unordered_map>

namespace zandor {

// Engine services that components reach through their world (physics, navigation, audio,
// input...), one per C++ type. The owner installs them and removes them before it goes; an
// absent service reads as nullptr.
class Services {
public:
    template <class S>
    void set(S* service) {
        if (service)
            m_services[std::type_index(typeid(S))] = service;
        else
            m_services.erase(std::type_index(typeid(S)));
    }
    template <class S>
    S* get() const {
        auto it = m_services.find(std::type_index(typeid(S)));
        return it == m_services.end() ? nullptr : static_cast<S*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> m_services;
};

}  // namespace zandor
