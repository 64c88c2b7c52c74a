/*
 * Checks that a player's control changes survive being stored as text and laid back over the
 * shipped bindings, and that bad text changes nothing. The round trip starts from a parsed table:
 * overridesBetween finds what differs from it, serialiseBindingOverrides writes that as JSON keyed
 * by control path, and playerBindings applies such text to a table and reports a refusal through
 * its problem string. Damaged input, both handwritten and random, goes through the same
 * playerBindings call, so a partly applied change would show in the table it returns.
 */
#include "platform/input/BindingTable.h"

#include <gtest/gtest.h>

#include <random>

namespace zandor {
namespace {

// The tests pick controls by position, so the order here matters: 0 is the fire button, 1 the
// weapon switch, 2 the stick and 3 the look pad. New entries belong at the end, and the table size
// of 4 checked below changes with them.
const char* const kShipped = R"({"bindings": [
    {"press": "/Canvas/HUD/FireBtn", "keys": ["mouse 0"], "gamepad": ["right trigger"]},
    {"press": "/Canvas/HUD/SwitchWeaponBtn", "keys": ["q", "wheel up"], "gamepad": ["north"]},
    {"stick": "/Canvas/HUD/Joystick", "keys": ["w", "a", "s", "d"], "fullReach": ["left shift"],
     "gamepad": ["left stick"]},
    {"look": "/Canvas/HUD/LookPad", "mouse": true, "gamepad": ["right stick"]}]})";

// Parses afresh on each call, so a test can edit its own copy and still compare it with an
// untouched table.
std::vector<ControlBinding> shipped() {
    std::vector<std::string> problems;
    std::vector<ControlBinding> table = parseBindings(kShipped, "bindings.json", problems);
    EXPECT_TRUE(problems.empty());
    return table;
}

TEST(BindingOverrides, AreLaidOverTheShippedTableByControlAndReadBackAsWritten) {
    std::vector<ControlBinding> changed = shipped();
    changed[0].keys = {"f"};
    changed[2].keys = {"up", "left", "down", "right"};
    // Emptying a list is a change in its own right. It is stored as "fullReach":[] and reads back
    // empty, whereas a list left out of the text, such as gamepad here, keeps its shipped names.
    changed[2].fullReach = {};
    const std::string stored = serialiseBindingOverrides(overridesBetween(shipped(), changed));
    // The text is compared exactly, so member order counts: fullReach comes before keys although
    // keys was changed first.
    EXPECT_EQ(
        stored,
        R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":["f"]},"/Canvas/HUD/Joystick":{"fullReach":[],"keys":["up","left","down","right"]}}})")
        << "only what differs is kept";

    std::string problem;
    std::vector<ControlBinding> table = playerBindings(shipped(), stored, problem);
    EXPECT_EQ(problem, "");
    // Stops the test here on a wrong size, since the lines below index into the table.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].keys, std::vector<std::string>{"f"});
    EXPECT_EQ(table[0].gamepad, std::vector<std::string>{"right trigger"})
        << "a list not named stays as shipped";
    EXPECT_EQ(table[1].keys, (std::vector<std::string>{"q", "wheel up"}));
    EXPECT_EQ(table[2].keys, (std::vector<std::string>{"up", "left", "down", "right"}));
    EXPECT_TRUE(table[2].fullReach.empty());
}

TEST(BindingOverrides, ControlsTheTableGainedOrLostKeepTheirShippedKeys) {
    // A change to a control the table no longer has is left out; the others are laid over.
    std::string problem;
    std::vector<ControlBinding> table = playerBindings(
        shipped(),
        R"({"controls":{"/Canvas/Gone":{"keys":["x"]},"/Canvas/HUD/FireBtn":{"gamepad":["south"]}}})",
        problem);
    EXPECT_EQ(problem, "");
    // The unknown path stands first in the text, so this also shows that skipping it does not end
    // the reading.
    EXPECT_EQ(table[0].gamepad, std::vector<std::string>{"south"});
    EXPECT_EQ(table[1].keys, (std::vector<std::string>{"q", "wheel up"}));
    EXPECT_TRUE(playerBindings(shipped(), "", problem)[0].keys == std::vector<std::string>{"mouse 0"});
    // No differences still give a complete object with an empty "controls", not an empty text.
    EXPECT_EQ(serialiseBindingOverrides(overridesBetween(shipped(), shipped())), R"({"controls":{}})");
}

