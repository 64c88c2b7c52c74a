/*
 * Reads the look options from the store, limits them to their ranges and hands them to the world's
 * look controller and player, each skipped if absent. The component does this once, on its first
 * frame.
 */
#include "game/player/LookSettings.h"

#include "game/options/OptionKeys.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/LookController.h"

#include <cmath>

namespace zandor {

void applyLookSettings(World& world) {
    using namespace OptionKeys;
    if (LookController* look = world.find<LookController>()) {
        look->setSensitivity(readKeyWithin(lookSensitivity, kMinLookSensitivity, kMaxLookSensitivity));
        // Stored as a percentage, handed over as a factor: 60 becomes 0.6.
        look->setAimSensitivityFactor(readKeyWithin(aimSensitivity, kMinAimSensitivity, kMaxAimSensitivity) / 100);
        look->setInvertVertical(readKey(invertLook) != 0);
    }
    FirstPersonPlayer* player = world.find<FirstPersonPlayer>();
    // A missing or non-finite value leaves the player's present field of view alone.
    if (player && hasKey(fieldOfView) && std::isfinite(readKey(fieldOfView)))
        player->fieldOfView = readKeyWithin(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
}

void LookSettings::onFrame() {
    if (m_applied) return;
    m_applied = true;
    applyLookSettings(world());
}

void LookSettings::describe(TypeBuilder<LookSettings>& type) { type.named("LookSettings"); }

}  // namespace zandor
