/*
 * Hands the registry passed in the shooter kit's component types in one call; the component
 * headers are included here because each registration needs the complete type.
 */
#include "platform/kits/shooter/ShooterKitTypes.h"

#include "platform/core/Reflection.h"
#include "platform/kits/shooter/ArrowProjectile.h"
#include "platform/kits/shooter/BulletHole.h"
#include "platform/kits/shooter/EnemyDamage.h"
#include "platform/kits/shooter/Explosive.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/kits/shooter/WeaponViewMotion.h"

namespace zandor {

// A component added to the kit needs its own line here before the registry knows it. ShooterInput
// is not in the list: a game derives its own input component from it.
void registerShooterKitTypes(TypeRegistry& registry) {
    registry.registerComponent<FirstPersonPlayer>();
    registry.registerComponent<LookController>();
    registry.registerComponent<WeaponInventory>();
    registry.registerComponent<Weapon>();
    registry.registerComponent<Explosive>();
    registry.registerComponent<ObjectPool>();
    registry.registerComponent<WeaponViewMotion>();
    registry.registerComponent<EnemyDamage>();
    registry.registerComponent<BulletHole>();
    registry.registerComponent<ArrowProjectile>();
}

}  // namespace zandor
