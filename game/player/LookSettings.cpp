#include "game/player/LookSettings.h"

#include "game/options/OptionKeys.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/LookController.h"

#include <algorithm>
#include <cmath>

namespace zandor {

namespace {

constexpr float kMissingSensitivity = 3;  // what the pause panel shows and writes at its first opening
constexpr float kMinFieldOfView = 60, kMaxFieldOfView = 100;

}  // namespace

void applyLookSettings(World& world) {
    if (LookController* look = world.find<LookController>()) {
        look->setSensitivity(preferences().getFloat(ProgressKeys::SensAim.name, kMissingSensitivity));
        look->setAimSensitivityFactor(readKey(OptionKeys::aimSensitivity) / 100);
        look->setInvertVertical(readKey(OptionKeys::invertLook) != 0);
    }
    const float fieldOfView = readKey(OptionKeys::fieldOfView);
    FirstPersonPlayer* player = world.find<FirstPersonPlayer>();
    if (player && hasKey(OptionKeys::fieldOfView) && std::isfinite(fieldOfView))
        player->fieldOfView = std::clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
}

void LookSettings::onFrame() {
    if (m_applied) return;
    m_applied = true;
    applyLookSettings(world());
}

void LookSettings::describe(TypeBuilder<LookSettings>& type) { type.named("LookSettings"); }

}  // namespace zandor
