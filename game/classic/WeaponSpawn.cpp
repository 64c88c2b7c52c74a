/*
 * Runs a respawn timer that holds at its full value while the placed copy exists and counts down
 * once the reference is empty.
 */
#include "game/classic/WeaponSpawn.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"

namespace zandor {

// A zero timer makes the first frame place a copy at once, unless gunInstance is already set.
void WeaponSpawn::onStart() { timeLeft = 0; }

void WeaponSpawn::onFrame() {
    if (timeLeft > spawnTime || gunInstance) {
        // Holding the full time here makes the wait start when the copy goes: with spawnTime 30,
        // one that goes after five minutes still leaves 30 s to run.
        timeLeft = spawnTime;
    } else if (timeLeft <= 0) {
        timeLeft = 0;
        spawn();
        // Also set after a failed spawn, so the next attempt waits a full spawnTime instead of
        // coming on the next frame.
        timeLeft = spawnTime;
    }
    if (!gunInstance) timeLeft -= world().time().deltaTime();
}

void WeaponSpawn::spawn() {
    SceneFiles* content = world().service<SceneFiles>();
    SceneObject* copy = content && !weaponTemplate.empty()
                            ? content->instantiate(world(), weaponTemplate, nullptr, transform().position(),
                                                   transform().rotation())
                            : nullptr;
    if (!copy && !m_reportedNoCopy) {
        Log::write(object().path() + ": no copy of the weapon template \"" + weaponTemplate +
                   "\" can be placed; trying again every " + std::to_string(static_cast<int>(spawnTime)) + " s");
        m_reportedNoCopy = true;
    }
    gunInstance = copy;
}

void WeaponSpawn::describe(TypeBuilder<WeaponSpawn>& type) {
    type.named("WeaponSpawn")
        .field("weaponTemplate", &WeaponSpawn::weaponTemplate)
        .field("spawnTime", &WeaponSpawn::spawnTime)
        .field("gunInstance", &WeaponSpawn::gunInstance)
        .field("timeLeft", &WeaponSpawn::timeLeft);
}

}  // namespace zandor
