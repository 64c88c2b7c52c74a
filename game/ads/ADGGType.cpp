/*
 * Schedules one check of the ad level after activation and deactivates the scene object if the
 * manager reports level 0.
 */
#include "game/ads/ADGGType.h"

#include "game/ads/ADManager.h"
#include "platform/core/SceneObject.h"

namespace zandor {

void ADGGType::onActivate() { callLater("iv", 0.01f); }

void ADGGType::iv() {
    ADManager* ads = m_reports.manager(*this);
    if (ads && ads->ggtype == 0) object().setActive(false);
}

void ADGGType::describe(TypeBuilder<ADGGType>& type) { type.named("ADGGType").method("iv", &ADGGType::iv); }

}  // namespace zandor