// Every broken copy is refused whole: the shipped table is played, and the problem says why.
TEST(BindingOverrides, ABrokenCopyLeavesTheShippedTableAndSaysWhatIsWrong) {
    const std::string longName(kMaxNameLength + 1, 'k');
    std::string manyControls = R"({"controls":{)";
    // The <= makes one entry more than the limit: with 128 allowed, /C0 to /C128 are 129. Each
    // entry is well formed, so the count alone is what gets refused.
    for (std::size_t i = 0; i <= kMaxOverriddenControls; ++i)
        manyControls += (i ? "," : "") + std::string(R"("/C)") + std::to_string(i) + R"(":{"keys":["x"]})";
    manyControls += "}}";
    struct Case {
        std::string stored;
        std::string problem;  // a part of the message
    };
    // Limits are tested one step past the edge, as with the nine names a to i against a maximum of
    // 8. The overlong text is nothing but spaces, yet must be reported as too long, so the length
    // has to be checked before parsing.
    const Case cases[] = {
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":["f")", "parse error"},
        {R"([1, 2])", "expected {\"controls\""},
        {R"({"controls":{}, "more":1})", "expected {\"controls\""},
        {R"({"controls":{"Canvas/HUD/FireBtn":{"keys":["f"]}}})", "the path of a control"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{}}})", "the lists it changes"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"buttons":["f"]}}})", "unknown list"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":"f"}}})", "a list of at most 8 names"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":["a","b","c","d","e","f","g","h","i"]}}})",
         "at most 8 names"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":[7]}}})", "a name of at most"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":[")" + longName + R"("]}}})", "a name of at most"},
        {manyControls, "more than 128 controls"},
        {std::string(kMaxBindingOverridesText + 1, ' '), "longer than"},
        // Well formed, but not fitting the control it names.
        {R"({"controls":{"/Canvas/HUD/Joystick":{"keys":["w","a","s"]}}})", "a stick takes four keys"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"gamepad":["left stick"]}}})", "is not a gamepad button"},
        {R"({"controls":{"/Canvas/HUD/Joystick":{"gamepad":["south"]}}})", "is not a gamepad stick"},
        {R"({"controls":{"/Canvas/HUD/FireBtn":{"fullReach":["x"]}}})", "only a stick"},
        {R"({"controls":{"/Canvas/HUD/LookPad":{"keys":["x"]}}})", "a look control takes no keys"},
    };
    for (const Case& c : cases) {
        // Cut to 80 characters so that the oversized cases do not flood a failure message.
        SCOPED_TRACE(c.stored.substr(0, 80));
        std::string problem;
        std::vector<ControlBinding> table = playerBindings(shipped(), c.stored, problem);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(table[0].keys, std::vector<std::string>{"mouse 0"});
        EXPECT_EQ(table[0].gamepad, std::vector<std::string>{"right trigger"});
        EXPECT_EQ(table[2].keys, (std::vector<std::string>{"w", "a", "s", "d"}));
    }
}

TEST(BindingOverrides, AStoreOfChangesIsCountedSoAFrontEndCanLayThemOverAgain) {
    // Read just before the change and only compared for difference, so the test does not depend on
    // how many changes were noted earlier in the process.
    const unsigned before = bindingOverridesVersion();
    noteBindingOverridesChanged();
    EXPECT_NE(bindingOverridesVersion(), before);
    EXPECT_STREQ(gamepadButtonName(GamepadButton::LeftShoulder), "left shoulder");
    EXPECT_TRUE(isGamepadControlName("right trigger", false));
    EXPECT_FALSE(isGamepadControlName("right trigger", true));
}

// A stored copy damaged anywhere (bytes changed, cut short) is read or refused, never more: the
// table played is always the shipped one or one with well-formed changes.
TEST(BindingOverrides, ACopyDamagedAtRandomIsReadOrRefusedWhole) {
    const std::string good =
        R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":["f"],"gamepad":["south"]},)"
        R"("/Canvas/HUD/Joystick":{"keys":["up","left","down","right"],"fullReach":["left ctrl"]}}})";
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(24);
    for (int round = 0; round < 2000; ++round) {
        std::string copy = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        // Positions may repeat and a byte may be replaced by itself, so up to 4 bytes differ,
        // possibly none. New values stay within 0 to 127.
        for (int i = 0; i < changes; ++i) copy[random() % copy.size()] = static_cast<char>(random() % 128);
        // Rounds 0, 3, 6 and so on also lose at least one byte at the end, and may be left empty.
        if (round % 3 == 0) copy.resize(random() % copy.size());
        std::string problem;
        std::vector<ControlBinding> table = playerBindings(shipped(), copy, problem);
        ASSERT_EQ(table.size(), 4u);
        // Only a refused copy must match the shipped keys. Damage can also leave readable text: a
        // changed letter in a path may name a control the table lacks, which is skipped without a
        // problem.
        if (!problem.empty()) {
            EXPECT_EQ(table[0].keys, std::vector<std::string>{"mouse 0"}) << copy;
            EXPECT_EQ(table[2].keys, (std::vector<std::string>{"w", "a", "s", "d"})) << copy;
        }
        // Holds for accepted copies too: a stick has a key for each of its four directions or none
        // at all.
        EXPECT_TRUE(table[2].keys.empty() || table[2].keys.size() == 4) << copy;
        for (const std::string& name : table[0].gamepad) EXPECT_TRUE(isGamepadControlName(name, false)) << copy;
    }
}

}  // namespace
}  // namespace zandor
