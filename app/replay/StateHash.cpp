/*
 * Reduces the world and the preferences to one 64-bit number by feeding them to a running hash in
 * a fixed order. The walk goes from the world through its objects to their components and field
 * values, and the order counts as much as the content. StateTrail chains such walks during a run,
 * and its finish() joins the chain to the full hash of the final state.
 */
#include "app/replay/StateHash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "game/options/OptionKeys.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"

namespace zandor {

namespace {

// FNV-1a over the bytes fed, 64 bits.
class Hasher {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) m_hash = (m_hash ^ p[i]) * 0x100000001b3ull;
    }
    // Feeds the number's bytes as they lie in memory, so the result depends on the machine's byte
    // order.
    void number(long long n) { bytes(&n, sizeof n); }
    void text(std::string_view s) {
        // The length goes first, so that "ab" then "c" differs from "a" then "bc".
        number(static_cast<long long>(s.size()));
        bytes(s.data(), s.size());
    }
    // Rounded to `step`; what is not finite hashes as a value of its own.
    void quantised(double value, double step) {
        if (!std::isfinite(value)) return number(std::isnan(value) ? 0x7ff8'0000'0000'0000ll : value > 0 ? 1 : -1);
        // With a step of 0.001, 1.2346 becomes 1235, and 1.2351 gives the same.
        number(std::llround(value / step));
    }
    std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

constexpr double kPositionStep = 1e-3;   // metres
constexpr double kNumberStep = 1e-4;

// What the window looks like, not how the game plays: the desktop's own keys (F3, F4, F11) write
// these outside the game's input, so a replay cannot see those writes.
bool displayOnly(std::string_view key) {
    using namespace OptionKeys;
    for (std::string_view display : {windowMode.name, frameCap.name, vsync.name, shadows.name, renderScale.name, frameOverlay.name})
        if (key == display) return true;
    return false;
}

void hashValue(Hasher& h, const Value& value) {
    // The kind keeps true and the integer 1 apart. A value of a kind not handled below adds its
    // kind alone.
    h.number(static_cast<long long>(value.kind()));
    if (auto b = value.asBool()) return h.number(*b);
    if (auto i = value.asInt()) return h.number(*i);
    if (auto f = value.asFloat()) return h.quantised(*f, kNumberStep);
    if (auto s = value.asString()) return h.text(*s);
}

void hashComponent(Hasher& h, Component& component) {
    const TypeDesc& type = component.reflectedType();
    // Fields are taken in the order of kStateFields, and one the component lacks adds nothing.
    for (const char* name : kStateFields) {
        if (!type.findField(name)) continue;
        std::string error;
        Place place = Place::ofTracked(component).member(name, error);
        if (!place) continue;
        h.text(name);
        hashValue(h, place.read());
    }
}

void hashObject(Hasher& h, SceneObject& object) {
    // Leaves out the object's whole subtree as well, since the children are visited only further
    // down.
    if (!object.activeInTree()) return;
    h.text(object.name());
    Vec3 at = object.transform().position();
    h.quantised(at.x, kPositionStep);
    h.quantised(at.y, kPositionStep);
    h.quantised(at.z, kPositionStep);
    // A quaternion and its negative are one rotation: the hash reads the one with w >= 0.
    Quat turn = object.transform().rotation();
    // For example, (0.6, 0, 0, -0.8) is hashed as (-0.6, 0, 0, 0.8).
    const float sign = turn.w < 0 ? -1.0f : 1.0f;
    for (float part : {turn.x, turn.y, turn.z, turn.w}) h.quantised(sign * part, kNumberStep);
    for (Component* component : object.components())
        if (component->isLive()) hashComponent(h, *component);
    for (const auto& child : object.children()) hashObject(h, *child);
}

void hashWorld(Hasher& h, World& world) {
    h.text(world.activeSceneName());
    h.number(static_cast<long long>(world.time().frameCount()));
    h.quantised(world.time().time(), kNumberStep);
    for (const auto& root : world.keptRoots()) hashObject(h, *root);
    for (const auto& root : world.sceneRoots()) hashObject(h, *root);
}

}  // namespace

void StateTrail::endOfFrame(World& world) {
    if (world.time().frameCount() % kCheckpointFrames != 0) return;
    Hasher h;
    // The old trail is fed in before the world, so a difference at frame 300 still changes the
    // values made at 600 and 900.
    h.number(static_cast<long long>(m_trail));
    hashWorld(h, world);
    m_trail = h.value();
}

std::uint64_t StateTrail::finish(World& world, const Preferences& preferences) const {
    // Zero means no checkpoint has been folded in, as in a run that ends before the first. Nothing
    // is changed here, so a run can be hashed midway and go on.
    if (m_trail == 0) return stateHash(world, preferences);
    Hasher h;
    h.number(static_cast<long long>(m_trail));
    h.number(static_cast<long long>(stateHash(world, preferences)));
    return h.value();
}

std::uint64_t stateHash(World& world, const Preferences& preferences) {
    Hasher h;
    hashWorld(h, world);

    std::vector<std::pair<std::string, PreferenceValue>> table;
    preferences.forEachValue([&](const std::string& key, const PreferenceValue& value) {
        if (!displayOnly(key)) table.emplace_back(key, value);
    });
    // Sorted by key, so that the order in which the store lists its values does not matter.
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : table) {
        h.text(key);
        // The index of the held type sets the integer 1 apart from a float that rounds to the same
        // number.
        h.number(static_cast<long long>(value.index()));
        if (const int* i = std::get_if<int>(&value)) h.number(*i);
        else if (const float* f = std::get_if<float>(&value)) h.quantised(*f, kNumberStep);
        else h.text(std::get<std::string>(value));
    }
    return h.value();
}

std::string formatStateHash(std::uint64_t hash) {
    // Sixteen digits and the closing null; 255 gives "00000000000000ff".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace zandor
