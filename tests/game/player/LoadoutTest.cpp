/*
 * Checks how GunDataManager hands out weapons and keeps the HUD in step with the inventory.
 * Purchases are written to the preferences after the Loadout fixture is built, then the world is
 * stepped past the delays: about one second for a weapon given by setWeapon, about three for
 * bought ones. The tests read the result from the Weapon objects, the texts, the grenade button
 * and the log. The two delays overlap on the sniper rifle, where the later one decides the
 * ammunition.
 */
#include <gtest/gtest.h>

#include "game/player/GunDataManager.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;

// The standard inventory and the loadout with its HUD, on a fresh preferences store.
struct Loadout {
    World world;
    WeaponInventory* inventory = nullptr;
    GunDataManager* guns = nullptr;
    SceneObject* grenadeButton = nullptr;
    Text* ammo = nullptr;
    Text* grenadeCount = nullptr;
    Image* icon = nullptr;

    // Installs an empty preferences store, so a test has to write its purchases after constructing
    // the fixture. The constructor runs no step, which leaves the delays still to start counting.
    explicit Loadout(bool standardWeapons = true, int ownWeapons = 0) {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        SceneObject& weapons = world.createObject("Weapons");
        weapons.setActive(false);   // set up before its creation step
        auto& inv = weapons.addComponent<WeaponInventory>();
        // With standardWeapons false the inventory holds just the ownWeapons guns added below,
        // without a grenade weapon.
        inv.buildStandardWeapons = standardWeapons;
        for (int i = 0; i < ownWeapons; ++i) {
            SceneObject& w = world.createObject("Gun " + std::to_string(i), &weapons);
            w.addComponent<Weapon>().apply(standardWeapon(i));
            inv.weaponOrder.emplace_back(&w);
        }
        inventory = &inv;
        // Activation comes after the weapon list is filled and the flag is set, so the inventory
        // starts with its final setup.
        weapons.setActive(true);
        grenadeButton = &world.createObject("GrenadeBtn");
        ammo = &world.createObject("Ammo").addComponent<Text>();
        grenadeCount = &world.createObject("Grenades").addComponent<Text>();
        icon = &world.createObject("Icon").addComponent<Image>();
        auto& g = world.createObject("GunDataManager").addComponent<GunDataManager>();
        g.GrenadeBtnObj = grenadeButton;
        g.GunBullets = ammo;
        g.grenadesTxt = grenadeCount;
        g.GunImage = icon;
        guns = &g;
    }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest frame count, since the division can land just under a
        // whole number: 2.9 s gives 174 frames, and one kFrame gives exactly one.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world.step(kFrame);
    }
    // Dereferences the result directly, so i must be an index the inventory holds.
    Weapon& at(int i) { return *inventory->weaponAt(i); }
};

