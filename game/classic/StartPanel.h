#pragma once

#include <initializer_list>
#include <string>

#include "platform/core/Component.h"

namespace zandor {

class AudioSource;
class Text;

// The classic menu's wizard: start screen, character choice, weapons or armour, weapon or armour
// selection, level grid. Every button clicks, then switches panels. Each visit refills the coin
// balance to 5000, whatever was spent before; the grid opens at once when the player comes back
// from a game of this run.
class StartPanel final : public Component {
public:
    Ref<SceneObject> Palyers;   // the spelling is bound in the scene, as are all the names here
    std::string selectSound;    // clip name
    Ref<AudioSource> audi;      // the component's own, fetched on start
    static inline bool first = true;   // until the grid's play button was used in this run
    Ref<Text> displayMoney;
    Ref<SceneObject> armour;
    Ref<SceneObject> armourSelection;
    Ref<SceneObject> weaponOrArmour;
    Ref<SceneObject> levelSelection;
    Ref<SceneObject> gunsPanel;
    Ref<SceneObject> WeaponSelection;
    Ref<SceneObject> startPanel;
    Ref<SceneObject> CharacterSelection;

    static constexpr int kCoinsEachVisit = 5000;

    void StartButton();
    void CharacterNext();
    void NextOfWeaponSelection();
    void BackofWeaponSelection();
    void BackofLevelSelection();
    void WeaponORArmourBtn(int any);
    void BackofArmourSelection();
    void BackOfweaponOrArmour();
    void NextofArmourSelection();
    void NextOfWeaponOrArmour();

    static void describe(TypeBuilder<StartPanel>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    using Panel = Ref<SceneObject> StartPanel::*;
    void switchPanels(std::initializer_list<Panel> shown, std::initializer_list<Panel> hidden);
};

}  // namespace zandor
