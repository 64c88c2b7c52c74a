#include "game/ads/InertEnable.h"

#include <limits>
#include <string>

#include "game/ads/ADManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace zandor {

void InertEnable::onActivate() {
    // Saturates: a count that wrapped would fall below `startAdtime` and stop the placements.
    if (intime < std::numeric_limits<int>::max()) ++intime;
    if (isdelay)
        callLater("iv", delay);
    else
        iv();
}

void InertEnable::iv() {
    // Name, marker and count run together: log readers match this line as it is.
    Log::write(object().name() + "==onenable" + std::to_string(intime));
    ADManager* ads = m_reports.manager(*this);
    if (ads && intime >= ads->startAdtime) ads->showInsert();
}

void InertEnable::describe(TypeBuilder<InertEnable>& type) {
    type.named("InertEnable")
        .field("isdelay", &InertEnable::isdelay)
        .staticField("intime", &InertEnable::intime)
        .field("delay", &InertEnable::delay)
        .method("iv", &InertEnable::iv);
}

}  // namespace zandor
