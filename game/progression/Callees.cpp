/*
 * Reaches game parts that may be absent and turns a missing one into a log line instead of a
 * failure. The generic calls look up a type by its registered name and then a live component of
 * it. The ad and vibration helpers use a typed instance or world service directly. When nothing is
 * found, control ends in reportAbsent, which asks the SkippedCalls service whether the same line
 * was already logged for the current scene.
 */
#include "game/progression/Callees.h"

#include "game/ads/ADManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace zandor {

bool SkippedCalls::firstInScene(const World& world, const std::string& line) {
    // A load replaces every scene root, so a different first root means a different load.
    const auto& roots = world.sceneRoots();
    // A world without roots gives null, which equals the initial m_scene, so repeated lines are
    // still recognised there.
    SceneObject* first = roots.empty() ? nullptr : roots.front().get();
    if (m_scene.get() != first) {
        m_reported.clear();
        m_scene = first;
    }
    return m_reported.insert(line).second;
}

namespace {

std::string argumentList(const std::vector<Value>& args) {
    std::string text;
    // The separator goes in only once text is non-empty, so arguments a and b give "a, b".
    for (const Value& arg : args) text += (text.empty() ? "" : ", ") + arg.toString();
    return text;
}

Component* findLive(World& world, std::string_view typeName) {
    const TypeDesc* type = TypeRegistry::global().findComponent(typeName);
    return type ? world.find(*type) : nullptr;
}

}  // namespace

// The whole line is the key for repeats, so the same call with different arguments is logged
// separately.
void reportAbsent(World& world, std::string_view typeName, std::string_view what) {
    std::string line = std::string(typeName) + " is not in this scene; skipped " + std::string(what);
    SkippedCalls* reported = world.service<SkippedCalls>();
    if (!reported || reported->firstInScene(world, line)) Log::write(line);
}

bool callIfPresent(World& world, std::string_view typeName, std::string_view method, std::vector<Value> args) {
    Component* component = findLive(world, typeName);
    if (!component) {
        reportAbsent(world, typeName, std::string(method) + "(" + argumentList(args) + ")");
        return false;
    }
    // Once the component exists, the result is callMethod's own and this function logs nothing.
    return callMethod(*component, method, args);
}

bool setIfPresent(World& world, std::string_view typeName, std::string_view field, const Value& value) {
    Component* component = findLive(world, typeName);
    if (!component) {
        reportAbsent(world, typeName, "setting " + std::string(field) + " to " + value.toString());
        return false;
    }
    std::string error;
    Place place = Place::ofTracked(*component).member(field, error);
    // One string carries the error of both steps. A field that does not resolve skips the write
    // and keeps the message from member(); otherwise the result of write() replaces it. Empty
    // counts as success, so member() must fill it when it fails.
    if (place) error = place.write(value);
    if (!error.empty()) Log::write(describeTracked(*component) + ": cannot set " + std::string(field) + ": " + error);
    return error.empty();
}

namespace {

// The manager is a static instance; one of another world (a test's) is not this world's.
ADManager* adManagerOf(World& world) {
    ADManager* ads = ADManager::_instance.get();
    return ads && &ads->world() == &world ? ads : nullptr;
}

}  // namespace

void showInterstitial(World& world) {
    if (ADManager* ads = adManagerOf(world))
        ads->showInsert();
    else
        reportAbsent(world, "ADManager", "showInsert()");
}

void showInterstitialAfter(World& world, float seconds) {
    if (ADManager* ads = adManagerOf(world))
        ads->insertdelay = seconds;
    else
        reportAbsent(world, "ADManager", "setting insertdelay to " + Value(seconds).toString());
}

void vibrate(World& world) {
    if (Device* device = world.service<Device>())
        device->vibrate();
    else
        reportAbsent(world, "Device", "a vibration");
}

}  // namespace zandor
