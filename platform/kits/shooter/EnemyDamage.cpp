/*
 * Polls the enemy's death hook each frame and, on the first frame it reports death, makes one gun
 * from the template. The gun is placed by the enemy's transform but parented to the hierarchy's
 * root, and its stay time starts only if it has a pickup hook.
 */
#include "platform/kits/shooter/EnemyDamage.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"
#include "platform/kits/shooter/ShooterHooks.h"

namespace zandor {

void EnemyDamage::onFrame() {
    if (m_droppedOnce) return;
    const auto* enemy = findHook<EnemyDeathHook>(object());
    if (!enemy || !enemy->enemyIsDead()) return;
    // Set before the attempt, so a drop that fails is not tried again every frame.
    m_droppedOnce = true;
    dropGun();
}

void EnemyDamage::dropGun() {
    if (gunTemplate.empty()) return;
    SceneFiles* content = world().service<SceneFiles>();
    if (!content) {
        Log::write(object().path() + ": no content to make " + gunTemplate + " from; no gun is dropped");
        return;
    }
    const Transform& at = transform();
    const Vec3 from = at.position() + at.rotation() * gunOffset;
    SceneObject& level = object().root();
    // When the enemy is itself the root, the gun gets no parent, as it would otherwise hang under
    // the enemy.
    SceneObject* gun = content->instantiate(world(), gunTemplate, &level == &object() ? nullptr : &level, from, at.rotation());
    if (!gun) return;   // the library said why
    m_dropped = gun;
    if (gunStayTime > 0)
        if (auto* pickup = findHook<PickupHook>(*gun)) pickup->startStayTime(gunStayTime);
}

void EnemyDamage::describe(TypeBuilder<EnemyDamage>& type) {
    type.named("EnemyDamage")
        .field("gunTemplate", &EnemyDamage::gunTemplate)
        .field("gunStayTime", &EnemyDamage::gunStayTime)
        .field("gunOffset", &EnemyDamage::gunOffset)
        .property<bool>("hasDropped", [](const EnemyDamage& d) { return d.droppedGun() != nullptr; });
}

}  // namespace zandor
