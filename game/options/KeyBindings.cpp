/*
 * Holds the table of remappable actions and edits the player's copy of the key and gamepad
 * bindings. load builds m_table from the shipped bindings and the stored changes; binding,
 * remappable and assign address it by an action's index in remapActions, and list finds the vector
 * of names that a control and column stand for. assign checks the request and picks the action to
 * swap with, then leaves the writing to put and takeFromOthers. m_shipped stays as load left it,
 * so reset and stored work from the same base.
 */
#include "game/options/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "game/options/OptionKeys.h"

namespace zandor {

namespace {

// Bits, joined with | and tested with &. Pause has 1 | 2 = 3 and so conflicts with actions of
// either group, while Fire (1) and Throttle (2) give 0 and may share a key.
constexpr unsigned kOnFoot = 1, kDriving = 2;
// The vehicle door's button shares its key with other actions on purpose: near a vehicle the key
// gets in (the door comes first in the table), elsewhere it does what else it is bound to.
constexpr unsigned kDoor = 4;

std::vector<RemapAction> makeActions() {
    const std::string_view joystick = "/Canvas/HUD/Joystick";
    auto move = [&](std::string_view name, OptionText label, int slot) {
        return RemapAction{name, label,        {joystick}, RemapAction::KeyEntry::StickDirection,
                           slot, "left stick", kOnFoot};
    };
    auto press = [](std::string_view name, OptionText label, std::vector<std::string_view> controls,
                    unsigned groups, std::string_view fixedGamepad = {}) {
        return RemapAction{name,         label, std::move(controls), RemapAction::KeyEntry::First, 0,
                           fixedGamepad, groups};
    };
    // A position in this list is the index that assign, Reassignment::displaced and the page's
    // lines use. The four moves and Sprint name the same joystick, but the moves edit its keys
    // list and Sprint its fullReach list.
    return {
        move("Forward", {"Move forward", "前进"}, 0),
        move("Left", {"Move left", "左移"}, 1),
        move("Back", {"Move back", "后退"}, 2),
        move("Right", {"Move right", "右移"}, 3),
        RemapAction{"Sprint",
                    {"Sprint", "冲刺"},
                    {joystick},
                    RemapAction::KeyEntry::FullReach,
                    0,
                    "left stick",
                    kOnFoot},
        press("Fire", {"Fire", "开火"}, {"/Canvas/HUD/FireBtn"}, kOnFoot),
        press("Aim", {"Aim", "瞄准"}, {"/Canvas/HUD/AimBtn"}, kOnFoot),
        press("Grenade", {"Throw a grenade", "投掷手雷"}, {"/Canvas/HUD/GrenadeBtn"}, kOnFoot),
        press("SwitchWeapon", {"Switch weapon", "切换武器"}, {"/Canvas/HUD/SwitchWeaponBtn"}, kOnFoot),
        press("PickUp", {"Pick up", "拾取"}, {"/Canvas/HUD/PickUpBtn"}, kOnFoot),
        press("Pause", {"Pause", "暂停"}, {"/Canvas/HUD/PauseBtn", "/Canvas/PausePanel/ResumeBtn"},
              kOnFoot | kDriving),
        press("Vehicle", {"Get in or out", "上下车"}, {"/Canvas/EnableZelt", "/Canvas/disabelZelt"}, kDoor),
        press("Throttle", {"Accelerate", "加速"}, {"/Canvas/DrivingControls/Throttle"}, kDriving),
        press("Brake", {"Brake", "刹车"}, {"/Canvas/DrivingControls/Brake"}, kDriving),
        press("SteerLeft", {"Steer left", "左转"}, {"/Canvas/DrivingControls/Steering/Left"}, kDriving,
              "left stick"),
        press("SteerRight", {"Steer right", "右转"}, {"/Canvas/DrivingControls/Steering/Right"}, kDriving,
              "left stick"),
        press("Handbrake", {"Handbrake", "手刹"}, {"/Canvas/DrivingControls/Handbrake"}, kDriving),
    };
}

// A stick's key list keeps one entry per direction; the other lists close up.
bool isStickDirection(const RemapAction& action, BindingColumn column) {
    return column == BindingColumn::Key && action.key == RemapAction::KeyEntry::StickDirection;
}

std::size_t slotOf(const RemapAction& action, BindingColumn column) {
    return isStickDirection(action, column) ? static_cast<std::size_t>(action.direction) : 0;
}

}  // namespace

std::string unreadableStoredBindings(std::string_view problem) {
    return "the saved key bindings (" + std::string(OptionKeys::bindings.name) + ") cannot be read: " + std::string(problem) +
           "; the shipped table is used";
}

const std::vector<RemapAction>& remapActions() {
    static const std::vector<RemapAction> actions = makeActions();
    return actions;
}

void KeyBindings::load(std::vector<ControlBinding> shipped, std::string_view stored) {
    m_shipped = std::move(shipped);
    // Emptied first, so that a problem from an earlier load does not outlive it. The next line
    // reads m_shipped because the parameter has been moved from.
    m_problem.clear();
    m_table = playerBindings(m_shipped, stored, m_problem);
}

// Returns a pointer into m_table, or null when no entry has that control. Don't keep it across
// load or reset, which replace the table. The gamepad test comes first because fullReach concerns
// keys only: Sprint's gamepad column still means the gamepad list.
std::vector<std::string>* KeyBindings::list(std::string_view control, const RemapAction& action,
                                            BindingColumn column) {
    for (ControlBinding& b : m_table)
        if (b.control == control)
            return column == BindingColumn::Gamepad                 ? &b.gamepad
                   : action.key == RemapAction::KeyEntry::FullReach ? &b.fullReach
                                                                    : &b.keys;
    return nullptr;
}

const std::vector<std::string>* KeyBindings::list(std::string_view control, const RemapAction& action,
                                                  BindingColumn column) const {
    return const_cast<KeyBindings*>(this)->list(control, action, column);
}

bool KeyBindings::remappable(int index, BindingColumn column) const {
    if (index < 0 || index >= static_cast<int>(remapActions().size())) return false;
    const RemapAction& action = remapActions()[static_cast<std::size_t>(index)];
    if (column == BindingColumn::Gamepad && !action.fixedGamepad.empty()) return false;
    // An empty list still counts as remappable for a button, so an action that lost its key can be
    // given a new one. A control that is absent from the table does not.
    const std::vector<std::string>* names = list(action.controls.front(), action, column);
    // A stick without its four keys has no direction to change.
    return names && (!isStickDirection(action, column) || names->size() == 4);
}

// Returns a copy, not a reference: assign still needs the old name after put has changed the list.
std::string KeyBindings::binding(int index, BindingColumn column) const {
    if (index < 0 || index >= static_cast<int>(remapActions().size())) return {};
    const RemapAction& action = remapActions()[static_cast<std::size_t>(index)];
    if (column == BindingColumn::Gamepad && !action.fixedGamepad.empty())
        return std::string(action.fixedGamepad);
    const std::vector<std::string>* names = list(action.controls.front(), action, column);
    const std::size_t slot = slotOf(action, column);
    return names && slot < names->size() ? (*names)[slot] : std::string();
}

// The index must be valid, as it is not checked here. Each control of the action is written, which
// keeps Pause's two buttons on one key.
void KeyBindings::put(int index, BindingColumn column, const std::string& name) {
    const RemapAction& action = remapActions()[static_cast<std::size_t>(index)];
    const std::size_t slot = slotOf(action, column);
    for (std::string_view control : action.controls) {
        std::vector<std::string>* names = list(control, action, column);
        if (!names) continue;
        if (isStickDirection(action, column)) {
            if (slot < names->size()) (*names)[slot] = name;  // "" leaves the direction without a key
            continue;
        }
        // The shown entry becomes `name`; the same name further down the list goes.
        if (slot < names->size()) names->erase(names->begin() + static_cast<long>(slot));
        // With the list {e, f, q} and the name q, the shown e is already gone, this drops the
        // later q, and the insert below gives {q, f}. Without it q would be listed twice.
        names->erase(std::remove(names->begin(), names->end(), name), names->end());
        if (!name.empty())
            names->insert(names->begin() + static_cast<long>(std::min(slot, names->size())), name);
    }
}

void KeyBindings::takeFromOthers(int index, BindingColumn column, const std::string& name) {
    const RemapAction& action = remapActions()[static_cast<std::size_t>(index)];
    for (std::size_t other = 0; other < remapActions().size(); ++other) {
        const RemapAction& o = remapActions()[other];
        if (static_cast<int>(other) == index || !(o.groups & action.groups)) continue;
        if (column == BindingColumn::Gamepad && !o.fixedGamepad.empty()) continue;
        for (std::string_view control : o.controls) {
            std::vector<std::string>* names = list(control, o, column);
            // Erasing from a stick's list would move the later directions to other slots, so it is
            // left alone.
            if (!names || isStickDirection(o, column)) continue;
            // Entries past the shown one (a second key, the wheel) simply let it go.
            for (std::size_t i = slotOf(o, column) + 1; i < names->size();)
                if ((*names)[i] == name)
                    names->erase(names->begin() + static_cast<long>(i));
                else
                    ++i;
        }
    }
}

// If Fire has "mouse 0" and Grenade has "g", giving "g" to Fire finds Grenade as the displaced
// action, puts "g" on Fire and then "mouse 0" on Grenade. If Fire had nothing, old is empty and
// Grenade's shown entry is only removed. A refused or unchanged name returns with changed false
// before anything is written.
Reassignment KeyBindings::assign(int index, BindingColumn column, const std::string& name) {
    Reassignment result;
    if (!remappable(index, column) || name.empty() || name.size() > kMaxNameLength) return result;
    if (column == BindingColumn::Gamepad && !isGamepadControlName(name, false)) return result;
    const std::string old = binding(index, column);
    if (old == name) return result;
    const RemapAction& action = remapActions()[static_cast<std::size_t>(index)];
    for (std::size_t other = 0; other < remapActions().size(); ++other) {
        const RemapAction& o = remapActions()[other];
        if (static_cast<int>(other) != index && (o.groups & action.groups) &&
            binding(static_cast<int>(other), column) == name && remappable(static_cast<int>(other), column)) {
            result.displaced = static_cast<int>(other);
            break;
        }
    }
    // old has to be read before this write. Read afterwards it would be the new name, and the
    // displaced action would get that same name back.
    put(index, column, name);
    if (result.displaced >= 0) put(result.displaced, column, old);
    takeFromOthers(index, column, name);
    result.changed = true;
    return result;
}

void KeyBindings::reset() { m_table = m_shipped; }

std::string KeyBindings::stored() const {
    BindingOverrides changes = overridesBetween(m_shipped, m_table);
    return changes.empty() ? std::string() : serialiseBindingOverrides(changes);
}

std::string bindingDisplayName(std::string_view name) {
    if (name.empty()) return "\u2014";
    if (name == "mouse 0") return "Left mouse";
    if (name == "mouse 1") return "Right mouse";
    if (name == "mouse 2") return "Middle mouse";
    // The face buttons by the letters of the common pad, as the README names them.
    if (name == "south") return "A";
    if (name == "east") return "B";
    if (name == "west") return "X";
    if (name == "north") return "Y";
    std::string text(name);
    // toupper is undefined for negative values other than EOF, hence the unsigned char. text[0]
    // exists because an empty name has returned above.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace zandor
