#pragma once

#include "platform/input/Input.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// One entry of the desktop's binding table (content/input/bindings.json): which keys and gamepad
// controls work which on-screen control, and how. The front end's InputMapper says what each kind
// does.
struct ControlBinding {
    enum class Kind { Press, Stick, Look };
    Kind kind = Kind::Press;
    std::string control;            // path of the scene object, "/Canvas/HUD/PauseBtn"
    std::vector<std::string> keys;  // Input's key names; a stick's four are up, left, down, right
    std::vector<std::string> gamepad;
    std::vector<std::string> fullReach;  // stick: keys that push the keys' direction to the edge
    bool mouse = false;                  // look: the mouse's motion drives it
    float reach = 0.8f;                  // stick: how far keys push it, [0, 1] of the way to the edge
    float speed = 900;                   // look with a stick: pixels per second at full tilt
};

// Reads a binding table; every problem names the file and the entry and says what was expected.
std::vector<ControlBinding> parseBindings(std::string_view json, const std::string& file,
                                          std::vector<std::string>& problems);
// Reads the binding table in `file` (shown in problems as `shownAs`); nullopt when the file
// cannot be read or is larger than any table (kMaxBindingFileBytes).
inline constexpr std::size_t kMaxBindingFileBytes = 256 * 1024;
std::optional<std::vector<ControlBinding>> readBindingFile(const std::filesystem::path& file, const std::string& shownAs,
                                                           std::vector<std::string>& problems);

// The table's name of a gamepad button ("south", "left shoulder", "dpad up"); "?" for Count.
const char* gamepadButtonName(GamepadButton button);
// Whether `name` is a gamepad stick ("left stick", "right stick") when `stick`, else a button or a
// trigger ("left trigger", "right trigger") of the table.
bool isGamepadControlName(std::string_view name, bool stick);

// --- the player's changes --------------------------------------------------------------------------
// The player's own bindings are kept as changes to the shipped table, keyed by control: each
// replaces the lists it names and leaves the rest as shipped, so a control added to the table later
// keeps its keys, and a change to a control the table no longer has is left out. Stored as
//   {"controls": {"/Canvas/HUD/FireBtn": {"keys": ["f"]}, "/Canvas/HUD/Joystick": {"keys": [...]}}}
struct BindingOverride {
    std::string control;
    std::optional<std::vector<std::string>> keys, gamepad, fullReach;
};
using BindingOverrides = std::vector<BindingOverride>;

// Limits of a stored copy: it is read at every start, so a damaged or hand-edited one is refused
// whole rather than read in part.
inline constexpr std::size_t kMaxBindingOverridesText = 16 * 1024;
inline constexpr std::size_t kMaxOverriddenControls = 128;
inline constexpr std::size_t kMaxNamesPerList = 8;
inline constexpr std::size_t kMaxNameLength = 32;

// Reads a stored copy ("" is no changes); nullopt with `problem` set when it is broken.
std::optional<BindingOverrides> parseBindingOverrides(std::string_view text, std::string& problem);
std::string serialiseBindingOverrides(const BindingOverrides& overrides);

// Lays the changes over `table`. False with `problem` set, and `table` untouched, when a change
// does not fit its control (a stick's keys not four, a gamepad name of the wrong sort, full-reach
// keys for a control that is not a stick).
bool layOver(std::vector<ControlBinding>& table, const BindingOverrides& overrides, std::string& problem);

// The changes that turn `shipped` into `changed` (the same controls in the same order): only the
// lists that differ.
BindingOverrides overridesBetween(const std::vector<ControlBinding>& shipped,
                                  const std::vector<ControlBinding>& changed);

// The table the player plays with: `shipped` with the stored changes laid over it, or `shipped`
// itself, with `problem` set, when the stored copy is broken.
std::vector<ControlBinding> playerBindings(const std::vector<ControlBinding>& shipped,
                                           std::string_view stored, std::string& problem);

// Whoever stores new changes says so, and a front end that holds a table lays them over again
// when the count has moved, without a restart.
void noteBindingOverridesChanged();
unsigned bindingOverridesVersion();

}  // namespace zandor
