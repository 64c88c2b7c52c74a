#pragma once

#include "game/ads/WidgetReports.h"
#include "platform/core/Component.h"

namespace zandor {

// Hides its scene object when ads are off: an ad badge or a native-ad widget has nothing to show
// then. The test waits a hundredth of a second of game time after each activation, so a widget
// opened on a paused screen is tested once the game runs again. Nothing shows it again.
class ADGGType final : public Component {
public:
    // The test itself; also run by name as a timed call.
    void iv();

    static void describe(TypeBuilder<ADGGType>& type);

private:
    void onActivate() override;

    WidgetReports m_reports;
};

}  // namespace zandor
