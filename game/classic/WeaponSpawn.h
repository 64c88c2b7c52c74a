#pragma once

#include <string>

#include "platform/core/Component.h"

namespace zandor {

// Keeps a weapon lying at its place in a level: a copy of the template is placed on the first
// frame, and a new one spawnTime seconds after the last copy was taken or destroyed.
class WeaponSpawn final : public Component {
public:
    std::string weaponTemplate;     // the template placed, by name
    float spawnTime = 30;           // seconds
    Ref<SceneObject> gunInstance;   // the copy lying there, if any
    float timeLeft = 0;             // seconds until the next copy

    static void describe(TypeBuilder<WeaponSpawn>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void spawn();

    bool m_reportedNoCopy = false;
};

}  // namespace zandor
