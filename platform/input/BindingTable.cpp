/*
 * Turns JSON text into tables of control bindings and lays a player's stored changes over them.
 * Reading a binding file is lenient: problems are collected and the remaining bindings are still
 * read. Reading stored changes is strict: the first problem rejects the whole text, and the
 * shipped table is used as it is. The opposite path compares an edited table with the shipped one
 * and writes the differences back as text that the strict reader takes. Names are lowered on
 * reading, so later comparisons can be exact. The one changing state shared between calls is an
 * atomic version number, which lets a reader notice that the overrides changed.
 */
#include "platform/input/BindingTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/data/ContentJson.h"

namespace zandor {

namespace {

using Json = nlohmann::json;

struct PadName {
    GamepadButton button;
    const char* name;
};
// These spellings are what binding files and stored overrides contain, so renaming one makes
// existing text with the old name fail its check. They must stay lower case, because parsed names
// are lowered before they are compared.
constexpr PadName kPadButtons[] = {
    {GamepadButton::South, "south"},
    {GamepadButton::East, "east"},
    {GamepadButton::West, "west"},
    {GamepadButton::North, "north"},
    {GamepadButton::LeftShoulder, "left shoulder"},
    {GamepadButton::RightShoulder, "right shoulder"},
    {GamepadButton::Back, "back"},
    {GamepadButton::Start, "start"},
    {GamepadButton::LeftStick, "left stick button"},
    {GamepadButton::RightStick, "right stick button"},
    {GamepadButton::DpadUp, "dpad up"},
    {GamepadButton::DpadDown, "dpad down"},
    {GamepadButton::DpadLeft, "dpad left"},
    {GamepadButton::DpadRight, "dpad right"},
};

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps a quoted value short in a message: a dump of 50 bytes becomes its first 37 plus three
// dots, 40 in all, while one of exactly 40 stays whole.
std::string describeJson(const Json& json) {
    std::string text = json.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

}  // namespace

const char* gamepadButtonName(GamepadButton button) {
    for (const PadName& p : kPadButtons)
        if (p.button == button) return p.name;
    // Reached for a button that has no row in the table; the result is a printable placeholder, so
    // callers need no null check.
    return "?";
}

// The comparison is exact, so the name must already be lower case. With `stick` set, only the two
// sticks pass; without it, the sticks are refused and buttons and triggers pass.
bool isGamepadControlName(std::string_view name, bool stick) {
    if (stick) return name == "left stick" || name == "right stick";
    // The triggers have no row in kPadButtons, so they are accepted by name here.
    if (name == "left trigger" || name == "right trigger") return true;
    return std::any_of(std::begin(kPadButtons), std::end(kPadButtons),
                       [&](const PadName& p) { return name == p.name; });
}

// Problems are appended to the list and do not stop the reading. A binding is left out only when
// it is not an object or does not name exactly one kind; with other problems it is still returned,
// so a caller must look at `problems` as well as the result.
std::vector<ControlBinding> parseBindings(std::string_view text, const std::string& file,
                                          std::vector<std::string>& problems) {
    std::vector<ControlBinding> out;
    // A failed parse becomes a discarded value, so the single test below covers both broken JSON
    // and a wrong shape.
    Json doc = parseContentJson(text, file, problems).value_or(Json(Json::value_t::discarded));
    // The order matters: operator[] on a non-const Json throws when the value is not an object or
    // array, and inserts a null for a missing key, so both are ruled out before it is used.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("bindings") || !doc["bindings"].is_array()) {
        problems.push_back(file + ": expected {\"bindings\": [ ... ]}");
        return out;
    }
    const Json& list = doc["bindings"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& b = list[i];
        const std::string where = file + ": bindings[" + std::to_string(i) + "]";
        // Builds messages such as "file: bindings[3].reach: expected a number from 0 to 1, found
        // 2". The index counts from 0, and an empty field means the binding as a whole.
        auto problem = [&](const std::string& field, const std::string& message) {
            problems.push_back(where + (field.empty() ? "" : "." + field) + ": " + message);
        };
        if (!b.is_object()) {
            problem("", "expected a binding as an object, found " + describeJson(b));
            continue;
        }
        ControlBinding binding;
        // Counts the kind keys present, whether or not their values are usable. A binding with
        // both press and look counts 2 and is dropped below; one with a malformed press path
        // counts 1 and stays, with an empty control.
        int kinds = 0;
        for (auto [name, kind] : {std::pair{"press", ControlBinding::Kind::Press},
                                  std::pair{"stick", ControlBinding::Kind::Stick},
                                  std::pair{"look", ControlBinding::Kind::Look}}) {
            auto it = b.find(name);
            if (it == b.end()) continue;
            ++kinds;
            binding.kind = kind;
            if (it->is_string() && it->get<std::string>().starts_with('/'))
                binding.control = it->get<std::string>();
            else
                problem(name, "expected the path of a control such as \"/Canvas/HUD/PauseBtn\", found " +
                                  describeJson(*it));
        }
        if (kinds != 1) {
            problem("", "expected exactly one of press, stick or look");
            continue;
        }
        // An unknown key is reported but does not drop the binding. A new field must be added to
        // kKeys too, or its use is reported as a problem.
        for (const auto& [key, value] : b.items()) {
            static const char* const kKeys[] = {"press", "stick", "look",  "keys",  "gamepad",
                                                "mouse", "reach", "speed", "fullReach"};
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                problem(key, "unknown key; expected press, stick, look, keys, gamepad, mouse, reach, speed or "
                             "fullReach");
        }
        // Takes a list whole or not at all: one entry that is not a string leaves the field empty.
        // A missing field is not a problem.
        auto readNames = [&](const char* field, std::vector<std::string>& names) {
            auto it = b.find(field);
            if (it == b.end()) return;
            if (!it->is_array() ||
                !std::all_of(it->begin(), it->end(), [](const Json& j) { return j.is_string(); })) {
                problem(field, "expected an array of names, found " + describeJson(*it));
                return;
            }
            for (const Json& j : *it) names.push_back(lowered(j.get<std::string>()));
        };
        readNames("keys", binding.keys);
        readNames("gamepad", binding.gamepad);
        readNames("fullReach", binding.fullReach);
        if (!binding.fullReach.empty() && binding.kind != ControlBinding::Kind::Stick)
            problem("fullReach", "only a stick takes keys that push it to the edge");
        // Look and stick bindings both take a gamepad stick; a press binding takes a button or
        // trigger.
        const bool stickLike = binding.kind != ControlBinding::Kind::Press;
        for (const std::string& name : binding.gamepad)
            if (!isGamepadControlName(name, stickLike))
                problem("gamepad",
                        "\"" + name + "\" is not a gamepad " +
                            (stickLike ? "stick (left stick or right stick)" : "button or trigger"));
        // The position in the list gives the direction, so a partial list has no clear meaning. No
        // keys at all is allowed, for a stick moved by other means.
        if (binding.kind == ControlBinding::Kind::Stick && !binding.keys.empty() && binding.keys.size() != 4)
            problem("keys", "a stick takes four keys: up, left, down, right");
        if (binding.kind == ControlBinding::Kind::Look && !binding.keys.empty())
            problem("keys", "a look binding moves with the mouse or a stick, not with keys");
        if (auto it = b.find("mouse"); it != b.end()) {
            if (!it->is_boolean() || binding.kind != ControlBinding::Kind::Look)
                problem("mouse", "only a look binding takes \"mouse\": true or false");
            else
                binding.mouse = it->get<bool>();
        }
        // Both ends of the range are allowed, so a reach of 1 passes and 1.5 is reported. A
        // missing or refused value leaves the binding's default in place.
        auto readNumber = [&](const char* field, float low, float high, float& number) {
            auto it = b.find(field);
            if (it == b.end()) return;
            if (!it->is_number() || it->get<float>() < low || it->get<float>() > high)
                problem(field, "expected a number from " + std::to_string(static_cast<int>(low)) + " to " +
                                   std::to_string(static_cast<int>(high)) + ", found " + describeJson(*it));
            else
                number = it->get<float>();
        };
        readNumber("reach", 0, 1, binding.reach);
        readNumber("speed", 0, 100000, binding.speed);
        out.push_back(std::move(binding));
    }
    return out;
}

// --- the player's changes --------------------------------------------------------------------------

namespace {

// Readers should compare this for inequality with the value they last saw, not for order, since an
// unsigned counter wraps to 0.
std::atomic<unsigned> g_overridesVersion{0};

constexpr std::string_view kListNames[] = {"keys", "gamepad", "fullReach"};

// Any name other than keys and gamepad selects fullReach, so callers must pass a name from
// kListNames; parseBindingOverrides checks names from the text before it comes here.
std::optional<std::vector<std::string>>& listOf(BindingOverride& change, std::string_view name) {
    return name == "keys" ? change.keys : name == "gamepad" ? change.gamepad : change.fullReach;
}

const std::optional<std::vector<std::string>>& listOf(const BindingOverride& change, std::string_view name) {
    return name == "keys" ? change.keys : name == "gamepad" ? change.gamepad : change.fullReach;
}

const std::vector<std::string>& listOf(const ControlBinding& binding, std::string_view name) {
    return name == "keys" ? binding.keys : name == "gamepad" ? binding.gamepad : binding.fullReach;
}

// A list of names as stored: at most kMaxNamesPerList, each of at most kMaxNameLength characters
// ("" stands for a stick direction left without a key).
bool readNames(const Json& json, std::vector<std::string>& names, std::string& problem) {
    if (!json.is_array() || json.size() > kMaxNamesPerList) {
        problem = "expected a list of at most " + std::to_string(kMaxNamesPerList) + " names, found " + describeJson(json);
        return false;
    }
    for (const Json& name : json) {
        if (!name.is_string() || name.get<std::string>().size() > kMaxNameLength) {
            problem = "expected a name of at most " + std::to_string(kMaxNameLength) + " characters, found " +
                      describeJson(name);
            return false;
        }
        names.push_back(lowered(name.get<std::string>()));
    }
    return true;
}

}  // namespace

// Empty text means no changes and succeeds; nullopt means the text was refused and `problem` says
// why. Gamepad names and key counts are not checked against a control here, because its kind is
// known only from the table; layOver does that.
std::optional<BindingOverrides> parseBindingOverrides(std::string_view text, std::string& problem) {
    if (text.empty()) return BindingOverrides{};
    if (text.size() > kMaxBindingOverridesText) {
        problem = "longer than " + std::to_string(kMaxBindingOverridesText) + " bytes";
        return std::nullopt;
    }
    std::string error;
    std::optional<Json> doc = parseContentJson(text, error);
    if (!doc) {
        problem = error;
        return std::nullopt;
    }
    // Requiring a size of 1 refuses any other top-level key beside "controls".
    if (!doc->is_object() || doc->size() != 1 || !doc->contains("controls") || !(*doc)["controls"].is_object()) {
        problem = "expected {\"controls\": { ... }}";
        return std::nullopt;
    }
    const Json& controls = (*doc)["controls"];
    if (controls.size() > kMaxOverriddenControls) {
        problem = "more than " + std::to_string(kMaxOverriddenControls) + " controls";
        return std::nullopt;
    }
    BindingOverrides out;
    for (const auto& [control, lists] : controls.items()) {
        // The path is cut to 64 bytes for the message, since it is quoted before its length has
        // been checked.
        const std::string where = "controls[\"" + control.substr(0, 64) + "\"]";
        if (!control.starts_with('/') || control.size() > 256) {
            problem = where + ": expected the path of a control such as \"/Canvas/HUD/FireBtn\"";
            return std::nullopt;
        }
        if (!lists.is_object() || lists.empty()) {
            problem = where + ": expected the lists it changes, found " + describeJson(lists);
            return std::nullopt;
        }
        // The reference stays valid while the lists are filled, because `out` does not grow again
        // until the next control.
        BindingOverride& change = out.emplace_back();
        change.control = control;
        for (const auto& [name, names] : lists.items()) {
            if (std::find(std::begin(kListNames), std::end(kListNames), name) == std::end(kListNames)) {
                problem = where + "." + name + ": unknown list; expected keys, gamepad or fullReach";
                return std::nullopt;
            }
            // The optional is set even when the stored list is empty. That keeps "keys": [], which
            // removes the shipped keys, apart from an absent list, which leaves them alone.
            std::vector<std::string>& into = listOf(change, name).emplace();
            if (!readNames(names, into, problem)) {
                problem = where + "." + name + ": " + problem;
                return std::nullopt;
            }
        }
    }
    return out;
}

// Writes the lists that are set, empty ones included, giving text such as
// {"controls":{"/Canvas/HUD/FireBtn":{"keys":["space"]}}}.
std::string serialiseBindingOverrides(const BindingOverrides& overrides) {
    Json controls = Json::object();
    for (const BindingOverride& change : overrides) {
        Json lists = Json::object();
        for (std::string_view name : kListNames)
            if (const auto& names = listOf(change, name)) lists[std::string(name)] = *names;
        // A change with no list set is left out, because parseBindingOverrides refuses a control
        // with an empty object.
        if (!lists.empty()) controls[change.control] = std::move(lists);
    }
    return Json{{"controls", std::move(controls)}}.dump();
}

namespace {

// What is wrong with laying `change` over `binding`, or "" when it fits.
std::string misfit(const ControlBinding& binding, const BindingOverride& change) {
    const std::string where = "controls[\"" + change.control + "\"]";
    const bool stickLike = binding.kind != ControlBinding::Kind::Press;
    // An empty list fits any kind, since it just removes the keys. A stick otherwise needs all
    // four positions, so ["w", "", "s", "d"] fits and leaves left without a key, while ["w", "s",
    // "d"] does not.
    if (change.keys && !change.keys->empty()) {
        if (binding.kind == ControlBinding::Kind::Look) return where + ".keys: a look control takes no keys";
        if (binding.kind == ControlBinding::Kind::Stick && change.keys->size() != 4)
            return where + ".keys: a stick takes four keys: up, left, down, right";
    }
    if (change.gamepad)
        for (const std::string& name : *change.gamepad)
            if (!isGamepadControlName(name, stickLike))
                return where + ".gamepad: \"" + name + "\" is not a gamepad " +
                       (stickLike ? "stick" : "button or trigger");
    if (change.fullReach && binding.kind != ControlBinding::Kind::Stick)
        return where + ".fullReach: only a stick takes keys that push it to the edge";
    return {};
}

}  // namespace

// Every change is checked before the first one is applied, so on false the table is untouched. A
// change whose control is not in the table is ignored, and one whose control has several bindings
// is applied to each of them.
bool layOver(std::vector<ControlBinding>& table, const BindingOverrides& overrides, std::string& problem) {
    for (const BindingOverride& change : overrides)
        for (const ControlBinding& binding : table)
            if (binding.control == change.control) {
                if (std::string why = misfit(binding, change); !why.empty()) {
                    problem = why;
                    return false;
                }
            }
    for (const BindingOverride& change : overrides)
        for (ControlBinding& binding : table) {
            if (binding.control != change.control) continue;
            // A list that is set replaces the old one whole; names are not merged. One that is not
            // set leaves the shipped list.
            if (change.keys) binding.keys = *change.keys;
            if (change.gamepad) binding.gamepad = *change.gamepad;
            if (change.fullReach) binding.fullReach = *change.fullReach;
        }
    return true;
}

// Pairs the tables by index, so both must hold the same controls in the same order; rows beyond
// the shorter table are ignored. Differences in reach, speed or mouse are not recorded.
BindingOverrides overridesBetween(const std::vector<ControlBinding>& shipped,
                                  const std::vector<ControlBinding>& changed) {
    BindingOverrides out;
    for (std::size_t i = 0; i < shipped.size() && i < changed.size(); ++i) {
        BindingOverride change;
        change.control = changed[i].control;
        bool any = false;
        for (std::string_view name : kListNames)
            if (listOf(shipped[i], name) != listOf(changed[i], name)) {
                // Stores the complete new list, not the names added: ["space"] changed to
                // ["space", "f"] is kept as both names. A list that was emptied is stored as
                // empty, so laying it over clears the shipped one again.
                listOf(change, name) = listOf(changed[i], name);
                any = true;
            }
        if (any) out.push_back(std::move(change));
    }
    return out;
}

// Falls back to the whole shipped table when the stored text is refused or any change does not
// fit, so a result never mixes accepted and refused changes. `problem` is written only in that
// case.
std::vector<ControlBinding> playerBindings(const std::vector<ControlBinding>& shipped, std::string_view stored,
                                           std::string& problem) {
    std::vector<ControlBinding> table = shipped;
    std::optional<BindingOverrides> changes = parseBindingOverrides(stored, problem);
    if (!changes || !layOver(table, *changes, problem)) return shipped;
    return table;
}

void noteBindingOverridesChanged() { ++g_overridesVersion; }

unsigned bindingOverridesVersion() { return g_overridesVersion.load(); }

// Nullopt means the file could not be read or is too large, and nothing is added to `problems`.
// Faults in the content still give a value, with their messages in `problems`.
std::optional<std::vector<ControlBinding>> readBindingFile(const std::filesystem::path& file, const std::string& shownAs,
                                                           std::vector<std::string>& problems) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // The size is tested before opening, so an oversized file is never loaded into memory.
    if (ec || size > kMaxBindingFileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // Streaming a buffer that yields no characters sets the fail bit, so an empty file also ends
    // here with nullopt.
    if (!(in && text << in.rdbuf())) return std::nullopt;
    return parseBindings(text.str(), shownAs, problems);
}

}  // namespace zandor
