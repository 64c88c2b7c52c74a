/*
 * Writes weapon ownership and ammunition into the inventory and copies the inventory's state back
 * to the HUD. Purchases and a level's weapon both arrive through calls delayed by name, and both
 * use weaponAt, which logs and skips an index with no weapon. onFrame compares the inventory with
 * the values last shown and touches the texts and the icon only when they differ.
 */
#include "game/player/GunDataManager.h"

#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

// The store's single purchases, in the order they are handed out, with their weapon indices.
struct Purchase {
    // A reference, so the key object must outlive the table.
    const PrefKey<int>& key;
    int index;
};
const Purchase kPurchases[] = {
    {ProgressKeys::MP5, 4},     {ProgressKeys::Shotgun, 3},     {ProgressKeys::M4Rifle, 6},
    {ProgressKeys::AK47, 5},    {ProgressKeys::SniperRifle, 7},
};
constexpr int kAllGunsFirst = 1;   // the bundle grants 1 to 7; 0 is the starting weapon
constexpr int kAllGunsLast = 7;

}  // namespace

void GunDataManager::onStart() {
    Weapons = world().find<WeaponInventory>();
    if (SceneObject* video = VideoBtn.get()) video->setActive(false);
    // One slot per name, so m_icons is indexed by weapon exactly as GunIcons is.
    m_icons.assign(GunIcons.size(), nullptr);
    for (std::size_t i = 0; i < GunIcons.size(); ++i) findSprite(GunIcons[i], *this, "GunIcons", m_icons[i]);
    callLater("updateWeaponPurchases", 3);
}

WeaponInventory* GunDataManager::inventory() {
    // Searches again for as long as nothing was found, so an inventory that appears after onStart
    // is still picked up.
    if (!Weapons) Weapons = world().find<WeaponInventory>();
    return Weapons.get();
}

Weapon* GunDataManager::weaponAt(int index, const char* purpose) {
    WeaponInventory* inv = inventory();
    Weapon* weapon = inv ? inv->weaponAt(index) : nullptr;
    if (!weapon) {
        std::string holds = inv ? std::to_string(inv->weaponCount()) + " weapons" : "no weapon inventory in the scene";
        Log::write(object().path() + ": " + purpose + ": no weapon at index " + std::to_string(index) + " (" + holds +
                   "); skipped");
    }
    return weapon;
}

void GunDataManager::grant(int index) {
    Weapon* weapon = weaponAt(index, "updateWeaponPurchases");
    if (!weapon) return;
    weapon->haveWeapon = true;
    // The clip starts empty and the full supply goes to ammo. Granting the same weapon twice in a
    // row leaves the same values, so a single purchase and the bundle can overlap.
    weapon->bulletsLeft = 0;
    weapon->ammo = weapon->maxAmmo;
}

void GunDataManager::updateWeaponPurchases() {
    WeaponInventory* inv = inventory();
    for (const Purchase& p : kPurchases)
        if (readKey(p.key) == 1) grant(p.index);
    Weapon* grenade = inv ? inv->grenade() : nullptr;
    if (readKey(ProgressKeys::Grenades) == 1) {
        if (grenade) {
            grenade->haveWeapon = true;
            grenade->ammo = grenade->maxAmmo;
        } else {
            Log::write(object().path() + ": the weapon inventory has no grenade weapon; the grenades bought are not handed out");
        }
    }
    // Runs after the single purchases and repeats any index already granted, with the same result.
    if (readKey(ProgressKeys::UnlockAllGuns) == 1)
        for (int i = kAllGunsFirst; i <= kAllGunsLast; ++i) grant(i);
    // Tests the weapon's own flag, not the purchase, so grenades owned for another reason show the
    // button too. With no grenade weapon the button is hidden.
    if (SceneObject* button = GrenadeBtnObj.get()) button->setActive(grenade && grenade->haveWeapon);
    // Comes after all the grants, so that the recount sees the new flags.
    if (inv) inv->recount();
    // Lets a direct call made before the three seconds are up stand in for the scheduled one.
    cancelTimedCall("updateWeaponPurchases");
}

