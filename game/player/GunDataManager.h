#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Texture.h"

namespace zandor {

class Image;
class Text;
class Weapon;
class WeaponInventory;

// The weapon loadout of a level: three seconds after the scene starts it hands the player every
// weapon bought in the store; on a sniper level it gives the rifle with the level's bullet budget
// and selects it a second later; and every frame it mirrors the weapon in hand into the HUD (ammo
// text, weapon icon, grenade count and button). It only writes the inventory's counters and
// flags and starts its select-weapon routine; the weapons' own logic is the kit's.
class GunDataManager final : public Component {
public:
    Ref<Image> GunImage;
    Ref<Text> GunBullets;
    Ref<Text> grenadesTxt;
    Ref<SceneObject> GrenadeBtnObj;
    int CurrentGunIndex = 0;
    std::vector<std::string> GunIcons;   // sprite per weapon index, "folder/name"
    Ref<WeaponInventory> Weapons;
    int totalBullets = 0;
    int clipBullet = 0;
    Ref<SceneObject> VideoBtn;
    int weaponID = 0;
    int bullets = 0;

    void setWeapon(int wID, int b);
    void setWwaponobj();   // spelled as its timed call names it
    void updateWeaponPurchases();

    static void describe(TypeBuilder<GunDataManager>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    WeaponInventory* inventory();
    Weapon* weaponAt(int index, const char* purpose);
    void grant(int index);
    void showIcon(int index);

    std::vector<std::shared_ptr<const Sprite>> m_icons;   // GunIcons, loaded on start
    int m_shownGrenades = -1;
};

}  // namespace zandor
