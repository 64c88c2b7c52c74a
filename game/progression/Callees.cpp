#include "game/progression/Callees.h"

#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace zandor {

namespace {

// One line per missing type and purpose, not one per frame.
void reportAbsent(std::string_view typeName, std::string_view what) {
    static std::set<std::string> reported;
    std::string line = std::string(typeName) + " is not in this scene; skipped " + std::string(what);
    if (reported.insert(line).second) Log::write(line);
}

Component* findLive(World& world, std::string_view typeName) {
    const TypeDesc* type = TypeRegistry::global().findComponent(typeName);
    return type ? world.find(*type) : nullptr;
}

}  // namespace

bool callIfPresent(World& world, std::string_view typeName, std::string_view method, std::vector<Value> args) {
    Component* component = findLive(world, typeName);
    if (!component) {
        reportAbsent(typeName, std::string(method) + "()");
        return false;
    }
    return callMethod(*component, method, args);
}

bool setIfPresent(World& world, std::string_view typeName, std::string_view field, const Value& value) {
    Component* component = findLive(world, typeName);
    if (!component) {
        reportAbsent(typeName, "setting " + std::string(field));
        return false;
    }
    std::string error;
    Place place = Place::ofTracked(*component).member(field, error);
    if (place) error = place.write(value);
    if (!error.empty()) Log::write(describeTracked(*component) + ": cannot set " + std::string(field) + ": " + error);
    return error.empty();
}

void vibrate(World& world) {
    if (Device* device = world.service<Device>())
        device->vibrate();
    else
        reportAbsent("Device", "a vibration");
}

}  // namespace zandor
