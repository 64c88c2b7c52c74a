/*
 * Moves the player through the menu's panels. Each button method gives switchPanels one list of
 * panels to show and one to hide, as pointers to members, and switchPanels plays the click and
 * applies them. No current panel is recorded, so the route exists only in these pairs of lists,
 * and each handler must hide what its step leaves behind. Beside this, onStart sets the coin
 * balance and onFrame keeps the displayed number in step with it.
 */
#include "game/classic/StartPanel.h"

#include "game/classic/ClassicUi.h"
#include "game/progression/ProgressKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

// Field names for the log, by member.
const char* panelName(Ref<SceneObject> StartPanel::*panel) {
    // Pointers to members cannot be used in a switch, hence the chain of comparisons. Anything
    // unmatched is reported as CharacterSelection, so a new panel needs its own line here to be
    // logged under its own name.
    if (panel == &StartPanel::Palyers) return "Palyers";
    if (panel == &StartPanel::armour) return "armour";
    if (panel == &StartPanel::armourSelection) return "armourSelection";
    if (panel == &StartPanel::weaponOrArmour) return "weaponOrArmour";
    if (panel == &StartPanel::levelSelection) return "levelSelection";
    if (panel == &StartPanel::gunsPanel) return "gunsPanel";
    if (panel == &StartPanel::WeaponSelection) return "WeaponSelection";
    if (panel == &StartPanel::startPanel) return "startPanel";
    return "CharacterSelection";
}

}  // namespace

void StartPanel::onStart() {
    // Overwrites the stored balance at each start, so coins left from an earlier visit do not
    // carry over.
    writeKey(ProgressKeys::highScoreCoin, kCoinsEachVisit);
    audi = object().getComponent<AudioSource>();
    // LevelSlectionManager's PlayButton clears first before loading its scene, and this line then
    // brings up the level grid. It hides nothing; the other panels stay as the scene has them.
    if (!first) setActive(levelSelection, true, object(), "levelSelection");
}

// Reading the key each frame lets a purchase made by another component appear here without any
// message between them.
void StartPanel::onFrame() { showNumber(displayMoney, readKey(ProgressKeys::highScoreCoin)); }

void StartPanel::switchPanels(std::initializer_list<Panel> shown, std::initializer_list<Panel> hidden) {
    playOnce(audi, selectSound);
    // Showing comes before hiding, so a panel named in both lists would end up hidden.
    for (Panel panel : shown) setActive(this->*panel, true, object(), panelName(panel));
    for (Panel panel : hidden) setActive(this->*panel, false, object(), panelName(panel));
}

void StartPanel::StartButton() {
    switchPanels({&StartPanel::Palyers, &StartPanel::CharacterSelection}, {&StartPanel::startPanel});
}

void StartPanel::CharacterNext() {
    // BackofWeaponSelection uses these two lists exchanged. A panel added to one method belongs in
    // the other too, or going back leaves it on screen.
    switchPanels({&StartPanel::gunsPanel, &StartPanel::WeaponSelection},
                 {&StartPanel::CharacterSelection, &StartPanel::Palyers});
}

void StartPanel::BackofWeaponSelection() {
    switchPanels({&StartPanel::CharacterSelection, &StartPanel::Palyers},
                 {&StartPanel::WeaponSelection, &StartPanel::gunsPanel});
}

void StartPanel::NextOfWeaponSelection() {
    switchPanels({&StartPanel::levelSelection}, {&StartPanel::gunsPanel, &StartPanel::WeaponSelection});
}

void StartPanel::BackofLevelSelection() {
    // Leads to the weapon panels however the level grid was reached, even from the armour step,
    // because no history is kept.
    switchPanels({&StartPanel::WeaponSelection, &StartPanel::gunsPanel}, {&StartPanel::levelSelection});
}

void StartPanel::WeaponORArmourBtn(int any) {
    // 1 opens the weapon panels and 2 the armour ones; with another value the panels stay as they
    // are.
    if (any == 1)
        switchPanels({&StartPanel::WeaponSelection, &StartPanel::gunsPanel}, {&StartPanel::weaponOrArmour});
    else if (any == 2)
        switchPanels({&StartPanel::armour, &StartPanel::armourSelection}, {&StartPanel::weaponOrArmour});
    else
        switchPanels({}, {});   // the click still sounds
}

void StartPanel::BackofArmourSelection() {
    // Returns to the choice between weapons and armour, undoing what value 2 did in
    // WeaponORArmourBtn.
    switchPanels({&StartPanel::weaponOrArmour}, {&StartPanel::armour, &StartPanel::armourSelection});
}

void StartPanel::NextofArmourSelection() {
    // Hides the same two panels as the way back does; only the panel shown differs.
    switchPanels({&StartPanel::levelSelection}, {&StartPanel::armour, &StartPanel::armourSelection});
}

void StartPanel::BackOfweaponOrArmour() {
    switchPanels({&StartPanel::startPanel}, {&StartPanel::weaponOrArmour});
}

void StartPanel::NextOfWeaponOrArmour() {
    // Goes straight to the levels, passing over both the weapon and the armour panels.
    switchPanels({&StartPanel::levelSelection}, {&StartPanel::weaponOrArmour});
}

void StartPanel::describe(TypeBuilder<StartPanel>& type) {
    // first is registered as a static field because one value serves all instances.
    type.named("StartPanel")
        .field("Palyers", &StartPanel::Palyers)
        .field("selectSound", &StartPanel::selectSound)
        .field("audi", &StartPanel::audi)
        .staticField("first", &StartPanel::first)
        .field("displayMoney", &StartPanel::displayMoney)
        .field("armour", &StartPanel::armour)
        .field("armourSelection", &StartPanel::armourSelection)
        .field("weaponOrArmour", &StartPanel::weaponOrArmour)
        .field("levelSelection", &StartPanel::levelSelection)
        .field("gunsPanel", &StartPanel::gunsPanel)
        .field("WeaponSelection", &StartPanel::WeaponSelection)
        .field("startPanel", &StartPanel::startPanel)
        .field("CharacterSelection", &StartPanel::CharacterSelection)
        .method("StartButton", &StartPanel::StartButton)
        .method("CharacterNext", &StartPanel::CharacterNext)
        .method("NextOfWeaponSelection", &StartPanel::NextOfWeaponSelection)
        .method("BackofWeaponSelection", &StartPanel::BackofWeaponSelection)
        .method("BackofLevelSelection", &StartPanel::BackofLevelSelection)
        .method("WeaponORArmourBtn", &StartPanel::WeaponORArmourBtn)
        .method("BackofArmourSelection", &StartPanel::BackofArmourSelection)
        .method("BackOfweaponOrArmour", &StartPanel::BackOfweaponOrArmour)
        .method("NextofArmourSelection", &StartPanel::NextofArmourSelection)
        .method("NextOfWeaponOrArmour", &StartPanel::NextOfWeaponOrArmour);
}

}  // namespace zandor
