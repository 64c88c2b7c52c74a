/*
 * Exercises WeaponPickup against a hand-built inventory: refilling an owned weapon, adding a new
 * one, making room by throwing one out, timed removal and giving back pooled objects. The Armoury
 * fixture wires a world with physics, a recording mixer and the content folder. A test creates a
 * pickup, usually runs a frame so that it starts and gets its marker, calls it and steps on until
 * switches and removals are done. Outcomes are read from the weapons, the marker count, the
 * recorded sounds and the pickups left in the world. A used pickup may be destroyed, so tests keep
 * a Ref to it and ask that first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/player/PlayerTypes.h"
#include "game/player/WeaponPickup.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"
#include "platform/kits/indicator/IndicatorKitTypes.h"
#include "platform/kits/indicator/IndicatorManager.h"
#include "platform/kits/shooter/ArrowProjectile.h"
#include "platform/kits/shooter/BulletHole.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/ShooterKitTypes.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderTypes.h"

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;
// Indices into the fixture's weapon list, which also serve as weapon numbers there; 2 and 7 have
// no name because no test needs them by name.
constexpr int kKnife = 0, kPistol = 1, kShotgun = 3, kMP5 = 4, kAK47 = 5, kM4 = 6;
const char* const kPickupSound = "sounds/pickup";
const char* const kFullSound = "sounds/full";

const char* contentRoot() {
    // The environment variable lets the tests run from a folder other than the one that holds
    // content.
    const char* root = std::getenv("ZANDOR_CONTENT");
    return root ? root : "content";
}

// A player standing at the origin facing +z, with the main camera's controller holding an
// inventory of eight weapons, numbered as their index: a knife (melee, not droppable, not
// counted), the pistol (owned, not droppable), then six firearms with the content's pickup
// templates. The rifle (6) carries clips of 30 and 90 spare at most. The content folder gives
// the templates and the sounds; the mixer records.
struct Armoury {
    // Declared before the physics and the services, so it is constructed first and destroyed last.
    World world;
    PhysicsWorld physics{world};
    RecordingMixer mixer;
    SceneFiles content{contentRoot()};
    SceneObject* player = nullptr;
    WeaponInventory* inventory = nullptr;
    IndicatorManager* indicators = nullptr;

    Armoury() {
        Log::setEcho(false);
        Log::clear();
        TypeRegistry& types = TypeRegistry::global();
        // The types must be known before a pickup template is read from the content folder, which
        // first happens when a weapon is thrown.
        registerPhysicsTypes(types);
        registerRenderTypes(types);
        registerShooterKitTypes(types);
        registerIndicatorKitTypes(types);
        registerPlayerTypes(types);
        ClipLibrary::global().setContentRoot(contentRoot());
        world.setService<Mixer>(&mixer);
        world.setService<SceneFiles>(&content);

        ground();
        player = &world.createObject("FPS Player");
        player->transform().setPosition({0, 0.95f, 0});
        auto& capsule = player->addComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        SceneObject& view = world.createObject("MainCamera", player);
        view.setTag("MainCamera");
        view.setActive(false);   // set up before its creation step
        view.addComponent<LookController>();
        auto& inv = view.addComponent<WeaponInventory>();
        // Keeps the inventory to the eight weapons listed here, so that index and weapon number
        // agree.
        inv.buildStandardWeapons = false;
        const char* templates[] = {"", "", "", "ShotgunPickup", "MP5Pickup", "AK47Pickup", "M4RiflePickup", "SniperRiflePickup"};
        for (int i = 0; i < kStandardWeaponCount; ++i) {
            SceneObject& o = world.createObject(standardWeapon(i).name, &view);
            auto& w = o.addComponent<Weapon>();
            // The standard data goes in first; the knife, the pistol and the rifle get their
            // differences further down, and applying it later would overwrite them.
            w.apply(standardWeapon(i));
            w.weaponNumber = i;
            w.pickupTemplate = templates[i];
            inv.weaponOrder.emplace_back(&o);
        }
        inv.playerObject = player;
        inv.playerCapsule = &capsule;
        inventory = &inv;
        Weapon& knife = at(kKnife);
        knife.displayName = "Knife";
        knife.kind = WeaponKind::Melee;
        knife.meleeSwingDelay = 0.4f;
        knife.droppable = false;
        knife.countsTowardsTotal = false;
        knife.maxAmmo = 10;   // so that only its being a melee weapon keeps it from a refill
        // These two values carry the refill figures in the tests: a pickup gives one clip of 30,
        // up to 90 spare.
        at(kM4).bulletsPerClip = 30;
        at(kM4).maxAmmo = 90;
        at(kPistol).displayName = "Pistol";
        at(kPistol).droppable = false;
        at(kPistol).haveWeapon = true;
        // The whole inventory, including which weapons are owned, is set up before the camera
        // becomes active and the inventory starts.
        view.setActive(true);
        indicators = &world.createObject("Indicators").addComponent<IndicatorManager>();
    }
    ~Armoury() {
        // The mixer is a later member than the world and is destroyed before it, so the world must
        // let go of it first. The clip library is global and gets its usual root back for other
        // tests.
        world.setService<Mixer>(nullptr);
        ClipLibrary::global().setContentRoot("content");
    }

    void ground() {
        SceneObject& g = world.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        // One unit thick and centred half a unit down, so its upper face lies at y = 0, where
        // thrown weapons come to rest.
        g.addComponent<BoxCollider>().size = {200, 1, 200};
    }
    Weapon& at(int i) { return *inventory->weaponAt(i); }
    // Only creates the pickup; it starts, and is marked, in the next frame the test runs. By
    // default it lies two units in front of the player.
    WeaponPickup& pickup(int weaponNumber, bool removeOnUse, Vec3 position = {0, 0.1f, 2}) {
        SceneObject& o = world.createObject("Pickup " + std::to_string(weaponNumber));
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().size = {0.3f, 0.1f, 1};
        auto& p = o.addComponent<WeaponPickup>();
        p.weaponNumber = weaponNumber;
        p.removeOnUse = removeOnUse;
        p.pickupSound = kPickupSound;
        p.fullSound = kFullSound;
        p.NameOfItem = "Gun " + std::to_string(weaponNumber);
        return p;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    // The pointers returned point into events, so the caller must keep that vector alive and
    // unchanged while using them.
    std::vector<const SoundEvent*> played(std::vector<SoundEvent>& events) const {
        events = mixer.events();
        std::vector<const SoundEvent*> out;
        for (const SoundEvent& e : events)
            if (e.kind == SoundEvent::Kind::Play) out.push_back(&e);
        return out;
    }
    // The weapon numbers of the pickups lying about, but for `except`.
    std::vector<int> thrown(const Component* except) const {
        std::vector<int> numbers;
        for (WeaponPickup* p : world.findAll<WeaponPickup>())
            if (p != except) numbers.push_back(p->weaponNumber);
        return numbers;
    }
};

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

int linesWith(const std::string& text) {
    // Kept in a local so that begin and end belong to the same container.
    const std::vector<std::string> lines = Log::lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// Gives the indices in ascending order, so the expected lists in the table have to be written in
// that order too.
std::vector<int> owned(Armoury& a) {
    std::vector<int> numbers;
    for (int i = 0; i < a.inventory->weaponCount(); ++i)
        if (a.at(i).haveWeapon) numbers.push_back(i);
    return numbers;
}

struct Take {
    const char* name;
    std::vector<int> owned;          // besides nothing: the pistol is listed where it is owned
    std::vector<int> notDroppable;   // besides the knife and the pistol
    int inHand;
    int maxWeapons;
    int gives;
    bool removeOnUse;
    int ammo;                        // spare rounds of the weapon given, before
    // What follows:
    int ammoAfter;
    // Whether the pickup itself still exists afterwards: true for a permanent one and for one that
    // could give nothing.
    bool stays;
    const char* sound;
    std::vector<int> ownedAfter;
    // Equals inHand when ammunition or nothing is taken; a newly added weapon is selected.
    int inHandAfter;
    std::vector<int> thrown;         // weapon numbers of the pickups thrown into the world
};

TEST(WeaponPickup, TakingItRefillsAddsOrMakesRoomAsTheInventoryStands) {
    // Worked through: 80 + 30 is cut to 90, while 30 + 30 gives 60. With the MP5 (4) in hand and
    // not droppable, the search skips 5, which is not owned, and throws out 6. With the rifle (6)
    // stuck in hand it passes 7, wraps round, passes the pistol, which may not be dropped, and
    // ends at the shotgun (3).
    const Take cases[] = {
        {"an owned rifle at 80 of 90 gets one clip, capped at its maximum", {kPistol, kM4}, {}, kPistol, 8, kM4, true, 80,
         90, false, kPickupSound, {kPistol, kM4}, kPistol, {}},
        {"an owned rifle at 30 of 90 gets a whole clip", {kPistol, kM4}, {}, kPistol, 8, kM4, true, 30,
         60, false, kPickupSound, {kPistol, kM4}, kPistol, {}},
        {"an owned rifle with its spare full takes nothing", {kPistol, kM4}, {}, kPistol, 8, kM4, true, 90,
         90, true, kFullSound, {kPistol, kM4}, kPistol, {}},
        {"a new weapon is added and taken in hand", {kPistol}, {}, kPistol, 8, kAK47, true, 0,
         0, false, kPickupSound, {kPistol, kAK47}, kAK47, {}},
        {"a full inventory throws the droppable weapon in hand out as its own pickup", {kPistol, kAK47}, {}, kAK47, 2, kM4, true, 0,
         0, false, kPickupSound, {kPistol, kM4}, kM4, {kAK47}},
        {"a weapon in hand that may not go: the next owned droppable one above it goes",
         {kPistol, kShotgun, kMP5, kM4}, {kMP5}, kMP5, 4, kAK47, true, 0,
         0, false, kPickupSound, {kPistol, kShotgun, kMP5, kAK47}, kAK47, {kM4}},
        {"none above it: the search wraps round to the first", {kPistol, kShotgun, kM4}, {kM4}, kM4, 3, kAK47, true, 0,
         0, false, kPickupSound, {kPistol, kAK47, kM4}, kAK47, {kShotgun}},
        {"a permanent pickup un-owns the weapon in hand instead of throwing it, and stays", {kPistol, kAK47}, {}, kAK47, 2, kM4, false, 0,
         0, true, kPickupSound, {kPistol, kM4}, kM4, {}},
        {"a permanent pickup refills nothing", {kPistol, kM4}, {}, kPistol, 8, kM4, false, 30,
         30, true, kFullSound, {kPistol, kM4}, kPistol, {}},
        {"an owned melee weapon takes nothing", {kKnife, kPistol}, {}, kPistol, 8, kKnife, true, 0,
         0, true, kFullSound, {kKnife, kPistol}, kPistol, {}},
        {"a weapon that does not count needs no room", {kPistol}, {}, kPistol, 1, kKnife, true, 0,
         0, false, kPickupSound, {kKnife, kPistol}, kKnife, {}},
        {"a full inventory with nothing that may go takes nothing", {kPistol}, {}, kPistol, 1, kM4, true, 0,
         0, true, kFullSound, {kPistol}, kPistol, {}},
    };
    for (const Take& c : cases) {
        SCOPED_TRACE(c.name);
        Armoury a;
        // The fixture hands out the pistol; taking it back makes the owned list of the case
        // complete.
        a.at(kPistol).haveWeapon = false;
        for (int i : c.owned) a.at(i).haveWeapon = true;
        for (int i : c.notDroppable) a.at(i).droppable = false;
        a.at(c.gives).ammo = c.ammo;
        a.inventory->maxWeapons = c.maxWeapons;
        // Set directly, without the switching routine, and before the first frame runs.
        a.inventory->currentWeapon = c.inHand;
        WeaponPickup& p = a.pickup(c.gives, c.removeOnUse);
        // p is a plain reference and must not be used once the pickup is gone, so what follows
        // asks the handle.
        Ref<WeaponPickup> handle = &p;
        a.frames(1);
        ASSERT_EQ(a.indicators->targetCount(), 1u) << "marked from its start";
        // Read now because the pickup may no longer exist when its sound is compared with this
        // place.
        const Vec3 at = p.transform().position();

        p.PickUpItem();
        a.seconds(0.5);   // past the switch

        EXPECT_EQ(a.at(c.gives).ammo, c.ammoAfter);
        EXPECT_EQ(static_cast<bool>(handle), c.stays);
        EXPECT_EQ(owned(a), c.ownedAfter);
        EXPECT_EQ(a.inventory->currentWeapon, c.inHandAfter);
        // If the pickup was removed the handle gives null and nothing is left out of the list; if
        // it stayed, it is not mistaken for a thrown weapon.
        EXPECT_EQ(a.thrown(handle.get()), c.thrown);
        EXPECT_LE(a.inventory->totalWeapons, c.maxWeapons) << "never above the maximum";
        // The used pickup has lost its marker even where it stays, so the markers left are those
        // of the thrown weapons.
        EXPECT_EQ(a.indicators->targetCount(), c.thrown.size()) << "its marker goes at its first use, whatever came of it";
        // True for a weapon that became owned through this pickup, which leaves out refills and
        // refusals.
        const bool taken = !contains(c.owned, c.gives) && contains(c.ownedAfter, c.gives);
        if (taken) {
            EXPECT_EQ(a.at(c.gives).dropWillDuplicate, !c.removeOnUse) << "a weapon from a permanent pickup is marked";
        }

        std::vector<SoundEvent> events;
        auto sounds = a.played(events);
        // One sound per use: throwing a weapon out to make room adds none of its own.
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0]->clip, c.sound);
        ASSERT_TRUE(sounds[0]->placement.has_value()) << "played where the pickup lies";
        const SoundPlacement& placed = *sounds[0]->placement;
        EXPECT_NEAR(distance(placed.position, at), 0, 1e-4f);
        EXPECT_FLOAT_EQ(sounds[0]->volume, 0.75f);
        EXPECT_FLOAT_EQ(placed.blend, 1);
        EXPECT_FLOAT_EQ(placed.pitch, 1);
        EXPECT_FLOAT_EQ(placed.minDistance, 1);
        EXPECT_FLOAT_EQ(placed.maxDistance, 500);
    }
}

TEST(WeaponPickup, AThrownWeaponLiesInFrontOfThePlayerAndCanBeTakenBack) {
    Armoury a;
    a.at(kAK47).haveWeapon = true;
    a.inventory->currentWeapon = kAK47;
    // The pistol and the AK fill both places, so the rifle can only come in if the AK goes out.
    a.inventory->maxWeapons = 2;
    a.pickup(kM4, true).PickUpItem();
    // Long enough for the switch, the removal of the rifle's pickup and the fall of the thrown
    // weapon.
    a.seconds(1);
    std::vector<WeaponPickup*> lying = a.world.findAll<WeaponPickup>();
    ASSERT_EQ(lying.size(), 1u);
    WeaponPickup& ak = *lying[0];
    EXPECT_EQ(ak.weaponNumber, kAK47);
    // The fixture would have named it Gun 5, so this name shows that the pickup was made from the
    // content's template.
    EXPECT_EQ(ak.NameOfItem, "AK-47");
    const Vec3 at = ak.transform().position();
    EXPECT_GT(at.z, 1.0f) << "in front of the player";
    EXPECT_LT(at.y, 0.3f) << "fallen to the ground";
    EXPECT_EQ(a.indicators->targetCount(), 1u) << "marked like any pickup";

    // The inventory is full again with the pistol and the rifle. Taking the AK back therefore
    // costs the rifle, the droppable weapon in hand.
    ak.PickUpItem();
    a.seconds(0.5);
    EXPECT_TRUE(a.at(kAK47).haveWeapon);
    EXPECT_FALSE(a.at(kM4).haveWeapon) << "the rifle in hand made room in its turn";
    EXPECT_EQ(a.inventory->currentWeapon, kAK47);
}

TEST(WeaponPickup, AWeaponFromAPermanentPickupIsOnlyUnOwnedWhenDropped) {
    Armoury a;
    WeaponPickup& rack = a.pickup(kM4, false);
    a.frames(1);
    rack.PickUpItem();
    a.seconds(0.5);
    ASSERT_TRUE(a.at(kM4).haveWeapon);
    // The rifle was marked dropWillDuplicate when it came from the permanent pickup, and that mark
    // keeps the drop from creating a pickup beside the rack.
    a.inventory->dropWeapon(kM4);
    a.frames(2);
    EXPECT_FALSE(a.at(kM4).haveWeapon);
    EXPECT_EQ(a.thrown(&rack), std::vector<int>{}) << "the rack still holds it: no second one";
}

TEST(WeaponPickup, APickupWaitingForItsRemovalOffersNothingMore) {
    Armoury a;
    a.at(kM4).haveWeapon = true;
    // Starting from 0 keeps the maximum out of play: a second clip would give 60, below 90, and
    // could not be hidden by the cap.
    a.at(kM4).ammo = 0;
    WeaponPickup& p = a.pickup(kM4, true);
    a.frames(1);
    {
        // Inside this scope both calls fall in one frame, so the second meets a pickup that is
        // used up but not yet removed.
        World::Guard inTheSameFrame(a.world);
        p.PickUpItem();
        p.PickUpItem();
    }
    a.frames(1);
    EXPECT_EQ(a.at(kM4).ammo, 30) << "one clip, not two";
    EXPECT_EQ(a.mixer.timesPlayed(kPickupSound), 1u);
}

TEST(WeaponPickup, APickupWithNoWeaponToGiveOffersNothingAndSaysSoOnce) {
    struct Case {
        const char* name;
        bool inventory;
        int gives;
        const char* said;
    };
    const Case cases[] = {
        {"a number the inventory does not hold", true, 12, "weapon number 12 names no weapon of the inventory"},
        {"no inventory", false, kM4, "no weapon inventory found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Armoury a;
        // The inventory sits on the camera object and goes with it. The fixture's inventory
        // pointer is then no longer valid, so this test must not call a.at() or owned().
        if (!c.inventory) a.world.destroy(*a.world.findObject("/FPS Player/MainCamera"));
        a.frames(1);
        WeaponPickup& p = a.pickup(c.gives, true);
        Ref<WeaponPickup> handle = &p;
        a.frames(1);
        ASSERT_EQ(a.indicators->targetCount(), 1u);
        p.PickUpItem();
        p.PickUpItem();
        a.frames(1);
        EXPECT_TRUE(handle) << "it stays";
        EXPECT_EQ(a.indicators->targetCount(), 0u);
        // Both calls are answered with the sound for nothing taken, while the explanation is
        // logged just once for the two.
        EXPECT_EQ(a.mixer.timesPlayed(kFullSound), 2u);
        EXPECT_EQ(linesWith(c.said), 1);
    }
}

TEST(WeaponPickup, DestroyWeaponRemovesItOnTheFirstFrameAfterItsTimeAndStandsStillWhilePaused) {
    Armoury a;
    WeaponPickup& p = a.pickup(kAK47, true);
    Ref<WeaponPickup> handle = &p;
    a.frames(1);
    // The stay time counts from the current game time, which the pickup keeps in startTime.
    p.startStayTime(10);
    const double started = a.world.time().time();
    EXPECT_FLOAT_EQ(p.startTime, static_cast<float>(started));
    a.world.time().setTimeScale(0);
    // Three times the stay time in frames, so a countdown on real time would have removed the
    // pickup by now.
    a.seconds(30);
    EXPECT_TRUE(handle) << "game time stands still";
    a.world.time().setTimeScale(1);
    // Quarter-second frames land exactly on the stay time after 40 of them.
    for (int frame = 1; frame <= 40; ++frame) a.world.step(0.25);
    // 0.25 has an exact binary form, so 40 steps add up to 10 s without the drift that sixtieths
    // would bring. At exactly the stay time the pickup is still there; it takes a later frame to
    // remove it.
    EXPECT_DOUBLE_EQ(a.world.time().time(), started + 10);
    EXPECT_TRUE(handle) << "not before the stay time has passed";
    EXPECT_EQ(a.indicators->targetCount(), 1u);
    a.world.step(0.25);
    EXPECT_FALSE(handle) << "gone on the first frame after it";
    EXPECT_EQ(a.indicators->targetCount(), 0u) << "its marker goes with it";
}

// Bullet holes hang on what they hit and arrows stick in it; a pickup that goes gives them back
// first: the holes' holders to the pool, inactive; the arrows to the world, falling.
TEST(WeaponPickup, FreePooledObjectsGivesBackHolesAndLetsArrowsFall) {
    Armoury a;
    a.frames(1);
    // The search includes inactive objects, and the test stops here without a pool, since the
    // holes are compared with its object below.
    ObjectPool* pool = a.world.findIncludingInactive<ObjectPool>();
    ASSERT_NE(pool, nullptr);
    WeaponPickup& p = a.pickup(kAK47, true, {0, 1, 3});
    // A child of the pickup, so that some holes and arrows hang one level deeper than the pickup
    // itself.
    SceneObject& model = a.world.createObject("Model", &p.object());
    // The BulletHole component sits on a child of the holder. The handle is to the holder, because
    // that is the object expected back in the pool.
    auto hole = [&](SceneObject& on, bool active) {
        SceneObject& holder = a.world.createObject("Hole", &on);
        a.world.createObject("Mark", &holder).addComponent<BulletHole>();
        holder.setActive(active);
        return Ref<SceneObject>(&holder);
    };
    // An arrow that is not complete has neither a body nor a collider, which tests that freeing
    // copes without them. A complete one starts kinematic and as a trigger, so both settings have
    // to change for it to fall and land.
    auto arrow = [&](SceneObject& in, bool complete) {
        SceneObject& o = a.world.createObject("Arrow", &in);
        o.transform().setPosition({0.1f, 1.1f, 3});
        if (complete) {
            o.addComponent<RigidBody>().isKinematic = true;
            o.addComponent<BoxCollider>().isTrigger = true;
        }
        return Ref<ArrowProjectile>(&o.addComponent<ArrowProjectile>());
    };
    // Three of each: one directly on the pickup, one on the model and one on the model that is
    // inactive, for the holes, or incomplete, for the arrows.
    std::vector<Ref<SceneObject>> holes = {hole(p.object(), true), hole(model, true), hole(model, false)};
    std::vector<Ref<ArrowProjectile>> arrows = {arrow(p.object(), true), arrow(model, true), arrow(model, false)};
    model.setActive(false);   // what lies below an inactive part counts too

    p.FreePooledObjects();
    for (const Ref<SceneObject>& h : holes) {
        ASSERT_TRUE(h);
        // The holder has changed parents, which is what saves it when the pickup and its children
        // are destroyed.
        EXPECT_EQ(h->parent(), &pool->object());
        EXPECT_FALSE(h->active());
    }
    for (const Ref<ArrowProjectile>& shaft : arrows) {
        ASSERT_TRUE(shaft);
        SceneObject& o = shaft->object();
        EXPECT_EQ(o.parent(), nullptr) << "detached";
        // Detaching must keep the place in the world, although the arrow had a parent lying at
        // another position.
        EXPECT_NEAR(distance(o.transform().position(), {0.1f, 1.1f, 3}), 0, 1e-4f) << "where it was";
        EXPECT_EQ(o.tag(), "Usable");
        EXPECT_TRUE(shaft->falling);
        // The incomplete arrow has no body and no collider to look at; it is still expected to be
        // detached, tagged and falling.
        if (auto* body = o.getComponent<RigidBody>()) {
            EXPECT_FALSE(body->isKinematic);
        }
        if (auto* box = o.getComponent<BoxCollider>()) {
            EXPECT_FALSE(box->isTrigger);
        }
    }
    // One line for the single incomplete arrow, naming both missing parts together.
    EXPECT_EQ(linesWith("a freed arrow has no rigid body box collider"), 1);

    // Removing the pickup takes nothing of the pool's with it.
    Ref<WeaponPickup> handle = &p;
    // Destroying an object takes its children along, so whatever still hung on the pickup at this
    // point would be lost with it.
    p.RemovePickup();
    a.frames(1);
    EXPECT_FALSE(handle);
    for (const Ref<SceneObject>& h : holes) EXPECT_TRUE(h);
    for (const Ref<ArrowProjectile>& shaft : arrows) EXPECT_TRUE(shaft);
}

}  // namespace
}  // namespace zandor