void GunDataManager::setWeapon(int wID, int b) {
    // The delayed call is given only a name, so the two arguments travel in these fields. A second
    // setWeapon within the second replaces them.
    weaponID = wID;
    bullets = b;
    Log::write(std::to_string(wID) + "   " + std::to_string(b));
    // Called only to fill Weapons; the result is not needed here.
    inventory();
    callLater("setWwaponobj", 1);
}

void GunDataManager::setWwaponobj() {
    cancelTimedCall("setWwaponobj");
    Weapon* weapon = weaponAt(weaponID, "setWwaponobj");
    if (!weapon) return;
    weapon->haveWeapon = true;
    stopAllRoutines();
    // Weapons can be used directly because weaponAt returned a weapon, which it does only after
    // finding the inventory.
    startRoutine(Weapons->selectWeapon(weaponID, false, false));
    // The whole budget goes into ammo: with bullets = 10 the weapon is left with 0 in the clip and
    // 10 in reserve.
    weapon->bulletsLeft = 0;
    weapon->ammo = bullets;
}

void GunDataManager::onFrame() {
    // Reads the stored reference instead of calling inventory(), so a scene without one is not
    // searched every frame.
    WeaponInventory* inv = Weapons.get();
    if (!inv) return;
    if (Weapon* inHand = inv->current()) {
        // A clip of 30 with 90 in reserve is shown as "30/90".
        if (inHand->bulletsLeft != clipBullet || inHand->ammo != totalBullets) {
            clipBullet = inHand->bulletsLeft;
            totalBullets = inHand->ammo;
            if (Text* text = GunBullets.get()) text->text = std::to_string(clipBullet) + "/" + std::to_string(totalBullets);
        }
    }
    if (inv->currentWeapon != CurrentGunIndex) {
        // Stored before the icon is looked up, so an index without an icon is logged once per
        // change and not every frame.
        CurrentGunIndex = inv->currentWeapon;
        showIcon(CurrentGunIndex);
    }
    Weapon* grenade = inv->grenade();
    // m_shownGrenades starts at -1, so a first count of 0 is written as well.
    if (grenade && grenade->haveWeapon && grenade->ammo != m_shownGrenades) {
        m_shownGrenades = grenade->ammo;
        if (Text* text = grenadesTxt.get()) text->text = std::to_string(m_shownGrenades);
    }
}

void GunDataManager::showIcon(int index) {
    Image* image = GunImage.get();
    if (!image) return;
    // The negative test has to come first: cast to size_t, -1 would become a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_icons.size()) {
        Log::write(object().path() + ": GunIcons has no icon for weapon index " + std::to_string(index) + " (" +
                   std::to_string(m_icons.size()) + " icons); the icon stays as it was");
        return;
    }
    image->setOverrideSprite(m_icons[static_cast<std::size_t>(index)]);
}

void GunDataManager::describe(TypeBuilder<GunDataManager>& type) {
    type.named("GunDataManager")
        .field("GunImage", &GunDataManager::GunImage)
        .field("GunBullets", &GunDataManager::GunBullets)
        .field("grenadesTxt", &GunDataManager::grenadesTxt)
        .field("GrenadeBtnObj", &GunDataManager::GrenadeBtnObj)
        .field("CurrentGunIndex", &GunDataManager::CurrentGunIndex)
        .field("GunIcons", &GunDataManager::GunIcons)
        .field("Weapons", &GunDataManager::Weapons)
        .field("totalBullets", &GunDataManager::totalBullets)
        .field("clipBullet", &GunDataManager::clipBullet)
        .field("VideoBtn", &GunDataManager::VideoBtn)
        .field("weaponID", &GunDataManager::weaponID)
        .field("bullets", &GunDataManager::bullets)
        .method("setWeapon", &GunDataManager::setWeapon)
        .method("setWwaponobj", &GunDataManager::setWwaponobj)
        .method("updateWeaponPurchases", &GunDataManager::updateWeaponPurchases);
}

}  // namespace zandor
