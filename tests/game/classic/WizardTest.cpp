/*
 * Runs the wizard's button handlers one by one against a table of the panels each should show and
 * hide. For each row a fresh world is built twice, with the panels wired into the wizard through
 * pointers to members, and one handler is called between two readings of the mixer's event list.
 * The final state of every panel is then worked out from the starting state and the row, so a
 * panel missing from the row is checked for having stayed as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/classic/StartPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

using Panel = Ref<SceneObject> StartPanel::*;

struct NamedPanel {
    const char* name;
    Panel field;
};

// The names are what ties a panel to the operation table: a name there that is spelled differently
// from these, odd spellings included, matches no panel and goes unchecked. A new panel needs an
// entry here to be created, wired and checked.
const NamedPanel kPanels[] = {
    {"Palyers", &StartPanel::Palyers},
    {"armour", &StartPanel::armour},
    {"armourSelection", &StartPanel::armourSelection},
    {"weaponOrArmour", &StartPanel::weaponOrArmour},
    {"levelSelection", &StartPanel::levelSelection},
    {"gunsPanel", &StartPanel::gunsPanel},
    {"WeaponSelection", &StartPanel::WeaponSelection},
    {"startPanel", &StartPanel::startPanel},
    {"CharacterSelection", &StartPanel::CharacterSelection},
};

// One row of the table: a call and the panels it should switch, by their names in kPanels. Two
// empty lists mean that the call still clicks but moves no panel, as for WeaponORArmourBtn(3).
struct Operation {
    const char* name;
    void (*run)(StartPanel&);
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
};

// Every wizard button clicks first, then shows and hides its panels; nothing else changes.
TEST(StartPanel, EveryWizardOperationClicksThenSwitchesItsPanels) {
    Log::setEcho(false);
    installPreferences(nullptr);
    auto click = std::make_shared<AudioClip>();
    // The same name is set as the wizard's selectSound and expected in the mixer's event, so the
    // three must change together.
    click->name = "sounds/t_click";
    click->samples.assign(441, 0);
    ClipLibrary::global().addClip(click);

    const Operation operations[] = {
        {"StartButton", [](StartPanel& p) { p.StartButton(); }, {"Palyers", "CharacterSelection"}, {"startPanel"}},
        {"CharacterNext", [](StartPanel& p) { p.CharacterNext(); }, {"gunsPanel", "WeaponSelection"},
         {"CharacterSelection", "Palyers"}},
        {"BackofWeaponSelection", [](StartPanel& p) { p.BackofWeaponSelection(); }, {"CharacterSelection", "Palyers"},
         {"WeaponSelection", "gunsPanel"}},
        {"NextOfWeaponSelection", [](StartPanel& p) { p.NextOfWeaponSelection(); }, {"levelSelection"},
         {"gunsPanel", "WeaponSelection"}},
        {"BackofLevelSelection", [](StartPanel& p) { p.BackofLevelSelection(); }, {"WeaponSelection", "gunsPanel"},
         {"levelSelection"}},
        {"WeaponORArmourBtn(1)", [](StartPanel& p) { p.WeaponORArmourBtn(1); }, {"WeaponSelection", "gunsPanel"},
         {"weaponOrArmour"}},
        {"WeaponORArmourBtn(2)", [](StartPanel& p) { p.WeaponORArmourBtn(2); }, {"armour", "armourSelection"},
         {"weaponOrArmour"}},
        {"WeaponORArmourBtn(3)", [](StartPanel& p) { p.WeaponORArmourBtn(3); }, {}, {}},
        {"WeaponORArmourBtn(0)", [](StartPanel& p) { p.WeaponORArmourBtn(0); }, {}, {}},
        {"BackofArmourSelection", [](StartPanel& p) { p.BackofArmourSelection(); }, {"weaponOrArmour"},
         {"armour", "armourSelection"}},
        {"NextofArmourSelection", [](StartPanel& p) { p.NextofArmourSelection(); }, {"levelSelection"},
         {"armour", "armourSelection"}},
        {"BackOfweaponOrArmour", [](StartPanel& p) { p.BackOfweaponOrArmour(); }, {"startPanel"}, {"weaponOrArmour"}},
        {"NextOfWeaponOrArmour", [](StartPanel& p) { p.NextOfWeaponOrArmour(); }, {"levelSelection"},
         {"weaponOrArmour"}},
    };

    // Each operation from two starting states, every panel on and every panel off, so that
    // both what it switches and what it leaves alone show.
    for (const Operation& op : operations) {
        // Showing a panel is visible only from the off state and hiding one only from the on
        // state, so each row needs both runs.
        for (bool startOn : {true, false}) {
            SCOPED_TRACE(std::string(op.name) + (startOn ? ", all panels on" : ", all panels off"));
            RecordingMixer mixer;   // outlives the world, whose sources stop their sounds on the way out
            World world;
            world.setService<Mixer>(&mixer);
            StartPanel* wizard = nullptr;
            world.build([&] {
                SceneObject& root = world.createObject("Classic");
                root.addComponent<AudioSource>();
                wizard = &root.addComponent<StartPanel>();
                wizard->selectSound = "sounds/t_click";
                for (const NamedPanel& panel : kPanels) {
                    SceneObject& o = world.createObject(panel.name, &root);
                    o.setActive(startOn);
                    // The member pointer picks the wizard's field that belongs to this name, which
                    // saves nine separate assignments.
                    wizard->*panel.field = &o;
                }
                return std::vector<SceneObject*>{&root};
            });
            // The first frame runs before the events are counted, so a sound made during start-up
            // is not taken for the click.
            world.step(1.0 / 60);
            const std::size_t before = mixer.events().size();
            {
                World::Guard guard(world);
                op.run(*wizard);
            }
            // Stops the test when the count is off, which also guarantees that back() below has an
            // event to return.
            ASSERT_EQ(mixer.events().size(), before + 1);
            EXPECT_EQ(mixer.events().back().clip, "sounds/t_click");
            for (const NamedPanel& panel : kPanels) {
                // Starts from the unchanged state, then applies the shown list and last the hidden
                // one. For StartButton with all panels off, Palyers and CharacterSelection become
                // true and the rest stay false; with all on, only startPanel becomes false.
                bool expected = startOn;
                for (const std::string& s : op.shown) expected = expected || s == panel.name;
                for (const std::string& h : op.hidden) expected = expected && h != panel.name;
                EXPECT_EQ((wizard->*panel.field)->active(), expected) << panel.name;
            }
        }
    }
}

}  // namespace
}  // namespace zandor
