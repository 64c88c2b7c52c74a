#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/player/GunDataManager.h"
#include "game/store/StoreUIManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;

void seconds(World& world, double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world.step(kFrame);
}

// A store with `controls` purchase controls (named after their slots) on a fresh preferences store.
struct Store {
    World world;
    StoreUIManager* store = nullptr;
    std::vector<SceneObject*> controls;

    explicit Store(int count = 7) {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        for (int i = 0; i < count; ++i) controls.push_back(&world.createObject("Control" + std::to_string(i)));
        auto& s = world.createObject("Store").addComponent<StoreUIManager>();
        for (SceneObject* control : controls) s.gun.emplace_back(&control->transform());
        store = &s;
    }
};

// The store and the game scene's loadout must agree on the keys: every item bought is handed
// out as the weapon the player paid for, and its purchase control is the item's own.
TEST(StoreUIManager, EveryItemBoughtIsHandedOutByTheLoadoutAndHidesItsOwnControl) {
    struct Case {
        const char* id;
        int slot;
        std::vector<int> weapons;
        bool grenades;
    };
    const Case cases[] = {
        {"mp5", 0, {4}, false},         {"ak47", 1, {5}, false},
        {"shotgun", 2, {3}, false},     {"m4rifle", 3, {6}, false},
        {"sniperrifle", 4, {7}, false}, {"grenades", 5, {}, true},
        {"unlock_guns", 6, {1, 2, 3, 4, 5, 6, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Store s;
        preferences().setInt("TotalCash", 1000);
        seconds(s.world, kFrame);
        s.store->buyFromLocal(400, c.id);
        EXPECT_EQ(preferences().getInt("TotalCash"), 600);
        for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(s.controls[slot]->active(), slot != c.slot) << "control " << slot;

        // The next level, with the same preferences.
        World level;
        SceneObject& weapons = level.createObject("Weapons");
        auto& inventory = weapons.addComponent<WeaponInventory>();
        level.createObject("GunDataManager").addComponent<GunDataManager>();
        seconds(level, 3.1);
        for (int i = 1; i < 8; ++i) {
            bool owned = std::find(c.weapons.begin(), c.weapons.end(), i) != c.weapons.end();
            EXPECT_EQ(inventory.weaponAt(i)->haveWeapon, owned) << "weapon " << i;
        }
        EXPECT_EQ(inventory.grenade()->haveWeapon, c.grenades);
    }
}

// A list of controls that does not cover the seven items cannot say which control is whose:
// the store sells as usual and hides nothing, with a line.
TEST(StoreUIManager, AShortControlListSkipsTheHidingWithALogLine) {
    Store s(3);
    preferences().setInt("TotalCash", 500);
    preferences().setInt("MP5", 1);
    seconds(s.world, kFrame);
    EXPECT_TRUE(Log::contains("gun holds 3 of the 7 purchase controls; owned items are not hidden"));
    s.store->buyFromLocal(300, "ak47");
    EXPECT_EQ(preferences().getInt("AK47"), 1);
    EXPECT_EQ(preferences().getInt("TotalCash"), 200);
    for (SceneObject* control : s.controls) EXPECT_TRUE(control->active());
}

}  // namespace
}  // namespace zandor
