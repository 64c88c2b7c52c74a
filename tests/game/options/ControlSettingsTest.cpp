/*
 * Checks how the player's keys and look settings are changed, stored and applied again. The
 * binding tests load the shipped table, move keys between actions through assign() and compare
 * both what an action shows and the full key lists of the controls behind it. What is stored is
 * only the difference from the table, so loading takes the table and the stored text together. The
 * look test writes its settings to a store on disk, closes and reopens it, and applies them to a
 * small world with a player and a camera.
 */
#include "game/options/KeyBindings.h"
#include "game/options/OptionKeys.h"
#include "game/player/LookSettings.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zandor {
namespace {

// Reads the table the game ships with, so the tests below also fail when an edit of that file
// breaks one of their rules. The check is an EXPECT because an ASSERT can only stand in a function
// that returns nothing.
std::vector<ControlBinding> shippedTable() {
    std::ifstream in(std::filesystem::path(ZANDOR_CONTENT_DIR) / "input" / "bindings.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    std::vector<ControlBinding> table = parseBindings(text.str(), "bindings.json", problems);
    EXPECT_TRUE(problems.empty());
    return table;
}

// The bindings address an action by its position in remapActions(). Looking it up by name keeps
// the tests independent of that order; an unknown name fails the test and gives -1.
int actionNamed(std::string_view name) {
    for (std::size_t i = 0; i < remapActions().size(); ++i)
        if (remapActions()[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no action " << name;
    return -1;
}

// Returns a reference into the table of the given bindings, so it lasts no longer than they do.
// With nothing to refer to for an unknown control it throws, which the test of the shipped table
// uses to check that each control is there.
const ControlBinding& bindingOf(const KeyBindings& bindings, std::string_view control) {
    for (const ControlBinding& b : bindings.table())
        if (b.control == control) return b;
    throw std::runtime_error("no binding of " + std::string(control));
}

TEST(KeyBindings, TheShippedTableShowsEveryActionAndNoBindingTwiceAmongActionsPlayedTogether) {
    KeyBindings bindings;
    bindings.load(shippedTable(), "");
    const auto& actions = remapActions();
    for (std::size_t a = 0; a < actions.size(); ++a) {
        SCOPED_TRACE(actions[a].name);
        for (std::string_view control : actions[a].controls)
            EXPECT_NO_THROW(bindingOf(bindings, control)) << "the table has " << control;
        // Each action needs a key to begin with; the gamepad column may be empty.
        EXPECT_NE(bindings.binding(static_cast<int>(a), BindingColumn::Key), "");
        // Starting after a visits each pair of actions once and does not compare an action with
        // itself.
        for (std::size_t b = a + 1; b < actions.size(); ++b) {
            // The groups are bit masks, and two actions are played together when they share a bit.
            // Actions without a common bit may use the same key, as Throttle and PickUp do with
            // "e" below.
            if (!(actions[a].groups & actions[b].groups)) continue;
            for (BindingColumn column : {BindingColumn::Key, BindingColumn::Gamepad}) {
                // A binding that cannot be remapped, such as a stick, is left out of the
                // comparison.
                if (!bindings.remappable(static_cast<int>(a), column)) continue;
                const std::string shown = bindings.binding(static_cast<int>(a), column);
                // Two actions that both lack a binding do not clash, so an empty one is not
                // compared.
                if (!shown.empty()) {
                    EXPECT_NE(shown, bindings.binding(static_cast<int>(b), column)) << actions[b].name;
                }
            }
        }
    }
    // Loading alone is no change, so there is nothing to store.
    EXPECT_EQ(bindings.stored(), "");
}

// One assignment on the shipped table: what the action, and the action it took from, show after.
TEST(KeyBindings, AnAssignmentMovesTheBindingAndSwapsOrClearsWhatItTookFrom) {
    struct Case {
        const char* action;
        BindingColumn column;
        const char* name;
        const char* shown;       // the action's binding after
        const char* other;       // an action to look at after ("" none)
        const char* otherShown;  // its binding in the same column after
        const char* displaced;   // the action reported as displaced ("" none)
    };
    using C = BindingColumn;
    // In a swap the other action receives what the first one had: Fire takes "e" and PickUp gets
    // "mouse 0". Forward and Left trade places within a single control, the stick, in the same
    // way. A refused name leaves the binding as it was and displaces nothing.
    const Case cases[] = {
        {"Fire", C::Key, "f", "f", "", "", ""},
        {"Fire", C::Key, "e", "e", "PickUp", "mouse 0", "PickUp"},  // a swap
        {"Forward", C::Key, "a", "a", "Left", "w", "Left"},         // the same stick
        {"Throttle", C::Key, "e", "e", "PickUp", "e", ""},          // not played together
        {"Fire", C::Gamepad, "north", "north", "SwitchWeapon", "right trigger", "SwitchWeapon"},
        {"Fire", C::Gamepad, "left stick", "right trigger", "", "", ""},  // not a button: refused
        {"Forward", C::Gamepad, "south", "left stick", "", "", ""},       // a stick is not remapped
        {"Pause", C::Key, "p", "p", "", "", ""},
        {"Sprint", C::Key, "left ctrl", "left ctrl", "", "", ""},
        {"Fire", C::Key, "mouse 0", "mouse 0", "", "", ""},  // what it had: no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.action << " takes " << c.name);
        KeyBindings bindings;
        bindings.load(shippedTable(), "");
        const std::string before = bindings.binding(actionNamed(c.action), c.column);
        const Reassignment result = bindings.assign(actionNamed(c.action), c.column, c.name);
        EXPECT_EQ(bindings.binding(actionNamed(c.action), c.column), c.shown);
        // An empty string starts with its terminating zero, so this skips the rows that name no
        // other action.
        if (*c.other) {
            EXPECT_EQ(bindings.binding(actionNamed(c.other), c.column), c.otherShown);
        }
        // The position of the action that lost its binding, or -1 when none did.
        EXPECT_EQ(result.displaced, *c.displaced ? actionNamed(c.displaced) : -1);
        // The expected flag follows from the row: Fire refusing "left stick" shows "right trigger"
        // before and after, so changed must be false, as it is when an action is given the key it
        // already has.
        EXPECT_EQ(result.changed, before != c.shown);
    }
}

TEST(KeyBindings, TheOtherKeysOfAControlStayAndAKeyTakenFromThemIsLetGo) {
    KeyBindings bindings;
    bindings.load(shippedTable(), "");
    const char* switchButton = "/Canvas/HUD/SwitchWeaponBtn";
    // "wheel up" is one of the further keys of the switch button, not the one it shows. It is
    // taken away with nothing given in return, and "q" stays first.
    bindings.assign(actionNamed("Fire"), BindingColumn::Key, "wheel up");
    EXPECT_EQ(bindingOf(bindings, switchButton).keys, (std::vector<std::string>{"q", "wheel down"}));
    // The control already holds "wheel down" as a further key. It replaces the shown "q" and must
    // not be listed twice, so one key is left.
    bindings.assign(actionNamed("SwitchWeapon"), BindingColumn::Key, "wheel down");
    EXPECT_EQ(bindingOf(bindings, switchButton).keys, (std::vector<std::string>{"wheel down"}));
    // Pause stands for more than one control, and the new key must reach both buttons. Their
    // gamepad lists are another column and stay whole, "east" included.
    bindings.assign(actionNamed("Pause"), BindingColumn::Key, "p");
    EXPECT_EQ(bindingOf(bindings, "/Canvas/HUD/PauseBtn").keys, std::vector<std::string>{"p"});
    EXPECT_EQ(bindingOf(bindings, "/Canvas/PausePanel/ResumeBtn").keys, std::vector<std::string>{"p"})
        << "the key that pauses resumes too";
    EXPECT_EQ(bindingOf(bindings, "/Canvas/PausePanel/ResumeBtn").gamepad,
              (std::vector<std::string>{"start", "east"}));

    // The key Sprint shows, "left shift", goes to Grenade, which had "g".
    bindings.assign(actionNamed("Sprint"), BindingColumn::Key, "g");
    EXPECT_EQ(bindings.binding(actionNamed("Grenade"), BindingColumn::Key), "left shift") << "swapped";

    // An action without a key that takes one from another leaves that one without a key.
    KeyBindings keyless;
    // An empty list in the stored text is a choice of its own: it removes the table's key instead
    // of falling back to it.
    keyless.load(shippedTable(), R"({"controls":{"/Canvas/HUD/GrenadeBtn":{"keys":[]}}})");
    EXPECT_EQ(keyless.binding(actionNamed("Grenade"), BindingColumn::Key), "");
    // Grenade has no key to hand back, so PickUp is displaced and ends with an empty list instead
    // of a swap.
    EXPECT_EQ(keyless.assign(actionNamed("Grenade"), BindingColumn::Key, "e").displaced,
              actionNamed("PickUp"));
    EXPECT_TRUE(bindingOf(keyless, "/Canvas/HUD/PickUpBtn").keys.empty());
}

TEST(KeyBindings, OnlyTheChangesAreStoredAndReadBackAndResetStoresNothing) {
    KeyBindings bindings;
    bindings.load(shippedTable(), "");
    bindings.assign(actionNamed("Fire"), BindingColumn::Key, "f");
    // Forward shows the first of the stick's four keys, so only "w" becomes "up".
    bindings.assign(actionNamed("Forward"), BindingColumn::Key, "up");
    const std::string stored = bindings.stored();
    // A changed control is stored with its whole list of keys: the stick keeps "a", "s" and "d"
    // beside the new "up". Untouched controls, and the gamepad column, do not appear.
    EXPECT_EQ(
        stored,
        R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":["f"]},"/Canvas/HUD/Joystick":{"keys":["up","a","s","d"]}}})");
    KeyBindings again;
    again.load(shippedTable(), stored);
    EXPECT_EQ(again.problem(), "");
    EXPECT_EQ(again.binding(actionNamed("Fire"), BindingColumn::Key), "f");
    EXPECT_EQ(again.binding(actionNamed("Forward"), BindingColumn::Key), "up");
    // After a reset the bindings equal the table again, so the difference to store is empty.
    again.reset();
    EXPECT_EQ(again.stored(), "");

    KeyBindings broken;
    // The keys must be a list, and here they are a plain text. The problem is reported and Fire
    // keeps the key of the table.
    broken.load(shippedTable(), R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":"f"}}})");
    EXPECT_NE(broken.problem(), "");
    EXPECT_EQ(broken.binding(actionNamed("Fire"), BindingColumn::Key), "mouse 0");
}

// The gamepad's buttons are stored by their position and shown by their letter: "south" reads as
// "A" and "north" as "Y". A missing binding shows a dash, so the row is not left blank.
TEST(KeyBindings, BindingsReadAsPlayersKnowThem) {
    EXPECT_EQ(bindingDisplayName("mouse 0"), "Left mouse");
    EXPECT_EQ(bindingDisplayName("left shift"), "Left shift");
    EXPECT_EQ(bindingDisplayName("right trigger"), "Right trigger");
    EXPECT_EQ(bindingDisplayName("south"), "A");
    EXPECT_EQ(bindingDisplayName("north"), "Y");
    EXPECT_EQ(bindingDisplayName(""), "\u2014");
}

// A player and its camera's look controller, as the game scene carries them.
struct Player {
    // The order of the members matters: each is built from those above it, and the world, which
    // owns the objects the others refer to, is destroyed last.
    World world;
    SceneObject& body = world.createObject("FPS Player");
    SceneObject& view = world.createObject("MainCamera", &body);
    LookController& look = view.addComponent<LookController>();
    FirstPersonPlayer& player = body.addComponent<FirstPersonPlayer>();
};

// The look settings written in one run are what the next run's level starts with.
TEST(LookSettings, WrittenSettingsAreAppliedAfterARestartAndAFreshStoreChangesNothing) {
    Log::setEcho(false);
    // The process number keeps test runs that go on at the same time out of each other's store.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("look-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    struct Case {
        const char* what;
        bool write;
        float sensitivity, aimShare;
        bool inverted;
        float fieldOfView;
    };
    // Both rows use the same folder, so the fresh install has to come first, while nothing is
    // stored. The aim share is stored in percent: 110 becomes a factor of 1.1.
    const Case cases[] = {
        {"a fresh install", false, 3, 0.4f, false, 60},
        {"written, then read back", true, 6.5f, 1.1f, true, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installPreferences(openPreferences(folder));
        if (c.write) {
            writeKey(ProgressKeys::SensAim, 6.5f);
            writeKey(OptionKeys::aimSensitivity, 110);
            writeKey(OptionKeys::invertLook, 1);
            writeKey(OptionKeys::fieldOfView, 95);
        }
        installPreferences(nullptr);  // flushes the store and closes it
        installPreferences(openPreferences(folder));
        Player p;
        // Set as the scene would have it, before the settings are applied, so the first row shows
        // that an empty store leaves it alone.
        p.player.fieldOfView = 60;
        applyLookSettings(p.world);
        EXPECT_FLOAT_EQ(p.look.sensitivity, c.sensitivity);
        EXPECT_FLOAT_EQ(p.look.aimSensitivityFactor, c.aimShare);
        EXPECT_EQ(p.look.invertVertical, c.inverted);
        EXPECT_FLOAT_EQ(p.player.fieldOfView, c.fieldOfView);
        if (!c.write) {
            // Applying reads the defaults without writing them, so the store can still tell a
            // setting never touched from one that was chosen.
            for (std::string_view key : {ProgressKeys::SensAim.name, OptionKeys::aimSensitivity.name,
                                         OptionKeys::invertLook.name, OptionKeys::fieldOfView.name})
                EXPECT_FALSE(preferences().hasKey(key)) << key << " is not created by applying it";
        }
    }
    // The store is closed before its folder is deleted.
    installPreferences(nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zandor
