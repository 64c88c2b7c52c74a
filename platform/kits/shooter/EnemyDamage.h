#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

// Sits beside an enemy that implements EnemyDeathHook and drops the enemy's gun when it dies:
// in the first frame that finds the enemy dead, an instance of `gunTemplate` falls from
// `gunOffset` (in the enemy's frame) under the root of the enemy's hierarchy (the level), not
// under the enemy, whose object may go soon after. With a `gunStayTime` above 0 a dropped pickup
// goes after that many seconds of game time; at 0 it stays. Once per death; an empty template
// drops nothing.
class EnemyDamage final : public Component {
public:
    std::string gunTemplate;
    float gunStayTime = 0;              // s
    Vec3 gunOffset{0.3f, 1.0f, 0.8f};   // m, in the enemy's frame, clear of its body

    SceneObject* droppedGun() const { return m_dropped.get(); }

    static void describe(TypeBuilder<EnemyDamage>& type);

protected:
    void onFrame() override;

private:
    void dropGun();

    bool m_droppedOnce = false;
    Ref<SceneObject> m_dropped;
};

}  // namespace zandor
