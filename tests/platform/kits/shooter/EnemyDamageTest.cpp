/*
 * Checks that an enemy leaves its gun behind when it dies. The soldier's dead flag is read through
 * a hook; once it is set, EnemyDamage makes the gun from a template file, places it beside the
 * body and tells it how long to stay. The fixture writes that template to a temporary folder and
 * removes it afterwards, so each case starts from fresh files and a fresh world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/data/SceneFiles.h"
#include "platform/kits/shooter/EnemyDamage.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "tests/platform/kits/shooter/ShooterScene.h"

namespace zandor {
namespace {

using testing::ShooterScene;

class Soldier : public Component, public EnemyDeathHook {
public:
    // Set by the test; EnemyDamage learns of the death through enemyIsDead alone.
    bool dead = false;
    bool enemyIsDead() const override { return dead; }
    static void describe(TypeBuilder<Soldier>& type) { type.named("Soldier"); }
};

// The gun a soldier drops: it remembers the stay time it was given.
class DroppedGun : public Component, public PickupHook {
public:
    // -1 means startStayTime was never called, which the cases tell apart from any time really
    // given.
    float stayTime = -1;
    const std::string& pickupName() const override { return name; }
    const std::string& pickupReticle() const override { return name; }
    void pickUp() override {}
    void startStayTime(float seconds) override { stayTime = seconds; }
    static void describe(TypeBuilder<DroppedGun>& type) { type.named("DroppedGun"); }

private:
    std::string name = "Rifle";
};

// A content folder holding one template, the gun.
std::filesystem::path gunContent() {
    // The process id keeps test processes that run side by side out of each other's folder.
    auto root = std::filesystem::temp_directory_path() / ("zandor-enemy-damage-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(root / "templates" / "Rifle.json") << R"({"name": "Rifle", "components": [{"type": "DroppedGun"}]})";
    return root;
}

// A soldier standing in a level, facing +z, with the enemy damage component beside it.
struct Patrol {
    // Each member is built from those above it, so their order must stay. The template file is
    // written while content is being initialised, before the constructor body runs.
    ShooterScene scene;
    SceneFiles content{gunContent()};
    SceneObject& level = scene.world.createObject("Level");
    SceneObject& soldierObject = scene.world.createObject("Soldier", &level);
    Soldier& soldier = soldierObject.addComponent<Soldier>();
    EnemyDamage& damage = soldierObject.addComponent<EnemyDamage>();

    Patrol() {
        // The template names its component by the text "DroppedGun", so the type must be
        // registered before a gun is made from it.
        TypeRegistry::global().registerComponent<DroppedGun>();
        scene.world.setService<SceneFiles>(&content);
        soldierObject.transform().setPosition({4, 0, 2});
        damage.gunTemplate = "Rifle";
        damage.gunOffset = {0, 1, 0.5f};
    }
    ~Patrol() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(content.contentRoot(), ignored);
    }
    int guns() const { return static_cast<int>(scene.world.findAll<DroppedGun>().size()); }
};

TEST(EnemyDamage, ADeadEnemyDropsItsGunOnceUnderTheLevelWithItsStayTime) {
    struct Case {
        const char* name;
        const char* gun;
        float stayTime;
        int guns;
        float stayTimeGiven;   // -1: not asked
    };
    // A stay time of 0 means the gun stays for good: it is dropped, but no stay time is started.
    // An empty template name drops nothing.
    const Case cases[] = {
        {"a gun that goes after 20 s", "Rifle", 20, 1, 20},
        {"a gun that stays", "Rifle", 0, 1, -1},
        {"no gun", "", 20, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Patrol p;
        p.damage.gunTemplate = c.gun;
        p.damage.gunStayTime = c.stayTime;
        p.scene.frames(3);
        EXPECT_EQ(p.guns(), 0) << "alive, it keeps its gun";

        p.soldier.dead = true;
        p.scene.frames(1);
        // The soldier stays dead for many frames before the body goes, so a drop repeated each
        // frame would give more than one gun. The following second outlasts the body, and a gun
        // placed under it would have vanished too.
        p.scene.world.destroy(p.soldierObject, 0.5f);   // as a body goes soon after
        p.scene.seconds(1);
        ASSERT_EQ(p.guns(), c.guns) << "once per death";
        // Without a gun there is no first element to look at below.
        if (c.guns == 0) continue;
        DroppedGun& gun = *p.scene.world.findAll<DroppedGun>()[0];
        EXPECT_EQ(gun.object().parent(), &p.level) << "under the level, not the body";
        // The soldier's position plus the offset: (4, 0, 2) + (0, 1, 0.5) = (4, 1, 2.5).
        EXPECT_LT(distance(gun.transform().position(), {4, 1, 2.5f}), 1e-4f) << "where it fell from";
        EXPECT_FLOAT_EQ(gun.stayTime, c.stayTimeGiven);
    }
}

}  // namespace
}  // namespace zandor
