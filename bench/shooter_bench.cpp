// One frame of the first-person player in steady play: the whole inventory owned, the MP5 firing
// thirteen rounds a second into a wall 20 m ahead, the look pad dragged, the HUD mirrored, and a
// pool holding thirty weapons' worth of effects. Budget: under 50 µs a frame on one core, and no
// heap allocation in a frame (counted by replacing the global allocator).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "game/player/DragHandeler.h"
#include "game/player/GunDataManager.h"
#include "game/player/InputControl.h"
#include "bench/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/kits/touch/TouchPad.h"
#include "platform/kits/touch/VirtualJoystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"


namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMp5 = 4;

struct Range {
    World world;
    PhysicsWorld physics{world};
    Weapon* mp5 = nullptr;
    TouchPad* pad = nullptr;
    FirstPersonPlayer* player = nullptr;
    InputControl* input = nullptr;
    int m_frame = 0;

    Range() {
        Log::setEcho(false);
        installPreferences(nullptr);
        world.createObject("Ground").addComponent<BoxCollider>().size = {200, 1, 200};
        world.sceneRoots().back()->transform().setPosition({0, -0.5f, 0});
        SceneObject& wall = world.createObject("Wall");
        wall.transform().setPosition({0, 1, 20});
        wall.addComponent<BoxCollider>().size = {60, 6, 1};

        // Thirty weapons' worth of effects: a flash, a tracer and eight impacts each, per style.
        SceneObject& poolObject = world.createObject("ObjectPool");
        poolObject.setActive(false);
        poolObject.addComponent<ObjectPool>().effectsPerStyle = 30 * 10;
        poolObject.setActive(true);

        SceneObject& body = world.createObject("FPS Player");
        body.setTag("Player");
        body.transform().setPosition({0, 1, 0});
        auto& capsule = body.addComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 2;
        input = &body.addComponent<InputControl>();
        player = &body.addComponent<FirstPersonPlayer>();
        SceneObject& camera = world.createObject("Main Camera", &body);
        camera.transform().localPosition = {0, 0.7f, 0};
        camera.addComponent<Camera>();
        auto& look = camera.addComponent<LookController>();
        auto& inventory = world.createObject("Weapons", &camera).addComponent<WeaponInventory>();
        for (int i = 0; i < inventory.weaponCount(); ++i) {
            Weapon& w = *inventory.weaponAt(i);
            w.haveWeapon = true;
            w.ammo = w.maxAmmo;
        }
        inventory.grenade()->haveWeapon = true;
        inventory.grenade()->ammo = 5;

        SceneObject& hud = world.createObject("HUD");
        auto& stick = world.createObject("Joystick", &hud).addComponent<VirtualJoystick>();
        pad = &world.createObject("LookPad", &hud).addComponent<TouchPad>();
        auto& drag = world.createObject("Drag", &hud).addComponent<DragHandeler>();
        drag.touchPad = pad;
        drag.MouseLook = &look;
        input->Joystick = &stick;
        input->ItemInfoTxt = &world.createObject("ItemInfo", &hud).addComponent<Text>();
        input->ItemPickUpObj = &world.createObject("PickUp", &hud);
        auto& guns = world.createObject("GunDataManager", &hud).addComponent<GunDataManager>();
        guns.GunBullets = &world.createObject("Ammo", &hud).addComponent<Text>();
        guns.grenadesTxt = &world.createObject("GrenadeCount", &hud).addComponent<Text>();
        guns.GrenadeBtnObj = &world.createObject("GrenadeBtn", &hud);

        world.step(kFrame);
        inventory.startRoutine(inventory.selectWeapon(kMp5, false, false));
        for (int i = 0; i < 240; ++i) step();   // past the loadout's timed calls, every effect used
        mp5 = inventory.weaponAt(kMp5);
    }

    void step() {
        if (mp5) mp5->bulletsLeft = mp5->bulletsPerClip;   // firing on, without reloads
        // The view sways left and right, so the shots keep striking the wall.
        float sway = (m_frame++ / 30) % 2 == 0 ? 3.0f : -3.0f;
        if (pad) pad->addDrag({sway, 0});
        world.step(kFrame);
    }
};

// Argument 1: firing; 0: the same frame with the trigger released.
void BM_PlayerFrame(benchmark::State& state) {
    Range range;
    range.input->Fire_UI(state.range(0) != 0);
    // A few seconds of it first, so that the buffers the shots reuse have grown to what they need.
    for (int i = 0; i < 240; ++i) range.step();
    long long before = bench::allocationsSoFar();
    long long frames = 0;
    for (auto _ : state) {
        range.step();
        ++frames;
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationsSoFar() - before) / static_cast<double>(frames));
    state.counters["shots/s"] = benchmark::Counter(range.mp5->fireRate);
}
BENCHMARK(BM_PlayerFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
