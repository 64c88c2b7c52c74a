#pragma once

#include "game/options/OptionTable.h"
#include "platform/input/BindingTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// A line of the key remapping screen: one action of play, the key and the gamepad button that
// work it. An action may work several controls with the same key (pausing and resuming).
struct RemapAction {
    std::string_view name;  // the line's object: "Fire"
    OptionText label;
    std::vector<std::string_view> controls;  // the first is the one shown
    // Which key the line shows and changes: the first of a button's keys, one of a stick's four
    // (`direction`: up, left, down, right) or a stick's first key that pushes it to the edge.
    enum class KeyEntry { First, StickDirection, FullReach };
    KeyEntry key = KeyEntry::First;
    int direction = 0;
    std::string_view fixedGamepad;  // a stick, shown and not remapped ("left stick")
    unsigned groups = 0;            // actions sharing a group are played together
};

// The actions of the remapping screen, in the order of its lines.
const std::vector<RemapAction>& remapActions();

// What the log says of a stored copy of the player's bindings that cannot be read.
std::string unreadableStoredBindings(std::string_view problem);

enum class BindingColumn { Key, Gamepad };

// What an assignment did besides the action's own binding.
struct Reassignment {
    bool changed = false;
    int displaced = -1;  // the action that had the binding, which now has the old one (or none)
};

// The player's bindings: the shipped table with the stored changes, and the rules of the
// remapping screen. A key or button is shown once among actions played together: given to one
// action, it leaves the other, which takes the first action's old binding in exchange (a swap), or
// none. Only the changes against the shipped table are stored, keyed by control.
class KeyBindings {
public:
    // `problem` is set when the stored copy is broken: the shipped table is used.
    void load(std::vector<ControlBinding> shipped, std::string_view stored);
    const std::string& problem() const { return m_problem; }

    // The binding a line shows; "" when there is none.
    std::string binding(int action, BindingColumn column) const;
    bool remappable(int action, BindingColumn column) const;
    // A key (Input's name) or a gamepad button or trigger (the table's name) for the action.
    Reassignment assign(int action, BindingColumn column, const std::string& name);
    void reset();

    // The changes to store ("" when there are none).
    std::string stored() const;
    const std::vector<ControlBinding>& table() const { return m_table; }

private:
    std::vector<std::string>* list(std::string_view control, const RemapAction& action, BindingColumn column);
    const std::vector<std::string>* list(std::string_view control, const RemapAction& action,
                                         BindingColumn column) const;
    void put(int action, BindingColumn column, const std::string& name);
    void takeFromOthers(int action, BindingColumn column, const std::string& name);

    std::vector<ControlBinding> m_shipped;
    std::vector<ControlBinding> m_table;
    std::string m_problem;
};

// How a binding reads on the screen: "Left mouse", "Left shift", "Right trigger", "A" (the south
// face button), "—" for none.
std::string bindingDisplayName(std::string_view name);

}  // namespace zandor