TEST(GunDataManager, ThreeSecondsInTheBoughtWeaponsAreHandedOverFullAndUnloaded) {
    struct Case {
        const char* bought;
        std::vector<int> granted;
        bool grenades;
    };
    const Case cases[] = {
        {"", {}, false},
        {"MP5", {4}, false},
        {"SniperRifle", {7}, false},
        {"Grenades", {}, true},
        {"UnlockAllGuns", {1, 2, 3, 4, 5, 6, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bought);
        Loadout l;
        if (*c.bought) preferences().setInt(c.bought, 1);
        // Starting from the opposite state makes the later check prove that the button was really
        // set, both when it has to appear and when it has to go.
        l.grenadeButton->setActive(!c.grenades);   // the state the scene left it in, the wrong way round
        int pistolClip = l.at(0).bulletsLeft;
        l.seconds(2.9);
        for (int i = 1; i < kStandardWeaponCount; ++i) EXPECT_FALSE(l.at(i).haveWeapon) << "not before 3 s";
        // 174 and 12 frames make 3.1 s, just past the moment of handing over.
        l.seconds(0.2);
        for (int i = 1; i < kStandardWeaponCount; ++i) {
            bool granted = std::find(c.granted.begin(), c.granted.end(), i) != c.granted.end();
            EXPECT_EQ(l.at(i).haveWeapon, granted) << "weapon " << i;
            if (granted) {
                EXPECT_EQ(l.at(i).ammo, l.at(i).maxAmmo);
                // The rounds come as spare ammunition only; the clip is empty until the player
                // reloads.
                EXPECT_EQ(l.at(i).bulletsLeft, 0);
            }
        }
        EXPECT_TRUE(l.at(0).haveWeapon);
        EXPECT_EQ(l.at(0).bulletsLeft, pistolClip) << "the starting weapon is never touched";
        EXPECT_EQ(l.grenadeButton->active(), c.grenades);
        Weapon& grenade = *l.inventory->grenade();
        EXPECT_EQ(grenade.haveWeapon, c.grenades);
        if (c.grenades) {
            EXPECT_EQ(l.grenadeCount->text, std::to_string(grenade.maxAmmo));
            grenade.ammo -= 1;   // a throw
            // A single frame is enough for the counter to follow the grenade's ammunition.
            l.seconds(kFrame);
            EXPECT_EQ(l.grenadeCount->text, std::to_string(grenade.maxAmmo - 1));
        }
        EXPECT_EQ(l.inventory->currentWeapon, 0) << "granting selects nothing";
    }
}

TEST(GunDataManager, ASniperLevelsBudgetIsOverwrittenAtThreeSecondsWhenTheRifleWasAlsoBought) {
    for (bool bought : {false, true}) {
        SCOPED_TRACE(bought ? "rifle bought" : "rifle not bought");
        Loadout l;
        if (bought) preferences().setInt("SniperRifle", 1);
        // Asks for weapon 7 with 5 spare rounds. It arrives between 0.9 and 1.1 s, well ahead of
        // the purchases.
        l.guns->setWeapon(7, 5);
        EXPECT_TRUE(Log::contains("7   5"));
        l.seconds(0.9);
        EXPECT_FALSE(l.at(7).haveWeapon);
        l.seconds(0.2);
        EXPECT_TRUE(l.at(7).haveWeapon);
        EXPECT_EQ(l.at(7).ammo, 5);
        EXPECT_EQ(l.at(7).bulletsLeft, 0);
        l.seconds(0.5);
        EXPECT_EQ(l.inventory->currentWeapon, 7) << "selected after the switch";
        // The text shows the clip first and the spare rounds second.
        EXPECT_EQ(l.ammo->text, "0/5");
        l.seconds(1.6);
        // 3.2 s have now passed. The purchases were applied in between and, if the rifle is among
        // them, fill its spare ammunition to the maximum, replacing the 5.
        EXPECT_EQ(l.at(7).ammo, bought ? l.at(7).maxAmmo : 5);
        EXPECT_EQ(l.at(7).bulletsLeft, 0);
    }
}

TEST(GunDataManager, TheAmmoTextChangesOnlyWithTheCountsAndTheIconOnlyWithTheWeapon) {
    Loadout l;
    l.guns->GunIcons = {"icons/pistol"};   // shorter than the weapon list
    l.at(0).bulletsLeft = 0;
    l.at(0).ammo = 0;
    l.ammo->text = "as the scene set it";
    l.seconds(0.1);
    // The text is written on a change from the remembered counts, and these begin at 0 and 0, so
    // an empty weapon leaves the scene's text in place.
    EXPECT_EQ(l.ammo->text, "as the scene set it") << "0 and 0 match the first values";
    l.at(0).bulletsLeft = 12;
    l.at(0).ammo = 36;   // a reload changes both in one frame
    l.seconds(kFrame);
    EXPECT_EQ(l.ammo->text, "12/36");

    l.at(5).haveWeapon = true;
    // selectWeapon is a routine that runs over several frames, so it has to be started on the
    // inventory and given time before the index is read.
    l.inventory->startRoutine(l.inventory->selectWeapon(5, false, false));
    l.seconds(0.5);
    // The index follows the weapon even though the list holds one icon and index 5 has none.
    EXPECT_EQ(l.guns->CurrentGunIndex, 5);
    EXPECT_TRUE(Log::contains("GunIcons has no icon for weapon index 5 (1 icons); the icon stays as it was"));
}

TEST(GunDataManager, IndicesTheInventoryDoesNotHoldAreSkippedAndNoGrenadeWeaponMeansNoGrenades) {
    Loadout l(false, 3);
    l.seconds(0.1);
    // Written after 0.1 s have already run and still honoured, so the purchases are not read at
    // the first frame.
    preferences().setInt("UnlockAllGuns", 1);
    preferences().setInt("MP5", 1);
    preferences().setInt("Grenades", 1);
    l.grenadeCount->text = "scene";
    l.seconds(3);
    EXPECT_TRUE(l.at(1).haveWeapon);
    EXPECT_TRUE(l.at(2).haveWeapon);
    // The skipped index does not stop the rest: weapons 1 and 2 are granted in the same pass, and
    // the grenades are still dealt with.
    EXPECT_TRUE(Log::contains("updateWeaponPurchases: no weapon at index 4 (3 weapons); skipped"));
    EXPECT_TRUE(Log::contains("the weapon inventory has no grenade weapon"));
    EXPECT_FALSE(l.grenadeButton->active());
    EXPECT_EQ(l.grenadeCount->text, "scene");

    l.guns->setWeapon(7, 5);
    l.seconds(1.1);
    EXPECT_TRUE(Log::contains("setWwaponobj: no weapon at index 7 (3 weapons); skipped"));
    // A weapon that could not be given is not selected either; the starting weapon stays in hand.
    EXPECT_EQ(l.inventory->currentWeapon, 0);
}

}  // namespace
}  // namespace zandor
